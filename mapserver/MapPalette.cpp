/*
 * Picks the fixed set of colours for a map style; the four sets are built once and handed out by
 * reference, so a caller may keep the reference until the program ends.
 */
#include "MapPalette.hpp"

namespace dovrel::mapd {

const MapPalette& MapPalette::of(MapStyle style) {
    static const MapPalette roadmap{0xaad3dfff, 0xf2efe9ff, 0,          0x9a8f9aff,
                                    0x7f9fb040, 0x404040ff, 0xffffffc0, true};
    static const MapPalette satellite{0x0f2a3dff, 0x4b5a3cff, 0x8a7a5260, 0,
                                      0xffffff30, 0xf0f0f0ff, 0x000000a0, false};
    static const MapPalette hybrid{0x0f2a3dff, 0x4b5a3cff, 0x8a7a5260, 0xe8e0c0c0,
                                   0xffffff40, 0xffffffff, 0x000000c0, true};
    static const MapPalette terrain{0x9fc9e0ff, 0xdfe6c8ff, 0xb7c79a90, 0x8a8070ff,
                                    0x60708040, 0x3a3a30ff, 0xffffffc0, true};
    switch (style) {
    case MapStyle::Satellite:
        return satellite;
    case MapStyle::Hybrid:
        return hybrid;
    case MapStyle::Terrain:
        return terrain;
    case MapStyle::Roadmap:
        // Roadmap leaves the switch and so shares the last return with a value outside the enum's
        // names.
        break;
    }
    return roadmap;
}

} // namespace dovrel::mapd
