#pragma once

#include "core/Satellite.hpp"
#include "platform/Preferences.hpp"

#include <optional>
#include <vector>

namespace dovrel {

// The favourites text ("favorisSatellitesList") in the preference store.
class FavouriteSatellites {
public:
    FavouriteSatellites() = delete;

    // The stored favourites. Absent when the key was never stored, which differs from an empty
    // text: no favourites.
    static std::optional<std::vector<Satellite>> FindFavorisSat(Preferences& preferences);

    // Stores the favourites text of favourites, replacing what was stored; an empty list stores
    // an empty text.
    static void saveFavourites(Preferences& preferences, const std::vector<Satellite>& favourites);

    // Stores the default favourites of the visible list for the chosen satellite.
    static void FavorisDefaukltList(Preferences& preferences,
                                    const std::vector<Satellite>& allSatVsbl);
};

} // namespace dovrel
