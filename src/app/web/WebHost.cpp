#include "app/HostServices.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/web/StbImageDecoder.hpp"
#include "backends/web/WebHttp.hpp"
#include "backends/web/WebPreferences.hpp"

namespace dovrel {

namespace {

// The browser's services: localStorage, the packaged resources in the module's file system,
// fetch. The preference file of the configuration has no meaning here.
class WebHost final : public HostServices {
public:
    WebHost(const HostConfig& config, Log& log)
        : storage_(config.preferenceStore != nullptr ? nullptr
                                                     : std::make_unique<WebPreferences>(log)),
          preferences_(config.preferenceStore != nullptr ? *config.preferenceStore : *storage_),
          resources_(
              config.resources,
              [this](const std::string& file) { return decoder_.decodeFile(file); },
              config.resourcesArrived),
          fetch_(config.http != nullptr
                     ? nullptr
                     : std::make_unique<WebHttp>(decoder_, config.httpTimeout,
                                                 config.fixedStep
                                                     ? WebHttp::Completion::WhenSettled
                                                     : WebHttp::Completion::InTheBackground)),
          http_(config.http != nullptr ? *config.http : *fetch_) {}

    Preferences& preferences() override { return preferences_; }
    // The browser's camera serves the application (WebDevice), not the simulated phone.
    Camera* camera() override { return nullptr; }
    // The browser's receiver (the relay) serves the application (WebDevice); scenarios play the
    // simulated phone's.
    Receiver* receiver() override { return nullptr; }
    void advance() override {}
    FileResources& resources() override { return resources_; }
    Http& http() override { return http_; }
    // The browser answers only between its tasks, never while a frame waits: in a run with the
    // fixed step the client fetches what the frame waits for synchronously, then it is pumped.
    void settleRequests(Http& http) override {
        if (fetch_) {
            fetch_->settle();
        }
        http.pump();
    }
    // Scenarios play the simulated phone's receiver, whose readings complete when pumped.
    void settleRequests(Receiver& receiver) override { receiver.pump(); }

private:
    StbImageDecoder decoder_;
    std::unique_ptr<WebPreferences> storage_; // null when a store is handed in
    Preferences& preferences_;
    FileResources resources_;
    std::unique_ptr<WebHttp> fetch_; // null when the config hands in a client
    Http& http_;
};

} // namespace

std::unique_ptr<HostServices> makeHostServices(const HostConfig& config, Log& log) {
    return std::make_unique<WebHost>(config, log);
}

} // namespace dovrel
