#pragma once

#include "platform/CivilDate.hpp"

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dovrel {

// `dovrel angles LAT LON SAT [--date YYYY-MM-DD]`: the three pointing angles as the screens show
// them, then the azimuth on a hand compass (magnetic) and the declination (degrees, east
// positive) from the magnetic model on the date (today by default, any day from 1900 to 2199).
// On a date outside the model's period both magnetic lines say so instead of a number.
// `dovrel angles --all LAT LON [--csv] [--date YYYY-MM-DD]`: the same for every catalogue
// satellite above the horizon, west to east, as an aligned table or as CSV with a header;
// outside the period the magnetic column is empty ("-" in the table) and one line says why
// (under the table; on the error stream beside CSV).
class AnglesCommand {
public:
    AnglesCommand() = delete;

    using Date = CivilDate;

    // What the command reads beside its arguments.
    struct Context {
        Date today;
        // The packaged catalogue text, or nullopt with the reason.
        std::function<std::optional<std::string>(std::string& why)> catalogue;
    };

    // A satellite position: "19.2E", "30W" or a signed number (east positive), within
    // [-180, 180] degrees; anything else is no position. The value is the signed longitude in
    // single precision, as the catalogue holds it, so that the angles are the screens' own.
    static std::optional<float> parseSatellitePosition(std::string_view text);

    // Prints to out and returns 0, or a one-line error to err and returns 2 (usage) or 1 (the
    // catalogue cannot be read).
    static int run(std::span<const std::string_view> args, const Context& context,
                   std::ostream& out, std::ostream& err);
};

} // namespace dovrel
