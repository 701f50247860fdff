#include "sitemap/MapAttribution.hpp"

#include "core/ProcessState.hpp"
#include "runtime/LabelPlates.hpp"
#include "text/Trim.hpp"
#include "text/Utf8.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

std::map<std::string, std::string, std::less<>> MapAttribution::told_;

void MapAttribution::restoreStartValues() {
    told_.clear();
}

namespace {
const ProcessState::Registration registration(&MapAttribution::restoreStartValues);

constexpr float lineEms = 1.2f; // from one line of the caption to the next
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
    const float text =
        static_cast<float>(utf8Length(caption)) * LabelPlates::emPerCharacter * fontSize;
    const float height = LabelPlates::heightEms * fontSize;
    if (text + sides <= maxWidth) {
        return {text + sides, height};
    }
    const int lines =
        std::min(maxLines, static_cast<int>(std::ceil(text / std::max(1.0f, maxWidth - sides))));
    return {maxWidth, height + static_cast<float>(lines - 1) * lineEms * fontSize};
}

} // namespace dovrel
