#include "catalogue/TleReader.hpp"

#include "geometry/NumberText.hpp"
#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <optional>
#include <string>

namespace dovrel {

namespace {

// Matched exactly; the column positions of the fields below rely on it.
constexpr std::size_t lineLength = 69;
constexpr int checksumModulus = 10;

// The text is a view into the caller's text, which must stay alive while the lines are used.
struct NumberedLine {
    int number = 0;
    std::string_view text;
};

// The lines that carry something, numbered from 1, without their "\r".
std::vector<NumberedLine> nonBlankLines(std::string_view text) {
    std::vector<NumberedLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // On a last line without a newline, end is npos: substr takes the rest and the next
        // statement empties the text, which ends the loop.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before the blank test, so skipped lines still take a number and problems point
        // at the line of the file.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Trimmed only for the test; the line is kept with its blanks because fields are found by
        // column.
        if (!trimWhiteSpace(line).empty()) {
            lines.push_back({number, line});
        }
    }
    return lines;
}

// Whether a line starts as element line 1 or 2 does ("1 " or "2 ").
bool startsAsLine(const NumberedLine& line, char kind) {
    // The blank is part of the test, so a title such as "1Alpha" is not taken for an element line.
    return line.text.size() >= 2 && line.text[0] == kind && line.text[1] == ' ';
}

// A field at 1-based columns [first, last] of a line, with the range of its value; a whole
// field takes neither point nor exponent.
struct Field {
    const char* name;
    std::size_t first;
    std::size_t last;
    double min;
    double max;
    bool whole = false;
};

constexpr Field noradField{"satellite number", 3, 7, 1, 99999, true};
constexpr Field epochYearField{"epoch year", 19, 20, 0, 99, true};
// The day carries a fraction, so the last day of a leap year runs from 366 up to just below 367.
constexpr Field epochDayField{"epoch day", 21, 32, 1, 367};
constexpr Field inclinationField{"inclination", 9, 16, 0, 180};
constexpr Field rightAscensionField{"right ascension", 18, 25, 0, 360};
constexpr Field perigeeField{"argument of perigee", 35, 42, 0, 360};
constexpr Field anomalyField{"mean anomaly", 44, 51, 0, 360};
// The lower bound refuses a motion of zero.
constexpr Field motionField{"mean motion", 53, 63, 0.01, 20};

// Reads the lines of one set; each check records its fault as the problem of the set.
class SetReader {
public:
    // Only a reference is kept, so the list of problems must outlive the reader.
    explicit SetReader(std::vector<LineProblem>& problems) : problems_(problems) {}

    // Length and checksum of an element line.
    bool checkLine(const NumberedLine& line) {
        if (line.text.size() != lineLength) {
            return fail(line, std::to_string(line.text.size()) + " characters where a line has " +
                                  std::to_string(lineLength));
        }
        int sum = 0;
        // Stops one short of the end, since the last column holds the checksum itself.
        for (std::size_t i = 0; i + 1 < lineLength; ++i) {
            const char c = line.text[i];
            // A digit counts as its value, a minus sign as 1 and anything else as 0: "25-A" adds
            // 8.
            sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
        }
        const char written = line.text[lineLength - 1];
        if (written < '0' || written > '9') {
            return fail(line, "checksum '" + std::string(1, written) + "' is not a digit");
        }
        if (written - '0' != sum % checksumModulus) {
            return fail(line, "checksum " + std::string(1, written) + " where the line sums to " +
                                  std::to_string(sum % checksumModulus));
        }
        return true;
    }

    // The field's value, blanks before it allowed.
    bool read(const NumberedLine& line, const Field& field, double& value) {
        // Columns 19 to 20 become substr(18, 2). checkLine must have passed first, so that the
        // columns exist.
        const std::string_view raw =
            line.text.substr(field.first - 1, field.last - field.first + 1);
        const std::string_view text = trimWhiteSpace(raw);
        const std::optional<double> number = readDouble(text);
        if (!number || (field.whole && !readInt(text))) {
            return fail(line, std::string(field.name) + " '" + std::string(raw) + "' is not " +
                                  (field.whole ? "a whole number" : "a number"));
        }
        // Both bounds are allowed values, so an angle of exactly 360 passes.
        if (*number < field.min || *number > field.max) {
            return fail(line, std::string(field.name) + " " + std::string(text) + " is outside " +
                                  formatGeneral(static_cast<float>(field.min)) + " to " +
                                  formatGeneral(static_cast<float>(field.max)));
        }
        // Written only after all checks, so a refused field leaves its target untouched.
        value = *number;
        return true;
    }

