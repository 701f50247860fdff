/*
 * Checks the loading of a language file into a table of texts and the lookup of texts in it. One
 * group reads the packaged languages and holds them to a shared key list, a caption length and a
 * few exact texts. The other writes small documents into a temporary folder through
 * FixtureResources and checks the table, the loaded state and the logged errors together. Three
 * outcomes are kept apart: a good document replaces the table, one without a root element empties
 * it, and a failed load leaves it as it was.
 */
#include "core/Lang.hpp"

#include "BadLanguageDocuments.hpp"
#include "LogLines.hpp"
#include "PackagedResources.hpp"
#include "TempDir.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "runtime/Label.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// A resources folder of language files written by the test.
class FixtureResources {
public:
    // Takes the resource path without its extension, as Lang does, and creates the folders it
    // needs. Binary mode keeps line ends as the test wrote them, and the temporary stream closes
    // at the end of the statement, so the file is complete before anything reads it.
    void add(const std::string& path, const std::string& text) {
        const std::filesystem::path file = dir_ / (path + ".xml");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    Resources& resources() { return resources_; }

private:
    // Must stay declared before resources_, which takes its path on construction. Members are
    // destroyed in reverse order, so the folder also outlives its reader.
    test::TempDir dir_;
    FileResources resources_{dir_.path(), {}};
};

using test::errorLines;

// The keys that each packaged language must hold, no fewer and no more. A key added to or removed
// from the language files has to change here, along with the count checked below.
const std::set<std::string> allKeys = {
    "Absencedobstacles",
    "ActivezServicedelocalisation",
    "ActivezvotreGPS",
    "Affinerlesreglages",
    "Aimez-vous",
    "Annuler",
    "Apresavoirdesserre",
    "Boussole",
    "Cesatelliteestinvisible",
    "Choisissezunsatellite",
    "Cliquezicipourafficher",
    "Cliquezicipourcentrer",
    "Cliquezpourchoisirunsatellite",
    "Commencer",
    "ConsigneBoussole1",
    "ConsigneBoussole2",
    "ConsigneBoussole3",
    "ConsigneBoussole4",
    "ConsigneRA1",
    "ConsigneRA2",
    "ConsigneRA3",
    "ConsigneRA4",
    "ConsigneRA5",
    "ConsigneRA6",
    "ConsigneRA7",
    "Contact",
    "Deplacezlemarqueur",
    "Elevation",
    "ElevationAzimutPolarisation",
    "Emplacement",
    "Filplomb",
    "FilplombBtn",
    "Finalisation",
    "Installation",
    "InternetAlert",
    "Later",
    "Lematde",
    "Lessatellitesne",
    "Localisation",
    "MailText",
    "MerciNoter",
    "Mettezvousen",
    "NecessiteBoussole",
    "Non",
    "Noter",
    "Orientation",
    "Orienterlantenne",
    "Oui",
    "Outils",
    "PassezALEtape",
    "Polarisation",
    "Presque",
    "Quitter",
    "QuitterTXT",
    "Reglerlazimut",
    "Reglerlelevation",
    "Sansgyroscopevous",
    "Satellites",
    "Selectionnezlessatellitesafficher",
    "Selectionnezpouvoircontinuer",
    "Suivezlafleche",
    "Terminer",
    "Tournerlatete",
    "Toutdeselectionner",
    "Toutselectionner",
    "Update",
    "Verificationdusupport",
    "Verifiezquil",
    "Veuillezchoisirunsatellite",
    "Voiciunrecapitulatif",
    "Vousdevezmaintenant",
};

// Keys whose text is the caption of a button.
const std::set<std::string> buttonKeys = {
    "Annuler",          "Boussole", "Commencer",  "Contact",  "FilplombBtn",
    "Installation",     "Later",    "Non",        "Noter",    "Oui",
    "Outils",           "Quitter",  "Satellites", "Terminer", "Toutdeselectionner",
    "Toutselectionner", "Update",
};

// Resource paths without the ".xml" extension. A language missing from this list escapes the key
// and caption checks.
const std::vector<std::string> packagedLanguages = {
    "Language/LanguageFr",
    "Language/LanguageEn",
    "Language/LanguagePo",
    "Language/LanguageEs",
};

// Counts characters of UTF-8 text by skipping continuation bytes, those whose top two bits are 10.
// "Élévation" has 11 bytes, two of them continuations, so it counts as 9.
std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Knows only the four whitespace characters of XML, so a no-break space at the end of a text is
// not reported. Unlike std::isspace, it can take the negative char values of accented letters.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TEST(Lang_PackagedResources, HoldEveryKeyWithAText) {
    // Guards the list itself: a key lost from it by accident is reported here, before the
    // languages are compared with it.
    ASSERT_EQ(allKeys.size(), 71u) << "the key list of this test is incomplete";
    FileResources packaged(test::packagedResources(), {});
    for (const std::string& path : packagedLanguages) {
        SCOPED_TRACE(path);
        StreamLog log(nullptr);
        const Lang lang(packaged, log, path);

        EXPECT_TRUE(lang.loaded());
        EXPECT_TRUE(errorLines(log).empty());
        std::set<std::string> keys;
        for (const auto& [key, text] : lang.Strings) {
            keys.insert(key);
            SCOPED_TRACE(key);
            // Stops the test on an empty text, as front() and back() below have no defined result
            // on one.
            ASSERT_FALSE(text.empty());
            // Indentation of the file must not leak into a text.
            EXPECT_FALSE(isSpace(text.front()) || isSpace(text.back())) << '"' << text << '"';
        }
        // Comparing whole sets catches a missing key as well as one that only some languages have.
        EXPECT_EQ(keys, allKeys);
    }
}

