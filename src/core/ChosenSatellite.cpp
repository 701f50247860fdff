/*
 * Treats the stored name as the mark that a choice exists, and joins the stored unsigned longitude
 * and side letter into one signed number.
 */
#include "core/ChosenSatellite.hpp"

#include "core/PreferenceKeys.hpp"
#include "platform/Preferences.hpp"

namespace dovrel {

bool ChosenSatellite::isChosen(Preferences& preferences) {
    return preferences.hasKey(PreferenceKeys::satName);
}

void ChosenSatellite::forget(Preferences& preferences) {
    preferences.deleteKey(PreferenceKeys::satName);
    preferences.deleteKey(PreferenceKeys::satEW);
    preferences.deleteKey(PreferenceKeys::satLongitude);
}

float ChosenSatellite::signedLongitude(float longitude, std::string_view side) {
    return side == "W" ? -longitude : longitude;
}

// Needs the longitude key alone, not the name: a stored 30 with side "W" gives -30, with "E" it
// gives 30.
std::optional<float> ChosenSatellite::signedLongitude(Preferences& preferences) {
    if (!preferences.hasKey(PreferenceKeys::satLongitude)) {
        return std::nullopt;
    }
    return signedLongitude(preferences.getFloat(PreferenceKeys::satLongitude),
                           preferences.getString(PreferenceKeys::satEW));
}

} // namespace dovrel
