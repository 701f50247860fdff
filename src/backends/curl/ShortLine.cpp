/*
 * Control characters become spaces before trimming, so line breaks at the ends are trimmed too and
 * do not count towards the length.
 */
#include "backends/curl/ShortLine.hpp"

#include "text/Trim.hpp"

namespace dovrel {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string shortLine(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced) {
        if (isControl(static_cast<unsigned char>(c))) {
            c = ' ';
        }
    }
    std::string line(trimWhiteSpace(spaced));
    if (line.size() > shortLineBytes) {
        std::size_t cut = shortLineBytes - 3;
        // line[cut] is the first byte dropped; stepping back from 157 removes a split character
        // whole.
        while (cut > 0 && isUtf8Continuation(line[cut])) {
            --cut;
        }
        line.resize(cut);
        line += "...";
    }
    return line;
}

} // namespace dovrel
