// The catalogue and favourites reader on hostile texts. The input is read as the catalogue and
// as the stored favourites text. Properties: what is written reads back as as many entries, and
// settles after one round (the general form reads back as the same float); the stored text
// reads back as the text did; the visibility filter and the default favourites keep to their
// inputs.

#include "FuzzCheck.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "catalogue/FavouriteSatellites.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/PreferenceKeys.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace dovrel;

namespace {
const GoogleMapLocation defaultSite{"", 48.858258, 2.295202};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static StreamLog log(nullptr);
    static SqlitePreferences preferences(":memory:", log);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<Satellite> entries = SatelliteCatalogue::readEntries(text);
    const std::vector<Satellite> once =
        SatelliteCatalogue::readEntries(SatelliteCatalogue::writeFavourites(entries));
    fuzz::require(once.size() == entries.size(), "every entry written reads back");
    fuzz::require(SatelliteCatalogue::readEntries(SatelliteCatalogue::writeFavourites(once)) ==
                      once,
                  "written entries settle after one round");

    fuzz::require(SatelliteCatalogue::LoadAllVisiblesSatellittes(text, std::nullopt) == entries,
                  "without a site every entry is listed");
    const std::vector<Satellite> visible =
        SatelliteCatalogue::LoadAllVisiblesSatellittes(text, defaultSite);
    fuzz::require(visible.size() <= entries.size(), "the visible entries are catalogue entries");

    preferences.setString(PreferenceKeys::favorisSatellitesList, text);
    fuzz::require(FavouriteSatellites::FindFavorisSat(preferences) == entries,
                  "the stored favourites read as the text");

    ChosenSatellite::forget(preferences);
    std::optional<Satellite> chosen;
    if (!entries.empty()) {
        chosen = entries.front();
        preferences.setString(PreferenceKeys::satName, chosen->name);
        preferences.setFloat(PreferenceKeys::satLongitude, chosen->longitude);
        preferences.setString(PreferenceKeys::satEW, chosen->orientation);
    }
    const std::vector<Satellite> defaults = SatelliteCatalogue::defaultFavourites(visible, chosen);
    fuzz::require(defaults.size() <= (visible.size() + 4) / 5,
                  "the default favourites take at most every fifth visible satellite");
    FavouriteSatellites::FavorisDefaukltList(preferences, visible);
    fuzz::require(
        FavouriteSatellites::FindFavorisSat(preferences) ==
            SatelliteCatalogue::readEntries(SatelliteCatalogue::writeFavourites(defaults)),
        "the stored default favourites are the chosen satellite's");
    return 0;
}
