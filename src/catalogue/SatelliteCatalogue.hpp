#pragma once

#include "catalogue/Satellite.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// The catalogue text, the visibility filter and the favourites text.
//
// Both texts are entries "name;longitude;side" separated by "|". An entry is trimmed of
// surrounding white space and must split into exactly three fields at ";", otherwise it is
// skipped silently; the fields themselves are not trimmed. The longitude is read leniently and
// unreadable text gives 0. Longitudes are written in the general single-precision form, so a
// value of at most 7 significant digits reads back as the same float.
class SatelliteCatalogue {
public:
    SatelliteCatalogue() = delete;

    // Installation site, degrees, north and east positive.
    struct Site {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    // Every well-formed entry of a catalogue or favourites text, in order, duplicates kept.
    static std::vector<Satellite> readEntries(std::string_view text);

    // True when the satellite stands strictly above the horizon at the site.
    static bool isVisible(const Satellite& satellite, const Site& site);

    // The catalogue entries visible from the site, in catalogue order; all of them when no site
    // is known.
    static std::vector<Satellite> LoadAllVisiblesSatellittes(std::string_view catalogueText,
                                                             const std::optional<Site>& site);

    // "name;longitude;side": one entry without its closing "|".
    static std::string entryText(const Satellite& satellite);

    // The favourites text: every entry closed by "|", nothing else added. Empty for no entry.
    static std::string writeFavourites(const std::vector<Satellite>& favourites);

    // The favourites list of a stored text. No stored text gives no list (never stored), which is
    // not the same as an empty text (no favourites).
    static std::optional<std::vector<Satellite>>
    readFavourites(const std::optional<std::string>& stored);

    // The default favourites text: every fifth visible satellite (positions 0, 5, 10, ...),
    // leaving out one on the chosen satellite's side less than 10 degrees from it. With no chosen
    // satellite nothing is left out.
    static std::string FavorisDefaukltList(const std::vector<Satellite>& allSatVsbl,
                                           const std::optional<Satellite>& chosen);
};

} // namespace dovrel
