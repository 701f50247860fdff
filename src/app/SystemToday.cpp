/*
 * Reads the machine's clock and its local time zone; the date is taken from the same seconds count
 * that callers can ask for.
 */
#include "app/SystemToday.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace dovrel {

CivilDate systemToday() {
    // Floor keeps times before 1970 on their own day: -1 s gives day -1, not 0.
    return civilFromDays(static_cast<long>(std::floor(systemUtcSeconds() / 86400.0)));
}

double systemUtcSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int systemLocalOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        // A failed conversion counts as UTC.
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff / 60);
}

} // namespace dovrel
