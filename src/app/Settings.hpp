#pragma once

#include <string>

namespace dovrel {

// Build settings (CMake cache variables), each overridden at run time by the environment
// variable of the same name. The map keys are secrets: never logged, never shown.
struct Settings {
    std::string language;          // DOVREL_LANGUAGE: "Fr", "En", "Po" or "Es"
    float version = 2.2f;          // DOVREL_VERSION
    std::string staticMapEndpoint; // DOVREL_STATICMAP_ENDPOINT
    std::string mapsKeyFr;         // DOVREL_MAPS_KEY_FR
    std::string mapsKeyEs;         // DOVREL_MAPS_KEY_ES
    std::string mapsKeyEn;         // DOVREL_MAPS_KEY_EN
    std::string mapsKeyFallback;   // DOVREL_MAPS_KEY_FALLBACK
    std::string versionEndpoint;   // DOVREL_VERSION_ENDPOINT
    std::string storeHost;         // DOVREL_STORE_HOST
    std::string supportMail;       // DOVREL_SUPPORT_MAIL
    std::string preferencesPath;   // DOVREL_PREFS
    std::string resourcesPath;     // DOVREL_RESOURCES (empty: found beside the executable)

    // The build's defaults with the environment's overrides.
    static Settings fromEnvironment();
};

} // namespace dovrel
