/*
 * Supplies the desktop's preference store, resources and HTTP client behind HostServices, where
 * the store and the client are each either handed in by the config or made and owned here. The
 * references preferences_ and http_ hide that choice from the accessors. The class is local to
 * this file, so makeHostServices is the way to get one.
 */
#include "app/HostServices.hpp"
#include "app/SettleRequests.hpp"
#include "backends/curl/CurlHttp.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/sdl/ImageCodec.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"

namespace dovrel {

namespace {

// The desktop's services: the SQLite store, resources from the folder, libcurl.
class DesktopHost final : public HostServices {
public:
    // Members are initialised in declared order, so storeFile_ and curl_ must stay above the
    // references bound to what they own, and imageCodec_ above curl_, which is given it.
    DesktopHost(const HostConfig& config, Log& log)
        : storeFile_(config.preferenceStore != nullptr
                         ? nullptr
                         : std::make_unique<SqlitePreferences>(config.preferences, log)),
          preferences_(config.preferenceStore != nullptr ? *config.preferenceStore : *storeFile_),
          resources_(config.resources, [](const std::string& file) { return loadImageFile(file); }),
          curl_(config.http != nullptr
                    ? nullptr
                    : std::make_unique<CurlHttp>(config.version, imageCodec_, config.httpTimeout)),
          http_(config.http != nullptr ? *config.http : *curl_) {}

    Preferences& preferences() override { return preferences_; }
    FileResources& resources() override { return resources_; }
    Http& http() override { return http_; }
    // Without the qualifier the name would find this member and recurse.
    void settleRequests(Http& http) override { dovrel::settleRequests(http); }

private:
    std::unique_ptr<SqlitePreferences> storeFile_; // null when a store is handed in
    Preferences& preferences_;
    FileResources resources_;
    ImageCodec imageCodec_;
    std::unique_ptr<CurlHttp> curl_; // null when the config hands in a client
    Http& http_;
};

} // namespace

std::unique_ptr<HostServices> makeHostServices(const HostConfig& config, Log& log) {
    return std::make_unique<DesktopHost>(config, log);
}

} // namespace dovrel
