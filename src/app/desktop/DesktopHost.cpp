#include "app/HostServices.hpp"
#include "app/desktop/SettleRequests.hpp"
#include "backends/curl/CurlHttp.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/receiver/CurlReceiver.hpp"
#include "backends/sdl/ImageCodec.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "backends/v4l2/V4l2Camera.hpp"

namespace dovrel {

namespace {

// A V4L2 camera of the folder when it lists one, else none and a line saying so.
std::unique_ptr<V4l2Camera> realCamera(const std::optional<std::filesystem::path>& folder,
                                       Log& log) {
    if (!folder) {
        return nullptr;
    }
    auto camera = std::make_unique<V4l2Camera>(*folder);
    if (camera->devices().empty()) {
        log.info("no V4L2 camera in " + folder->string() + ": the simulated camera films");
        return nullptr;
    }
    log.info("V4L2 camera " + camera->devices().front());
    return camera;
}

// The desktop's services: the SQLite store, resources from the folder, libcurl, a V4L2 camera.
class DesktopHost final : public HostServices {
public:
    DesktopHost(const HostConfig& config, Log& log)
        : storeFile_(config.preferenceStore != nullptr
                         ? nullptr
                         : std::make_unique<SqlitePreferences>(config.preferences, log)),
          preferences_(config.preferenceStore != nullptr ? *config.preferenceStore : *storeFile_),
          resources_(
              config.resources, [](const std::string& file) { return loadImageFile(file); },
              config.resourcesArrived),
          curl_(config.http != nullptr
                    ? nullptr
                    : std::make_unique<CurlHttp>(config.version, imageCodec_, config.httpTimeout)),
          http_(config.http != nullptr ? *config.http : *curl_),
          v4l2_(realCamera(config.v4l2Folder, log)),
          receiver_(config.networkReceiver ? std::make_unique<CurlReceiver>() : nullptr) {}

    Preferences& preferences() override { return preferences_; }
    FileResources& resources() override { return resources_; }
    Http& http() override { return http_; }
    void settleRequests(Http& http) override { dovrel::settleRequests(http); }
    void settleRequests(Receiver& receiver) override { dovrel::settleRequests(receiver); }
    Camera* camera() override { return v4l2_.get(); }
    Receiver* receiver() override { return receiver_.get(); }
    void advance() override {
        if (v4l2_) {
            v4l2_->update();
        }
    }

private:
    std::unique_ptr<SqlitePreferences> storeFile_; // null when a store is handed in
    Preferences& preferences_;
    FileResources resources_;
    ImageCodec imageCodec_;
    std::unique_ptr<CurlHttp> curl_; // null when the config hands in a client
    Http& http_;
    std::unique_ptr<V4l2Camera> v4l2_; // null unless the config asks for it and one is present
    std::unique_ptr<CurlReceiver> receiver_; // null unless the config asks for it
};

} // namespace

std::unique_ptr<HostServices> makeHostServices(const HostConfig& config, Log& log) {
    return std::make_unique<DesktopHost>(config, log);
}

} // namespace dovrel
