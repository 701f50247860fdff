#include "backends/host/StreamLog.hpp"

#include <algorithm>
#include <ostream>

namespace dovrel {

StreamLog::StreamLog(std::ostream* out) : out_(out) {}

void StreamLog::info(std::string_view line) {
    write(Level::Info, line);
}

void StreamLog::error(std::string_view line) {
    write(Level::Error, line);
}

bool StreamLog::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void StreamLog::write(Level level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
    if (out_ != nullptr) {
        *out_ << (level == Level::Info ? "I " : "E ");
        // A line break inside a message (a body text quoted in it) would start a line without
        // its level mark, so the stream gets it written out as \n or \r.
        for (const char c : line) {
            if (c == '\n') {
                *out_ << "\\n";
            } else if (c == '\r') {
                *out_ << "\\r";
            } else {
                *out_ << c;
            }
        }
        *out_ << '\n' << std::flush;
    }
}

} // namespace dovrel
