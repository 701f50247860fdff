/*
 * Turns the program's arguments into a CommandLine value: a first word of angles, sky or catalogue
 * hands the remaining words over unread, and otherwise a left-to-right loop reads options, with
 * parseSize handling the screen size. Parsing stops at the first problem, with the reason in error
 * and the line as far as it got. On success error is left untouched, so a caller that tests it
 * must pass it in empty.
 */
#include "app/CommandLine.hpp"

#include "text/NumberReader.hpp"

namespace dovrel {

namespace {

// "WxH" in whole pixels, each side 1 to 8192.
std::optional<Vec2> parseSize(std::string_view text) {
    // The split is at the first lower-case x: "1080x1920" gives 1080 and 1920, while "1080" has no
    // x and "0x1920" has a side below 1, so both give nothing.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = readInt(text.substr(0, x));
    const auto height = readInt(text.substr(x + 1));
    constexpr int largest = 8192;
    const auto fits = [](std::optional<int> side) {
        return side && *side >= 1 && *side <= largest;
    };
    if (!fits(width) || !fits(height)) {
        return std::nullopt;
    }
    return Vec2{static_cast<float>(*width), static_cast<float>(*height)};
}

} // namespace

CommandLine CommandLine::parse(std::span<const std::string_view> args, std::string& error) {
    CommandLine line;
    // These words select a mode only in first place. The stored views point into the caller's
    // characters, which must outlive the returned line.
    if (!args.empty() && args.front() == "angles") {
        line.mode = Mode::Angles;
        line.angles.assign(args.begin() + 1, args.end());
        return line;
    }
    if (!args.empty() && args.front() == "sky") {
        line.mode = Mode::Sky;
        line.sky.assign(args.begin() + 1, args.end());
        return line;
    }
    if (!args.empty() && args.front() == "catalogue") {
        line.mode = Mode::Catalogue;
        line.catalogue.assign(args.begin() + 1, args.end());
        return line;
    }
    // What each option with a value needs, named when it is missing.
    const auto needs = [](std::string_view option) -> const char* {
        if (option == "--scenario") {
            return "a scenario file";
        }
        if (option == "--screenshots") {
            return "a folder for the screenshots";
        }
        return option == "--size" ? "a size WxH, such as 1080x1920" : nullptr;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Another option after it is not a value.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].starts_with("--");
        // For "--screenshots --size 10x20" this reports the missing folder. Flags without a value
        // get null from needs and pass through.
        if (needs(arg) != nullptr && !hasValue) {
            error = std::string(arg) + " needs " + needs(arg);
            return line;
        }
        if (arg == "--help" || arg == "-h") {
            line.mode = Mode::Help;
            return line;
        } else if (arg == "--headless") {
            // A scenario outranks headless in either order: this test leaves Scenario mode alone,
            // and --scenario overwrites Headless.
            if (line.mode == Mode::Window) {
                line.mode = Mode::Headless;
            }
        } else if (arg == "--scenario" && hasValue) {
            line.mode = Mode::Scenario;
            // The increment consumes the value, so the loop does not read it again as an argument.
            line.scenario = args[++i];
        } else if (arg == "--screenshots" && hasValue) {
            line.screenshots = args[++i];
        } else if (arg == "--size" && hasValue) {
            line.size = parseSize(args[++i]);
            if (!line.size) {
                error = "bad size '" + std::string(args[i]) + "' (expected WxH, such as 1080x1920)";
                return line;
            }
        } else {
            error = "unknown argument '" + std::string(arg) + "'";
            return line;
        }
    }
    return line;
}

const char* CommandLine::usage() {
    return "usage: dovrel [--headless] [--screenshots DIR] [--size WxH]\n"
           "       dovrel --scenario FILE [--screenshots DIR] [--size WxH]\n"
           "       dovrel angles LAT LON SAT [--date YYYY-MM-DD]\n"
           "       dovrel angles --all LAT LON [--csv] [--date YYYY-MM-DD]\n"
           "       dovrel sky LAT LON [SAT] [--at YYYY-MM-DDTHH:MM:SSZ]\n"
           "       dovrel catalogue check ELEMENTS.tle [CATALOGUE]\n"
           "       dovrel catalogue build ELEMENTS.tle SELECTION\n";
}

} // namespace dovrel
