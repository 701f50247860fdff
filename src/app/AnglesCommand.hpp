#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace dovrel {

// `dovrel angles LAT LON SAT`: the three pointing angles as the screens show them.
class AnglesCommand {
public:
    AnglesCommand() = delete;

    // A satellite position: "19.2E", "30W" or a signed number (east positive), within
    // [-180, 180] degrees; anything else is no position. The value is the signed longitude in
    // single precision, as the catalogue holds it, so that the angles are the screens' own.
    static std::optional<float> parseSatellitePosition(std::string_view text);

    // args: LAT LON SAT. Prints the three lines to out and returns 0, or a one-line usage error
    // to err and returns 2.
    static int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

} // namespace dovrel
