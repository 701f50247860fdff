/*
 * Decodes a PNG held in memory with cairo and lets tests read its pixels and compare colours with
 * a tolerance. Check ok() before reading pixels, since a failed decode leaves a surface without
 * image data.
 */
#pragma once

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace dovrel::mapd {

// A PNG answer decoded for looking at its pixels.
class Picture {
public:
    explicit Picture(const std::string& png) {
        std::size_t offset = 0;
        struct Reader {
            const std::string& bytes;
            std::size_t& offset;
        } reader{png, offset};
        // Cairo takes a plain function pointer, so the lambda captures nothing and gets its state
        // through closure.
        surface_ = cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                // A truncated PNG ends here as a read error, which ok() then reports.
                if (r->offset + length > r->bytes.size()) {
                    return CAIRO_STATUS_READ_ERROR;
                }
                std::copy_n(r->bytes.data() + r->offset, length, data);
                r->offset += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // 0xRRGGBB
    std::uint32_t at(int x, int y) const {
        // Rows are stride bytes apart, which may exceed four times the width. The mask drops the
        // top byte.
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
    }

private:
    cairo_surface_t* surface_;
};

// Each channel may differ by up to 8: 0xe0 matches 0xd8 but not 0xd7.
inline bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > 8) {
            return false;
        }
    }
    return true;
}

} // namespace dovrel::mapd
