#include "backends/web/WebUtcClock.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace dovrel {

namespace {

// clang-format off
EM_JS(int, localOffset, (), {
    return -new Date().getTimezoneOffset();
});
// clang-format on

} // namespace

double WebUtcClock::utcSeconds() const {
    return emscripten_date_now() / 1000.0;
}

int WebUtcClock::localOffsetMinutes() const {
    return localOffset();
}

} // namespace dovrel
