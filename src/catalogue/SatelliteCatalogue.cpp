/*
 * Converts entry text to satellites and back, and picks subsets of a satellite list. Reading goes
 * in stages: the text is cut at "|", each piece is trimmed and cut at ";", and only pieces of
 * three fields become satellites. Writing puts the same separators back, so a written text can be
 * read again as long as no name or side contains "|" or ";". Nothing is kept between calls.
 */
#include "catalogue/SatelliteCatalogue.hpp"

#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <cmath>

namespace dovrel {

namespace {

constexpr char entrySeparator = '|';
constexpr char fieldSeparator = ';';
constexpr std::size_t fieldCount = 3;

constexpr std::size_t defaultStride = 5;
constexpr float closeDegrees = 10.0f;

// The parts are views into text and are valid only while its characters live. n separators always
// give n + 1 parts, so an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Same side (ordinal) and less than 10 degrees apart, unsigned longitudes.
bool isNear(const Satellite& candidate, const Satellite& chosen) {
    // Distance counts only within one side: with 20 E chosen, 10.5 E is near and 10 E, exactly 10
    // degrees away, is not. 2 W is not near 3 E, though only 5 degrees separate them.
    return candidate.orientation == chosen.orientation &&
           std::abs(chosen.longitude - candidate.longitude) < closeDegrees;
}

} // namespace

std::vector<Satellite> SatelliteCatalogue::readEntries(std::string_view text) {
    std::vector<Satellite> satellites;
    for (const std::string_view entry : entries(text)) {
        // The empty piece after a closing "|" splits into one field and is dropped here, which is
        // why the favourites text may end with a separator.
        if (const auto f = fields(entry)) {
            satellites.push_back(
                {std::string((*f)[0]), readLenientFloat((*f)[1]), std::string((*f)[2])});
        }
    }
    return satellites;
}

std::vector<std::string_view> SatelliteCatalogue::entries(std::string_view text) {
    return split(text, entrySeparator);
}

std::optional<std::array<std::string_view, 3>> SatelliteCatalogue::fields(std::string_view entry) {
    const std::vector<std::string_view> parts = split(trimWhiteSpace(entry), fieldSeparator);
    // Too many fields are refused like too few: "A;1" has two, and "A;1;E;" has four because the
    // last, empty one counts.
    if (parts.size() != fieldCount) {
        return std::nullopt;
    }
    return std::array<std::string_view, 3>{parts[0], parts[1], parts[2]};
}

bool SatelliteCatalogue::isVisible(const Satellite& satellite, const GoogleMapLocation& site) {
    // NaN compares false, so an undefined elevation is not visible either.
    return SatCalcul::getElevation(site.latitude, site.longitude, signedLongitude(satellite)) >
           0.0f;
}

std::vector<Satellite>
SatelliteCatalogue::LoadAllVisiblesSatellittes(std::string_view catalogueText,
                                               const std::optional<GoogleMapLocation>& site) {
    std::vector<Satellite> visible;
    for (Satellite& satellite : readEntries(catalogueText)) {
        // The test for a missing site must come first, since it guards the dereference of site.
        if (!site || isVisible(satellite, *site)) {
            visible.push_back(std::move(satellite));
        }
    }
    return visible;
}

std::string SatelliteCatalogue::entryText(const Satellite& satellite) {
    std::string text = satellite.name;
    text += fieldSeparator;
    text += formatGeneral(satellite.longitude);
    text += fieldSeparator;
    text += satellite.orientation;
    return text;
}

std::string SatelliteCatalogue::writeFavourites(const std::vector<Satellite>& favourites) {
    std::string text;
    for (const Satellite& satellite : favourites) {
        text += entryText(satellite);
        text += entrySeparator;
    }
    return text;
}

std::vector<Satellite>
SatelliteCatalogue::defaultFavourites(const std::vector<Satellite>& allSatVsbl,
                                      const std::optional<Satellite>& chosen) {
    std::vector<Satellite> taken;
    // Positions are counted before the near ones are left out, and a gap is not filled: of 11
    // satellites, 0, 5 and 10 are candidates, and if 5 is near the chosen one the result is 0 and
    // 10.
    for (std::size_t i = 0; i < allSatVsbl.size(); i += defaultStride) {
        const Satellite& candidate = allSatVsbl[i];
        if (!chosen || !isNear(candidate, *chosen)) {
            taken.push_back(candidate);
        }
    }
    return taken;
}

} // namespace dovrel
