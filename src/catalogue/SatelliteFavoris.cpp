/*
 * Moves the favourites and the chosen satellite between the preference store and Satellite values,
 * leaving the text form to SatelliteCatalogue. The default favourites depend on the stored choice,
 * so a new choice must be written before they are made.
 */
#include "catalogue/SatelliteFavoris.hpp"

#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/PreferenceKeys.hpp"

namespace dovrel {

std::optional<Satellite> SatelliteFavoris::chosenSatellite(Preferences& preferences) {
    if (!ChosenSatellite::isChosen(preferences)) {
        return std::nullopt;
    }
    return Satellite{preferences.getString(PreferenceKeys::satName),
                     preferences.getFloat(PreferenceKeys::satLongitude),
                     preferences.getString(PreferenceKeys::satEW)};
}

std::optional<std::vector<Satellite>> SatelliteFavoris::FindFavorisSat(Preferences& preferences) {
    // The key is tested first because a missing text and a stored empty one would both read as an
    // empty list.
    if (!preferences.hasKey(PreferenceKeys::favorisSatellitesList)) {
        return std::nullopt;
    }
    return SatelliteCatalogue::readEntries(
        preferences.getString(PreferenceKeys::favorisSatellitesList));
}

void SatelliteFavoris::saveFavoris(Preferences& preferences,
                                   const std::vector<Satellite>& favourites) {
    preferences.setString(PreferenceKeys::favorisSatellitesList,
                          SatelliteCatalogue::writeFavourites(favourites));
}

void SatelliteFavoris::FavorisDefaukltList(Preferences& preferences,
                                           const std::vector<Satellite>& allSatVsbl) {
    // The choice is read back from the store at this moment, and the result replaces any
    // favourites stored before.
    saveFavoris(preferences,
                SatelliteCatalogue::defaultFavourites(allSatVsbl, chosenSatellite(preferences)));
}

} // namespace dovrel
