/*
 * Checks that the default preference file lies under XDG_DATA_HOME when that is an absolute path,
 * and otherwise under .local/share in HOME.
 */
#include "backends/sqlite/PreferencePath.hpp"

#include "ScopedEnvironment.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace dovrel {
namespace {

TEST(PreferencePathTest, PreferencePath_FollowsXdgThenHome) {
    struct PathCase {
        const char* why;
        // No value and an empty string are separate cases, but both must lead to the HOME path.
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const PathCase cases[] = {
        {"XDG data home", "/data", "/data/dovrel/prefs.sqlite"},
        {"relative XDG is ignored", "rel/data", "/home/u/.local/share/dovrel/prefs.sqlite"},
        {"empty XDG is unset", "", "/home/u/.local/share/dovrel/prefs.sqlite"},
        {"no XDG", std::nullopt, "/home/u/.local/share/dovrel/prefs.sqlite"},
    };
    const test::ScopedEnvironment home("HOME", "/home/u");
    // The application's setting is read elsewhere: it does not reach the platform's default.
    const test::ScopedEnvironment prefs("DOVREL_PREFS", "/tmp/p.sqlite");
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Built inside the loop, so each case's setting lasts for one pass only, while HOME and
        // DOVREL_PREFS hold for all.
        const test::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(defaultPreferencePath().string(), c.expected);
    }
}

} // namespace
} // namespace dovrel
