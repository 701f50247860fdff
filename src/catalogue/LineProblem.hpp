#pragma once

#include <string>

namespace dovrel {

// A fault found in one line of a text file: its number (from 1) and what is wrong with it.
struct LineProblem {
    int line = 0;
    std::string message;

    friend bool operator==(const LineProblem&, const LineProblem&) = default;
};

} // namespace dovrel
