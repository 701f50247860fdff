#pragma once

#include "TileSource.hpp"

#include <optional>
#include <string>

namespace dovrel::mapd {

// A tile address template: {z}, {x} and {y}; {s} for one of the subdomains a, b, c (the same one
// for a tile each time, so caches along the way see one address); {r} for "@2x" at high density
// and nothing otherwise. http and https only.
class TileUrlTemplate {
public:
    // The template, or nullopt with the reason.
    static std::optional<TileUrlTemplate> parse(const std::string& text, std::string& reason);

    std::string url(const TileKey& key, bool highDensity) const;
    bool hasHighDensity() const;
    const std::string& text() const { return text_; }

private:
    explicit TileUrlTemplate(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// A named source: its template, its attribution and its deepest zoom.
struct TilePreset {
    const char* name;
    const char* urlTemplate;
    const char* attribution;
    int maxZoom;
};

// "osm": the OpenStreetMap standard tiles, whose usage policy asks for an identifying
// User-Agent, caching and no bulk download.
const TilePreset* findTilePreset(const std::string& name);

} // namespace dovrel::mapd
