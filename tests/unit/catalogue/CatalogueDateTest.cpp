/*
 * Checks how CatalogueDate turns two XML documents into data: one holds the date-line texts by
 * language, the other the day and source of the element set. The first tests read the packaged
 * files through test::readWhole and compare the results with fixed lines and with the newest epoch
 * that TleReader finds. The later tests feed short literal texts to the readers. A refused
 * document comes back as an empty result, with the reason in the error string the caller passed
 * in, while readDate takes no such string and just returns no date.
 */
#include "catalogue/CatalogueDate.hpp"

#include "CatalogueFiles.hpp"
#include "catalogue/GeostationaryOrbit.hpp"
#include "catalogue/TleReader.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

using namespace std::chrono;

// Gives an empty set of texts after a failed read, once the reason has been reported. EXPECT is
// needed because the fatal ASSERT macros return without a value and so do not compile in a
// function that returns one.
DateLineTexts packagedTexts() {
    std::string error;
    const auto texts = CatalogueDate::readTexts(
        test::readWhole(test::resourcesFolder() / "Language" / "CatalogueDate.xml"), error);
    EXPECT_TRUE(texts) << error;
    return texts.value_or(DateLineTexts{});
}

// Day 1 is the special case: French writes 1er and Portuguese 1º, while English keeps a plain 1.
// Other days carry no leading zero, so 9 August in Spanish gives "9 de agosto".
TEST(CatalogueDate, LineInTheFourLanguages) {
    const DateLineTexts texts = packagedTexts();
    const struct {
        const char* language;
        year_month_day date;
        const char* line;
    } rows[] = {
        {"En", 2026y / May / 30d, "Positions as of 30 May 2026"},
        {"Fr", 2026y / May / 30d, "Positions au 30 mai 2026"},
        {"Po", 2026y / May / 30d, "Posições em 30 de maio de 2026"},
        {"Es", 2026y / May / 30d, "Posiciones al 30 de mayo de 2026"},
        {"En", 2027y / January / 1d, "Positions as of 1 January 2027"},
        {"Fr", 2027y / February / 1d, "Positions au 1er février 2027"},
        {"Po", 2026y / December / 1d, "Posições em 1º de dezembro de 2026"},
        {"Es", 2026y / August / 9d, "Posiciones al 9 de agosto de 2026"},
    };
    EXPECT_EQ(texts.size(), 4u);
    for (const auto& row : rows) {
        const auto text = texts.find(row.language);
        // Must be fatal, since the next line dereferences the iterator; a language can be absent
        // when packagedTexts had to return an empty set.
        ASSERT_NE(text, texts.end()) << row.language;
        EXPECT_EQ(CatalogueDate::dateLine(text->second, row.date), row.line);
    }
}

// The packaged source gives the day of the newest epoch of the packaged element set.
TEST(CatalogueDate, PackagedSourceIsDatedByItsElementSet) {
    std::string error;
    const auto source = CatalogueDate::readSource(
        test::readWhole(test::resourcesFolder() / "satellites-source.xml"), error);
    ASSERT_TRUE(source) << error;
    EXPECT_FALSE(source->source.empty());

    const ElementSet set =
        TleReader::read(test::readWhole(test::resourcesFolder() / "satellites.tle"));
    ASSERT_FALSE(set.satellites.empty());
    double newest = 0.0;
    for (const OrbitalElements& e : set.satellites) {
        // Year and day of year become one number here, so epochs compare across a change of year
        // and the order of the satellites in the file does not matter.
        newest = std::max(newest, GeostationaryOrbit::julianDate(e.epochYear, e.epochDay));
    }
    // Whole days since 1970-01-01 0h UT.
    const sys_days day{days{static_cast<int>(std::floor(newest - 2440587.5))}};
    // Traced for day 150.6 of 2026: Julian date 2461191.1 less 2440587.5 is 20603.6, floored to
    // 20603 days, which is 30 May 2026. The time of day within the epoch thus has no effect on the
    // date.
    EXPECT_EQ(source->date, year_month_day{day});
}

