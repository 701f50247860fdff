#pragma once

#include "platform/Log.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace dovrel {

// Writes each message to a stream as one line ("I " or "E " before it; line breaks inside it
// written as \n and \r) and keeps every message as given for readers such as tests and the
// scenario runner.
class StreamLog final : public Log {
public:
    enum class Level { Info, Error };
    struct Line {
        Level level;
        std::string text;
    };

    explicit StreamLog(std::ostream* out);
    void info(std::string_view line) override;
    void error(std::string_view line) override;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    void write(Level level, std::string_view line);

    std::ostream* out_;
    std::vector<Line> lines_;
};

} // namespace dovrel
