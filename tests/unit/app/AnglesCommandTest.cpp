#include "app/AnglesCommand.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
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
        // The screens pass the catalogue's single-precision longitude widened to double; read
        // as a double instead, it prints a different second decimal at these sites.
        {{"-22.0", "-118.5", "118.7W"}, "azimuth: 359.47°\nelevation: 64.23°\nskew: -0.49°\n"},
        {{"-22.0", "-118.5", "-118.7"}, "azimuth: 359.47°\nelevation: 64.23°\nskew: -0.49°\n"},
        {{"37.5", "-12", "25.9E"}, "azimuth: 128.03°\nelevation: 31.34°\nskew: -38.68°\n"},
        {{"13.5", "-121.5", "107.3W"}, "azimuth: 132.69°\nelevation: 67.14°\nskew: -45.62°\n"},
        {{"-13", "131", "108.2E"}, "azimuth: 298.15°\nelevation: 59.53°\nskew: -59.22°\n"},
        {{"30", "66.5", "72.1E"}, "azimuth: 168.91°\nelevation: 54.49°\nskew: -9.59°\n"},
        {{"-4", "-68.5", "72.7W"}, "azimuth: 313.53°\nelevation: 83.17°\nskew: -46.32°\n"},
        {{"54.5", "-17.5", "4.8E"}, "azimuth: 153.26°\nelevation: 24.60°\nskew: -15.15°\n"},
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
        std::optional<float> position;
    } cases[] = {
        {"19.2E", 19.2f},        {"19.2e", 19.2f},
        {"30W", -30.0f},         {"30w", -30.0f},
        {"-30", -30.0f},         {"+7", 7.0f},
        {"180W", -180.0f},       {"0", 0.0f},
        {"1e1", 10.0f},          {"W", std::nullopt},
        {"-30W", std::nullopt},  {"+30E", std::nullopt},
        {"181E", std::nullopt},  {"-180.5", std::nullopt},
        {"19,2E", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt},   {"+-1", std::nullopt},
        {"30 W", std::nullopt},  {"0x1E", std::nullopt},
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
        {"+-1", "0", "0"},
        {"-+1", "0", "0"},
        {"++1", "0", "0"},
        {"1", "--2", "0"},
        {"1.2.3", "0", "0"},
        {" 48", "2", "19.2E"},
        {"48", "2 ", "19.2E"},
        {"nan", "2", "19.2E"},
        {"48", "inf", "19.2E"},
        {"1e999", "2", "19.2E"},
        {"0x10", "2", "19.2E"},
        {"48", "2", "19.2EW"},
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
