#pragma once

#include "core/BuildSettings.hpp"
#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/CivilDate.hpp"
#include "platform/Http.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/Receiver.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

class FileResources;

// What a device takes from the platform it runs on.
struct HostConfig {
    std::filesystem::path preferences;      // the store's file (the desktop's SQLite file)
    Preferences* preferenceStore = nullptr; // when set, used instead of the file; outlives us
    std::filesystem::path resources;
    // Whether the resources folder, when it fills while the application runs (the web app's),
    // is complete; unset, it is from the start (Resources::complete).
    std::function<bool()> resourcesArrived;
    std::ostream* logStream = nullptr; // null: lines are only kept
    std::string version{build::versionText};
    std::chrono::milliseconds httpTimeout = std::chrono::seconds(30);
    Http* http = nullptr; // a client to use instead of the platform's (a test's); outlives us
    // A speaker to play through instead of the simulated phone's silent, recording audio (the
    // window's); outlives the device.
    Audio* audio = nullptr;
    // Runs with the fixed step (scenarios): the platform may complete each request when a frame
    // settles it rather than in the background (the browser's can only then).
    bool fixedStep = false;
    // The back camera: a real Video4Linux2 camera of this folder when one is present (else the
    // simulated phone's, with a log line), or the simulated phone's when unset. The desktop's.
    std::optional<std::filesystem::path> v4l2Folder;
    // The phone's date (its clock at noon UTC), which its System service gives and on which its
    // compass measures the Earth's field: the machine's clock when unset.
    std::optional<CivilDate> date;
    // The receiver whose signal the signal step reads: one handed in (a test's), else the
    // platform's on the network when asked for (DOVREL_RECEIVER is set), else the simulated
    // phone's. Outlives the device.
    Receiver* receiver = nullptr;
    bool networkReceiver = false;
};

// The platform's own preference store, packaged resources and HTTP client.
class HostServices {
public:
    virtual ~HostServices() = default;
    virtual Preferences& preferences() = 0;
    virtual FileResources& resources() = 0;
    virtual Http& http() = 0;
    // Waits, where the platform can, until the requests in flight through http (the client or a
    // network in front of it) have completed (settleRequests, SettleRequests.hpp).
    virtual void settleRequests(Http& http) = 0;
    // The same for a receiver's readings and searches.
    virtual void settleRequests(Receiver& receiver) = 0;
    // The platform's real camera for the simulated phone when the configuration asks for one
    // and there is one, else null.
    virtual Camera* camera() = 0;
    // The platform's receiver on the network when the configuration asks for one, else null.
    virtual Receiver* receiver() = 0;
    // Once a frame: the real camera's frames.
    virtual void advance() = 0;
};

// The platform's factory, one per platform and chosen by CMake: DesktopHost.cpp (SQLite,
// libcurl, the SDL image codec) or WebHost.cpp (localStorage, fetch, stb_image). The log
// outlives what it makes.
std::unique_ptr<HostServices> makeHostServices(const HostConfig& config, Log& log);

} // namespace dovrel
