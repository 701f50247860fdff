#pragma once

#include <cstdio>
#include <cstdlib>

namespace dovrel::fuzz {

// A property every input must keep: when it does not, the run stops as a crash, which the fuzzer
// saves with the input.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", property);
        std::abort();
    }
}

} // namespace dovrel::fuzz
