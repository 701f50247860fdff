/*
 * Checks the map credit at two levels: the static helpers that turn a service's body into a
 * caption and size its plate, and the whole path on a simulated main screen. There a first map
 * leads to a held attribution request, the answer fills the plate's text, and a failure leaves the
 * plate hidden. Requests wait until a test answers or fails them, and frames have to be stepped
 * between an answer and the checks on its effects.
 */
#include "sitemap/MapAttribution.hpp"

#include "MainScreen.hpp"
#include "runtime/Label.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

using test::MainScreen;

const std::string attributionAddress =
    std::string(MainScreen::endpoint) + "/maps/api/attribution?key=key-en";

int linesStarting(MainScreen& screen, std::string_view start) {
    int n = 0;
    for (const auto& line : screen.device().log().lines()) {
        n += line.text.starts_with(start) ? 1 : 0;
    }
    return n;
}

// Looks only among requests still waiting. An answered or failed one leaves held(), so false after
// a later map means that no new request was made.
bool asked(MainScreen& screen) {
    for (const auto& held : screen.http().held()) {
        if (held.url == attributionAddress) {
            return true;
        }
    }
    return false;
}

// A body from a service is one line to show, whatever else it carries.
TEST(MapAttribution, TheCaptionIsTheBodysFirstLineCleanAndCut) {
    struct Row {
        std::string body;
        std::string caption;
    };
    const std::string longBody(300, 'x');
    std::string twoByte;
    for (int i = 0; i < 150; ++i) {
        twoByte += "é";
    }
    // The cut counts bytes but keeps characters whole. With the leading x, every é starts at an
    // odd offset, so the last byte allowed would be the first half of one; the caption ends a byte
    // short, at 1 + (maxBytes - 2). This holds for an even maxBytes of at most 300. Of an escape
    // sequence only the control byte goes, so [2J stays as text.
    const Row rows[] = {
        {"© Tiles\n", "© Tiles"},
        {"  © Tiles; © Land \r\nsecond line\n", "© Tiles; © Land"},
        {"\n\n© After blank lines\n", "© After blank lines"},
        {"© A\x1b[2Jtab\tbell\x07 end", "© A[2Jtabbell end"},
        {"", ""},
        {" \n ", ""},
        {longBody, longBody.substr(0, MapAttribution::maxBytes)},
        {twoByte, twoByte.substr(0, MapAttribution::maxBytes)},
        {"x" + twoByte, "x" + twoByte.substr(0, MapAttribution::maxBytes - 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body.substr(0, 40));
        EXPECT_EQ(MapAttribution::captionOf(row.body), row.caption);
    }
}

TEST(MapAttribution, ThePlateHoldsOneLineOrWrapsAtItsWidest) {
    const Vec2 one = MapAttribution::plateSize("© OpenStreetMap contributors", 32.0f, 800.0f);
    EXPECT_LT(one.x, 800.0f);
    // The text has 28 characters although © takes two bytes, which makes the bound 448 of the 800
    // available. Fifty x reach 800 by the same measure, so they have to wrap.
    EXPECT_GT(one.x, 28.0f * 0.5f * 32.0f); // at least half an em a character
    const Vec2 two = MapAttribution::plateSize(std::string(50, 'x'), 32.0f, 800.0f);
    EXPECT_EQ(two.x, 800.0f);
    EXPECT_GT(two.y, one.y);
    const Vec2 longest =
        MapAttribution::plateSize(std::string(MapAttribution::maxBytes, 'x'), 32.0f, 800.0f);
    EXPECT_EQ(longest.x, 800.0f);
    EXPECT_GT(longest.y, two.y);
}

// The credit is asked for once a map shows, with the map's key, and shown on its plate.
TEST(MapAttribution, TheServicesCreditShowsOnceAMapShows) {
    MainScreen screen;
    screen.start();
    screen.step(5);
    EXPECT_FALSE(asked(screen)) << "not before a map";
    screen.answerMap();
    screen.step();
    ASSERT_TRUE(asked(screen));
    EXPECT_FALSE(screen.shown("MapAttribution"));
    screen.http().answerText(attributionAddress, "© Test tiles; © Test land\n");
    screen.step();
    ASSERT_TRUE(screen.shown("MapAttribution"));
    EXPECT_EQ(screen.map().attributionText->text, "© Test tiles; © Test land");

    // Later maps do not ask again.
    screen.map().Refresh();
    screen.step();
    screen.answerMap();
    screen.step(2);
    EXPECT_FALSE(asked(screen));
    EXPECT_TRUE(screen.shown("MapAttribution"));
}

// A static-map service without the route: 404, nothing shown, one line, never asked again; any
// other failure is asked again after the next map.
TEST(MapAttribution, A404IsRememberedAndAnotherFailureAskedAgain) {
    struct Row {
        const char* name;
        long status;
        bool askedAgain;
    };
    for (const Row& row :
         {Row{"NotFound", 404, false}, Row{"ServerError", 500, true}, Row{"NoAnswer", 0, true}}) {
        SCOPED_TRACE(row.name);
        MainScreen screen;
        screen.startConnected();
        ASSERT_TRUE(asked(screen));
        screen.http().fail(attributionAddress, "HTTP " + std::to_string(row.status), row.status);
        screen.step();
        EXPECT_FALSE(screen.shown("MapAttribution"));
        // Summing both wordings demands exactly one line in total, whichever of them the status
        // leads to.
        EXPECT_EQ(linesStarting(screen, "The map service tells no attribution") +
                      linesStarting(screen, "Map attribution: "),
                  1);
        screen.map().Refresh();
        screen.step();
        screen.answerMap();
        screen.step(2);
        EXPECT_EQ(asked(screen), row.askedAgain);
        EXPECT_FALSE(screen.shown("MapAttribution"));
    }
}

} // namespace
} // namespace dovrel