    // Returns false in every case, so a check can record its fault and give up in one statement.
    bool fail(const NumberedLine& line, std::string message) {
        problems_.push_back({line.number, std::move(message)});
        return false;
    }

private:
    std::vector<LineProblem>& problems_;
};

// A four-digit year from the two digits of an epoch.
int fullYear(int twoDigits) {
    constexpr int firstYear = 57; // 1957: the first satellite
    // 98 gives 1998, 57 gives 1957 and 56 gives 2056.
    return twoDigits >= firstYear ? 1900 + twoDigits : 2000 + twoDigits;
}

std::optional<OrbitalElements> readSet(const NumberedLine& title, const NumberedLine& one,
                                       const NumberedLine& two,
                                       std::vector<LineProblem>& problems) {
    SetReader reader(problems);
    // Stops at the first bad line, so a set with two bad lines is reported once.
    if (!reader.checkLine(one) || !reader.checkLine(two)) {
        return std::nullopt;
    }
    OrbitalElements elements;
    double norad = 0.0;
    double noradTwo = 0.0;
    double year = 0.0;
    // Holds references, so each read writes straight into the elements or into a local. The whole
    // numbers go through double locals because read delivers doubles; they are converted
    // afterwards.
    struct Target {
        const NumberedLine& line;
        const Field& field;
        double& value;
    };
    for (const Target& target :
         {Target{one, noradField, norad}, Target{one, epochYearField, year},
          Target{one, epochDayField, elements.epochDay}, Target{two, noradField, noradTwo},
          Target{two, inclinationField, elements.inclination},
          Target{two, rightAscensionField, elements.rightAscension},
          Target{two, perigeeField, elements.argumentOfPerigee},
          Target{two, anomalyField, elements.meanAnomaly},
          Target{two, motionField, elements.meanMotion}}) {
        // The first field refused ends the set, so the order of the list decides which fault is
        // reported.
        if (!reader.read(target.line, target.field, target.value)) {
            return std::nullopt;
        }
    }
    elements.noradNumber = static_cast<int>(norad);
    // Both values are whole numbers up to 99999, which a double holds exactly, so plain comparison
    // is enough.
    if (noradTwo != norad) {
        reader.fail(two, "satellite number " + std::to_string(static_cast<int>(noradTwo)) +
                             " where line 1 has " + std::to_string(elements.noradNumber));
        return std::nullopt;
    }
    elements.name = std::string(trimWhiteSpace(title.text));
    elements.line = title.number;
    elements.epochYear = fullYear(static_cast<int>(year));
    return elements;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(trimWhiteSpace(text)) + "'";
}

} // namespace

ElementSet TleReader::read(std::string_view text) {
    const std::vector<NumberedLine> lines = nonBlankLines(text);
    ElementSet set;
    std::size_t i = 0;
    while (i < lines.size()) {
        const NumberedLine& title = lines[i];
        if (startsAsLine(title, '1') || startsAsLine(title, '2')) {
            set.problems.push_back({title.number, "an element line without its title line"});
            ++i;
            continue;
        }
        if (i + 1 >= lines.size() || !startsAsLine(lines[i + 1], '1')) {
            set.problems.push_back({title.number, quoted(title.text) + " has no line 1 after it"});
            ++i;
            continue;
        }
        if (i + 2 >= lines.size() || !startsAsLine(lines[i + 2], '2')) {
            set.problems.push_back({lines[i + 1].number,
                                    "line 1 of " + quoted(title.text) + " has no line 2 after it"});
            i += 2;
            continue;
        }
        if (std::optional<OrbitalElements> elements =
                readSet(title, lines[i + 1], lines[i + 2], set.problems)) {
            set.satellites.push_back(std::move(*elements));
        }
        // The three lines had the right shape, so they are passed over together even when readSet
        // refused their content.
        i += 3;
    }
    return set;
}

} // namespace dovrel
