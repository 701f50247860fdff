/*
 * Checks how string lookups choose, load, keep and reload the table of translated strings. A test
 * writes small XML files into a temporary Language directory, and InitLanguage or getString then
 * reads them into the static ParametreScript::lang. The chosen file depends on the static
 * ParametreScript::language, so a test either sets it first or relies on its start value. Failures
 * are judged by the returned text, the table left behind and the error lines collected in the log.
 */
#include "BadLanguageDocuments.hpp"
#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "TempDir.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "core/ParametreScript.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The looked-up key is appended to form the whole expected line, which is compared by equality, so
// the trailing space counts.
const std::string missingKeyLine =
    "DovrelLog ParametreScript getString : The specified string does not exist Or init failed: ";
const std::string noRootLine = "DovrelLog Lang The specified language does not exist: ";

// A fresh process whose string lookups read language files written by the test.
class ParametreScriptStrings : public ::testing::Test {
protected:
    // Opening the stream truncates, so a second write of the same name replaces the document. The
    // stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next lookup. Binary mode keeps line ends as given.
    void write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(dir_ / "Language");
        std::ofstream(dir_ / "Language" / (file + ".xml"), std::ios::binary) << text;
    }
    void remove(const std::string& file) {
        std::filesystem::remove(dir_ / "Language" / (file + ".xml"));
    }
    // Gives the error lines logged since the last log_.clear(), oldest first, so tests can check
    // order as well as count.
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const StreamLog::Line& line : log_.lines()) {
            if (line.level == StreamLog::Level::Error) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    bool infoLogged() const {
        for (const StreamLog::Line& line : log_.lines()) {
            if (line.level == StreamLog::Level::Info) {
                return true;
            }
        }
        return false;
    }

    void initLanguage() { ParametreScript::InitLanguage(strings_); }
    std::string getString(std::string_view name) {
        return ParametreScript::getString(strings_, name);
    }

    test::ProcessStateGuard processState_;
    test::TempDir dir_;
    // Members are initialized in declaration order: resources_ needs the path of dir_, and
    // strings_ needs both resources_ and log_.
    FileResources resources_{dir_.path(), {}};
    StreamLog log_{nullptr};
    const ParametreScript::StringServices strings_{resources_, log_};
};

