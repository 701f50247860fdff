#pragma once

#include "MapDataFormat.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dovrel::mapd {

// A converted map data file, mapped read-only: pages are read only for the cells a view touches.
class MapData {
public:
    // The file, checked whole (size, format, CRC-32, every index in range); null with the
    // reason in `error` when it is missing, partial or damaged.
    static std::unique_ptr<MapData> open(const std::string& path, std::string& error);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    std::span<const FillEntry> fills(int cell) const;
    std::span<const RingEntry> rings(const FillEntry& fill) const;
    std::span<const RingEntry> lines(int cell) const;
    std::span<const CellPoint> points(const RingEntry& ring) const;
    std::span<const NameEntry> names() const { return names_; }
    std::string_view text(const NameEntry& name) const;

private:
    MapData(const unsigned char* bytes, std::size_t size);
    bool check(std::string& error);

    const unsigned char* bytes_;
    std::size_t size_;
    std::span<const CellEntry> cells_;
    std::span<const FillEntry> fills_;
    std::span<const RingEntry> fillRings_;
    std::span<const RingEntry> lines_;
    std::span<const CellPoint> points_;
    std::span<const NameEntry> names_;
    std::string_view text_;
};

} // namespace dovrel::mapd
