/*
 * Classifies the version text by its length first, then by whether it parses as a number.
 */
#include "sitemap/VersionBody.hpp"

#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <optional>

namespace dovrel {

namespace {
constexpr std::size_t longestText = 4;
} // namespace

VersionBody VersionBody::read(std::string_view text) {
    // Measured before trimming, so white space counts towards the four characters.
    if (text.empty() || text.size() > longestText) {
        return {};
    }
    const std::optional<float> number = readFloat(trimWhiteSpace(text));
    if (!number) {
        return {Form::Unreadable};
    }
    return {Form::Number, *number};
}

} // namespace dovrel