// The form is strict, four, two and two digits with hyphens, and the day must also exist: 29
// February passes in 2024, a leap year, but not in 2026. "+026-05-30" has the right length and
// still fails, because a sign is not a digit.
TEST(CatalogueDate, DatesAreDaysOfTheCalendarWrittenInFull) {
    const struct {
        const char* text;
        std::optional<year_month_day> date;
    } rows[] = {
        {"2026-05-30", 2026y / May / 30d},
        {"2024-02-29", 2024y / February / 29d},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-5-30", std::nullopt},
        {"2026/05/30", std::nullopt},
        {"2026-05-3a", std::nullopt},
        {"+026-05-30", std::nullopt},
        {" 2026-05-30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CatalogueDate::readDate(row.text), row.date) << row.text;
    }
}

TEST(CatalogueDate, BadSourceDocumentsAreRefusedWithTheReason) {
    const struct {
        const char* document;
        const char* error;
    } rows[] = {
        {"<elements date=\"2026-05-30\" source=\"x\">", "not well-formed XML"},
        {"<source date=\"2026-05-30\" source=\"x\"/>",
         "the root element is <source>, not <elements>"},
        {"<elements source=\"x\"/>", "<elements> lacks the attribute 'date'"},
        {"<elements date=\"2026-05-30\"/>", "<elements> lacks the attribute 'source'"},
        {"<elements date=\"2026-05-30\" source=\"x\" dated=\"y\"/>",
         "<elements> has an unknown attribute 'dated'"},
        {"<elements date=\"30 May 2026\" source=\"x\"/>",
         "date '30 May 2026' is not a day written YYYY-MM-DD"},
        {"<elements date=\"2026-05-30\" source=\"x\">text</elements>",
         "<elements> holds text or elements"},
        {"<elements date=\"2026-05-30\" source=\"x\"/><elements/>", "more than one root element"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(CatalogueDate::readSource(row.document, error)) << row.document;
        // rfind from position 0 gives 0 just when the message starts with the expected text, so a
        // row may quote the beginning of a longer message.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << row.document << ": " << error;
    }
}

TEST(CatalogueDate, BadTextDocumentsAreRefusedWithTheReason) {
    // Twelve one-letter month names, a valid list, so that rows using it fail for the one fault
    // they are about.
    const std::string months = " months=\"a b c d e f g h i j k l\"";
    // The text must hold {day}, {month} and {year} once each and no other placeholder: a missing
    // {day}, a doubled {day} and an added {hour} all get the same message.
    const struct {
        std::string document;
        const char* error;
    } rows[] = {
        {"<dates/>", "the root element is <dates>, not <dateLine>"},
        {"<dateLine><lang name=\"En\"/></dateLine>",
         "<dateLine> holds something other than <language> elements"},
        {"<dateLine>text</dateLine>", "<dateLine> holds something other than <language> elements"},
        {"<dateLine><language name=\"En\"" + months + "/></dateLine>",
         "<language> lacks the attribute 'text'"},
        {"<dateLine><language text=\"{day} {month} {year}\"" + months + "/></dateLine>",
         "<language> lacks the attribute 'name'"},
        {"<dateLine><language name=\"En\" text=\"{day} {month} {year}\"/></dateLine>",
         "<language> lacks the attribute 'months'"},
        {"<dateLine><language name=\"En\" text=\"{day} {month} {year}\" last=\"x\"" + months +
             "/></dateLine>",
         "<language> has an unknown attribute 'last'"},
        {"<dateLine><language name=\"En\" text=\"As of {month} {year}\"" + months + "/></dateLine>",
         "language 'En': text 'As of {month} {year}' does not hold {day}, {month} and {year}"},
        {"<dateLine><language name=\"En\" text=\"{day} {day} {month} {year}\"" + months +
             "/></dateLine>",
         "language 'En': text '{day} {day} {month} {year}' does not hold"},
        {"<dateLine><language name=\"En\" text=\"{day} {month} {year} {hour}\"" + months +
             "/></dateLine>",
         "language 'En': text '{day} {month} {year} {hour}' does not hold"},
        {"<dateLine><language name=\"En\" text=\"{day} {month} {year}\" months=\"a b c\"/>"
         "</dateLine>",
         "language 'En': 3 months where a year has 12"},
        {"<dateLine><language name=\"En\" text=\"{day} {month} {year}\"" + months +
             "/><language name=\"En\" text=\"{day} {month} {year}\"" + months + "/></dateLine>",
         "language 'En' is given twice"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(CatalogueDate::readTexts(row.document, error)) << row.document;
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << row.document << ": " << error;
    }
}

} // namespace
} // namespace dovrel
