#pragma once

#include "backends/curl/CurlHttp.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sdl/ImageCodec.hpp"
#include "backends/sim/SimNetwork.hpp"
#include "backends/sim/SimPhone.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "backends/v4l2/V4l2Camera.hpp"
#include "core/BuildSettings.hpp"
#include "platform/CivilDate.hpp"
#include "platform/Services.hpp"

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

// Every device service of a run on the simulated phone: real log, preference store (or one handed
// in), resources and HTTP client (libcurl, its images decoded by the image codec) behind a
// switchable network; simulated sensors, location, camera, vibration, input, audio and system. The
// simulated compass measures the magnetic model's field where the phone is.
class SimulatedDevice {
public:
    struct Config {
        std::filesystem::path preferences;
        Preferences* preferenceStore = nullptr; // when set, used instead of the file; outlives us
        std::filesystem::path resources;
        std::ostream* logStream = nullptr; // null: lines are only kept
        std::string version{build::versionText};
        std::chrono::milliseconds httpTimeout = std::chrono::seconds(30);
        Http* http = nullptr; // a client to use instead of libcurl (a test's); outlives the device
        // A speaker to play through instead of the phone's silent, recording audio (the
        // window's); outlives the device.
        Audio* audio = nullptr;
        // The phone's date, which its System service gives and on which its compass measures the
        // Earth's field: today when unset.
        std::optional<CivilDate> date;
        // The back camera: a real Video4Linux2 camera of this folder when one is present (else
        // the simulated phone's, with a log line), or the simulated phone's when unset.
        std::optional<std::filesystem::path> v4l2Folder;
    };

    explicit SimulatedDevice(const Config& config);
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    Services& services() { return services_; }
    SimPhone& phone() { return phone_; }
    StreamLog& log() { return log_; }
    Preferences& preferences() { return preferences_; }
    FileResources& resources() { return resources_; }
    SimNetwork& network() { return network_; }
    // The camera the services use: a V4L2 camera or the simulated phone's.
    Camera& camera() { return camera_; }

    // One frame of the device's own clock: the simulated phone, and a real camera's frames.
    void advance(float dt);

private:
    StreamLog log_;
    std::unique_ptr<SqlitePreferences> storeFile_; // null when a store is handed in
    Preferences& preferences_;
    FileResources resources_;
    ImageCodec imageCodec_;
    std::unique_ptr<CurlHttp> curl_; // null when the config hands in a client
    Http& http_;                     // the client behind the network: config.http or curl_
    SimNetwork network_;
    SimPhone phone_;
    std::unique_ptr<V4l2Camera> v4l2_; // null unless the config asks for it and one is present
    Camera& camera_;
    Services services_;
};

} // namespace dovrel
