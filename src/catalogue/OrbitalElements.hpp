#pragma once

#include <string>

namespace dovrel {

// The mean elements of one satellite from a three-line element set (title line, line 1,
// line 2): the fields that place a geosynchronous satellite, as the set writes them.
struct OrbitalElements {
    std::string name;               // the title line without surrounding blanks
    int noradNumber = 0;            // satellite catalogue number, 1..99999
    int epochYear = 0;              // four digits: a two-digit year 57..99 is 19xx, 00..56 20xx
    double epochDay = 0.0;          // day of the year and its fraction, 1.0 = 1 January 0h UTC
    double inclination = 0.0;       // degrees, [0, 180]
    double rightAscension = 0.0;    // of the ascending node, degrees, [0, 360]
    double argumentOfPerigee = 0.0; // degrees, [0, 360]
    double meanAnomaly = 0.0;       // degrees, [0, 360]
    double meanMotion = 0.0;        // revolutions a day, (0, 20]
    int line = 0;                   // number of the title line in the file, from 1

    friend bool operator==(const OrbitalElements&, const OrbitalElements&) = default;
};

} // namespace dovrel
