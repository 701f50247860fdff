/*
 * Checks how settings are read from environment variables and how the resource folder is chosen
 * from them. Each case sets the environment through OneVariable, calls Settings::fromEnvironment
 * and compares both the settings and the error text, which is empty on success. The resource tests
 * build small folder trees and pass resourceFolder a Settings object directly, so they don't
 * depend on the environment.
 */
#include "app/Settings.hpp"

#include "ScopedEnvironment.hpp"
#include "TempDir.hpp"
#include "app/desktop/ResourceFolder.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// OneVariable clears exactly these names. A setting variable left out of the list would keep its
// value from the shell that runs the tests, and results could then differ between machines.
const std::vector<std::string> allVariables = {
    "DOVREL_LANGUAGE",
    "DOVREL_VERSION",
    "DOVREL_STATICMAP_ENDPOINT",
    "DOVREL_MAPS_KEY_FR",
    "DOVREL_MAPS_KEY_ES",
    "DOVREL_MAPS_KEY_EN",
    "DOVREL_MAPS_KEY_FALLBACK",
    "DOVREL_VERSION_ENDPOINT",
    "DOVREL_STORE_HOST",
    "DOVREL_SUPPORT_MAIL",
    "DOVREL_PREFS",
    "DOVREL_RESOURCES",
    "DOVREL_CAMERA",
    "DOVREL_LENGTH_UNIT",
};

// Every setting variable unset for the scope but one, which has the given value.
class OneVariable {
public:
    // A name that isn't in the list, such as the empty one, leaves every variable unset. Objects
    // may overlap in one scope: the later one covers all variables again, so only its own value is
    // in effect while it lives.
    OneVariable(const std::string& name, const std::optional<std::string>& value) {
        for (const std::string& variable : allVariables) {
            scopes_.push_back(std::make_unique<test::ScopedEnvironment>(
                variable, variable == name ? value : std::nullopt));
        }
    }

private:
    std::vector<std::unique_ptr<test::ScopedEnvironment>> scopes_;
};

TEST(Settings, WithoutTheEnvironmentTheBuildsValues) {
    const OneVariable none("", std::nullopt);
    std::string error;
    const Settings s = Settings::fromEnvironment(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.language, build::language);
    EXPECT_EQ(s.version, build::version);
    EXPECT_EQ(s.staticMapEndpoint, build::staticMapEndpoint);
    EXPECT_EQ(s.versionEndpoint, build::versionEndpoint);
    EXPECT_EQ(s.storeHost, build::storeHost);
    EXPECT_EQ(s.supportMail, build::supportMail);
    // The joined text is empty only if all four keys are, so one check covers them.
    EXPECT_EQ(s.mapsKeyFr + s.mapsKeyEs + s.mapsKeyEn + s.mapsKeyFallback, "");
    EXPECT_EQ(s.preferencesPath, "");
    EXPECT_EQ(s.resourcesPath, "");
}

