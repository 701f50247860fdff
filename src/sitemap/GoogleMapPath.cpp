/*
 * Turns a path's layout text into a GoogleMapPath: OverlaySegments separates styles from
 * locations, and each style is parsed by its own kind. Omitted styles keep the struct's defaults;
 * one bad value rejects the whole path.
 */
#include "sitemap/GoogleMapPath.hpp"

#include "runtime/TextParse.hpp"
#include "sitemap/OverlaySegments.hpp"
#include "text/NumberReader.hpp"

namespace dovrel {

namespace {
constexpr int heaviestWeight = 100; // pixels
} // namespace

std::optional<GoogleMapPath> GoogleMapPath::read(std::string_view text) {
    const auto segments = OverlaySegments::read(text, {"weight", "color", "fill", "fillcolor"});
    if (!segments) {
        return std::nullopt;
    }
    GoogleMapPath path;
    for (const auto& [key, value] : segments->style) {
        if (key == "weight") {
            const auto weight = readInt(value);
            // The empty result is tested first, so the number is read only when there is one; 1
            // and 100 pass, 0 and 101 do not.
            if (!weight || *weight < 1 || *weight > heaviestWeight) {
                return std::nullopt;
            }
            path.weight = *weight;
        } else if (key == "fill") {
            const auto fill = parseBool(value);
            if (!fill) {
                return std::nullopt;
            }
            path.fill = *fill;
        } else {
            // Only "color" and "fillcolor" reach this branch, and they share the name lookup.
            const auto color = colorNamed(value);
            if (!color) {
                return std::nullopt;
            }
            (key == "color" ? path.color : path.fillColor) = *color;
        }
    }
    path.locations = segments->locations;
    return path;
}

} // namespace dovrel
