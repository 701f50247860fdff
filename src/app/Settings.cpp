/*
 * Builds the settings by starting from the defaults and letting each environment variable that is
 * set and not empty replace its own. Values with a fixed form go through a local string first and
 * are stored only once checked, so a refused one leaves the default; the others are copied as they
 * stand. A refusal does not stop the reading, so later variables still take effect.
 */
#include "app/Settings.hpp"

#include "backends/host/ReceiverAddress.hpp"
#include "text/NumberReader.hpp"

#include <cstdlib>

namespace dovrel {

namespace {

// Reads a variable into the setting when it is set and not empty.
bool override(const char* name, std::string& setting) {
    // getenv gives null for an unset variable, so that test must come before the first character
    // is read.
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return false;
    }
    setting = value;
    return true;
}

} // namespace

Settings Settings::fromEnvironment(std::string& error) {
    Settings s;
    error.clear();
    // Only the first refusal is kept: with DOVREL_LANGUAGE=fr and DOVREL_CAMERA=usb the error
    // names the language alone. The message repeats the value, so the map keys must not pass
    // through here.
    const auto refuse = [&error](const char* name, const std::string& value, const char* needed) {
        if (error.empty()) {
            error = std::string(name) + " is '" + value + "': it must be " + needed;
        }
    };
    if (std::string language; override("DOVREL_LANGUAGE", language)) {
        if (language == "Fr" || language == "En" || language == "Po" || language == "Es") {
            s.language = language;
        } else {
            refuse("DOVREL_LANGUAGE", language, "Fr, En, Po or Es");
        }
    }
    if (std::string version; override("DOVREL_VERSION", version)) {
        if (const auto number = readFloat(version)) {
            s.version = *number;
        } else {
            refuse("DOVREL_VERSION", version, "a number such as 2.2");
        }
    }
    override("DOVREL_STATICMAP_ENDPOINT", s.staticMapEndpoint);
    override("DOVREL_MAPS_KEY_FR", s.mapsKeyFr);
    override("DOVREL_MAPS_KEY_ES", s.mapsKeyEs);
    override("DOVREL_MAPS_KEY_EN", s.mapsKeyEn);
    override("DOVREL_MAPS_KEY_FALLBACK", s.mapsKeyFallback);
    override("DOVREL_VERSION_ENDPOINT", s.versionEndpoint);
    override("DOVREL_STORE_HOST", s.storeHost);
    override("DOVREL_SUPPORT_MAIL", s.supportMail);
    override("DOVREL_PREFS", s.preferencesPath);
    override("DOVREL_RESOURCES", s.resourcesPath);
    if (std::string camera; override("DOVREL_CAMERA", camera)) {
        if (camera == "sim" || camera == "v4l2") {
            s.v4l2Camera = camera == "v4l2";
        } else {
            refuse("DOVREL_CAMERA", camera, "sim or v4l2");
        }
    }
    if (std::string unit; override("DOVREL_LENGTH_UNIT", unit)) {
        if (unit == "m" || unit == "ft") {
            s.lengthUnit = unit == "ft" ? LengthUnit::Feet : LengthUnit::Metres;
        } else {
            refuse("DOVREL_LENGTH_UNIT", unit, "m or ft");
        }
    }
    if (std::string receiver; override("DOVREL_RECEIVER", receiver)) {
        if (const auto address = ReceiverAddress::parse(receiver)) {
            // The parsed address's own text is stored, not the variable's.
            s.receiver = address->text();
        } else {
            refuse("DOVREL_RECEIVER", receiver, "satip://HOST[:PORT] or http://HOST[:PORT]");
        }
    }
    return s;
}

} // namespace dovrel
