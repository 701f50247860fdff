#pragma once

#include <cairo.h>
#include <memory>
#include <string>
#include <string_view>

namespace dovrel::mapd {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// PNG images in memory: written by libpng (a fast setting), read by cairo.
std::string encodePng(cairo_surface_t* surface);
// Null when the bytes are not a PNG image.
Surface decodePng(std::string_view bytes);

} // namespace dovrel::mapd