TEST(Lang_PackagedResources, KeepButtonCaptionsShort) {
    // Measured in characters and not bytes, so that accented captions are not held to a shorter
    // limit.
    constexpr std::size_t longestCaption = 20;
    FileResources packaged(test::packagedResources(), {});
    for (const std::string& path : packagedLanguages) {
        StreamLog log(nullptr);
        const Lang lang(packaged, log, path);
        for (const std::string& key : buttonKeys) {
            const std::string text = lang.getString(key);
            EXPECT_LE(codePoints(text), longestCaption) << path << " " << key << ": " << text;
        }
        // A key misspelt in buttonKeys would give an empty text, which passes the length check;
        // the miss it logs fails here instead.
        EXPECT_TRUE(errorLines(log).empty()) << path;
    }
}

TEST(Lang_PackagedResources, KeepAccentsAndCharacterReferences) {
    struct Case {
        std::string path;
        std::string key;
        std::string text;
    };
    // The cases cover accented letters, a no-break space, line breaks inside a text and an
    // inverted question mark, each of which a wrong decoding would change.
    const std::vector<Case> cases = {
        {"Language/LanguageFr", "Elevation", "Élévation"},
        {"Language/LanguageFr", "QuitterTXT", "Voulez-vous vraiment quitter l'application\u00A0?"},
        {"Language/LanguageEn", "ElevationAzimutPolarisation", "Azimuth:\nElevation:\nSkew:"},
        {"Language/LanguagePo", "Non", "Não"},
        {"Language/LanguageEs", "Aimez-vous", "¿Le gusta Dovrel?"},
    };
    FileResources packaged(test::packagedResources(), {});
    for (const Case& c : cases) {
        StreamLog log(nullptr);
        const Lang lang(packaged, log, c.path);
        EXPECT_EQ(lang.getString(c.key), c.text) << c.path << " " << c.key;
    }
}

