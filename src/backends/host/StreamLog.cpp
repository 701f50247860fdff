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
    if (out_ == nullptr) {
        return;
    }
    // The whole line in one write: on an unbuffered stream (std::cerr) each insertion is a
    // system call, and another writer (a library on another thread) could land inside the line.
    std::string text(level == Level::Info ? "I " : "E ");
    text.reserve(line.size() + 3);
    // A line break inside a message (a body text quoted in it) would start a line without its
    // level mark, so the stream gets it written out as \n or \r.
    for (const char c : line) {
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text += c;
        }
    }
    text += '\n';
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->flush();
}

} // namespace dovrel
