// dovrel-mapdata: converts land data sets to the map service's own indexed format.
#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapData.hpp"
#include "MapDataWriter.hpp"
#include "TileCutHoles.hpp"
#include "TopoJsonReader.hpp"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Three forms: two convert, one only tests a file.
constexpr const char* usage = "usage: dovrel-mapdata topojson IN.json OBJECT OUT.dmap\n"
                              "       dovrel-mapdata geojson IN.geo.json OUT.dmap\n"
                              "       dovrel-mapdata check FILE.dmap";

// On a terminal, one line that rewrites itself: "Converting land-10m.dmap: 57%".
void showProgress(const std::string& out, double share) {
    // Kept between calls, so that a line is printed only when the whole percentage changes: 0.571
    // and 0.579 both show 57%. Starting at -1 lets 0% be printed. When stderr is not a terminal
    // nothing is written.
    static int shown = -1;
    const int percent = static_cast<int>(share * 100.0);
    if (percent != shown && isatty(STDERR_FILENO)) {
        shown = percent;
        std::fprintf(stderr, "\rConverting %s: %d%%", out.c_str(), percent);
    }
}

} // namespace

// The exit status is 0 when done, 1 when reading, converting or checking failed, and 2 for wrong
// arguments. argc counts the program's name too: topojson with its three arguments makes 5.
int main(int argc, char** argv) {
    try {
        const std::string_view format = argc > 1 ? argv[1] : "";
        dovrel::mapd::Geography geography;
        std::string out;
        if (format == "check" && argc == 3) {
            std::string error;
            // The check is whether the file opens; success prints nothing, so scripts go by the
            // exit status.
            if (!dovrel::mapd::MapData::open(argv[2], error)) {
                std::cerr << "dovrel-mapdata: " << error << "\n";
                return 1;
            }
            return 0;
        }
        if (format == "topojson" && argc == 5) {
            geography = dovrel::mapd::readTopoJson(argv[2], argv[3]);
            out = argv[4];
        } else if (format == "geojson" && argc == 4) {
            geography = dovrel::mapd::readGeoJson(argv[2]);
            // Only GeoJSON input takes this step, and it works on the whole geography, before the
            // tiler cuts it into cells.
            dovrel::mapd::dropTileCutHoles(geography);
            out = argv[3];
        } else {
            std::cerr << usage << "\n";
            return 2;
        }
        const auto tiled = dovrel::mapd::CellTiler::tile(
            geography, [&out](double share) { showProgress(out, share); });
        // Reached only when reading and tiling have not thrown, so bad input leaves this call, and
        // with it the output, out.
        dovrel::mapd::MapDataWriter::write(tiled, out);
        std::fprintf(stderr, "%sConverted %s\n", isatty(STDERR_FILENO) ? "\r" : "", out.c_str());
        return 0;
    } catch (const std::exception& e) {
        // The leading newline moves off a progress line that may still be open.
        std::cerr << "\ndovrel-mapdata: " << e.what() << "\n";
        return 1;
    }
}
