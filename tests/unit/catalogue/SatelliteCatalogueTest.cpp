/*
 * Checks the text form of the catalogue and the lists derived from it. Entries of the form
 * name;longitude;side, separated by '|', are read by readEntries and written back by
 * writeFavourites, so many tests compare one with the other. LoadAllVisiblesSatellittes reads the
 * same text and keeps what stands above the horizon of a site, and defaultFavourites picks from
 * such a visible list. A recurring point is the side, which is compared exactly, so that "w" is
 * not west.
 */
#include "catalogue/SatelliteCatalogue.hpp"

#include "SatellitePrint.hpp"
#include "geometry/SatCalcul.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dovrel {
namespace {

using Sats = std::vector<Satellite>;

// What the differently laid out texts below must all read as, and also the visible part of a
// longer list.
const Sats alphaBeta{{"Alpha", 19.2f, "E"}, {"Beta", 30.0f, "W"}};

struct ReadCase {
    const char* what;
    std::string text;
    Sats expected;
};

// White space is trimmed around the entry as a whole, not around its fields: "Alpha ;19.2;E" keeps
// the blank in the name and "A\t; 1 ; E" the one before the side. The count of fields alone
// decides whether an entry is kept, so ";;" is one, with empty name and side and longitude 0.
TEST(SatelliteCatalogue_readEntries, CutsTrimsAndKeepsOnlyThreeFieldEntries) {
    const std::vector<ReadCase> cases{
        {"final separator", "Alpha;19.2;E|Beta;30;W|", alphaBeta},
        {"two lines, separator at line end", "Alpha;19.2;E|\nBeta;30;W", alphaBeta},
        {"separator at line start", "Alpha;19.2;E\n|Beta;30;W\n", alphaBeta},
        {"blanks, tabs and CRLF around entries", "  Alpha;19.2;E \t|\r\n\tBeta;30;W\r\n|\r\n",
         alphaBeta},
        {"blank and empty entries", "|| \n |Alpha;19.2;E||\t|Beta;30;W", alphaBeta},
        {"four and two fields skipped", "Eps;1;E;x|Zeta;1|Beta;30;W", {{"Beta", 30.0f, "W"}}},
        {"longitude not a number reads 0", "Delta;abc;E", {{"Delta", 0.0f, "E"}}},
        {"lower-case side kept as written", "Gamma;5;w", {{"Gamma", 5.0f, "w"}}},
        {"blank after the first field separator", "Alpha; 19.2;E", {{"Alpha", 19.2f, "E"}}},
        {"blank before the first field separator", "Alpha ;19.2;E", {{"Alpha ", 19.2f, "E"}}},
        {"fields are not trimmed one by one", "A\t; 1 ; E", {{"A\t", 1.0f, " E"}}},
        {"three empty fields still an entry", ";;", {{"", 0.0f, ""}}},
        {"duplicates and order kept",
         "B;2;E|A;1;E|B;2;E",
         {{"B", 2.0f, "E"}, {"A", 1.0f, "E"}, {"B", 2.0f, "E"}}},
        {"no entry", "", {}},
        {"only separators and white space", "|||\n\n \t", {}},
        {"one field", "Alpha", {}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(SatelliteCatalogue::readEntries(c.text), c.expected) << c.what;
    }
}

// Blanks around the number are allowed, but the rest must be a number to its last character.
// Replacing this by strtof would change results: it gives 12 for "12abc", 16 for "0x10" and a NaN
// for "nan", where 0 is expected.
TEST(SatelliteCatalogue_readEntries, ReadsLongitudesLeniently) {
    const std::vector<std::pair<const char*, float>> cases{
        {"19.2", 19.2f},  {" 19.2 ", 19.2f}, {"+7", 7.0f},  {"-7.5", -7.5f}, {".5", 0.5f},
        {"1.5e1", 15.0f}, {"2E+1", 20.0f},   {"", 0.0f},    {"12abc", 0.0f}, {"1,5", 0.0f},
        {"1e", 0.0f},     {"--1", 0.0f},     {"nan", 0.0f}, {"0x10", 0.0f},
    };
    for (const auto& [text, expected] : cases) {
        const Sats read = SatelliteCatalogue::readEntries(std::string("S;") + text + ";E");
        ASSERT_EQ(read.size(), 1u) << text;
        EXPECT_EQ(read[0].longitude, expected) << '"' << text << '"';
    }
}

// Any side other than "W" leaves the longitude positive. As readEntries does not trim the side, an
// entry written "S;30; W" lands at 30 degrees east.
TEST(Satellite_signedLongitude, OnlyAnExactCapitalWIsWest) {
    const std::vector<std::pair<const char*, float>> cases{
        {"W", -30.0f}, {"E", 30.0f},  {"w", 30.0f},  {"", 30.0f},
        {" W", 30.0f}, {"W ", 30.0f}, {"WW", 30.0f}, {"N", 30.0f},
    };
    for (const auto& [side, expected] : cases) {
        EXPECT_EQ(signedLongitude(Satellite{"S", 30.0f, side}), expected) << '"' << side << '"';
    }
}

// Without a site there is no horizon to test against, so even 180 E stays, but the malformed
// "Bad;1" is still dropped by the reading.
TEST(SatelliteCatalogue_LoadAllVisiblesSatellittes, NoSiteKeepsEveryEntry) {
    const std::string text = "Alpha;19.2;E|Back;180;E|Beta;30;W|Bad;1|";
    const Sats expected{{"Alpha", 19.2f, "E"}, {"Back", 180.0f, "E"}, {"Beta", 30.0f, "W"}};
    EXPECT_EQ(SatelliteCatalogue::LoadAllVisiblesSatellittes(text, std::nullopt), expected);
}

TEST(SatelliteCatalogue_LoadAllVisiblesSatellittes, KeepsPositiveElevationsInCatalogueOrder) {
    const GoogleMapLocation paris{"", 48.858258, 2.295202};
    // From Paris: 19.2 E and 30 W stand high, 101 W and 156 E are below the horizon.
    const std::string text = "Far;101;W|Alpha;19.2;E|Antipode;156;E|Beta;30;W|";
    EXPECT_EQ(SatelliteCatalogue::LoadAllVisiblesSatellittes(text, paris), alphaBeta);
}

TEST(SatelliteCatalogue_LoadAllVisiblesSatellittes, LowerCaseWIsEastForVisibility) {
    // From 50 N 120 W, 60 W stands above the horizon and 60 E far below it.
    const GoogleMapLocation site{"", 50.0, -120.0};
    // These two show that the site can tell the sides apart: 60 W is 60 degrees of longitude from
    // it and 60 E is 180. Were both visible or both hidden, the result below would prove nothing
    // about the lower-case w.
    ASSERT_GT(SatCalcul::getElevation(site.latitude, site.longitude, -60.0), 0.0f);
    ASSERT_LT(SatCalcul::getElevation(site.latitude, site.longitude, 60.0), 0.0f);
    EXPECT_EQ(SatelliteCatalogue::LoadAllVisiblesSatellittes("Upper;60;W|Lower;60;w|", site),
              (Sats{{"Upper", 60.0f, "W"}}));
}

TEST(SatelliteCatalogue_LoadAllVisiblesSatellittes, ElevationExactlyZeroIsNotVisible) {
    // At 51.6 N on the Greenwich meridian, 75.9115 degrees to either side gives an elevation of
    // exactly 0 in single precision.
    const GoogleMapLocation site{"", 51.6, 0.0};
    const float edge = 75.9115f;
    // The equalities must hold to the last bit, as the test is about the boundary itself. If the
    // elevation formula changes in its rounding, these fail first and a new edge value has to be
    // found.
    ASSERT_EQ(SatCalcul::getElevation(site.latitude, site.longitude, edge), 0.0f);
    ASSERT_EQ(SatCalcul::getElevation(site.latitude, site.longitude, -edge), 0.0f);
    ASSERT_GT(SatCalcul::getElevation(site.latitude, site.longitude, 75.9f), 0.0f);

    EXPECT_EQ(SatelliteCatalogue::LoadAllVisiblesSatellittes(
                  "EdgeE;75.9115;E|Near;75.9;E|EdgeW;75.9115;W", site),
              (Sats{{"Near", 75.9f, "E"}}));
    // The same boundary asked of isVisible directly: the elevation must be greater than 0, not
    // equal to it.
    EXPECT_FALSE(SatelliteCatalogue::isVisible({"EdgeE", edge, "E"}, site));
}

TEST(SatelliteCatalogue_isVisible, UndefinedElevationIsNotVisible) {
    // A site latitude that is not a number gives an elevation that is not a number.
    const GoogleMapLocation site{"", std::numeric_limits<double>::quiet_NaN(), 0.0};
    // Comparisons with a NaN are false, so "elevation > 0" rejects it, whereas the seemingly equal
    // "not (elevation <= 0)" would let it through.
    EXPECT_FALSE(SatelliteCatalogue::isVisible({"S", 0.0f, "E"}, site));
}

// The separator closes an entry rather than standing between two, so one entry already ends in '|'
// and an empty list gives an empty text. Name and side are written as they are, blanks and lower
// case included.
TEST(SatelliteCatalogue_writeFavourites, ClosesEveryEntryWithASeparator) {
    const std::vector<std::pair<Sats, std::string>> cases{
        {{}, ""},
        {{{"Alpha", 19.2f, "E"}}, "Alpha;19.2;E|"},
        {{{"Alpha", 19.2f, "E"}, {"Beta", 30.0f, "W"}}, "Alpha;19.2;E|Beta;30;W|"},
        {{{"Gamma", 5.0f, "w"}, {"Delta", 0.0f, ""}}, "Gamma;5;w|Delta;0;|"},
        {{{"Alpha ", 13.0f, " E"}}, "Alpha ;13; E|"},
        {{{"Small", 0.8f, "W"}, {"Wide", 107.3f, "W"}}, "Small;0.8;W|Wide;107.3;W|"},
    };
    for (const auto& [favourites, expected] : cases) {
        EXPECT_EQ(SatelliteCatalogue::writeFavourites(favourites), expected);
    }
}

TEST(SatelliteCatalogue_writeFavourites, SevenDigitLongitudesReadBackAsTheSameFloat) {
    // Each text is already the shortest for its float, so it is also what gets written back.
    const std::vector<std::string> written{"19.2",     "13",        "0.8",      "95.05",
                                           "123.4567", "1.234567",  "179.9999", "359.9999",
                                           "45.55555", "0.1234567", "0.001",    "180"};
    // Goes from text to float to text and back to float. The first comparison checks the digits
    // written, the second that no precision was lost on the way.
    for (const std::string& text : written) {
        const Sats catalogue = SatelliteCatalogue::readEntries("S;" + text + ";E");
        ASSERT_EQ(catalogue.size(), 1u);
        const std::string favourites = SatelliteCatalogue::writeFavourites(catalogue);
        EXPECT_EQ(favourites, "S;" + text + ";E|");
        EXPECT_EQ(SatelliteCatalogue::readEntries(favourites), catalogue) << favourites;
    }
}

TEST(SatelliteCatalogue_writeFavourites, LongerTextsAreWrittenWithSevenDigits) {
    // More digits than a float holds: 7 significant digits are written, with no exponent.
    const Sats read = SatelliteCatalogue::readEntries("S;19.2345678;E|T;0.000123;W");
    // 19.2345678 is cut to seven significant digits, 19.23457. Leading zeros do not count as such,
    // so 0.000123 keeps its three digits.
    EXPECT_EQ(SatelliteCatalogue::writeFavourites(read), "S;19.23457;E|T;0.000123;W|");
}

// Twelve visible satellites; positions 0, 5 and 10 are the candidates.
Sats twelveVisible() {
    // The fillers lie from 41 to 51 E, so a wrong step would bring one of them into the result.
    // The three candidates are then written over positions 0, 5 and 10.
    Sats visible;
    for (int i = 0; i < 12; ++i) {
        visible.push_back({"S" + std::to_string(i), static_cast<float>(40 + i), "E"});
    }
    visible[0] = {"Near", 13.0f, "E"};
    visible[5] = {"OtherSide", 13.0f, "W"};
    visible[10] = {"TenApart", 10.0f, "E"};
    return visible;
}

// taken holds indexes into the visible list, from which the test builds the expected satellites.
struct DefaultCase {
    const char* what;
    std::optional<Satellite> chosen;
    std::vector<std::size_t> taken;
};

// A candidate is dropped when it has the chosen satellite's side and lies less than 10 degrees
// from it; exactly 10 is kept. With 20 E chosen, 13 E goes and 10 E stays. With 13 "w" chosen
// nothing goes, not even 13 E or 13 W, because the side strings differ.
TEST(SatelliteCatalogue_defaultFavourites, TakesEveryFifthExceptNearTheChosenOne) {
    const Sats visible = twelveVisible();
    const std::vector<DefaultCase> cases{
        {"nothing chosen", std::nullopt, {0, 5, 10}},
        {"chosen at 20 E: 13 E is 7 away, 10 E exactly 10", Satellite{"X", 20.0f, "E"}, {5, 10}},
        {"chosen at 20 W: only 13 W is near", Satellite{"X", 20.0f, "W"}, {0, 10}},
        {"chosen at 9.99 E: 10 E and 13 E are near", Satellite{"X", 9.99f, "E"}, {5}},
        {"chosen at 13 w: side compared exactly", Satellite{"X", 13.0f, "w"}, {0, 5, 10}},
        {"chosen at 3 E: 13 E exactly 10, 10 E is 7 away", Satellite{"X", 3.0f, "E"}, {0, 5}},
        {"chosen at 0 E: 10 E exactly 10, 13 E beyond", Satellite{"X", 0.0f, "E"}, {0, 5, 10}},
    };
    for (const DefaultCase& c : cases) {
        Sats expected;
        for (const std::size_t i : c.taken) {
            expected.push_back(visible[i]);
        }
        EXPECT_EQ(SatelliteCatalogue::defaultFavourites(visible, c.chosen), expected) << c.what;
    }
}

// Joins the selection and the writing: of positions 0, 5 and 10, the first is 7 degrees from 20 E
// and drops out.
TEST(SatelliteCatalogue_defaultFavourites, ExampleTextOfTwelveVisibleSatellites) {
    EXPECT_EQ(SatelliteCatalogue::writeFavourites(SatelliteCatalogue::defaultFavourites(
                  twelveVisible(), Satellite{"X", 20.0f, "E"})),
              "OtherSide;13;W|TenApart;10;E|");
}

TEST(SatelliteCatalogue_defaultFavourites, ShortListsTakeOnlyTheFirst) {
    const Sats visible{{"A", 1.0f, "E"}, {"B", 2.0f, "E"}, {"C", 3.0f, "E"}};
    EXPECT_EQ(SatelliteCatalogue::defaultFavourites(visible, std::nullopt), (Sats{visible[0]}));
    EXPECT_EQ(SatelliteCatalogue::defaultFavourites({}, std::nullopt), Sats{});
    // The candidate at position 0 is the chosen satellite itself, at distance 0. It is dropped
    // without a neighbour taking its place, so the result is empty.
    EXPECT_EQ(SatelliteCatalogue::defaultFavourites(visible, Satellite{"A", 1.0f, "E"}), Sats{});
}

} // namespace
} // namespace dovrel
