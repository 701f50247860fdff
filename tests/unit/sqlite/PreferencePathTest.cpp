#include "backends/sqlite/PreferencePath.hpp"

#include "ScopedEnvironment.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace dovrel {
namespace {

TEST(PreferencePathTest, PreferencePath_FollowsOverrideThenXdgThenHome) {
    struct PathCase {
        const char* why;
        std::optional<std::string> prefs;
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const PathCase cases[] = {
        {"override wins", "/tmp/p.sqlite", "/data", "/tmp/p.sqlite"},
        {"empty override is unset", "", "/data", "/data/dovrel/prefs.sqlite"},
        {"XDG data home", std::nullopt, "/data", "/data/dovrel/prefs.sqlite"},
        {"relative XDG is ignored", std::nullopt, "rel/data",
         "/home/u/.local/share/dovrel/prefs.sqlite"},
        {"empty XDG is unset", std::nullopt, "", "/home/u/.local/share/dovrel/prefs.sqlite"},
        {"no XDG", std::nullopt, std::nullopt, "/home/u/.local/share/dovrel/prefs.sqlite"},
    };
    const test::ScopedEnvironment home("HOME", "/home/u");
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.why);
        const test::ScopedEnvironment prefs("DOVREL_PREFS", c.prefs);
        const test::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(defaultPreferencePath().string(), c.expected);
    }
}

} // namespace
} // namespace dovrel
