/*
 * Computes pointing angles for one satellite or for all visible ones and prints them as lines, a
 * table or CSV. Arguments are sorted into options and positional words first, then checked from
 * left to right, and nothing goes to the output stream before they pass, except that the
 * single-satellite printer checks its own position argument. Both printers get their numbers from
 * one shared function, so a satellite has the same angles in either form. The magnetic values are
 * optional throughout, and their absence is what makes the printers report the model's period.
 */
#include "app/commands/AnglesCommand.hpp"

#include "app/commands/SiteArguments.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "core/Satellite.hpp"
#include "geometry/MagneticModel.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "text/NumberReader.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

namespace dovrel {

namespace {

// Both ends count as inside: with a limit of 180, 180 and -180 pass and 180.5 gives nullopt. An
// empty value stays empty, so a failed read needs no test of its own.
template <class T> std::optional<T> within(std::optional<T> value, T limit) {
    if (!value || std::fabs(*value) > limit) {
        return std::nullopt;
    }
    return value;
}

// A day of the calendar written "YYYY-MM-DD", from 1900 to 2199.
std::optional<AnglesCommand::Date> parseDate(std::string_view text) {
    // The length and both dashes are checked first, so the fixed positions cut out below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = readInt(text.substr(0, 4));
    const auto month = readInt(text.substr(5, 2));
    const auto day = readInt(text.substr(8, 2));
    // Values below 1 must be stopped here, before the casts to unsigned; months above 12 and days
    // past the month's end are left to the calendar check.
    if (!year || !month || !day || *year < 1900 || *year > 2199 || *month < 1 || *day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day calendar{std::chrono::year(*year),
                                               std::chrono::month(static_cast<unsigned>(*month)),
                                               std::chrono::day(static_cast<unsigned>(*day))};
    if (!calendar.ok()) {
        return std::nullopt; // 2026-02-31, 2027-13-01
    }
    return AnglesCommand::Date{*year, *month, *day};
}

// What the command prints for the magnetic azimuth and the declination on a date the magnetic
// model does not cover.
std::string outsideThePeriod() {
    // An epoch of 2025 with a period of 5 years would read "2025-2030".
    const double first = MagneticModel::epoch();
    return "outside the magnetic model's period (" + formatFixed(first, 0) + "-" +
           formatFixed(first + MagneticModel::periodYears, 0) + ")";
}

// The angles of one satellite, each as the screens hold it; the magnetic ones only within the
// magnetic model's period.
struct Pointing {
    float azimuth, elevation, skew;
    // Filled or empty together with the declination.
    std::optional<float> magneticAzimuth;
    std::optional<double> declination;
};

// Evaluates the field at altitude 0 for the site. The date affects only the magnetic values;
// azimuth, elevation and skew are the same on any day.
Pointing pointing(double latitude, double longitude, float satellite,
                  const AnglesCommand::Date& date) {
    // The single-precision signed longitude, widened, as every screen passes it.
    const auto satLongitude = static_cast<double>(satellite);
    const MagneticField field = MagneticModel::evaluate(
        latitude, longitude, 0.0, MagneticModel::decimalYear(date.year, date.month, date.day));
    const float azimuth = SatCalcul::getAzimuth(latitude, longitude, satLongitude);
    Pointing p{azimuth, SatCalcul::getElevation(latitude, longitude, satLongitude),
               SatCalcul::getSkew(latitude, longitude, satLongitude), std::nullopt, std::nullopt};
    // Outside the period the model still returns a field, but its numbers are dropped here so that
    // no printer can show them.
    if (field.withinModelPeriod) {
        p.magneticAzimuth = MagneticModel::magneticBearing(azimuth, field.declination);
        p.declination = field.declination;
    }
    return p;
}

// Two decimals and no degree sign, as the table and the CSV need; the declination line adds the
// sign itself.
std::string number(double degrees) {
    return formatFixed(degrees, 2);
}

// The command line after sorting. The positional views point into the caller's arguments, and an
// empty date means today.
struct Arguments {
    std::vector<std::string_view> positional;
    bool all = false;
    bool csv = false;
    std::optional<AnglesCommand::Date> date;
};

// Takes the usage function as a parameter so that a bad satellite position ends with the same
// message form and status 2 as the errors found in run.
int printOne(const Arguments& a, double latitude, double longitude, const AnglesCommand::Date& date,
             std::ostream& out, const std::function<int(std::string)>& usage) {
    const auto satellite = AnglesCommand::parseSatellitePosition(a.positional[2]);
    if (!satellite) {
        return usage("bad satellite position '" + std::string(a.positional[2]) + "'");
    }
    const Pointing p = pointing(latitude, longitude, *satellite, date);
    out << "azimuth: " << formatDegrees(p.azimuth) << '\n'
        << "elevation: " << formatDegrees(p.elevation) << '\n'
        << "skew: " << formatDegrees(p.skew) << '\n'
        << "magnetic azimuth: "
        << (p.magneticAzimuth ? formatDegrees(*p.magneticAzimuth) : outsideThePeriod()) << '\n'
        << "declination: " << (p.declination ? number(*p.declination) + "°" : outsideThePeriod())
        << '\n';
    // Not visible by the satellite list's rule: strictly above the horizon.
    if (!(p.elevation > 0.0f)) {
        out << "below the horizon\n";
    }
    // A satellite below the horizon is still a valid answer, so the status stays 0.
    return 0;
}

// Loads the catalogue, keeps the satellites visible from the site, orders them and prints one row
// for each. The status is 1 only when the catalogue text cannot be had; an empty sky gives just
// the header and 0.
int printAll(const Arguments& a, double latitude, double longitude, const AnglesCommand::Date& date,
             const AnglesCommand::Context& context, std::ostream& out, std::ostream& err) {
    std::string why;
    const std::optional<std::string> text = context.catalogue(why);
    if (!text) {
        err << "dovrel angles: " << why << '\n';
        return 1;
    }
    std::vector<Satellite> visible = SatelliteCatalogue::LoadAllVisiblesSatellittes(
        *text, GoogleMapLocation{"", latitude, longitude});
    // West is negative, so 30W (-30) comes before 19.2E (19.2). The stable sort leaves satellites
    // at the same position in the order they were loaded.
    std::stable_sort(visible.begin(), visible.end(), [](const Satellite& x, const Satellite& y) {
        return signedLongitude(x) < signedLongitude(y);
    });
    // 9 is the length of the heading "satellite", so the column is never narrower than its
    // heading.
    std::size_t nameWidth = 9;
    for (const Satellite& s : visible) {
        nameWidth = std::max(nameWidth, s.name.size());
    }
    if (a.csv) {
        out << "satellite,position,azimuth,magnetic azimuth,elevation,skew\n";
    } else {
        out << std::left << std::setw(static_cast<int>(nameWidth)) << "satellite"
            << "  position  azimuth  magnetic  elevation    skew\n";
    }
    bool outside = false;
    for (const Satellite& s : visible) {
        const Pointing p = pointing(latitude, longitude, signedLongitude(s), date);
        // Each row overwrites this, which is enough because site and date are the same for all
        // rows. With no rows it stays false and no note is printed.
        outside = !p.magneticAzimuth;
        // Printed from the unsigned form, such as "19.2E", while the sort and the angles use the
        // signed one.
        const std::string position = formatGeneral(s.longitude) + s.orientation;
        // Outside the magnetic model's period: an empty field, a dash in the table.
        const std::string magnetic =
            p.magneticAzimuth ? number(*p.magneticAzimuth) : std::string(a.csv ? "" : "-");
        const std::string values[] = {number(p.azimuth), magnetic, number(p.elevation),
                                      number(p.skew)};
        if (a.csv) {
            // A name with a comma or a quote is quoted, its quotes doubled.
            std::string name = s.name;
            // For example, A "B", C becomes "A ""B"", C"; a name with neither character is written
            // as it is.
            if (name.find_first_of(",\"") != std::string::npos) {
                std::string quoted = "\"";
                for (const char c : name) {
                    quoted += c == '"' ? "\"\"" : std::string(1, c);
                }
                name = quoted + "\"";
            }
            out << name << ',' << position;
            for (const std::string& v : values) {
                out << ',' << v;
            }
            out << '\n';
        } else {
            out << std::left << std::setw(static_cast<int>(nameWidth)) << s.name << "  "
                << std::setw(8) << position << std::right;
            // Each width is a heading plus the blanks before it in the header line: two blanks and
            // "azimuth" make 9. Change both together or the columns drift apart.
            constexpr int widths[] = {9, 10, 11, 8};
            for (std::size_t i = 0; i < 4; ++i) {
                out << std::setw(widths[i]) << values[i];
            }
            out << std::left << '\n';
        }
    }
    if (outside) {
        // Beside the table; on the error stream beside CSV, which holds rows only.
        (a.csv ? err : out) << "magnetic azimuth: " << outsideThePeriod() << '\n';
    }
    return 0;
}

} // namespace

// The last character chooses the form. "-30" has no letter and is read as a signed number; "30W"
// loses its letter, is read as 30 and becomes -30, so both give the same position.
std::optional<float> AnglesCommand::parseSatellitePosition(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const char last = text.back();
    if (last != 'E' && last != 'e' && last != 'W' && last != 'w') {
        return within(readFloat(text), 180.0f);
    }
    text.remove_suffix(1);
    // This also rejects a lone "E" or "W", which is empty once the letter is gone.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt; // "-30W" is ambiguous
    }
    // The limit is checked before the letter is applied, so 180E and 180W are both accepted.
    const auto longitude = within(readFloat(text), 180.0f);
    if (!longitude) {
        return std::nullopt;
    }
    return signedLongitude(*longitude, last == 'W' || last == 'w' ? "W" : "E");
}

// Sorts the words, checks them in order and hands over to one of the two printers. The first fault
// found is the one reported.
int AnglesCommand::run(std::span<const std::string_view> args, const Context& context,
                       std::ostream& out, std::ostream& err) {
    // Returns the status as well as printing, so an error path is a single return statement.
    const auto usage = [&err](std::string why) {
        err << "usage: dovrel angles LAT LON SAT (" << why
            << "; LAT -90..90, LON -180..180, SAT like 19.2E, 30W or -30; or --all LAT LON "
               "[--csv]; either with --date YYYY-MM-DD)\n";
        return 2;
    };
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--all") {
            a.all = true;
        } else if (args[i] == "--csv") {
            a.csv = true;
        } else if (args[i] == "--date") {
            if (i + 1 == args.size()) {
                return usage("--date without a date");
            }
            // The increment consumes the date, so it is not counted as a positional word. When
            // --date is repeated the last one holds, but each must be valid.
            a.date = parseDate(args[++i]);
            if (!a.date) {
                return usage("bad date '" + std::string(args[i]) +
                             "': a day of the calendar from 1900 to 2199, YYYY-MM-DD, expected");
            }
        } else {
            // Anything else lands here, even with a leading dash, because "-33.9" is a latitude
            // and not an option. A misspelt option is then caught by the count or by the
            // coordinate readers.
            a.positional.push_back(args[i]);
        }
    }
    if (a.csv && !a.all) {
        return usage("--csv goes with --all");
    }
    // With --all there is no satellite argument. The count must be right before the positions are
    // indexed below.
    if (a.positional.size() != (a.all ? 2u : 3u)) {
        return usage(a.all ? "two arguments expected with --all" : "three arguments expected");
    }
    const auto latitude = readSiteLatitude(a.positional[0]);
    if (!latitude) {
        return usage("bad latitude '" + std::string(a.positional[0]) + "'");
    }
    const auto longitude = readSiteLongitude(a.positional[1]);
    if (!longitude) {
        return usage("bad longitude '" + std::string(a.positional[1]) + "'");
    }
    const Date date = a.date.value_or(context.today);
    if (a.all) {
        return printAll(a, *latitude, *longitude, date, context, out, err);
    }
    return printOne(a, *latitude, *longitude, date, out, usage);
}

} // namespace dovrel
