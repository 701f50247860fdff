#pragma once

#include "backends/sdl/SdlHandles.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace dovrel {

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// Rendered texts as textures in their colour, kept while they are drawn, so an unchanged text is
// rasterised once. The opacity is applied when drawn: the software renderer copies a text in its
// own colour four times faster than a white one tinted.
class SdlTextCache {
public:
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    enum class Align { Left, Center, Right }; // of the lines of a wrapped text

    // Throws std::runtime_error when a font file cannot be opened.
    SdlTextCache(SDL_Renderer* renderer, FontFiles fonts);
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;
    ~SdlTextCache();

    // wrapWidth 0: lines break only at line breaks; the colour's alpha is left out. Null texture
    // for an empty text.
    Text text(std::string_view text, int size, bool bold, int wrapWidth, Align align,
              SDL_Color color);
    // Ends a frame: drops the texts and font sizes not drawn lately, and beyond two megabytes
    // the texts not drawn in the frame, those drawn longest ago first.
    void sweep();
    // Texts rasterised so far.
    std::size_t renders() const { return renders_; }
    // Bytes of the texts held now, and the font sizes open.
    std::size_t bytesHeld() const { return bytes_; }
    std::size_t fontsOpen() const { return fonts_.size(); }

private:
    struct Key {
        std::string text;
        int size;
        bool bold;
        int wrapWidth;
        Align align;
        std::uint32_t rgb; // 0xRRGGBB
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        SdlTexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        std::size_t bytes() const {
            return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        }
    };
    struct Font {
        TtfFontPtr font;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* font(int size, bool bold);

    SDL_Renderer* renderer_;
    FontFiles files_;
    std::map<std::pair<int, bool>, Font> fonts_;
    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::size_t renders_ = 0;
};

} // namespace dovrel
