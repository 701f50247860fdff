/*
 * Reads and clears the chosen satellite directly in the preference store, with no copy kept, so
 * each call sees the keys as they are now.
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

std::optional<Satellite> ChosenSatellite::read(Preferences& preferences) {
    // isChosen looks at the name alone, so a name stored without a longitude counts as chosen
    // there but reads as nothing here.
    if (!isChosen(preferences) || !preferences.hasKey(PreferenceKeys::satLongitude)) {
        return std::nullopt;
    }
    return Satellite{preferences.getString(PreferenceKeys::satName),
                     preferences.getFloat(PreferenceKeys::satLongitude),
                     preferences.getString(PreferenceKeys::satEW)};
}

std::optional<float> ChosenSatellite::signedLongitude(Preferences& preferences) {
    const std::optional<Satellite> chosen = read(preferences);
    if (!chosen) {
        return std::nullopt;
    }
    // The namespace must be spelled out, as the member of the same name hides the free function.
    return dovrel::signedLongitude(*chosen);
}

} // namespace dovrel
