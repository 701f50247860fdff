#pragma once

#include "catalogue/LineProblem.hpp"
#include "catalogue/OrbitalElements.hpp"

#include <string_view>
#include <vector>

namespace dovrel {

// What a three-line element file gave: the satellites read, in file order, and the faults of
// the lines that were skipped.
struct ElementSet {
    std::vector<OrbitalElements> satellites;
    std::vector<LineProblem> problems;
};

// Reads element files in the standard three-line format: a title line, then line 1 and line 2
// of 69 columns each, fields at fixed columns, the last column a checksum (the sum of the
// digits of columns 1 to 68, each "-" counting 1, modulo 10).
//
// Written here because no Debian package reads the format without also bringing an orbit
// propagator we do not need. Only the fields a geosynchronous position needs are read: the
// catalogue number, the epoch, the inclination, the right ascension of the ascending node, the
// argument of perigee, the mean anomaly and the mean motion. A field's leading blanks are
// allowed, its number is read by the strict reader and checked against its range.
//
// A satellite with a faulty line (too short or too long, bad checksum, unreadable or
// out-of-range field, line numbers that differ, a line missing) is skipped with one problem
// naming the line; reading goes on with the next title line. Blank lines are ignored; "\r\n"
// line ends are accepted.
class TleReader {
public:
    TleReader() = delete;

    static ElementSet read(std::string_view text);
};

} // namespace dovrel
