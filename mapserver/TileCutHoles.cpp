/*
 * Cuts each polygon down to its first ring, leaving empty ones alone.
 */
#include "TileCutHoles.hpp"

namespace dovrel::mapd {

void dropTileCutHoles(Geography& geography) {
    for (Polygon& polygon : geography.polygons) {
        if (polygon.rings.size() > 1) {
            polygon.rings.resize(1);
        }
    }
}

} // namespace dovrel::mapd
