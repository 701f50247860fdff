/*
 * Keeps one transponder per satellite in a single preference string. A lookup cuts the string at
 * the bars, splits an entry at its semicolons and turns the five fields into a checked value. A
 * store copies the other satellites' entries and appends the new one at the end. Nothing is cached
 * here, so both read the preference again on every call.
 */
#include "tools/SignalTransponders.hpp"

#include "core/PreferenceKeys.hpp"
#include "platform/Preferences.hpp"
#include "text/NumberReader.hpp"

#include <array>

namespace dovrel {

namespace {

constexpr std::size_t fieldCount = 5;

// The entry's fields, or none unless there are exactly five.
std::optional<std::array<std::string_view, fieldCount>> fields(std::string_view entry) {
    std::array<std::string_view, fieldCount> out;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const std::size_t semicolon = entry.find(';');
        // The two tests must agree: the first four fields need a semicolon after them and the last
        // must have none. "a;b" fails at i = 1, where no semicolon is left although i is not 4.
        if ((semicolon == entry.npos) != (i == fieldCount - 1)) {
            return std::nullopt;
        }
        out[i] = entry.substr(0, semicolon);
        entry = semicolon == entry.npos ? std::string_view{} : entry.substr(semicolon + 1);
    }
    return out;
}

std::optional<Transponder> transponder(const std::array<std::string_view, fieldCount>& f) {
    const auto frequency = readInt(f[1]);
    const auto symbolRate = readInt(f[3]);
    if (!frequency || !symbolRate || f[2].size() != 1 || (f[4] != "dvbs" && f[4] != "dvbs2")) {
        return std::nullopt;
    }
    const Transponder t{*frequency, f[2][0], *symbolRate, f[4] == "dvbs2"};
    return t.valid() ? std::optional<Transponder>(t) : std::nullopt;
}

} // namespace

std::optional<Transponder> SignalTransponders::find(Preferences& preferences,
                                                    std::string_view satellite) {
    const std::string text = preferences.getString(PreferenceKeys::receiverTransponders, "");
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        if (bar == rest.npos) {
            return std::nullopt; // an entry not closed
        }
        const auto entry = fields(rest.substr(0, bar));
        rest.remove_prefix(bar + 1);
        // The first five-field entry with this name decides: if its values are bad the result is
        // none, and later entries are not tried.
        if (entry && (*entry)[0] == satellite) {
            return transponder(*entry);
        }
    }
    return std::nullopt;
}

void SignalTransponders::store(Preferences& preferences, std::string_view satellite,
                               const std::optional<Transponder>& transponder) {
    // Either character in a name would be read back as a separator, shifting the fields or
    // splitting the entry.
    if (satellite.find_first_of(";|") != std::string_view::npos) {
        return;
    }
    const std::string text = preferences.getString(PreferenceKeys::receiverTransponders, "");
    std::string kept;
    std::string_view rest = text;
    for (std::size_t bar = rest.find('|'); bar != rest.npos; bar = rest.find('|')) {
        const std::string_view entry = rest.substr(0, bar);
        rest.remove_prefix(bar + 1);
        // Only the name is compared, so malformed or repeated entries of this satellite are
        // dropped too.
        if (entry.substr(0, entry.find(';')) != satellite) {
            kept.append(entry).append("|");
        }
    }
    if (transponder) {
        kept.append(satellite)
            .append(";" + std::to_string(transponder->frequency) + ";")
            .append(1, transponder->polarisation)
            .append(";" + std::to_string(transponder->symbolRate) + ";")
            .append(transponder->dvbs2 ? "dvbs2|" : "dvbs|");
    }
    preferences.setString(PreferenceKeys::receiverTransponders, kept);
}

} // namespace dovrel
