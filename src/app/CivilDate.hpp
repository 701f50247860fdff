#pragma once

namespace dovrel {

// A day of the civil (Gregorian) calendar.
struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // The date (UTC) of the system clock.
    static CivilDate today();
};

} // namespace dovrel
