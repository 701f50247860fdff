#pragma once

#include <cstdint>

namespace dovrel::mapd {

// The converted map data file, little-endian, every record 4-byte aligned:
//   FileHeader, CellEntry[cells], FillEntry[fills], RingEntry[fillRings], RingEntry[lines],
//   CellPoint[points], NameEntry[names], char[textBytes]
// The CRC-32 covers everything after the header. A point is stored relative to its cell's
// south-west corner in 1/65535 degree, so a cell's points are 4 bytes each.
constexpr char mapDataMagic[8] = {'D', 'V', 'R', 'L', 'M', 'A', 'P', '\0'};
// 2: the fine land set without the holes of its tiling (files of 1 are converted again).
constexpr std::uint32_t mapDataVersion = 2;
constexpr double cellPointSteps = 65535.0;

struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t cells;
    std::uint32_t fills;
    std::uint32_t fillRings;
    std::uint32_t lines;
    std::uint32_t names;
    std::uint64_t points;
    std::uint64_t textBytes;
    std::uint64_t payloadBytes;
    std::uint32_t crc;
    std::uint32_t reserved;
};

struct CellEntry {
    std::uint32_t firstFill;
    std::uint32_t fillCount;
    std::uint32_t firstLine;
    std::uint32_t lineCount;
};

struct FillEntry {
    std::uint32_t firstRing;
    std::uint32_t ringCount;
};

struct RingEntry {
    std::uint32_t firstPoint;
    std::uint32_t pointCount;
};

struct CellPoint {
    std::uint16_t x;
    std::uint16_t y;
};

struct NameEntry {
    float lon;
    float lat;
    float area;
    std::uint32_t textOffset;
    std::uint32_t textLength;
};

static_assert(sizeof(FileHeader) == 64);
static_assert(sizeof(CellEntry) == 16 && sizeof(FillEntry) == 8 && sizeof(RingEntry) == 8);
static_assert(sizeof(CellPoint) == 4 && sizeof(NameEntry) == 20);

} // namespace dovrel::mapd
