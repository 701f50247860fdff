/*
 * Scans the answer for tuner fields, checks each one strictly and picks the reading to return.
 * parse finds the fields, tuner splits one at its commas, and field turns a part into a number
 * within its range. One malformed field ends the scan without a reading, even after good ones.
 */
#include "backends/receiver/TunerField.hpp"

#include "text/NumberReader.hpp"

#include <vector>

namespace dovrel {

namespace {

constexpr std::string_view key = "tuner=";

// A whole decimal number from 0 to highest, digits only.
std::optional<int> field(std::string_view text, int highest) {
    // Three digits are enough for the highest limit used, 255, and keep the number far from
    // overflow; signs and spaces are refused here too.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const std::optional<int> value = readInt(text);
    return value && *value <= highest ? value : std::nullopt;
}

std::optional<SignalReading> tuner(std::string_view value) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Stops after four parts, so anything further is ignored: 1,200,1,12,x gives level 200,
    // locked, quality 12, while 1,200,1 leaves three parts and is refused.
    while (fields.size() < 4) {
        const std::size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma == value.npos ? value.npos : comma - start));
        if (comma == value.npos) {
            break;
        }
        start = comma + 1;
    }
    if (fields.size() < 4) {
        return std::nullopt;
    }
    const auto level = field(fields[1], 255);
    const auto lock = field(fields[2], 1);
    const auto quality = field(fields[3], 15);
    if (!level || !lock || !quality || fields[0].empty()) {
        return std::nullopt;
    }
    return SignalReading{*level, *lock == 1, *quality};
}

} // namespace

std::optional<SignalReading> TunerField::parse(std::string_view sdp, std::string& why) {
    if (!sdp.starts_with("v=0")) {
        why = "the answer is not a session description";
        return std::nullopt;
    }
    std::optional<SignalReading> first;
    std::optional<SignalReading> locked;
    for (std::size_t at = sdp.find(key); at != sdp.npos; at = sdp.find(key, at + 1)) {
        // The field runs to the next parameter or the end of its line.
        const std::size_t begin = at + key.size();
        const std::size_t end = sdp.find_first_of(";\r\n", begin);
        const auto reading = tuner(sdp.substr(begin, end == sdp.npos ? sdp.npos : end - begin));
        if (!reading) {
            why = "a tuner field is not of the form ID,LEVEL,LOCK,QUALITY";
            return std::nullopt;
        }
        if (!first) {
            first = reading;
        }
        // The scan goes on after a locked tuner is found, because a later field can still be
        // malformed.
        if (reading->lock && !locked) {
            locked = reading;
        }
    }
    if (!first) {
        why = "the server reports no tuner in use";
        return std::nullopt;
    }
    return locked ? locked : first;
}

} // namespace dovrel
