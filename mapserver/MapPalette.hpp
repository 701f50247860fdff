#pragma once

#include "StaticMapRequest.hpp"

namespace dovrel::mapd {

struct MapPalette {
    Rgba sea;
    Rgba land;
    Rgba shore;  // a wide soft line along the coast; 0 for none
    Rgba border; // 0 for none
    Rgba grid;
    Rgba text;
    Rgba halo;
    bool names;

    static const MapPalette& of(MapStyle style);
};

} // namespace dovrel::mapd
