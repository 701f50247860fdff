/*
 * Drives the map screen with simulated fingers, frames and map answers, and checks where the site
 * ends up, what is requested and how the plane moves. An accepted drop changes ParametreScript's
 * static centre at once, sends one map request and starts the plane gliding; the answered picture
 * is applied after the glide. mapRequests() holds the unanswered requests, so a count of zero
 * after startConnected() means that nothing new was asked. The tests without a connection leave
 * the first map unanswered, and the last group follows the direction path into the request's URL.
 */
#include "MainScreen.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/MapsCalcul.hpp"
#include "runtime/Image.hpp"
#include "runtime/PlaneCollider.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

using test::MainScreen;

// The site's default position at start, repeated here so that a test can tell whether it moved.
constexpr double siteLatitude = 48.858258;
constexpr double siteLongitude = 2.295202;

// The packaged main screen with a first map shown, the location service never ready.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An hour of initialising outlasts the frames these tests run. It is set before the start
        // so that no located position can replace the default site the cases compare with.
        screen_.location().setInitialisingTime(3600.0f);
        screen_.startConnected();
    }

    // Refers to the live static centre, so its values change with a drop. A test that needs the
    // earlier position has to copy it first.
    const GoogleMapLocation& site() const { return *ParametreScript::centerLocation; }
    float pinHeight() { return screen_.runtime().screenRect(screen_.object("Pin")).height; }
    // Where to lift the finger so that the dropped point lies at a world offset from the
    // centre: the point under the pin, 0.66 of its height above the finger.
    Vec2 liftFor(Vec2 offset) {
        Vec2 point = MainScreen::screenPointAt(offset);
        // Screen y grows upwards, so subtracting puts the finger below the wanted point and the
        // pin's tip on it.
        point.y -= 0.66f * pinHeight();
        return point;
    }
    // Runs frames until the plane has stopped gliding.
    void settle() { screen_.runFor(3.0); }

    MainScreen screen_;
};

TEST_F(MapViewTest, ThePlaneSpansWhatItsImageShows) {
    const GoogleMap& map = screen_.map();
    const auto* collider = screen_.object("MapPlane").get<PlaneCollider>();
    EXPECT_NEAR(collider->size.x, GoogleMap::planeUnitsFor(map.size), 1e-4f);
    EXPECT_NEAR(collider->size.y, GoogleMap::planeUnitsFor(map.size), 1e-4f);
    EXPECT_NEAR(GoogleMap::planeUnitsFor(512), 8.0109f, 1e-4f);
}

struct DropCase {
    const char* name;
    Vec2 start;    // world offset from the centre where the finger goes down
    float moved;   // pixels to the right
    float seconds; // from down to lifted, about
    bool drops;
};

class DropRuleTest : public MapViewTest, public ::testing::WithParamInterface<DropCase> {};

// The finger moves only sideways, but the pin's lift also shifts the dropped point, so a change in
// either coordinate counts as a move. A refused gesture must also leave no request behind, and the
// pin is hidden in both outcomes.
TEST_P(DropRuleTest, MovesTheSiteOnlyForADropFromThePin) {
    const DropCase& c = GetParam();
    const Vec2 from = MainScreen::screenPointAt(c.start);
    screen_.drag(from, from + Vec2{c.moved, 0.0f}, c.seconds);
    settle();
    const bool moved = site().latitude != siteLatitude || site().longitude != siteLongitude;
    EXPECT_EQ(moved, c.drops);
    EXPECT_EQ(screen_.mapRequests().size(), c.drops ? 1u : 0u);
    EXPECT_FALSE(screen_.shown("Pin"));
}

