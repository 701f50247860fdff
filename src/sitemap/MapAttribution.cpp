#include "sitemap/MapAttribution.hpp"

#include "core/ProcessState.hpp"
#include "runtime/LabelPlates.hpp"
#include "text/Trim.hpp"
#include "text/Utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace dovrel {

std::map<std::string, std::string, std::less<>> MapAttribution::told_;

void MapAttribution::restoreStartValues() {
    told_.clear();
}

namespace {
const ProcessState::Registration registration(&MapAttribution::restoreStartValues);

constexpr float lineEms = 1.2f;   // from one line of the caption to the next
constexpr float wrapSlack = 1.1f; // the ends of wrapped lines left empty

// The width of a character in ems, a little over the screen font's (DejaVu Sans) so that the
// plate holds the text: the screen has no text measure above the back ends. Characters beyond
// ASCII count as a whole em.
struct CharacterWidth {
    std::string_view characters;
    float ems;
};
constexpr std::array<CharacterWidth, 7> narrowAndWide{{
    {"ijl'|", 0.28f},
    {".,:;! ", 0.34f},
    {"IJ", 0.32f},
    {"ftr", 0.42f},
    {"scz", 0.56f},
    {"w", 0.82f},
    {"mMW", 1.0f},
}};

float emsOf(unsigned char c) {
    if (c >= 0x80) {
        return 1.0f;
    }
    for (const CharacterWidth& width : narrowAndWide) {
        if (width.characters.find(static_cast<char>(c)) != std::string_view::npos) {
            return width.ems;
        }
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return 0.64f;
    }
    return c >= 'A' && c <= 'Z' ? 0.8f : 0.84f;
}

float textEms(std::string_view text) {
    float ems = 0.0f;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        ems += (byte & 0xc0) == 0x80 ? 0.0f : emsOf(byte);
    }
    return ems;
}
} // namespace

std::optional<std::string> MapAttribution::told(std::string_view endpoint) {
    const auto found = told_.find(endpoint);
    if (found == told_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MapAttribution::remember(std::string_view endpoint, std::string text) {
    told_.insert_or_assign(std::string(endpoint), std::move(text));
}

std::string MapAttribution::captionOf(std::string_view body) {
    body = trimWhiteSpace(body);
    body = body.substr(0, body.find_first_of("\r\n"));
    std::string caption;
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            caption += c;
        }
    }
    return std::string(utf8Prefix(trimWhiteSpace(caption), maxBytes));
}

Vec2 MapAttribution::plateSize(std::string_view caption, float fontSize, float maxWidth) {
    const float sides = 2.0f * LabelPlates::padding * fontSize;
    const float text = textEms(caption) * fontSize;
    const float height = LabelPlates::heightEms * fontSize;
    if (text + sides <= maxWidth) {
        return {text + sides, height};
    }
    const int lines =
        static_cast<int>(std::ceil(text * wrapSlack / std::max(fontSize, maxWidth - sides)));
    return {maxWidth, height + static_cast<float>(lines - 1) * lineEms * fontSize};
}

} // namespace dovrel
