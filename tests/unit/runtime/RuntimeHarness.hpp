#pragma once

#include "MemoryPreferences.hpp"
#include "ScriptedHttp.hpp"
#include "TempDir.hpp"
#include "app/SimulatedDevice.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Runtime.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dovrel::test {

// Controllers made by name from functions the test registers.
class TestControllers final : public ControllerFactory {
public:
    template <class T> void add(const std::string& name, std::function<void(T&)> setup = {}) {
        makers_[name] = [setup] {
            auto c = std::make_unique<T>();
            if (setup) {
                setup(*c);
            }
            return std::unique_ptr<Controller>(std::move(c));
        };
    }
    std::unique_ptr<Controller> create(std::string_view name) const override {
        auto it = makers_.find(std::string(name));
        return it != makers_.end() ? it->second() : nullptr;
    }

private:
    std::map<std::string, std::function<std::unique_ptr<Controller>()>> makers_;
};

// A runtime on the simulated phone with layouts written by the test into a temporary
// resources folder, and HTTP answered by the test.
class RuntimeHarness {
public:
    RuntimeHarness() { std::filesystem::create_directories(dir_ / "res" / "layouts"); }

    void writeLayout(int index, const std::string& xml) {
        std::ofstream(dir_ / "res" / "layouts" / (std::to_string(index) + ".xml")) << xml;
    }
    TestControllers& controllers() { return controllers_; }
    // The resources folder the runtime reads.
    std::filesystem::path resources() const { return dir_ / "res"; }
    // Copies packaged pictures ("pin" for images/pin.png) into the resources folder.
    void copyPictures(std::initializer_list<const char*> names) const {
        std::filesystem::create_directories(resources() / "images");
        for (const char* name : names) {
            const std::string file = std::string(name) + ".png";
            std::filesystem::copy_file(std::string(DOVREL_SOURCE_DIR "/resources/images/") + file,
                                       resources() / "images" / file);
        }
    }

    // Builds the device and runtime; call after writing layouts and registering controllers.
    Runtime& start() {
        SimulatedDevice::Config config;
        config.preferenceStore = &store_;
        config.resources = dir_ / "res";
        config.http = &http_;
        config.resourcesArrived = resourcesArrived;
        device_ = std::make_unique<SimulatedDevice>(config);
        runtime_ = std::make_unique<Runtime>(device_->services(), controllers_);
        runtime_->setPlatformPump([this](float dt) { device_->phone().advance(dt); });
        return *runtime_;
    }
    Runtime& runtime() { return *runtime_; }
    SimulatedDevice& device() { return *device_; }
    ScriptedHttp& http() { return http_; }
    // Set before start: whether the resources folder is complete (unset: from the start).
    std::function<bool()> resourcesArrived;

private:
    TempDir dir_;
    MemoryPreferences store_;
    TestControllers controllers_;
    ScriptedHttp http_;
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<Runtime> runtime_;
};

} // namespace dovrel::test
