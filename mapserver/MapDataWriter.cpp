/*
 * Packs the tiled map into flat arrays and writes them behind a header as one file. write visits
 * the cells row by row, appending their fills, rings, lines and points to shared arrays, so that
 * an entry needs only a first index and a count. The payload is joined before the header is
 * filled, since the header carries its length and checksum. Everything is built in memory before
 * the disk is touched.
 */
#include "MapDataWriter.hpp"

#include "MapDataFormat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace dovrel::mapd {

namespace {

// Offsets from 0 to 65535 span exactly one degree, both ends included: 10.5 from origin 10 gives
// 32767.5, rounded to 32768. Clamping comes before the cast because a double outside the range of
// uint16_t has no defined conversion.
std::uint16_t quantise(double degrees, double origin) {
    const double steps = std::round((degrees - origin) * cellPointSteps);
    return static_cast<std::uint16_t>(std::clamp(steps, 0.0, cellPointSteps));
}

// Copies the records as they lie in memory, so T must be free of pointers and padding, and the
// machine little-endian as the format is.
template <class T> void append(std::vector<unsigned char>& out, const std::vector<T>& records) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
    out.insert(out.end(), bytes, bytes + records.size() * sizeof(T));
}

template <class T> std::uint32_t count32(const std::vector<T>& records) {
    if (records.size() > UINT32_MAX) {
        throw std::runtime_error("too many records for the format");
    }
    return static_cast<std::uint32_t>(records.size());
}

} // namespace

void MapDataWriter::write(const TiledMap& map, const std::string& path) {
    std::vector<CellEntry> cells;
    std::vector<FillEntry> fills;
    std::vector<RingEntry> fillRings;
    std::vector<RingEntry> lines;
    std::vector<CellPoint> points;
    auto addPoints = [&points](const Ring& ring, double west, double south) {
        const RingEntry entry{static_cast<std::uint32_t>(points.size()),
                              static_cast<std::uint32_t>(ring.size())};
        for (const LonLat& p : ring) {
            points.push_back({quantise(p.lon, west), quantise(p.lat, south)});
        }
        // Tested before the entry is returned, so an entry whose 32-bit fields could not hold the
        // values never gets used.
        if (points.size() > UINT32_MAX) {
            throw std::runtime_error("too many points for the format");
        }
        return entry;
    };
    // The reader finds a cell by its position in the table, so this loop order must agree with
    // cellIndex.
    for (int row = 0; row < cellRows; ++row) {
        for (int column = 0; column < cellColumns; ++column) {
            const auto index = static_cast<std::size_t>(cellIndex(column, row));
            const double west = cellWest(column);
            const double south = cellSouth(row);
            CellEntry cell{count32(fills), 0, count32(lines), 0};
            for (const Polygon& polygon : map.fills[index]) {
                fills.push_back({count32(fillRings), count32(polygon.rings)});
                for (const Ring& ring : polygon.rings) {
                    fillRings.push_back(addPoints(ring, west, south));
                }
            }
            for (const Ring& line : map.lines[index]) {
                lines.push_back(addPoints(line, west, south));
            }
            // With 7 fills before the cell and 9 after it, the entry holds first 7 and count 2; an
            // empty cell gets count 0.
            cell.fillCount = count32(fills) - cell.firstFill;
            cell.lineCount = count32(lines) - cell.firstLine;
            cells.push_back(cell);
        }
    }
    std::vector<NameEntry> names;
    std::vector<char> text;
    for (const PlaceName& name : map.names) {
        names.push_back({static_cast<float>(name.position.lon),
                         static_cast<float>(name.position.lat), static_cast<float>(name.area),
                         static_cast<std::uint32_t>(text.size()),
                         static_cast<std::uint32_t>(name.text.size())});
        text.insert(text.end(), name.text.begin(), name.text.end());
    }

    std::vector<unsigned char> payload;
    append(payload, cells);
    append(payload, fills);
    append(payload, fillRings);
    append(payload, lines);
    append(payload, points);
    append(payload, names);
    append(payload, text);

    FileHeader header{};
    std::memcpy(header.magic, mapDataMagic, sizeof header.magic);
    header.version = mapDataVersion;
    header.cells = count32(cells);
    header.fills = count32(fills);
    header.fillRings = count32(fillRings);
    header.lines = count32(lines);
    header.names = count32(names);
    header.points = points.size();
    header.textBytes = text.size();
    header.payloadBytes = payload.size();
    header.crc =
        static_cast<std::uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), payload.data(), payload.size()));

    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        // Closing flushes what is still buffered, so the test after it also catches a write that
        // fails only at the end, such as on a full disk.
        out.close();
        if (!out) {
            std::filesystem::remove(partial);
            throw std::runtime_error(path + ": cannot be written");
        }
    }
    std::filesystem::rename(partial, path);
}

} // namespace dovrel::mapd
