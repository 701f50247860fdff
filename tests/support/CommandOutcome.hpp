#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace dovrel::test {

// What a command-line command returned and printed.
struct CommandOutcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs command(out, err), which returns the exit status, and keeps what it printed.
template <class Command> CommandOutcome outcomeOf(Command command) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = command(out, err);
    return {status, out.str(), err.str()};
}

} // namespace dovrel::test
