#pragma once

#include "core/GoogleMapLocation.hpp"
#include "core/Satellite.hpp"

#include <array>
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

    // Every well-formed entry of a catalogue or favourites text, in order, duplicates kept.
    static std::vector<Satellite> readEntries(std::string_view text);
    // The text cut at every "|", untrimmed, the empty pieces included ("A|" gives "A" and "").
    static std::vector<std::string_view> entries(std::string_view text);
    // The three fields of one entry, trimmed first, as they stand; none unless it has three.
    static std::optional<std::array<std::string_view, 3>> fields(std::string_view entry);

    // True when the satellite stands strictly above the horizon at the site (degrees, north and
    // east positive; the address is not used).
    static bool isVisible(const Satellite& satellite, const GoogleMapLocation& site);

    // The catalogue entries visible from the site, in catalogue order; all of them when no site
    // is known.
    static std::vector<Satellite>
    LoadAllVisiblesSatellittes(std::string_view catalogueText,
                               const std::optional<GoogleMapLocation>& site);

    // One entry, "name;longitude;side", without its closing "|".
    static std::string entryText(const Satellite& satellite);
    // The favourites text: entryText and "|" for each satellite, nothing else added. Empty
    // for no satellite.
    static std::string writeFavourites(const std::vector<Satellite>& favourites);

    // The default favourites: every fifth visible satellite (positions 0, 5, 10, ...), leaving
    // out one on the chosen satellite's side less than 10 degrees from it. With no chosen
    // satellite nothing is left out.
    static std::vector<Satellite> defaultFavourites(const std::vector<Satellite>& allSatVsbl,
                                                    const std::optional<Satellite>& chosen);
};

} // namespace dovrel
