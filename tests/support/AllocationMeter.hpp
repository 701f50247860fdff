#pragma once

#include <cstddef>

namespace dovrel::test {

// What the code run while a meter lives asks of operator new, on any thread: for tests that bound
// the memory a piece of work takes instead of its time. A program that links this gets its own
// global operator new and delete (over malloc and free) that count while a meter lives; one meter
// at a time.
class AllocationMeter {
public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The largest single request so far, and every request's bytes together.
    std::size_t largest() const;
    std::size_t total() const;
};

} // namespace dovrel::test
