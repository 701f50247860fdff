#pragma once

#include "MemoryPreferences.hpp"
#include "PackagedResources.hpp"
#include "SamplePicture.hpp"
#include "ScriptedHttp.hpp"
#include "app/ApplicationTones.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/desktop/SettleRequests.hpp"
#include "core/ParametreScript.hpp"
#include "core/ProcessState.hpp"
#include "core/Screens.hpp"
#include "runtime/Runtime.hpp"
#include "sitemap/GoogleMap.hpp"
#include "sitemap/SiteMapSettings.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace dovrel::test {

// The packaged main screen loaded at once on the simulated phone, with the fixed step, a
// preference store in memory and HTTP answered by the test. Map requests go to
// "http://maps.test" with the key "key-fr" (fallback "key-fallback"); the process state is
// fresh for each test and put back after it. The phone's date is 15 January 2027.
//
// With Network::Real, the client is libcurl and each frame starts once the requests in flight
// have completed, as in a headless run of the application; the test points the endpoints at its
// loopback server.
class MainScreen {
public:
    enum class Network { Scripted, Real };

    static constexpr const char* endpoint = "http://maps.test";
    static constexpr Vec2 screen{1080.0f, 1920.0f};

    explicit MainScreen(const std::string& language = "En", Network network = Network::Scripted,
                        const std::filesystem::path& resourceFolder = packagedResources())
        : network_(network) {
        ProcessState::reset();
        ParametreScript::language = language;
        SiteMapSettings::installed.staticMapEndpoint = endpoint;
        SiteMapSettings::installed.mapsKeyFr = "key-fr";
        SiteMapSettings::installed.mapsKeyEs = "key-es";
        SiteMapSettings::installed.mapsKeyEn = "key-en";
        SiteMapSettings::installed.mapsKeyFallback = "key-fallback";
        SimulatedDevice::Config config;
        config.preferenceStore = &store_;
        config.resources = resourceFolder;
        config.http = network == Network::Scripted ? &http_ : nullptr;
        config.date = CivilDate{2027, 1, 15};
        device_ = std::make_unique<SimulatedDevice>(config);
        ApplicationTones::define(device_->services().audio);
    }
    ~MainScreen() {
        runtime_.reset();
        ProcessState::reset();
    }
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    // Loads the main screen, as after the splash screen: the state holder exists already (the
    // screen's own destroys itself); its first frame runs the set-up.
    void start() {
        ParametreScript::singleton_exist = true;
        ParametreScript::centerLocation = GoogleMapLocation{"", 48.858258, 2.295202};
        runtime_ = std::make_unique<Runtime>(device_->services(), controllers_);
        runtime_->setScreenSize(screen);
        runtime_->setPlatformPump([this](float dt) {
            if (network_ == Network::Real) {
                settleRequests(device_->services().http);
            }
            device_->phone().advance(dt);
        });
        runtime_->loadScreen(Screens::main.index);
        runtime_->step();
    }
    // Starts and answers the first map request with a picture, so that the map takes touches.
    void startConnected() {
        start();
        answerMap();
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime_->step();
        }
    }
    void runFor(double seconds) { runtime_->runFor(seconds); }

    Runtime& runtime() { return *runtime_; }
    SimulatedDevice& device() { return *device_; }
    ScriptedHttp& http() { return http_; }
    SimLocation& location() { return device_->phone().location(); }
    Preferences& preferences() { return device_->services().preferences; }

    GoogleMap& map() { return *object("MapPlane").get<GoogleMap>(); }
    // An object of the screen by name, shown or not.
    SceneObject& object(const std::string& name) {
        for (const auto& root : runtime_->scene().roots()) {
            if (root->name() == name) {
                return *root;
            }
            if (SceneObject* found = root->findChild(name)) {
                return *found;
            }
        }
        throw std::logic_error("no object " + name);
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }

    // The map requests held, oldest first.
    std::vector<std::string> mapRequests() const {
        std::vector<std::string> out;
        for (const auto& held : http_.held()) {
            if (held.url.starts_with(SiteMapSettings::installed.staticMapAddress() + "?")) {
                out.push_back(held.url);
            }
        }
        return out;
    }
    // Answers the oldest map request with a picture; the answer lands at the next frame.
    void answerMap() { http_.answerImage(oldestMapRequest(), picture()); }
    void failMap(const std::string& error, long status) {
        http_.fail(oldestMapRequest(), error, status);
    }

    // A finger: down at from, moved in a straight line to to over seconds, lifted.
    void drag(Vec2 from, Vec2 to, float seconds) {
        TouchQueue& input = device_->phone().input();
        input.press(finger, from);
        step();
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            input.move(finger, from + (to - from) * t);
            step();
        }
        input.release(finger);
        step();
    }

    // The screen point that the camera shows at a world offset from the plane's centre.
    static Vec2 screenPointAt(Vec2 worldOffset) {
        constexpr float pixelsPerUnit = screen.y / 10.0f; // the camera shows 10 units
        return {screen.x * 0.5f + worldOffset.x * pixelsPerUnit,
                screen.y * 0.5f + worldOffset.y * pixelsPerUnit};
    }

    static constexpr int finger = 0;

private:
    std::string oldestMapRequest() const {
        const auto requests = mapRequests();
        if (requests.empty()) {
            throw std::logic_error("no map request held");
        }
        return requests.front();
    }
    static PicturePtr picture() {
        return std::make_shared<Picture>(SamplePicture::gradient(16, 16));
    }

    Network network_;
    MemoryPreferences store_;
    ScriptedHttp http_;
    ControllerRegistry controllers_ = ControllerRegistry::application();
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<Runtime> runtime_;
};

} // namespace dovrel::test
