// The element-set reader of the catalogue command on hostile files. The input is read as it is,
// with "\r\n" line ends when it has no "\r" of its own, and with the checksum of every element
// line made right (else nearly every mutation of a field ends at the checksum). Properties:
// both line ends read alike; every satellite read has its fields in range, a trimmed title and
// a finite position; satellites come in file order; every problem names a line of the file.

#include "FuzzCheck.hpp"
#include "catalogue/GeostationaryOrbit.hpp"
#include "catalogue/TleReader.hpp"
#include "text/Trim.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace dovrel;

namespace {

constexpr std::size_t elementLineLength = 69;

bool within(double value, double lowest, double highest) {
    return std::isfinite(value) && value >= lowest && value <= highest;
}

void checkSet(std::string_view text, const ElementSet& set) {
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const LineProblem& problem : set.problems) {
        fuzz::require(problem.line >= 1 && problem.line <= lines && !problem.message.empty(),
                      "every problem names a line of the file", problem.message);
    }
    int previous = 0;
    for (const OrbitalElements& e : set.satellites) {
        fuzz::require(e.line > previous && e.line <= lines, "satellites come in file order");
        previous = e.line;
        fuzz::require(!e.name.empty() && trimWhiteSpace(e.name) == e.name,
                      "a satellite's name is its trimmed title", e.name);
        fuzz::require(e.noradNumber >= 1 && e.noradNumber <= 99999 && e.epochYear >= 1957 &&
                          e.epochYear <= 2056 && within(e.epochDay, 1, 367) &&
                          within(e.inclination, 0, 180) && within(e.rightAscension, 0, 360) &&
                          within(e.argumentOfPerigee, 0, 360) && within(e.meanAnomaly, 0, 360) &&
                          within(e.meanMotion, 0.01, 20),
                      "every field read is in its range", e.name);
        const double longitude = GeostationaryOrbit::meanLongitude(e);
        fuzz::require(std::isfinite(longitude) && longitude >= -180.0 && longitude < 180.0 &&
                          std::isfinite(GeostationaryOrbit::driftPerDay(e)),
                      "a satellite read has a finite position", e.name);
    }
}

// The text with each element line's last column set to the sum of its digits (each "-" counting
// 1) modulo 10: the reader's own check, written again here as the oracle that makes the line
// pass it.
std::string withChecksums(std::string_view text) {
    std::string mended(text);
    std::size_t start = 0;
    while (start < mended.size()) {
        std::size_t end = mended.find('\n', start);
        if (end == std::string::npos) {
            end = mended.size();
        }
        std::size_t last = end;
        if (last > start && mended[last - 1] == '\r') {
            --last;
        }
        if (last - start == elementLineLength && (mended[start] == '1' || mended[start] == '2') &&
            mended[start + 1] == ' ') {
            int sum = 0;
            for (std::size_t i = start; i + 1 < last; ++i) {
                const char c = mended[i];
                sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
            }
            mended[last - 1] = static_cast<char>('0' + sum % 10);
        }
        start = end + 1;
    }
    return mended;
}

std::string withCrLf(std::string_view text) {
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ElementSet set = TleReader::read(text);
    checkSet(text, set);
    if (text.find('\r') == std::string_view::npos) {
        const ElementSet crlf = TleReader::read(withCrLf(text));
        fuzz::require(crlf.satellites == set.satellites && crlf.problems == set.problems,
                      "\"\\r\\n\" line ends read as \"\\n\" ones");
    }
    const std::string mended = withChecksums(text);
    checkSet(mended, TleReader::read(mended));
    return 0;
}
