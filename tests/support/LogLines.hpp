#pragma once

#include "backends/host/StreamLog.hpp"

#include <string>
#include <vector>

namespace dovrel::test {

// The texts of the error lines logged so far, in order.
inline std::vector<std::string> errorLines(const StreamLog& log) {
    std::vector<std::string> lines;
    for (const StreamLog::Line& line : log.lines()) {
        if (line.level == StreamLog::Level::Error) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

} // namespace dovrel::test
