#pragma once

#include <string_view>

namespace dovrel {

// Two-level diagnostic log: one line a message.
class Log {
public:
    virtual ~Log() = default;
    virtual void info(std::string_view line) = 0;
    virtual void error(std::string_view line) = 0;
};

} // namespace dovrel
