#include "app/Settings.hpp"

#include "runtime/TextParse.hpp"

#include <cstdlib>

namespace dovrel {

namespace {
std::string setting(const char* name, const char* builtIn) {
    const char* env = std::getenv(name);
    return env != nullptr ? std::string(env) : std::string(builtIn);
}
} // namespace

Settings Settings::fromEnvironment() {
    Settings s;
    s.language = setting("DOVREL_LANGUAGE", DOVREL_BUILD_LANGUAGE);
    s.version = parseFloat(setting("DOVREL_VERSION", DOVREL_BUILD_VERSION)).value_or(2.2f);
    s.staticMapEndpoint = setting("DOVREL_STATICMAP_ENDPOINT", DOVREL_BUILD_STATICMAP_ENDPOINT);
    s.mapsKeyFr = setting("DOVREL_MAPS_KEY_FR", "");
    s.mapsKeyEs = setting("DOVREL_MAPS_KEY_ES", "");
    s.mapsKeyEn = setting("DOVREL_MAPS_KEY_EN", "");
    s.mapsKeyFallback = setting("DOVREL_MAPS_KEY_FALLBACK", "");
    s.versionEndpoint = setting("DOVREL_VERSION_ENDPOINT", DOVREL_BUILD_VERSION_ENDPOINT);
    s.storeHost = setting("DOVREL_STORE_HOST", DOVREL_BUILD_STORE_HOST);
    s.supportMail = setting("DOVREL_SUPPORT_MAIL", DOVREL_BUILD_SUPPORT_MAIL);
    s.preferencesPath = setting("DOVREL_PREFS", "");
    s.resourcesPath = setting("DOVREL_RESOURCES", "");
    return s;
}

} // namespace dovrel
