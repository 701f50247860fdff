#include "catalogue/SatelliteCatalogue.hpp"

#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"

#include <cmath>

namespace dovrel {

namespace {

constexpr char entrySeparator = '|';
constexpr char fieldSeparator = ';';

// No chosen satellite: a reference that excludes nothing.
constexpr float noReferenceLongitude = 360.0f;
constexpr std::string_view noReferenceSide = "N";
constexpr float closeDegrees = 10.0f;
constexpr std::size_t defaultStride = 5;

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

} // namespace

std::vector<Satellite> SatelliteCatalogue::readEntries(std::string_view text) {
    std::vector<Satellite> satellites;
    for (const std::string_view entry : split(text, entrySeparator)) {
        const std::vector<std::string_view> fields = split(trimWhiteSpace(entry), fieldSeparator);
        if (fields.size() != 3) {
            continue;
        }
        satellites.push_back(
            {std::string(fields[0]), parseLenientFloat(fields[1]), std::string(fields[2])});
    }
    return satellites;
}

bool SatelliteCatalogue::isVisible(const Satellite& satellite, const Site& site) {
    // NaN compares false, so an undefined elevation is not visible either.
    return SatCalcul::getElevation(site.latitude, site.longitude, signedLongitude(satellite)) >
           0.0f;
}

std::vector<Satellite>
SatelliteCatalogue::LoadAllVisiblesSatellittes(std::string_view catalogueText,
                                               const std::optional<Site>& site) {
    std::vector<Satellite> visible;
    for (Satellite& satellite : readEntries(catalogueText)) {
        if (!site || isVisible(satellite, *site)) {
            visible.push_back(std::move(satellite));
        }
    }
    return visible;
}

std::string SatelliteCatalogue::entryText(const Satellite& satellite) {
    return satellite.name + fieldSeparator + formatGeneral(satellite.longitude) + fieldSeparator +
           satellite.orientation;
}

std::string SatelliteCatalogue::writeFavourites(const std::vector<Satellite>& favourites) {
    std::string text;
    for (const Satellite& satellite : favourites) {
        text += entryText(satellite);
        text += entrySeparator;
    }
    return text;
}

std::optional<std::vector<Satellite>>
SatelliteCatalogue::readFavourites(const std::optional<std::string>& stored) {
    if (!stored) {
        return std::nullopt;
    }
    return readEntries(*stored);
}

std::string SatelliteCatalogue::FavorisDefaukltList(const std::vector<Satellite>& allSatVsbl,
                                                    const std::optional<Satellite>& chosen) {
    const float referenceLongitude = chosen ? chosen->longitude : noReferenceLongitude;
    const std::string_view referenceSide = chosen ? chosen->orientation : noReferenceSide;

    std::vector<Satellite> taken;
    for (std::size_t i = 0; i < allSatVsbl.size(); i += defaultStride) {
        const Satellite& candidate = allSatVsbl[i];
        const bool nearChosen = candidate.orientation == referenceSide &&
                                std::abs(referenceLongitude - candidate.longitude) < closeDegrees;
        if (!nearChosen) {
            taken.push_back(candidate);
        }
    }
    return writeFavourites(taken);
}

} // namespace dovrel
