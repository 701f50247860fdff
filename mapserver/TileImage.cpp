/*
 * Turns a tile's encoded bytes into a cairo surface. decodeTileImage looks at the first bytes: a
 * JPEG goes to decodeJpeg, which drives libjpeg by hand, and anything else goes to decodePng once
 * its header has passed a size check. Both paths compare the declared width and height with
 * maxTileSide before any pixel is decoded. A null surface is the one sign of failure.
 */
#include "TileImage.hpp"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace dovrel::mapd {

namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more does not land in the sign
// bit of an int. The bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The PNG's size from its header chunk, which comes first: checked before cairo decodes it all.
bool pngWithinSize(std::string_view bytes) {
    // 8 bytes of signature, 4 of chunk length and 4 of chunk type come before the width at 16 and
    // the height at 20, so both can be read from 24 bytes on.
    if (bytes.size() < 24) {
        return false;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data()) + 16;
    return bigEndian32(header) <= maxTileSide && bigEndian32(header + 4) <= maxTileSide;
}

// manager must stay the first member: libjpeg hands back a pointer to it, and error_exit casts
// that pointer to the whole JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

Surface decodeJpeg(std::string_view bytes) {
    jpeg_decompress_struct jpeg{};
    JpegError error{};
    jpeg.err = jpeg_std_error(&error.manager);
    // libjpeg's own error_exit ends the process. This one jumps back to the setjmp below instead,
    // and must not return to libjpeg. It is set after jpeg_std_error, which fills in every
    // handler.
    error.manager.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    };
    error.manager.output_message = [](j_common_ptr) {}; // warnings are not the service's log
    Surface surface;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&jpeg);
        return nullptr;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    // The size is known once the header is read, while the memory for decoding is claimed only by
    // jpeg_start_decompress.
    if (jpeg.image_width > maxTileSide || jpeg.image_height > maxTileSide) {
        jpeg_destroy_decompress(&jpeg);
        return nullptr;
    }
    // Straight into cairo's 32-bit pixels, 0x00RRGGBB in the machine's order.
    jpeg.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // jpeg_read_header picks a default colour space, so the override has to come after it and
    // before this call, which also sets output_width and output_height.
    jpeg_start_decompress(&jpeg);
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                             static_cast<int>(jpeg.output_width),
                                             static_cast<int>(jpeg.output_height)));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    while (jpeg.output_scanline < jpeg.output_height) {
        // Rows lie stride bytes apart, as cairo chose: with a stride of 1024, row 2 starts at byte
        // 2048. jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = data + static_cast<std::ptrdiff_t>(jpeg.output_scanline) * stride;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

Surface decodeTileImage(std::string_view bytes) {
    // char may be signed, and 0xff would then compare as -1, hence the casts.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff) {
        return decodeJpeg(bytes);
    }
    return pngWithinSize(bytes) ? decodePng(bytes) : nullptr;
}

} // namespace dovrel::mapd
