/*
 * Loads one font face on first use and hands out the same pointer from then on.
 */
#include "MapFont.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace dovrel::mapd {

namespace {
constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

cairo_font_face_t* loadFace() {
    // The face needs its library for as long as it is used, so both live until the process ends.
    static FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath, 0, &face) != 0) {
        return cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL,
                                          CAIRO_FONT_WEIGHT_NORMAL);
    }
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}
} // namespace

cairo_font_face_t* mapFontFace() {
    static cairo_font_face_t* const face = loadFace();
    return face;
}

} // namespace dovrel::mapd