TEST(Lang_SetLanguage, ParsesStringsFromTheDocument) {
    struct Case {
        std::string name;
        std::string document;
        Lang::Table strings;
    };
    // Each document must load without an error line and give exactly this table. The elements
    // under the root are the strings, whatever they are called, and the text of nested elements
    // joins in document order: a, b, c, d and e at different depths give "abcde". The last two
    // cases sit right on the limits of depth and length, so they fail if either limit tightens by
    // one.
    const std::vector<Case> cases = {
        {"nested elements' text concatenated",
         R"(<r><s name="k">Turn <b>the</b> <i>dish</i> east</s></r>)",
         {{"k", "Turn the dish east"}}},
        {"deep nesting in document order",
         R"(<r><s name="k">a<b>b<c>c</c></b>d<e/>e</s></r>)",
         {{"k", "abcde"}}},
        {"CDATA is text", R"(<r><s name="k">x<![CDATA[<y>]]></s></r>)", {{"k", "x<y>"}}},
        {"entities and character references",
         R"(<r><s name="k">a &amp; b&#10;c&#176;</s></r>)",
         {{"k", "a & b\nc°"}}},
        {"missing name is the empty key",
         R"(<r><s>anonymous</s><s name="k">v</s></r>)",
         {{"", "anonymous"}, {"k", "v"}}},
        {"empty texts", R"(<r><s name="a"/><s name="b"></s></r>)", {{"a", ""}, {"b", ""}}},
        {"element and root names are free",
         R"(<Any><other name="k">v</other></Any>)",
         {{"k", "v"}}},
        {"keys are case-sensitive",
         R"(<r><s name="k">lower</s><s name="K">upper</s></r>)",
         {{"k", "lower"}, {"K", "upper"}}},
        {"surrounding whitespace of a text is kept",
         R"(<r><s name="k">  v </s></r>)",
         {{"k", "  v "}}},
        {"whitespace and comments between strings skipped",
         "<?xml version=\"1.0\"?>\n<!-- head -->\n<r>\n\t<s name=\"a\">1</s>\n  <!-- note "
         "-->\n<?pi x?>\n<s name=\"b\">2</s>\n</r>\n",
         {{"a", "1"}, {"b", "2"}}},
        {"a root without strings", "<r>\n</r>", {}},
        {"32 nested elements are the deepest taken",
         "<r><s name=\"k\">" + test::nested(32) + "</s></r>",
         {{"k", "deep"}}},
        {"a text as long as a label takes is kept whole",
         "<r><s name=\"k\">" + std::string(LabelBounds::maxTextBytes, 'x') + "</s></r>",
         {{"k", std::string(LabelBounds::maxTextBytes, 'x')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureResources resources;
        resources.add("Language/Test", c.document);
        StreamLog log(nullptr);
        const Lang lang(resources.resources(), log, "Language/Test");
        EXPECT_TRUE(lang.loaded());
        EXPECT_EQ(lang.Strings, c.strings) << c.document;
        EXPECT_TRUE(errorLines(log).empty()) << c.document;
    }
}

TEST(Lang_SetLanguage, CutsATextLongerThanALabelTakesAndSaysSo) {
    // The limit is in bytes, so a text with accents reaches it with fewer characters.
    constexpr std::size_t bound = LabelBounds::maxTextBytes;
    // In the last case bound - 1 letters and a two-byte character make bound + 1 bytes. A cut at
    // the bound would keep half of that character, so the cut moves back and bound - 1 bytes are
    // kept.
    const struct {
        std::string name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"one byte over", std::string(bound + 1, 'x'), std::string(bound, 'x')},
        {"64 KB", std::string(65536, 'x'), std::string(bound, 'x')},
        // "é" is two bytes: the cut does not split it.
        {"a character across the bound", std::string(bound - 1, 'x') + "\u00E9",
         std::string(bound - 1, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureResources resources;
        // The short text beside the long one shows that the cut touches only the text that is too
        // long and does not fail the load.
        resources.add("Language/Long",
                      "<r><s name=\"short\">ok</s><s name=\"long\">" + c.text + "</s></r>");
        StreamLog log(nullptr);
        const Lang lang(resources.resources(), log, "Language/Long");
        EXPECT_TRUE(lang.loaded());
        EXPECT_EQ(lang.Strings, (Lang::Table{{"short", "ok"}, {"long", c.kept}}));
        const std::vector<std::string> lines = errorLines(log);
        // Stops here on any other count, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        // The line gives the size actually kept, which is one below the bound when a character
        // straddles it.
        EXPECT_EQ(lines[0], "DovrelLog Lang Language resource text of \"long\" is cut to " +
                                std::to_string(c.kept.size()) +
                                " bytes, what a label takes: Language/Long");
    }
}

TEST(Lang_GetString, AnswersFromTheTableAndLogsEachMiss) {
    FixtureResources resources;
    // "Vide" is present with an empty text. It answers "" as a missing key does, so only the log
    // tells the two apart.
    resources.add("Language/Test", R"(<r><s name="Oui">Yes</s><s name="Vide"/></r>)");
    StreamLog log(nullptr);
    const Lang lang(resources.resources(), log, "Language/Test");

    EXPECT_EQ(lang.getString("Oui"), "Yes");
    EXPECT_EQ(lang.getString("Vide"), "");
    EXPECT_TRUE(errorLines(log).empty());

    // Asked twice because misses are not remembered: each call logs its own line. "oui" misses
    // since keys are case-sensitive.
    EXPECT_EQ(lang.getString("Absent"), "");
    EXPECT_EQ(lang.getString("Absent"), "");
    EXPECT_EQ(lang.getString("oui"), "");
    const std::vector<std::string> expected = {"The specified string does not exist: Absent",
                                               "The specified string does not exist: Absent",
                                               "The specified string does not exist: oui"};
    EXPECT_EQ(errorLines(log), expected);
}

TEST(Lang_SetLanguage, LogsAndGivesAnEmptyTableWithoutRootElement) {
    // None of these has a root element: nothing at all, whitespace, a declaration alone and a
    // comment alone.
    const std::vector<std::string> documents = {"", " \n\t", "<?xml version=\"1.0\"?>\n",
                                                "<!-- nothing else -->"};
    for (const std::string& document : documents) {
        SCOPED_TRACE('"' + document + '"');
        FixtureResources resources;
        resources.add("Language/Good", R"(<r><s name="k">v</s></r>)");
        resources.add("Language/Empty", document);
        StreamLog log(nullptr);
        Lang lang(resources.resources(), log, "Language/Good");
        ASSERT_EQ(lang.Strings.size(), 1u);

        // This counts as a successful load of no strings, so the table of the good language is
        // dropped, unlike after a failed load.
        EXPECT_TRUE(lang.setLanguage("Language/Empty"));
        EXPECT_TRUE(lang.loaded());
        EXPECT_TRUE(lang.Strings.empty());
        // The whole line is compared, and it ends after the colon without naming the resource.
        const std::vector<std::string> expected = {
            "DovrelLog Lang The specified language does not exist: "};
        EXPECT_EQ(errorLines(log), expected);
    }
}

TEST(Lang_SetLanguage, ReportsAFailedLoadAndKeepsThePreviousTable) {
    for (const test::BadLanguageDocument& c : test::badLanguageDocuments()) {
        SCOPED_TRACE(c.name);
        FixtureResources resources;
        resources.add("Language/Good", R"(<r><s name="k">v</s></r>)");
        // A case without a document leaves the resource absent, so the same checks cover a file
        // that is not there.
        if (c.document) {
            resources.add("Language/Bad", *c.document);
        }
        StreamLog log(nullptr);
        Lang lang(resources.resources(), log, "Language/Good");
        ASSERT_TRUE(lang.loaded());

        EXPECT_FALSE(lang.setLanguage("Language/Bad"));
        // The flag speaks of the last attempt and not of the table, which still holds the good
        // language's texts. Code that sees false here can go on using the earlier strings.
        EXPECT_FALSE(lang.loaded());
        EXPECT_EQ(lang.Strings, (Lang::Table{{"k", "v"}}));
        const std::vector<std::string> lines = errorLines(log);
        ASSERT_EQ(lines.size(), 1u);
        // A result of 0 from rfind limited to position 0 means that the line starts with this
        // prefix.
        EXPECT_EQ(lines[0].rfind("DovrelLog Lang ", 0), 0u) << lines[0];
        // The line must name both the cause and the resource, whatever else it says.
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Language/Bad"), std::string::npos) << lines[0];

        // The constructor reports the same failure, with no table.
        const Lang fresh(resources.resources(), log, "Language/Bad");
        // With no earlier table to fall back on, the failed object stays usable but empty.
        EXPECT_FALSE(fresh.loaded());
        EXPECT_TRUE(fresh.Strings.empty());
    }
}

TEST(Lang_SetLanguage, ReplacesTheTable) {
    FixtureResources resources;
    // "a" exists only in the first language and "both" in the two of them. Merging the tables
    // would leave "a" behind, so the comparison below fails unless the old table is dropped.
    resources.add("Language/A", R"(<r><s name="a">1</s><s name="both">A</s></r>)");
    resources.add("Language/B", R"(<r><s name="both">B</s></r>)");
    StreamLog log(nullptr);
    Lang lang(resources.resources(), log, "Language/A");

    EXPECT_TRUE(lang.setLanguage("Language/B"));
    EXPECT_EQ(lang.Strings, (Lang::Table{{"both", "B"}}));
}

} // namespace
} // namespace dovrel
