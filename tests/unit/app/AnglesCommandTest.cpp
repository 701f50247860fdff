#include "app/AnglesCommand.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace dovrel {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome angles(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = AnglesCommand::run(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(AnglesCommand, PrintsTheThreeReadouts) {
    const Outcome run = angles({"48.858258", "2.295202", "19.2E"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "azimuth: 158.02°\nelevation: 31.61°\nskew: -14.25°\n");
    EXPECT_EQ(run.err, "");
}

TEST(AnglesCommand, LookAngleTableRows) {
    const struct {
        std::vector<std::string_view> args;
        const char* out;
    } rows[] = {
        {{"48.858258", "2.295202", "5W"}, "azimuth: 189.65°\nelevation: 33.49°\nskew: 6.33°\n"},
        {{"48.858258", "2.295202", "30W"}, "azimuth: 220.01°\nelevation: 25.98°\nskew: 25.02°\n"},
        {{"-33.87", "151.21", "156E"}, "azimuth: 8.55°\nelevation: 50.29°\nskew: 7.09°\n"},
        {{"40.0", "170.0", "-177"}, "azimuth: 160.24°\nelevation: 41.81°\nskew: -15.01°\n"},
        {{"45.0", "0.0", "90"}, "azimuth: 90.41°\nelevation: -8.60°\nskew: -45.00°\n"},
    };
    for (const auto& row : rows) {
        const Outcome run = angles(row.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, row.out) << row.args[0] << " " << row.args[1] << " " << row.args[2];
    }
}

TEST(AnglesCommand, SatellitePositionForms) {
    const struct {
        const char* text;
        std::optional<double> position;
    } cases[] = {
        {"19.2E", 19.2},        {"19.2e", 19.2},
        {"30W", -30.0},         {"30w", -30.0},
        {"-30", -30.0},         {"+7", 7.0},
        {"180W", -180.0},       {"0", 0.0},
        {"W", std::nullopt},    {"-30W", std::nullopt},
        {"181E", std::nullopt}, {"19,2E", std::nullopt},
        {"1e1", std::nullopt},  {"nan", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnglesCommand::parseSatellitePosition(c.text), c.position) << c.text;
    }
}

TEST(AnglesCommand, WestAndSignedNumberGiveTheSameAngles) {
    EXPECT_EQ(angles({"40", "-3", "30W"}).out, angles({"40", "-3", "-30"}).out);
}

TEST(AnglesCommand, BadArgumentsPrintOneUsageLineAndExit2) {
    const std::vector<std::vector<std::string_view>> cases{
        {},
        {"48", "2"},
        {"48", "2", "19.2E", "extra"},
        {"91", "2", "19.2E"},
        {"48", "-181", "19.2E"},
        {"48", "2", "east"},
        {"4 8", "2", "19.2E"},
    };
    for (const auto& args : cases) {
        const Outcome run = angles(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("usage: dovrel angles", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

} // namespace
} // namespace dovrel