// The first three starts miss the pin and OnThePinsEdge just hits it, which puts its edge between
// 0.48 and 0.55 units sideways and between 0.98 and 1.05 units up. From the pin, a drop needs more
// than 10 pixels and also either time or distance: 100 pixels fail in 0.1 s but pass in 0.3 s,
// while 160 pass in 0.05 s.
INSTANTIATE_TEST_SUITE_P(
    Gestures, DropRuleTest,
    ::testing::Values(DropCase{"BelowTheSite", {0.0f, -0.1f}, 300.0f, 0.5f, false},
                      DropCase{"BesideThePin", {0.55f, 0.5f}, 300.0f, 0.5f, false},
                      DropCase{"AboveThePin", {0.0f, 1.05f}, 300.0f, 0.5f, false},
                      DropCase{"TenPixelsHeldLong", {0.0f, 0.3f}, 10.0f, 1.0f, false},
                      DropCase{"ElevenPixelsHeldLong", {0.0f, 0.3f}, 11.0f, 1.0f, true},
                      DropCase{"HundredPixelsQuickly", {0.0f, 0.3f}, 100.0f, 0.1f, false},
                      DropCase{"HundredPixelsHeld", {0.0f, 0.3f}, 100.0f, 0.3f, true},
                      DropCase{"FarQuickly", {0.0f, 0.3f}, 160.0f, 0.05f, true},
                      DropCase{"OnThePinsEdge", {-0.48f, 0.98f}, 160.0f, 0.05f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapViewTest, ADropOneUnitRightMovesTheSiteHundredPixelsEast) {
    // The extra 0.002 keeps float error from spoiling the truncation: 1.002 units give 100.2, cut
    // to 100, whereas a result a hair under 1 would give 99.
    screen_.drag(MainScreen::screenPointAt({0.0f, 0.3f}), liftFor({1.002f, 0.0f}), 0.5f);
    EXPECT_TRUE(ParametreScript::isUserCorrection);
    // The 100 steps at zoom 5 amount to 2.808686 degrees. On a Mercator world of 256 * 32 = 8192
    // pixels that is 63.9 pixels, which is also what one plane unit covers at 512 / 8.0109. The
    // steps are thus finer than image pixels, and the plane's size and the 100 steps per unit have
    // to change together, or the dropped point would miss the new map's centre.
    EXPECT_DOUBLE_EQ(site().longitude, 5.103888);
    EXPECT_DOUBLE_EQ(site().latitude, siteLatitude);
    ASSERT_EQ(screen_.mapRequests().size(), 1u);
    EXPECT_NE(screen_.mapRequests()[0].find("center=48.858258,5.103888&"), std::string::npos);
}

TEST_F(MapViewTest, ADropHalfAUnitUpMovesTheSiteFiftyPixelsNorth) {
    screen_.drag(MainScreen::screenPointAt({0.0f, 0.3f}), liftFor({0.0f, 0.502f}), 0.5f);
    // Pixel rows count downwards, so going north is negative: 0.502 units up become -50.
    EXPECT_DOUBLE_EQ(site().latitude, MapsCalcul::adjustLatByPixels(siteLatitude, -50, 5));
    EXPECT_DOUBLE_EQ(site().longitude, siteLongitude);
}

TEST_F(MapViewTest, TheDroppedPointGlidesToTheCentreThenThePlaneGoesHome) {
    const Vec3 home = screen_.object("MapPlane").position();
    screen_.drag(MainScreen::screenPointAt({0.0f, 0.3f}), liftFor({1.002f, 0.5f}), 0.5f);
    // The plane moves opposite to the drop, which brings the dropped point to the middle of the
    // view. Once the new picture, centred on that point, is applied, the plane has to return home
    // or the offset would count twice.
    EXPECT_NEAR(screen_.map().newMapPostion.x, home.x - 1.002f, 0.01f);
    EXPECT_NEAR(screen_.map().newMapPostion.y, home.y - 0.5f, 0.01f);
    settle();
    EXPECT_NEAR(screen_.object("MapPlane").position().x, home.x - 1.002f, 0.05f);
    screen_.answerMap();
    screen_.step(2);
    EXPECT_NEAR(screen_.object("MapPlane").position().x, home.x, 1e-5f);
    EXPECT_NEAR(screen_.object("MapPlane").position().y, home.y, 1e-5f);
}

TEST_F(MapViewTest, OffsetsTruncateTowardsZero) {
    // 1.9 steps become 1 and -1.9 become -1; rounding down would give -2. The second component
    // already follows pixel rows here, so -0.019 moves the site north, unlike the world offsets
    // given to liftFor().
    screen_.map().ReloadMapWith({0.019f, -0.019f});
    EXPECT_DOUBLE_EQ(site().longitude, MapsCalcul::adjustLonByPixels(siteLongitude, 1, 5));
    EXPECT_DOUBLE_EQ(site().latitude, MapsCalcul::adjustLatByPixels(siteLatitude, -1, 5));
}

TEST_F(MapViewTest, ASecondFingerAbandonsTheGesture) {
    TouchQueue& input = screen_.device().phone().input();
    const Vec2 from = MainScreen::screenPointAt({0.0f, 0.3f});
    input.press(0, from);
    screen_.step();
    input.move(0, from + Vec2{100.0f, 0.0f});
    screen_.step(30);
    // Seeing the pin first proves that the drag was under way, so its hiding below is the second
    // finger's doing. Lifting both fingers afterwards must not count as a drop.
    EXPECT_TRUE(screen_.shown("Pin"));
    input.press(1, {100.0f, 100.0f});
    screen_.step();
    EXPECT_FALSE(screen_.shown("Pin"));
    input.release(0);
    input.release(1);
    screen_.step(3);
    EXPECT_TRUE(screen_.mapRequests().empty());
    EXPECT_DOUBLE_EQ(site().longitude, siteLongitude);
}

TEST_F(MapViewTest, ATouchThatBeginsDuringTheGlideIsIgnoredToItsEnd) {
    screen_.drag(MainScreen::screenPointAt({0.0f, 0.3f}), liftFor({1.002f, 0.0f}), 0.5f);
    const GoogleMapLocation dropped = site();
    screen_.step();
    // Makes sure the plane is still gliding, without which the next drag would test nothing.
    // Squaring ignores the direction, as a drop to the right sends the plane left.
    ASSERT_GT(screen_.map().velocity.x * screen_.map().velocity.x, 0.01f);
    // Down on the pin while the plane glides, lifted far away after it has stopped.
    const Vec2 from = MainScreen::screenPointAt({0.0f, 0.3f});
    // Far and long enough to be a drop if it were judged when lifted. The touch is refused for
    // having begun in the glide, so the one request left is the first drop's.
    screen_.drag(from, from + Vec2{300.0f, -200.0f}, 2.5f);
    settle();
    EXPECT_EQ(site(), dropped);
    EXPECT_EQ(screen_.mapRequests().size(), 1u);
    EXPECT_FALSE(screen_.shown("Pin"));
}

TEST_F(MapViewTest, AMapResponseDuringTheGlideIsAppliedOnceItSettles) {
    const PicturePtr first = screen_.map().mapTexture;
    const int released = screen_.device().phone().system().releaseCount();
    screen_.drag(MainScreen::screenPointAt({0.0f, 0.3f}), liftFor({1.002f, 0.0f}), 0.5f);
    // The answer arrives in mid-glide. Swapping the picture now would make the map jump, so the
    // old one must stay until the plane settles.
    screen_.answerMap();
    screen_.step(2);
    EXPECT_GT(screen_.map().velocity.x * screen_.map().velocity.x, 0.01f);
    EXPECT_EQ(screen_.map().mapTexture, first);
    settle();
    EXPECT_NE(screen_.map().mapTexture, first);
    EXPECT_EQ(screen_.object("MapPlane").get<Image>()->picture, screen_.map().mapTexture);
    // The count was read before the drop, so the difference covers this swap alone: one release,
    // neither skipped nor repeated.
    EXPECT_EQ(screen_.device().phone().system().releaseCount(), released + 1);
}

struct ZoomCase {
    const char* name;
    int zoom;
    bool in;
    int after;
};

class ZoomTest : public MapViewTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTest, StaysWithinFiveToTwentyOne) {
    const ZoomCase& c = GetParam();
    ParametreScript::zoom = c.zoom;
    // Shown beforehand so that the last check means something: a zoom button hides the help even
    // at a limit, where the zoom stays and no map is requested.
    screen_.object("Help").setActive(true);
    c.in ? screen_.map().ZoomIn() : screen_.map().ZoomOut();
    EXPECT_EQ(ParametreScript::zoom, c.after);
    EXPECT_EQ(screen_.mapRequests().size(), c.after != c.zoom ? 1u : 0u);
    EXPECT_FALSE(screen_.shown("Help"));
}

INSTANTIATE_TEST_SUITE_P(Limits, ZoomTest,
                         ::testing::Values(ZoomCase{"InAtTwenty", 20, true, 21},
                                           ZoomCase{"InAtTwentyOne", 21, true, 21},
                                           ZoomCase{"OutAtSix", 6, false, 5},
                                           ZoomCase{"OutAtFive", 5, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapWithoutConnectionTest, ZoomShowsTheMissingInternetPanelEveryTime) {
    MainScreen screen;
    screen.start();
    for (int i = 0; i < 2; ++i) {
        // Closing the panel before each press makes the second pass prove that it opens again,
        // rather than that it stayed open.
        screen.map().CloseInternetMsg();
        screen.map().ZoomIn();
        EXPECT_TRUE(screen.shown("InternetMsg"));
    }
    EXPECT_EQ(ParametreScript::zoom, 5);
    EXPECT_EQ(screen.mapRequests().size(), 1u); // the first one, still unanswered
}

TEST(MapWithoutConnectionTest, TouchesDoNothingUntilAFirstMapArrives) {
    MainScreen screen;
    screen.location().setInitialisingTime(3600.0f);
    screen.start();
    const GoogleMapLocation before = *ParametreScript::centerLocation;
    const Vec2 from = MainScreen::screenPointAt({0.0f, 0.3f});
    // This gesture starts on the pin and is far and long enough for a drop on a shown map, so only
    // the lack of a first map can explain its having no effect.
    screen.drag(from, from + Vec2{300.0f, 0.0f}, 0.5f);
    EXPECT_TRUE(screen.shown("Pin")); // standing on the site, as before the drag
    EXPECT_EQ(ParametreScript::centerLocation->latitude, before.latitude);
    EXPECT_EQ(ParametreScript::centerLocation->longitude, before.longitude);
    EXPECT_EQ(screen.mapRequests().size(), 1u);
}

// The direction path: from the site to the chosen satellite's sub-satellite point, or both ends
// at the site without a satellite.
struct PathCase {
    const char* name;
    const char* side; // of a satellite at 19.2, or null for none chosen
    double endLongitude;
};

class PathFollowingTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathFollowingTest, OnlyTheSiteEndFollowsADropWithASatellite) {
    const PathCase& c = GetParam();
    MainScreen screen;
    if (c.side != nullptr) {
        // The satellite has to be stored before the screen starts, because the path is built from
        // these preferences.
        screen.preferences().setString(PreferenceKeys::satName, "N1");
        screen.preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
        screen.preferences().setString(PreferenceKeys::satEW, c.side);
    }
    screen.location().setInitialisingTime(3600.0f);
    screen.startConnected();
    // Calls the move directly, without a gesture. 1.0f is exact, so 100 steps come out without the
    // small margin the drags need.
    screen.map().ReloadMapWith({1.0f, 0.0f});
    const GoogleMap& map = screen.map();
    const GoogleMapLocation& site = *ParametreScript::centerLocation;
    ASSERT_EQ(map.paths.size(), 1u);
    ASSERT_EQ(map.paths[0].locations.size(), 2u);
    EXPECT_EQ(map.markers[0].locations[0], site);
    EXPECT_EQ(map.paths[0].locations[0], site);
    const GoogleMapLocation& end = map.paths[0].locations[1];
    EXPECT_DOUBLE_EQ(end.latitude, c.side != nullptr ? 0.0 : site.latitude);
    EXPECT_DOUBLE_EQ(end.longitude, c.side != nullptr ? c.endLongitude : site.longitude);
    const std::string request = screen.mapRequests().back();
    const std::string endText =
        c.side != nullptr
            ? std::string(c.endLongitude > 0 ? "0.000000,19.200001" : "0.000000,-19.200001")
            : "48.858258,5.103888";
    // %7C is an encoded vertical bar between the points. Matching from the site through to &key=
    // shows that the moved site is followed by this end and nothing else.
    EXPECT_NE(request.find("%7C48.858258,5.103888%7C" + endText + "&key="), std::string::npos)
        << request;
}

// The longitude is stored as a float, and 19.2f widened to double is about 19.2000008, printed as
// 19.200001; a plain 19.2 would fail the exact comparison. Only a capital W negates it.
INSTANTIATE_TEST_SUITE_P(Satellites, PathFollowingTest,
                         ::testing::Values(PathCase{"East", "E", static_cast<double>(19.2f)},
                                           PathCase{"West", "W", -static_cast<double>(19.2f)},
                                           PathCase{"LowerCaseWestIsEast", "w",
                                                    static_cast<double>(19.2f)},
                                           PathCase{"NoSatellite", nullptr, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel
