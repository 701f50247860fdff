#include "PngCodec.hpp"

#include <algorithm>

namespace dovrel::mapd {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Reader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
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
    cairo_surface_flush(surface);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    return png;
}

Surface decodePng(std::string_view bytes) {
    if (bytes.size() < sizeof pngSignature ||
        !std::equal(pngSignature, pngSignature + sizeof pngSignature,
                    reinterpret_cast<const unsigned char*>(bytes.data()))) {
        return nullptr;
    }
    Reader reader{bytes};
    Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return surface;
}

} // namespace dovrel::mapd
