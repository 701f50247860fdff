#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace dovrel {

// `dovrel sky LAT LON [SAT] [--at YYYY-MM-DDTHH:MM:SSZ]`: the sun's and the moon's azimuth and
// elevation at the site and time (now by default) with two decimals as the screens print
// angles, and the moon's illuminated fraction; with a satellite position (as `dovrel angles`
// takes it), the times of that UTC day at which the sun, above the horizon, stands at the
// satellite's azimuth.
class SkyCommand {
public:
    SkyCommand() = delete;

    // Prints to out and returns 0, or a one-line error to err and returns 2.
    //   nowUtc: seconds since 1970-01-01T00:00:00Z, the time without --at
    static int run(std::span<const std::string_view> args, double nowUtc, std::ostream& out,
                   std::ostream& err);
};

} // namespace dovrel
