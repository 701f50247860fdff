#pragma once

#include "Geography.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dovrel::mapd {

enum class MapStyle { Roadmap, Satellite, Hybrid, Terrain };

// 0xRRGGBBAA.
using Rgba = std::uint32_t;

enum class PinSize { Tiny, Small, Mid };

struct MarkerGroup {
    PinSize size = PinSize::Mid;
    Rgba color = 0xff0000ff;
    std::string label;
    std::vector<LonLat> locations;
};

struct PathLine {
    int weight = 5;
    Rgba color = 0x0000ffbf;
    std::optional<Rgba> fill;
    bool geodesic = false;
    std::vector<LonLat> locations;
};

// A static-map query, checked: every value in its range.
struct StaticMapRequest {
    LonLat center;
    int zoom = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    MapStyle style = MapStyle::Roadmap;
    std::vector<MarkerGroup> markers;
    std::vector<PathLine> paths;
};

constexpr int maxZoom = 21;
constexpr int maxImageSide = 2048;
constexpr std::size_t maxLocations = 1000;

// Parameters as decoded from the query (a parameter may repeat). Unknown parameters are ignored.
struct QueryParameters {
    std::multimap<std::string, std::string> values;
};

class StaticMapRequestParser {
public:
    // The request, or nullopt with a short reason ("zoom: 22 is not between 0 and 21").
    static std::optional<StaticMapRequest> parse(const QueryParameters& query, std::string& reason);
};

} // namespace dovrel::mapd
