#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dovrel::fuzz {

// A property every input must keep: when it does not, the run stops as a crash, which the fuzzer
// saves with the input. detail says what was seen instead.
inline void require(bool holds, const char* property, const std::string& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s\n%s\n", property, detail.c_str());
        std::abort();
    }
}

} // namespace dovrel::fuzz
