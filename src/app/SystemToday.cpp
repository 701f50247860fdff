#include "app/SystemToday.hpp"

#include <chrono>

namespace dovrel {

CivilDate systemToday() {
    // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm): the C++20 calendar is
    // missing from the web build's library.
    const long days = static_cast<long>(std::chrono::duration_cast<std::chrono::hours>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count() /
                                        24);
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

} // namespace dovrel
