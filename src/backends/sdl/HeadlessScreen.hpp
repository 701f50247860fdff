#pragma once

#include "platform/Canvas.hpp"
#include "platform/Picture.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace dovrel {

class SdlCanvas;
struct FontFiles;

// An off-screen canvas: a software renderer drawing into a surface of the screen's size.
class HeadlessScreen {
public:
    // Throws std::runtime_error when the surface, the renderer or a font cannot be made.
    HeadlessScreen(int width, int height);
    HeadlessScreen(int width, int height, const FontFiles& fonts);
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;
    ~HeadlessScreen();

    Canvas& canvas();
    // The pixels drawn so far.
    Picture capture() const;
    // Writes the pixels drawn so far as a PNG file; false when it cannot be written.
    bool savePng(const std::string& path) const;

    // Texts rasterised and pictures converted or rescaled so far.
    std::size_t textRenders() const;
    std::size_t pictureConversions() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace dovrel