// Each variable overrides its own setting; an empty one counts as unset, everywhere.
TEST(Settings, EachVariableOverridesItsSettingAndEmptyMeansUnset) {
    using Field = std::string Settings::*;
    // Pointers to members let one loop check every text setting. DOVREL_VERSION, DOVREL_CAMERA and
    // DOVREL_LENGTH_UNIT are not here, as their fields aren't strings; they are checked after the
    // loop.
    const struct {
        const char* variable;
        Field field;
        std::string builtIn;
    } strings[] = {
        {"DOVREL_LANGUAGE", &Settings::language, std::string(build::language)},
        {"DOVREL_STATICMAP_ENDPOINT", &Settings::staticMapEndpoint,
         std::string(build::staticMapEndpoint)},
        {"DOVREL_MAPS_KEY_FR", &Settings::mapsKeyFr, ""},
        {"DOVREL_MAPS_KEY_ES", &Settings::mapsKeyEs, ""},
        {"DOVREL_MAPS_KEY_EN", &Settings::mapsKeyEn, ""},
        {"DOVREL_MAPS_KEY_FALLBACK", &Settings::mapsKeyFallback, ""},
        {"DOVREL_VERSION_ENDPOINT", &Settings::versionEndpoint,
         std::string(build::versionEndpoint)},
        {"DOVREL_STORE_HOST", &Settings::storeHost, std::string(build::storeHost)},
        {"DOVREL_SUPPORT_MAIL", &Settings::supportMail, std::string(build::supportMail)},
        {"DOVREL_PREFS", &Settings::preferencesPath, ""},
        {"DOVREL_RESOURCES", &Settings::resourcesPath, ""},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(c.variable);
        // The language is limited to a few codes, so it needs a real one. The other settings in
        // the table take any text.
        const std::string value = c.variable == std::string("DOVREL_LANGUAGE") ? "Po" : "/set";
        std::string error;
        {
            // The inner block ends the first setting before the empty one is made, so the two
            // never overlap.
            const OneVariable set(c.variable, value);
            EXPECT_EQ(Settings::fromEnvironment(error).*c.field, value);
            EXPECT_EQ(error, "");
        }
        const OneVariable empty(c.variable, "");
        EXPECT_EQ(Settings::fromEnvironment(error).*c.field, c.builtIn);
        EXPECT_EQ(error, "");
    }
    std::string error;
    const OneVariable version("DOVREL_VERSION", "3.1");
    EXPECT_EQ(Settings::fromEnvironment(error).version, 3.1f);
    // Made while version is still alive, and it takes over from it: DOVREL_VERSION is now empty
    // and the rest unset. It lasts to the end of the test, so the camera and unit defaults below
    // are read in that state.
    const OneVariable emptyVersion("DOVREL_VERSION", "");
    EXPECT_EQ(Settings::fromEnvironment(error).version, build::version);
    EXPECT_FALSE(Settings::fromEnvironment(error).v4l2Camera);
    // Writing std::pair in the first entry fixes the element type, so the others can be plain
    // braces. The empty value must give the same result as sim, the default.
    for (const auto& [value, v4l2] : {std::pair{"v4l2", true}, {"sim", false}, {"", false}}) {
        const OneVariable camera("DOVREL_CAMERA", value);
        EXPECT_EQ(Settings::fromEnvironment(error).v4l2Camera, v4l2) << value;
        EXPECT_EQ(error, "");
    }
    using Unit = LengthUnit;
    EXPECT_EQ(Settings::fromEnvironment(error).lengthUnit, Unit::Metres);
    for (const auto& [value, unit] :
         {std::pair{"ft", Unit::Feet}, {"m", Unit::Metres}, {"", Unit::Metres}}) {
        const OneVariable lengthUnit("DOVREL_LENGTH_UNIT", value);
        EXPECT_EQ(Settings::fromEnvironment(error).lengthUnit, unit) << value;
        EXPECT_EQ(error, "");
    }
}

