#pragma once

#include <cairo.h>

namespace dovrel::mapd {

// The face every map text is drawn in: DejaVu Sans from its Debian path, loaded once through
// FreeType so that images do not depend on the machine's font configuration; cairo's own sans
// face when the file is missing. Shared by all threads, never released.
cairo_font_face_t* mapFontFace();

} // namespace dovrel::mapd
