/*
 * Reads the selection text line by line: each line is trimmed, split into fields, converted, then
 * compared with the satellites already kept. It ends up either among the satellites or among the
 * problems, and a refused line does not stop the reading. Blank and comment lines are counted too,
 * so the numbers in the messages match the file.
 */
#include "catalogue/CatalogueSelection.hpp"

#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace dovrel {

namespace {

constexpr char fieldSeparator = ';';
constexpr char commentMark = '#';
constexpr float widestSlot = 180.0f;

// Empty fields are kept, so "39285;;28.5E" gives three fields and is refused for its empty name,
// not for its field count. The views point into the text passed in.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = line.find(fieldSeparator); at != std::string_view::npos;
         at = line.find(fieldSeparator)) {
        fields.push_back(trimWhiteSpace(line.substr(0, at)));
        line.remove_prefix(at + 1);
    }
    fields.push_back(trimWhiteSpace(line));
    return fields;
}

// "28.5E" as 28.5 and "E"; nothing for a signed, out-of-range or sideless slot.
std::optional<Satellite> readSlot(std::string_view text) {
    // Asking for two characters leaves at least one before the letter, so front() below has
    // something to read.
    if (text.size() < 2 || (text.back() != 'E' && text.back() != 'W')) {
        return std::nullopt;
    }
    const std::string_view degrees = text.substr(0, text.size() - 1);
    const std::optional<float> value = readFloat(degrees);
    // The side letter alone gives the direction, so a sign is refused whatever readFloat() makes
    // of it. 180 itself is accepted.
    if (!value || degrees.front() == '+' || degrees.front() == '-' || *value > widestSlot) {
        return std::nullopt;
    }
    return Satellite{{}, *value, std::string(1, text.back())};
}

// The line's satellite, or the reason it is refused.
std::optional<SelectedSatellite> readLine(std::string_view line, std::string& problem) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() != 3) {
        problem =
            std::to_string(fields.size()) + " fields where a line has 3 (NORAD number; name; slot)";
        return std::nullopt;
    }
    const std::optional<int> norad = readInt(fields[0]);
    if (!norad || *norad < 1) {
        problem = "NORAD number '" + std::string(fields[0]) + "' is not a positive whole number";
        return std::nullopt;
    }
    if (fields[1].empty() || fields[1].find('|') != std::string_view::npos) {
        problem = "name '" + std::string(fields[1]) + "' is empty or holds '|'";
        return std::nullopt;
    }
    std::optional<Satellite> slot = readSlot(fields[2]);
    if (!slot) {
        problem = "slot '" + std::string(fields[2]) + "' is not degrees up to 180 and E or W";
        return std::nullopt;
    }
    slot->name = std::string(fields[1]);
    // The line number is left at 0 here; read() fills it in once the satellite is accepted.
    return SelectedSatellite{*norad, std::move(*slot), 0};
}

} // namespace

// The pointer leads into the satellites vector, so it holds only until that vector changes or goes
// away.
const SelectedSatellite* Selection::find(const Satellite& entry) const {
    const auto found = std::find_if(satellites.begin(), satellites.end(),
                                    [&](const SelectedSatellite& s) { return s.entry == entry; });
    return found != satellites.end() ? &*found : nullptr;
}

Selection CatalogueSelection::read(std::string_view text) {
    Selection selection;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimWhiteSpace(text.substr(0, end));
        // A last line without a line break has no end position; the whole rest is then removed,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty() || line.front() == commentMark) {
            continue;
        }
        std::string problem;
        std::optional<SelectedSatellite> satellite = readLine(line, problem);
        if (satellite) {
            for (const SelectedSatellite& earlier : selection.satellites) {
                if (earlier.noradNumber == satellite->noradNumber) {
                    problem = "NORAD number " + std::to_string(earlier.noradNumber) +
                              " is already on line " + std::to_string(earlier.line);
                } else if (earlier.entry == satellite->entry) {
                    problem = "'" + earlier.entry.name + "' at this slot is already on line " +
                              std::to_string(earlier.line);
                }
            }
        }
        // The problem is empty only when readLine() gave a satellite and no earlier line clashed,
        // so the satellite can be used below without another test.
        if (!problem.empty()) {
            selection.problems.push_back({number, problem});
            continue;
        }
        satellite->line = number;
        selection.satellites.push_back(std::move(*satellite));
    }
    return selection;
}

} // namespace dovrel
