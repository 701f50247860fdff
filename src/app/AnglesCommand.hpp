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

    // A satellite position: "19.2E", "30W" or a signed number (east positive). Degrees within
    // [-180, 180]; anything else is no position.
    static std::optional<double> parseSatellitePosition(std::string_view text);

    // args: LAT LON SAT. Prints the three lines to out and returns 0, or a one-line usage error
    // to err and returns 2.
    static int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

} // namespace dovrel
