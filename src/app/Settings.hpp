#pragma once

#include "core/BuildSettings.hpp"
#include "core/LengthUnit.hpp"

#include <string>

namespace dovrel {

// The application's settings, read once at start.
//
// Build settings (CMake cache variables, core/BuildSettings.hpp) give the defaults of the
// language, the version, the endpoints, the store host and the support mail; the environment
// variable of the same name overrides each at run time. The map keys, the preference file and
// the resources folder come from the environment only. Everywhere an empty variable counts as
// unset. The map keys are secrets: never logged, never shown.
struct Settings {
    std::string language{build::language};                   // DOVREL_LANGUAGE: Fr, En, Po, Es
    float version = build::version;                          // DOVREL_VERSION
    std::string staticMapEndpoint{build::staticMapEndpoint}; // DOVREL_STATICMAP_ENDPOINT
    std::string mapsKeyFr;                                   // DOVREL_MAPS_KEY_FR
    std::string mapsKeyEs;                                   // DOVREL_MAPS_KEY_ES
    std::string mapsKeyEn;                                   // DOVREL_MAPS_KEY_EN
    std::string mapsKeyFallback;                             // DOVREL_MAPS_KEY_FALLBACK
    std::string versionEndpoint{build::versionEndpoint};     // DOVREL_VERSION_ENDPOINT
    std::string storeHost{build::storeHost};                 // DOVREL_STORE_HOST
    std::string supportMail{build::supportMail};             // DOVREL_SUPPORT_MAIL
    std::string preferencesPath; // DOVREL_PREFS (empty: the user's data folder)
    std::string resourcesPath;   // DOVREL_RESOURCES (empty: found beside the executable)
    bool v4l2Camera = false;     // DOVREL_CAMERA "v4l2": a real camera when one is present
    // DOVREL_LENGTH_UNIT "m" or "ft": the obstacle table's unit in the English texts
    LengthUnit lengthUnit = LengthUnit::Metres;
    // DOVREL_RECEIVER "satip://HOST[:PORT]" or "http://HOST[:PORT]": the receiver the signal step
    // reads over the network, in place of the stored one (empty: the stored one, on the
    // simulated phone's receiver)
    std::string receiver;

    // The build's settings with the environment's overrides. A language other than Fr, En, Po
    // and Es, a version that is not a number, a camera other than sim and v4l2, or a length unit
    // other than m and ft, or a receiver that is not such an address, is refused: error is then one
    // line naming the variable and its value, and that setting keeps its default.
    static Settings fromEnvironment(std::string& error);
};

} // namespace dovrel
