/*
 * Checks the installer texts in three steps: the packaged language files agree with each other, a
 * text is looked up in the current language, and the named parts of a text are filled in. English
 * is the reference the languages are compared with, and the lines in the log show whether a load
 * or lookup reported an error.
 */
#include "core/InstallerTexts.hpp"

#include "LogLines.hpp"
#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "core/Lang.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace dovrel {
namespace {

// Drops the texts and keeps the keys, so that two languages can be compared although their texts
// differ.
std::set<std::string> keysOf(const Lang& lang) {
    std::set<std::string> keys;
    for (const auto& [key, text] : lang.Strings) {
        keys.insert(key);
    }
    return keys;
}

// Every language holds the same texts, none empty, each with the same "{name}" parts.
TEST(InstallerTexts, EveryLanguageHoldsTheSameTextsAndParts) {
    FileResources packaged(test::packagedResources(), {});
    StreamLog log(nullptr);
    const Lang english(packaged, log, InstallerTexts::resourcePath("En"));
    ASSERT_TRUE(english.loaded());
    for (const char* language : InstallerTexts::languages) {
        SCOPED_TRACE(language);
        const Lang lang(packaged, log, InstallerTexts::resourcePath(language));
        ASSERT_TRUE(lang.loaded());
        EXPECT_EQ(keysOf(lang), keysOf(english));
        for (const auto& [key, text] : lang.Strings) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(text.empty());
            // A part counts as present or absent, however often it occurs. A new part name has to
            // be added to this list, or a translation that lacks it goes unnoticed.
            for (const char* part : {"{azimuth}", "{declination}", "{offset}", "{elevation}",
                                     "{tilt}", "{target}", "{length}"}) {
                // The call to at throws for a key that English lacks, which ends the test; the
                // comparison of the keys above has by then recorded the difference.
                EXPECT_EQ(text.find(part) == std::string::npos,
                          english.Strings.at(key).find(part) == std::string::npos)
                    << part;
            }
        }
    }
    EXPECT_TRUE(test::errorLines(log).empty());
}

TEST(InstallerTexts, TextOfTheLanguageOrMarkedMissing) {
    // The loop below assigns ParametreScript::language, which is not local to this test and would
    // keep its last value after it.
    test::ProcessStateGuard state;
    FileResources packaged(test::packagedResources(), {});
    StreamLog log(nullptr);
    const ParametreScript::StringServices services(packaged, log);
    const struct {
        const char* language;
        const char* key;
        const char* text;
        bool error;
    } cases[] = {
        {"En", "CompassDisturbed", "Compass disturbed: move away from metal, or calibrate", false},
        {"Fr", "CompassDisturbed",
         "Boussole perturbée\u00a0: éloignez-vous du métal, ou calibrez-la", false},
        {"Po", "West", "O", false},
        {"Es", "TiltAligned", "Alineada", false},
        {"En", "NoSuchText", "???????", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        // Errors are counted for each row, so lines left from an earlier row would spoil the
        // count.
        log.clear();
        ParametreScript::language = c.language;
        EXPECT_EQ(InstallerTexts::text(services, c.key), c.text);
        EXPECT_EQ(test::errorLines(log).size(), c.error ? 1u : 0u);
    }
}

// The same two values are passed for every pattern: a value without its part in the pattern is
// ignored, and a part without a value stays as written, braces included.
TEST(InstallerTexts, FillReplacesEveryPart) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"Magnetic: {azimuth} (declination {declination})",
         "Magnetic: 155.9° (declination 2.1° E)"},
        {"{azimuth} and {azimuth}", "155.9° and 155.9°"},
        {"no parts", "no parts"},
        {"{other} stays", "{other} stays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            InstallerTexts::fill(c.pattern, {{"azimuth", "155.9°"}, {"declination", "2.1° E"}}),
            c.expected);
    }
    // Text that was put in is not searched again. Otherwise this value, which holds its own part
    // twice, would grow without end.
    EXPECT_EQ(InstallerTexts::fill("{a}", {{"a", "{a}{a}"}}), "{a}{a}")
        << "a value holding the part is not replaced again";
}

} // namespace
} // namespace dovrel
