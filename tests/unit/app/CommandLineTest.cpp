/*
 * Feeds argument lists to CommandLine::parse and checks the mode, the option values and the error
 * text that come back. A good line leaves the error string empty and a bad one fills it. The
 * arguments of a subcommand such as angles or sky are only collected here, not interpreted.
 */
#include "app/CommandLine.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

CommandLine parse(std::vector<std::string_view> args, std::string& error) {
    // The vector dies on return, but the views kept in the result point at the literals of the
    // caller, which stay valid.
    return CommandLine::parse(args, error);
}

TEST(CommandLine, Modes) {
    std::string error;
    EXPECT_EQ(parse({}, error).mode, CommandLine::Mode::Window);
    EXPECT_EQ(parse({"--headless"}, error).mode, CommandLine::Mode::Headless);
    EXPECT_EQ(parse({"--help"}, error).mode, CommandLine::Mode::Help);
    const CommandLine angles = parse({"angles", "1", "2", "3W"}, error);
    EXPECT_EQ(angles.mode, CommandLine::Mode::Angles);
    EXPECT_EQ(angles.angles, (std::vector<std::string_view>{"1", "2", "3W"}));
    const CommandLine sky = parse({"sky", "1", "2", "--at", "2027-03-20T11:00:00Z"}, error);
    EXPECT_EQ(sky.mode, CommandLine::Mode::Sky);
    // After sky, even --at is passed on as it stands, whereas an unknown option with no subcommand
    // before it is an error.
    EXPECT_EQ(sky.sky, (std::vector<std::string_view>{"1", "2", "--at", "2027-03-20T11:00:00Z"}));
    EXPECT_EQ(error, "");
}

TEST(CommandLine, ScenarioWithFolderAndSize) {
    std::string error;
    const CommandLine line =
        parse({"--scenario", "demo.txt", "--screenshots", "out", "--size", "540x960"}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(line.mode, CommandLine::Mode::Scenario);
    EXPECT_EQ(line.scenario, "demo.txt");
    EXPECT_EQ(line.screenshots, "out");
    // Stops the test here if no size was parsed, since the next lines read through the optional.
    ASSERT_TRUE(line.size);
    EXPECT_EQ(line.size->x, 540.0f);
    EXPECT_EQ(line.size->y, 960.0f);
}

TEST(CommandLine, ScreenshotFolderServesEveryMode) {
    std::string error;
    // Without the option the folder has a default name.
    EXPECT_EQ(parse({}, error).screenshots, "screenshots");
    const CommandLine line = parse({"--screenshots", "shots", "--headless"}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(line.mode, CommandLine::Mode::Headless);
    EXPECT_EQ(line.screenshots, "shots");
}

TEST(CommandLine, Errors) {
    // A size is two plain whole numbers joined by one x: signs, spaces, fractions, exponents,
    // hexadecimal and a third number are refused, and so is a side as large as 99999.
    const std::vector<std::vector<std::string_view>> cases{
        {"--size", "1080"},   {"--size", "0x10"},    {"--size", "10x-5"},  {"--size", "99999x10"},
        {"--bogus"},          {"--scenario"},        {"--screenshots"},    {"--size", "10x10x10"},
        {"--size", "+-5x10"}, {"--size", "10.5x10"}, {"--size", " 10x10"}, {"--size", "10x"},
        {"--size", "x10"},    {"--size", "1e3x10"},
    };
    for (const auto& args : cases) {
        // A new string for each case, so that the message of one can't make the next one pass.
        std::string error;
        parse(args, error);
        EXPECT_NE(error, "") << args.front() << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(CommandLine, AnOptionWithoutItsValueNamesWhatIsMissing) {
    const struct {
        std::vector<std::string_view> args;
        const char* error;
    } rows[] = {
        {{"--screenshots"}, "--screenshots needs a folder for the screenshots"},
        {{"--screenshots", "--headless"}, "--screenshots needs a folder for the screenshots"},
        {{"--headless", "--scenario"}, "--scenario needs a scenario file"},
        {{"--size"}, "--size needs a size WxH, such as 1080x1920"},
    };
    for (const auto& row : rows) {
        std::string error;
        // An option that follows directly isn't taken as the value: "--screenshots --headless"
        // reports the missing folder and doesn't use a folder called --headless.
        parse(row.args, error);
        EXPECT_EQ(error, row.error) << row.args.front();
    }
}

} // namespace
} // namespace dovrel