TEST_F(ParametreScriptStrings, InitLanguageChoosesTheFileByExactLanguage) {
    const std::vector<std::string> files = {"LanguageFr", "LanguageEn", "LanguagePo", "LanguageEs"};
    for (const std::string& file : files) {
        // Each file holds its own name under the same key, so the answer tells which file was
        // read.
        write(file, "<r><s name=\"which\">" + file + "</s></r>");
    }
    struct Case {
        std::string language;
        std::string file;
    };
    // The match is exact: another case ("fr", "EN") or a trailing space ("En ") does not match,
    // and whatever does not match, the empty string included, falls back to LanguageEs.
    const std::vector<Case> cases = {
        {"Fr", "LanguageFr"},  {"En", "LanguageEn"}, {"Po", "LanguagePo"}, {"Es", "LanguageEs"},
        {"fr", "LanguageEs"},  {"EN", "LanguageEs"}, {"", "LanguageEs"},   {"De", "LanguageEs"},
        {"En ", "LanguageEs"}, {"Pt", "LanguageEs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language \"" + c.language + "\"");
        // Without this, a table left by the previous case could hide a load that did nothing.
        ParametreScript::lang.reset();
        ParametreScript::language = c.language;
        initLanguage();
        ASSERT_TRUE(ParametreScript::lang.has_value());
        EXPECT_EQ(ParametreScript::lang->size(), 1u);
        EXPECT_EQ(getString("which"), c.file);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(ParametreScriptStrings, EachPackagedLanguageAnswersInItsOwnWords) {
    FileResources packaged(test::packagedResources(), {});
    const ParametreScript::StringServices strings(packaged, log_);
    struct Case {
        std::string language;
        std::string yes;
    };
    // "It" gets the Spanish word through the same fallback as other unmatched languages.
    const std::vector<Case> cases = {
        {"Fr", "Oui"}, {"En", "Yes"}, {"Po", "Sim"}, {"Es", "Sí"}, {"It", "Sí"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ParametreScript::language = c.language;
        // The table of the previous case is still loaded here. InitLanguage has to replace it, or
        // the second case would answer "Oui" instead of "Yes".
        ParametreScript::InitLanguage(strings);
        EXPECT_EQ(ParametreScript::getString(strings, "Oui"), c.yes);
        // The same count for each language shows up a string that is missing from one of the
        // files.
        EXPECT_EQ(ParametreScript::lang->size(), 71u);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(ParametreScriptStrings, AFailedLoadLeavesThePreviousTable) {
    ParametreScript::language = "Es";
    for (const test::BadLanguageDocument& c : test::badLanguageDocuments()) {
        SCOPED_TRACE(c.name);
        // Writes a good file again, since the previous case broke or removed it, and loads it as
        // the table that must survive.
        write("LanguageEs", R"(<r><s name="k">v</s></r>)");
        initLanguage();
        ASSERT_EQ(ParametreScript::lang, (Lang::Table{{"k", "v"}}));
        // Drops earlier lines, so the count below covers the failed load and the lookup after it.
        log_.clear();

        // A case without a document stands for a missing file.
        if (c.document) {
            write("LanguageEs", *c.document);
        } else {
            remove("LanguageEs");
        }
        initLanguage();
        EXPECT_EQ(ParametreScript::lang, (Lang::Table{{"k", "v"}}));
        EXPECT_EQ(getString("k"), "v");
        // One error in all: the failed load logs it, and the lookup of "k" adds none because the
        // kept table answers.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.logged), std::string::npos) << errors()[0];
    }
}

TEST_F(ParametreScriptStrings, AFailedFirstLoadIsRetriedByTheNextLookup) {
    ParametreScript::language = "Po";
    // The key "k" appears twice, which fails the whole load: neither "v" nor "w" is kept.
    write("LanguagePo", R"(<r><s name="k">v</s><s name="k">w</s></r>)");
    initLanguage();
    EXPECT_FALSE(ParametreScript::lang.has_value());

    EXPECT_EQ(getString("k"), "???????");
    EXPECT_FALSE(ParametreScript::lang.has_value());
    // The lookup tries the load again first, so its own missing-key line comes last.
    EXPECT_EQ(errors().back(), missingKeyLine + "k");

    write("LanguagePo", R"(<r><s name="k">v</s></r>)");
    // No InitLanguage call comes between: with no table present, the lookup itself reads the
    // mended file.
    EXPECT_EQ(getString("k"), "v");
}

TEST_F(ParametreScriptStrings, AMissingKeyLogsEachTimeAndLeavesTheTable) {
    // The language is not set here, so the test relies on its start value choosing LanguageEn. The
    // document covers an empty element, one without a name and one with nested markup.
    write(
        "LanguageEn",
        R"(<r><s name="Oui">Yes</s><s name="Vide"/><s>no name</s><s name="Nested">a <b>b</b> c</s></r>)");
    initLanguage();
    const Lang::Table loaded = *ParametreScript::lang;

    EXPECT_EQ(getString("Oui"), "Yes");
    EXPECT_EQ(getString("Vide"), "");
    // An element without a name is stored under the empty key, so looking up "" is no error.
    EXPECT_EQ(getString(""), "no name");
    EXPECT_EQ(getString("Nested"), "a b c");
    EXPECT_TRUE(errors().empty());

    // A failed lookup is not remembered: two lookups of "Absent" log two lines. "oui" fails as
    // well, since keys are case-sensitive.
    EXPECT_EQ(getString("Absent"), "???????");
    EXPECT_EQ(getString("Absent"), "???????");
    EXPECT_EQ(getString("oui"), "???????");
    const std::vector<std::string> expected = {missingKeyLine + "Absent", missingKeyLine + "Absent",
                                               missingKeyLine + "oui"};
    EXPECT_EQ(errors(), expected);
    EXPECT_FALSE(infoLogged());
    EXPECT_EQ(ParametreScript::lang, loaded);
}

TEST_F(ParametreScriptStrings, AnEmptyTableIsReloadedOnEveryLookup) {
    // A document without a root still sets the table, though to an empty one, and logs the error.
    write("LanguageEn", "<?xml version=\"1.0\"?>\n<!-- no strings -->\n");
    initLanguage();
    ASSERT_TRUE(ParametreScript::lang.has_value());
    EXPECT_TRUE(ParametreScript::lang->empty());
    EXPECT_EQ(errors(), std::vector<std::string>{noRootLine});

    log_.clear();
    EXPECT_EQ(getString("k"), "???????");
    EXPECT_EQ(getString("k"), "???????");
    // Each lookup finds the table empty, loads again and logs the missing root, then logs the
    // missing key, so two lookups give four lines.
    const std::vector<std::string> twice = {noRootLine, missingKeyLine + "k", noRootLine,
                                            missingKeyLine + "k"};
    EXPECT_EQ(errors(), twice);

    // A root without strings gives an empty table too, reloaded the same way.
    write("LanguageEn", "<r/>");
    EXPECT_EQ(getString("k"), "???????");
    write("LanguageEn", R"(<r><s name="k">v</s></r>)");
    EXPECT_EQ(getString("k"), "v");
}

TEST_F(ParametreScriptStrings, AFirstLookupLoadsTheTable) {
    write("LanguageEn", R"(<r><s name="k">v</s></r>)");
    ASSERT_FALSE(ParametreScript::lang.has_value());
    EXPECT_EQ(getString("k"), "v");
    EXPECT_EQ(ParametreScript::lang, (Lang::Table{{"k", "v"}}));
}

} // namespace
} // namespace dovrel
