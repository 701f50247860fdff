/*
 * Turns a signal reading into the relay's one-line text and back. The parser accepts one spelling
 * per number and refuses the whole text if any part is off.
 */
#include "backends/host/RelayProtocol.hpp"

#include "text/NumberReader.hpp"

namespace dovrel {

namespace {

// Digits only, without a leading zero: each reading has one text.
std::optional<int> whole(std::string_view text, int highest) {
    // Three digits are enough for the highest limit used, 255, and keep the number small before it
    // is converted.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos ||
        (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    const auto value = readInt(text);
    return value && *value <= highest ? value : std::nullopt;
}

} // namespace

std::string RelayProtocol::formatReading(const SignalReading& reading) {
    return std::to_string(reading.level) + (reading.lock ? " 1 " : " 0 ") +
           std::to_string(reading.quality);
}

std::optional<SignalReading> RelayProtocol::parseReading(std::string_view text) {
    // For "200 1 12" the spaces are at 3 and 5. A further space lands in the last part, where
    // whole() refuses it.
    const std::size_t first = text.find(' ');
    const std::size_t second = first == text.npos ? text.npos : text.find(' ', first + 1);
    if (second == text.npos) {
        return std::nullopt;
    }
    const auto level = whole(text.substr(0, first), 255);
    const auto lock = whole(text.substr(first + 1, second - first - 1), 1);
    const auto quality = whole(text.substr(second + 1), 15);
    if (!level || !lock || !quality) {
        return std::nullopt;
    }
    return SignalReading{*level, *lock == 1, *quality};
}

} // namespace dovrel
