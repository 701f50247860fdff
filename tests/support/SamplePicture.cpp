/*
 * Builds small RGBA pictures in memory, encodes them by saving to a temporary folder and reading
 * the file back, and can rewrite the size fields of encoded bytes. The rewriting never decodes the
 * picture: the leading signature picks the PNG or the JPEG routine, and both write their numbers
 * through one big-endian helper.
 */
#include "SamplePicture.hpp"

#include "TempDir.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

namespace dovrel::test {
namespace {

// A file that cannot be opened gives an empty string, since the stream iterator then starts at its
// end.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites width bytes in place, most significant first: 300 over 2 bytes becomes 01 2C. Higher
// bits are dropped, and the caller must make sure that at + width lies within the string.
void putBigEndian(std::string& bytes, std::size_t at, unsigned long value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
    }
}

// PNG: the header chunk's data starts at byte 16 (width, height, 4 bytes each), and its
// checksum over the chunk type and data follows at byte 29.
std::string pngClaiming(std::string bytes, int width, int height) {
    putBigEndian(bytes, 16, static_cast<unsigned long>(width), 4);
    putBigEndian(bytes, 20, static_cast<unsigned long>(height), 4);
    // The checksum runs over 17 bytes from byte 12 (4 of type, 13 of data), so it has to come
    // after both sizes are written.
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + 12);
    putBigEndian(bytes, 29, crc32(crc32(0L, Z_NULL, 0), chunk, 17), 4);
    return bytes;
}

// JPEG: segments follow the start marker, each "FF xx" and a 2-byte length; a start-of-frame
// segment (C0 to C2) holds the precision, then height and width, 2 bytes each.
std::string jpegClaiming(std::string bytes, int width, int height) {
    std::size_t at = 2;
    // Nine bytes must remain because the size fields end at at + 8.
    while (at + 9 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            putBigEndian(bytes, at + 5, static_cast<unsigned long>(height), 2);
            putBigEndian(bytes, at + 7, static_cast<unsigned long>(width), 2);
            return bytes;
        }
        // The length counts its own two bytes but not the marker, hence the extra 2: a length of
        // 00 10 moves on by 18.
        at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 |
                   static_cast<unsigned char>(bytes[at + 3]));
    }
    throw std::runtime_error("claimingSize: no start-of-frame segment in the JPEG");
}

} // namespace

Picture SamplePicture::make() {
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                    10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
    return picture;
}

Picture SamplePicture::gradient(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    // The fill value of 255 makes every pixel opaque; the loop below writes only the three colour
    // bytes.
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < height; ++y) {
        // The first row is 0 and the last 255: a height of 3 gives 0, 127, 255. The max keeps a
        // height of 1 from dividing by zero.
        const auto grey = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
        std::uint8_t* row = picture.rgba.data() + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            row[x] = row[x + 1] = row[x + 2] = grey;
        }
    }
    return picture;
}

std::string SamplePicture::pngBytes(const Picture& picture) {
    const TempDir dir;
    const auto path = (dir / "sample.png").string();
    if (!savePng(picture, path)) {
        return {};
    }
    // The bytes are read before dir goes out of scope and removes the file.
    return fileBytes(path);
}

std::string SamplePicture::greyJpegBytes() {
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (grey == nullptr) {
        return {};
    }
    SDL_FillRect(grey, nullptr, SDL_MapRGBA(grey->format, 120, 120, 120, 255));
    const TempDir dir;
    const std::string path = (dir / "grey.jpg").string();
    const int saved = IMG_SaveJPG(grey, path.c_str(), 90);
    SDL_FreeSurface(grey);
    return saved == 0 ? fileBytes(path) : std::string();
}

std::string SamplePicture::claimingSize(std::string bytes, int width, int height) {
    // Bytes without the PNG signature are taken for JPEG, whose search throws when it meets no
    // frame header.
    if (bytes.starts_with("\x89PNG")) {
        return pngClaiming(std::move(bytes), width, height);
    }
    return jpegClaiming(std::move(bytes), width, height);
}

} // namespace dovrel::test
