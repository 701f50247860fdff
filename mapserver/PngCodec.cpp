/*
 * Turns cairo surfaces into PNG bytes and back, wholly in memory. Writing hands rows of 32-bit
 * pixels to libpng, which drops the unused byte and appends its output to a string; reading lets
 * cairo pull from a view through a cursor. Failures come back as an empty string or a null
 * surface.
 */
#include "PngCodec.hpp"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <png.h>

namespace dovrel::mapd {

namespace {

// Written for speed, a map being made for each request: on busy street tiles, zlib level 2 with
// the "up" filter takes 13 ms for a 512 x 512 map where cairo's writer (level 6, every filter
// tried) takes 24 ms, for the same size within 1%.
constexpr int compressionLevel = 2;
constexpr int filters = PNG_FILTER_UP;

// Borrows the bytes; offset never exceeds their size, which the subtraction in readBytes relies
// on.
struct Reader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // A request is met in full or refused: with 100 bytes and offset 96, asking for 8 fails and
    // the cursor stays. Comparing with what is left also avoids an overflowing sum.
    if (length > reader->bytes.size() - reader->offset) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::copy_n(reader->bytes.data() + reader->offset, length, data);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

std::string encodePng(cairo_surface_t* surface) {
    // Drawing still pending must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    std::string png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // libpng reports errors by jumping back to this point, so whatever fails further down also
    // ends in this cleanup. The null test comes first because the jump buffer belongs to the
    // writer.
    if (info == nullptr || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return {};
    }
    png_set_write_fn(
        writer, &png,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), length);
        },
        nullptr);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(writer, compressionLevel);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(writer, info);
    // cairo's RGB24 pixels are 32-bit words 0x00RRGGBB in the machine's order.
    if constexpr (std::endian::native == std::endian::little) {
        // The pixel 0x00112233 lies in memory as 33 22 11 00 here: the colour order is swapped and
        // the fourth byte dropped, giving 11 22 33. The other branch drops the leading byte
        // instead.
        png_set_bgr(writer);
        png_set_filler(writer, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(writer, 0, PNG_FILLER_BEFORE);
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may be more than the pixels need; the wide type keeps
        // the product from overflowing an int.
        png_write_row(writer, data + static_cast<std::ptrdiff_t>(y) * stride);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return png;
}

Surface decodePng(std::string_view bytes) {
    // The length is tested first so that a short input is not read past its end.
    if (bytes.size() < sizeof pngSignature ||
        !std::equal(pngSignature, pngSignature + sizeof pngSignature,
                    reinterpret_cast<const unsigned char*>(bytes.data()))) {
        return nullptr;
    }
    Reader reader{bytes};
    Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
    // cairo returns a surface object even on failure, so its status, not a null pointer, tells
    // whether decoding worked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return surface;
}

} // namespace dovrel::mapd