TEST(Settings, ASettingThatCannotBeUsedIsRefusedInOneLine) {
    // Values must match exactly: case counts, so fr and FT are refused, and so does a trailing
    // space. 1e99 is a number but does not fit a float, and nan is refused although some number
    // parsers accept it. The message quotes the value as given, which makes a stray space visible.
    const struct {
        const char* variable;
        const char* value;
        const char* error;
    } cases[] = {
        {"DOVREL_LANGUAGE", "de", "DOVREL_LANGUAGE is 'de': it must be Fr, En, Po or Es"},
        {"DOVREL_LANGUAGE", "fr", "DOVREL_LANGUAGE is 'fr': it must be Fr, En, Po or Es"},
        {"DOVREL_LANGUAGE", "En ", "DOVREL_LANGUAGE is 'En ': it must be Fr, En, Po or Es"},
        {"DOVREL_LANGUAGE", " ", "DOVREL_LANGUAGE is ' ': it must be Fr, En, Po or Es"},
        {"DOVREL_VERSION", "abc", "DOVREL_VERSION is 'abc': it must be a number such as 2.2"},
        {"DOVREL_VERSION", "2,2", "DOVREL_VERSION is '2,2': it must be a number such as 2.2"},
        {"DOVREL_VERSION", "nan", "DOVREL_VERSION is 'nan': it must be a number such as 2.2"},
        {"DOVREL_VERSION", "1e99", "DOVREL_VERSION is '1e99': it must be a number such as 2.2"},
        {"DOVREL_VERSION", "2.2 ", "DOVREL_VERSION is '2.2 ': it must be a number such as 2.2"},
        {"DOVREL_CAMERA", "V4L2", "DOVREL_CAMERA is 'V4L2': it must be sim or v4l2"},
        {"DOVREL_CAMERA", "/dev/video0", "DOVREL_CAMERA is '/dev/video0': it must be sim or v4l2"},
        {"DOVREL_LENGTH_UNIT", "feet", "DOVREL_LENGTH_UNIT is 'feet': it must be m or ft"},
        {"DOVREL_LENGTH_UNIT", "FT", "DOVREL_LENGTH_UNIT is 'FT': it must be m or ft"},
        {"DOVREL_LENGTH_UNIT", "ft ", "DOVREL_LENGTH_UNIT is 'ft ': it must be m or ft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        const OneVariable set(c.variable, c.value);
        std::string error;
        const Settings s = Settings::fromEnvironment(error);
        EXPECT_EQ(error, c.error);
        // A refused value leaves the build's value in place, so the settings returned look usable.
        // Only the error text tells a caller that something was refused.
        EXPECT_EQ(s.language, build::language);
        EXPECT_EQ(s.version, build::version);
        EXPECT_EQ(s.lengthUnit, LengthUnit::Metres);
    }
}

TEST(ResourceFolder, AFolderWithoutTheFirstLayoutIsNamedInOneLine) {
    const test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "good" / "layouts");
    std::ofstream(dir.path() / "good" / "layouts" / "0.xml") << "<screen/>";
    std::filesystem::create_directories(dir.path() / "bare");
    std::ofstream(dir.path() / "file.txt") << "not a folder";
    // Only good holds layouts/0.xml, the file that marks a resource folder. An empty folder, a
    // missing one and a plain file all fail that same check and get the same message.
    const struct {
        std::filesystem::path setting;
        std::string error;
    } cases[] = {
        {dir.path() / "good", ""},
        {dir.path() / "bare", "DOVREL_RESOURCES is '" + (dir.path() / "bare").string() +
                                  "': no resources there (layouts/0.xml not found)"},
        {dir.path() / "none", "DOVREL_RESOURCES is '" + (dir.path() / "none").string() +
                                  "': no resources there (layouts/0.xml not found)"},
        {dir.path() / "file.txt", "DOVREL_RESOURCES is '" + (dir.path() / "file.txt").string() +
                                      "': no resources there (layouts/0.xml not found)"},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.resourcesPath = c.setting.string();
        std::string error;
        // The configured folder is returned even when it is refused, so the error has to be
        // checked before the path is used. There is no fallback to a folder near the executable.
        EXPECT_EQ(resourceFolder(settings, dir.path() / "bin" / "dovrel", error), c.setting);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ResourceFolder, WithoutTheSettingTheFolderBesideTheExecutable) {
    const test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "app" / "resources" / "layouts");
    std::ofstream(dir.path() / "app" / "resources" / "layouts" / "0.xml") << "<screen/>";
    std::string error;
    // The folder is found from the executable's path alone: from app/bin/dovrel it goes up past
    // bin to app/resources. Neither bin nor the executable is created here, so the path need not
    // exist.
    EXPECT_EQ(resourceFolder(Settings{}, dir.path() / "app" / "bin" / "dovrel", error),
              dir.path() / "app" / "resources");
    EXPECT_EQ(error, "");
}

} // namespace
} // namespace dovrel
