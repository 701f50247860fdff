#pragma once

#include "math/Vector.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// The application's command line:
//   dovrel [--headless] [--screenshots DIR] [--size WxH]
//   dovrel --scenario FILE [--screenshots DIR] [--size WxH]
//   dovrel angles LAT LON SAT
//   dovrel sky LAT LON [SAT] [--at TIME]
//   dovrel catalogue check|build FILES...
struct CommandLine {
    enum class Mode { Window, Headless, Scenario, Angles, Sky, Catalogue, Help };

    Mode mode = Mode::Window;
    std::string scenario;
    std::string screenshots = "screenshots";
    std::optional<Vec2> size;             // screen pixels; the mode's default when absent
    std::vector<std::string_view> angles; // LAT LON SAT, checked by the command itself
    std::vector<std::string_view> sky;    // LAT LON [SAT] [--at TIME], checked by the command
    // check or build and its files, checked by the command itself
    std::vector<std::string_view> catalogue;

    // The parsed line, or a one-line reason it is not one.
    static CommandLine parse(std::span<const std::string_view> args, std::string& error);
    static const char* usage();
};

} // namespace dovrel
