#pragma once

namespace dovrel {

// A day of the civil (Gregorian) calendar.
struct CivilDate {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

} // namespace dovrel
