#include "catalogue/FavouriteSatellites.hpp"

#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/PreferenceKeys.hpp"

namespace dovrel {

std::optional<std::vector<Satellite>>
FavouriteSatellites::FindFavorisSat(Preferences& preferences) {
    if (!preferences.hasKey(PreferenceKeys::favorisSatellitesList)) {
        return std::nullopt;
    }
    return SatelliteCatalogue::readEntries(
        preferences.getString(PreferenceKeys::favorisSatellitesList));
}

void FavouriteSatellites::saveFavourites(Preferences& preferences,
                                         const std::vector<Satellite>& favourites) {
    preferences.setString(PreferenceKeys::favorisSatellitesList,
                          SatelliteCatalogue::writeFavourites(favourites));
}

void FavouriteSatellites::FavorisDefaukltList(Preferences& preferences,
                                              const std::vector<Satellite>& allSatVsbl) {
    saveFavourites(preferences, SatelliteCatalogue::defaultFavourites(
                                    allSatVsbl, ChosenSatellite::read(preferences)));
}

} // namespace dovrel
