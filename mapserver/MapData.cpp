/*
 * Maps a converted map file into memory and hands out views straight into it, with no record
 * copied. open builds the object and runs check, which tests the header, the checksum, the array
 * sizes and then the stored indexes; only after that may the accessors be used, as they follow
 * those indexes without testing them again. A drawing pass goes from a cell to its fills, their
 * rings and the points, or from a cell to its lines and the points. The views end with the object,
 * which owns the mapping.
 */
#include "MapData.hpp"

#include "CellGrid.hpp"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace dovrel::mapd {

namespace {

// Takes `count` records of T from the payload at `offset`, advancing it; false when they do not
// fit in `size` bytes.
template <class T>
bool take(const unsigned char* bytes, std::size_t size, std::size_t& offset, std::uint64_t count,
          std::span<const T>& out) {
    // Dividing the room left avoids an overflow in count * sizeof(T): with 100 bytes left and
    // 16-byte records, 6 fit and 7 are refused. The offset never passes size, so the subtraction
    // cannot wrap.
    if (count > (size - offset) / sizeof(T)) {
        return false;
    }
    out = {reinterpret_cast<const T*>(bytes + offset), static_cast<std::size_t>(count)};
    offset += static_cast<std::size_t>(count) * sizeof(T);
    return true;
}

// Testing first before subtracting keeps total - first from wrapping. With a total of 10, first 8
// and count 3 is refused, while first 10 and count 0 is a valid empty range.
bool within(std::uint64_t first, std::uint64_t count, std::size_t total) {
    return first <= total && count <= total - first;
}

} // namespace

std::unique_ptr<MapData> MapData::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // The minimum length lets check copy the header and subtract its size from the file's without
    // wrapping.
    if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(sizeof(FileHeader))) {
        ::close(fd);
        error = path + ": too short to be map data";
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    // From here the object owns the mapping, so returning null after a failed check also unmaps
    // it.
    std::unique_ptr<MapData> data(new MapData(static_cast<const unsigned char*>(mapped), size));
    if (!data->check(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return data;
}

MapData::MapData(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

MapData::~MapData() {
    ::munmap(const_cast<unsigned char*>(bytes_), size_);
}

bool MapData::check(std::string& error) {
    FileHeader header{};
    std::memcpy(&header, bytes_, sizeof header);
    if (std::memcmp(header.magic, mapDataMagic, sizeof header.magic) != 0) {
        error = "not a map data file";
        return false;
    }
    if (header.version != mapDataVersion || header.cells != cellCount) {
        error = "map data of another format version";
        return false;
    }
    if (header.payloadBytes != size_ - sizeof header) {
        error = "partial or padded file (payload size differs)";
        return false;
    }
    const unsigned char* payload = bytes_ + sizeof header;
    const auto crc = crc32_z(crc32_z(0L, Z_NULL, 0), payload, size_ - sizeof header);
    if (crc != header.crc) {
        error = "damaged (checksum differs)";
        return false;
    }
    // The arrays are taken in file order. The mapping starts on a page boundary and the records
    // are multiples of 4 bytes long, so each array stays aligned; the text comes last because its
    // length need not be such a multiple. The end must fall exactly on size_.
    std::size_t offset = sizeof header;
    std::span<const char> text;
    if (!take(bytes_, size_, offset, header.cells, cells_) ||
        !take(bytes_, size_, offset, header.fills, fills_) ||
        !take(bytes_, size_, offset, header.fillRings, fillRings_) ||
        !take(bytes_, size_, offset, header.lines, lines_) ||
        !take(bytes_, size_, offset, header.points, points_) ||
        !take(bytes_, size_, offset, header.names, names_) ||
        !take(bytes_, size_, offset, header.textBytes, text) || offset != size_) {
        error = "record counts do not match the file size";
        return false;
    }
    text_ = {text.data(), text.size()};
    for (const CellEntry& cell : cells_) {
        if (!within(cell.firstFill, cell.fillCount, fills_.size()) ||
            !within(cell.firstLine, cell.lineCount, lines_.size())) {
            error = "a cell refers beyond its records";
            return false;
        }
    }
    for (const FillEntry& fill : fills_) {
        if (!within(fill.firstRing, fill.ringCount, fillRings_.size())) {
            error = "a fill refers beyond its rings";
            return false;
        }
    }
    for (const auto& rings : {fillRings_, lines_}) {
        for (const RingEntry& ring : rings) {
            if (!within(ring.firstPoint, ring.pointCount, points_.size())) {
                error = "a ring refers beyond its points";
                return false;
            }
        }
    }
    for (const NameEntry& name : names_) {
        if (!within(name.textOffset, name.textLength, text_.size())) {
            error = "a name refers beyond the text";
            return false;
        }
    }
    return true;
}

// The cell must be a valid grid index; check has made sure that the table holds cellCount entries.
std::span<const FillEntry> MapData::fills(int cell) const {
    const CellEntry& c = cells_[static_cast<std::size_t>(cell)];
    return fills_.subspan(c.firstFill, c.fillCount);
}

std::span<const RingEntry> MapData::rings(const FillEntry& fill) const {
    return fillRings_.subspan(fill.firstRing, fill.ringCount);
}

std::span<const RingEntry> MapData::lines(int cell) const {
    const CellEntry& c = cells_[static_cast<std::size_t>(cell)];
    return lines_.subspan(c.firstLine, c.lineCount);
}

std::span<const CellPoint> MapData::points(const RingEntry& ring) const {
    return points_.subspan(ring.firstPoint, ring.pointCount);
}

std::string_view MapData::text(const NameEntry& name) const {
    return text_.substr(name.textOffset, name.textLength);
}

} // namespace dovrel::mapd
