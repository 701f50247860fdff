#pragma once

#include "core/ProcessState.hpp"

namespace dovrel::test {

// Every process-wide value at its start value on entry and again on exit, so a test neither
// sees another's state nor leaves its own behind. Header only: it serves the tests that link
// the application's core.
class ProcessStateGuard {
public:
    ProcessStateGuard() { ProcessState::reset(); }
    ~ProcessStateGuard() { ProcessState::reset(); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;
};

} // namespace dovrel::test
