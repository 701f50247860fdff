#include "FlowSession.hpp"
#include "LocalMapService.hpp"
#include "MapPainter.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "core/ParametreScript.hpp"
#include "core/Screens.hpp"
#include "geometry/MapsCalcul.hpp"
#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "sitemap/GoogleMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>

namespace dovrel {
namespace {

constexpr int enoughFrames = 900;

// The application on its packaged screens against the local map service on loopback.
class MainScreenMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_ =
            std::make_unique<test::FlowSession>(test::FlowOptions{.start = maps_.processStart()});
        flow_->device().phone().location().setInitialisingTime(3600.0f); // no fix: zoom 5
    }
    void TearDown() override { flow_.reset(); }

    GoogleMap* map() {
        SceneObject* plane = flow_->find("MapPlane");
        return plane != nullptr ? plane->get<GoogleMap>() : nullptr;
    }

    test::LocalMapService maps_;
    std::unique_ptr<test::FlowSession> flow_;
};

// Mean absolute difference of the red channel where the pictures overlap when b is shifted by
// (dx, dy) pixels against a (b at (u, v) against a at (u + dx, v + dy)), away from the centre
// where the pin and the path differ.
double difference(const Picture& a, const Picture& b, int dx, int dy) {
    double sum = 0.0;
    long n = 0;
    const int margin = 16;
    for (int v = margin; v < b.height - margin; v += 3) {
        for (int u = margin; u < b.width - margin; u += 3) {
            const int ua = u + dx;
            const int va = v + dy;
            const bool nearCentre = std::abs(u - b.width / 2) < b.width / 8 &&
                                    std::abs(v - b.height / 2) < b.height / 8;
            if (nearCentre || ua < 0 || va < 0 || ua >= a.width || va >= a.height) {
                continue;
            }
            sum += std::abs(a.rgba[static_cast<std::size_t>((va * a.width + ua) * 4)] -
                            b.rgba[static_cast<std::size_t>((v * b.width + u) * 4)]);
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<double>(n) : std::numeric_limits<double>::infinity();
}

TEST_F(MainScreenMapTest, ADragMovesTheSiteAndTheNewMapLinesUpWithTheOld) {
    ASSERT_GT(
        flow_->framesUntil([this] { return map() != nullptr && map()->isConnected; }, enoughFrames),
        0);
    GoogleMap& m = *map();
    const PicturePtr before = m.mapTexture;
    ASSERT_TRUE(before);
    EXPECT_EQ(before->width, m.size * 2);
    const GoogleMapLocation from = *ParametreScript::centerLocation;

    // The pin from just above the site, dropped down and to the right.
    Gestures gestures(flow_->session(), flow_->device().phone().input());
    gestures.drag({540.0f, 1010.0f}, {700.0f, 700.0f}, 0.5f);
    ASSERT_GT(flow_->framesUntil([&] { return m.mapTexture != before; }, enoughFrames), 0);
    const GoogleMapLocation to = *ParametreScript::centerLocation;
    EXPECT_TRUE(ParametreScript::isUserCorrection);
    EXPECT_GT(to.longitude, from.longitude);
    EXPECT_LT(to.latitude, from.latitude);

    // Where the old picture's features must stand in the new one: the site's move in grid units,
    // at zoom 5, in image pixels (256-pixel tiles, scale 2).
    const double gridPerPixel = std::ldexp(1.0, 21 - ParametreScript::zoom);
    const double imagePerGrid = 268435456.0 / MapsCalcul::GOOGLEOFFSET * 2.0;
    const double shiftX = (MapsCalcul::LonToX(to.longitude) - MapsCalcul::LonToX(from.longitude)) /
                          gridPerPixel * imagePerGrid;
    const double shiftY = (MapsCalcul::LatToY(to.latitude) - MapsCalcul::LatToY(from.latitude)) /
                          gridPerPixel * imagePerGrid;
    ASSERT_GT(std::hypot(shiftX, shiftY), 40.0);
    // The best match among the shifts around the expected one.
    const int aroundX = static_cast<int>(std::lround(shiftX));
    const int aroundY = static_cast<int>(std::lround(shiftY));
    int bestX = 0;
    int bestY = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int dy = aroundY - 8; dy <= aroundY + 8; ++dy) {
        for (int dx = aroundX - 8; dx <= aroundX + 8; ++dx) {
            const double d = difference(*before, *m.mapTexture, dx, dy);
            if (d < best) {
                best = d;
                bestX = dx;
                bestY = dy;
            }
        }
    }
    EXPECT_NEAR(bestX, shiftX, 1.5);
    EXPECT_NEAR(bestY, shiftY, 1.5);
    EXPECT_LT(best, 0.5 * difference(*before, *m.mapTexture, 0, 0));
}

// The fault: until a first image came, the pin was hidden while the help pointed at it, and the
// screen said nowhere where the site is.
TEST_F(MainScreenMapTest, ThePinAndTheSitePositionShowUntilTheFirstMapComes) {
    ASSERT_GT(flow_->framesUntil([this] { return map() != nullptr; }, enoughFrames), 0);
    GoogleMap& m = *map();
    ASSERT_FALSE(m.mapTexture);
    EXPECT_TRUE(m.markerImage->object().activeInHierarchy());
    ASSERT_NE(m.m_SiteCoordinates, nullptr);
    EXPECT_TRUE(m.m_SiteCoordinates->activeInHierarchy());
    EXPECT_EQ(m.siteCoordinatesText->text, "48.858258 , 2.295202");

    // The frame the image is applied draws it without the pin and the position over it.
    ASSERT_GT(flow_->framesUntil([&] { return m.mapTexture != nullptr; }, enoughFrames), 0);
    EXPECT_FALSE(m.markerImage->object().activeSelf());
    EXPECT_FALSE(m.m_SiteCoordinates->activeSelf());
}

// WCAG's relative luminance of an sRGB colour, channels 0 to 1.
double relativeLuminance(double r, double g, double b) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double relativeLuminance(const std::uint8_t* rgba) {
    return relativeLuminance(rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0);
}

// The fault: the credit the map service paints in the image's corner lies off a phone's screen
// or under the bottom sheet. The caption tells it on the visible map, clear of every control,
// and its service is asked once however often the screen comes back.
TEST(MainScreenAttributionTest, TheCaptionShowsTheServicesCreditClearOfTheControls) {
    for (const Vec2 screen :
         {Vec2{360.0f, 640.0f}, Vec2{1080.0f, 2400.0f}, Vec2{1080.0f, 1920.0f}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        test::LocalMapService maps;
        test::FlowSession flow(
            test::FlowOptions{.start = maps.processStart(), .screenSize = screen});
        flow.device().phone().location().setInitialisingTime(3600.0f);
        Runtime& runtime = flow.runtime();
        const auto caption = [&flow]() -> SceneObject* {
            SceneObject* plate = flow.find("MapAttribution");
            return plate != nullptr && plate->activeInHierarchy() ? plate : nullptr;
        };
        ASSERT_GT(flow.framesUntil([&] { return caption() != nullptr; }, enoughFrames), 0);
        const GoogleMap* map = flow.find("MapPlane")->get<GoogleMap>();
        ASSERT_TRUE(map->mapTexture) << "the credit comes with a map";
        EXPECT_EQ(map->attributionText->text, mapd::MapPainter::landAttribution);

        const ScreenRect plate = runtime.screenRect(*caption());
        EXPECT_GE(plate.x, 0.0f);
        EXPECT_LE(plate.x + plate.width, screen.x);
        const ScreenRect sheet = runtime.screenRect(*flow.find("BottomSheet"));
        EXPECT_GE(plate.y, sheet.y + sheet.height) << "above the bottom sheet";
        for (SceneObject* o : runtime.scene().all()) {
            if (o->get<Button>() != nullptr && o->activeInHierarchy()) {
                const ScreenRect both = plate.intersect(runtime.screenRect(*o));
                EXPECT_TRUE(both.width <= 0.0f || both.height <= 0.0f) << o->name();
            }
        }

        // Drawn once the screen has faded in and the help is put away: the text lies on its
        // plate, the plate not much wider than the text, and the text's colour stands out from
        // the plate's as drawn over the map.
        ScenarioRunner runner(flow.session(), flow.device(), flow.folder().path(),
                              [](const std::filesystem::path&) { return std::string(); });
        std::ostringstream out;
        ASSERT_EQ(runner.run("wait 2\ntap-button ShowSatInfos\nwait 0.5\n", out), 0) << out.str();
        ASSERT_FALSE(map->m_CanvasHelp->activeSelf());
        HeadlessScreen drawn(static_cast<int>(screen.x), static_cast<int>(screen.y));
        ScreenRenderer(drawn.canvas()).render(runtime);
        const Picture picture = drawn.capture();
        const int top = static_cast<int>(screen.y - plate.y - plate.height);
        const int bottom = static_cast<int>(screen.y - plate.y);
        const int left = static_cast<int>(plate.x);
        const int right = static_cast<int>(plate.x + plate.width);
        const auto pixel = [&picture](int x, int y) {
            return &picture.rgba[static_cast<std::size_t>((y * picture.width + x) * 4)];
        };
        const auto dark = [&](int x, int y) { return relativeLuminance(pixel(x, y)) < 0.2; };
        int leftmostInk = right;
        int inkOutside = 0;
        for (int y = top + 1; y < bottom - 1; ++y) {
            for (int x = std::max(0, left - 60); x < right; ++x) {
                if (dark(x, y)) {
                    leftmostInk = std::min(leftmostInk, x);
                    inkOutside += x < left ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(inkOutside, 0) << "text beyond the plate's left edge";
        ASSERT_LT(leftmostInk, right) << "no text drawn";
        EXPECT_LT(leftmostInk - left, plate.width * 0.15f) << "a plate far wider than its text";
        const double plateLight = relativeLuminance(pixel(left + 2, (top + bottom) / 2));
        const Color ink = map->attributionText->color;
        const double inkLight = relativeLuminance(ink.r, ink.g, ink.b);
        EXPECT_GE((plateLight + 0.05) / (inkLight + 0.05), 4.5);

        // To the satellite list and back: the credit is known, not asked again.
        ASSERT_EQ(runner.run("tap-button SelectSatScene\nwait 3.5\nexpect-screen 2\nwait 2.5\n"
                             "tap-label Astra 1KR\nwait 3\nexpect-screen 1\n",
                             out),
                  0)
            << out.str();
        EXPECT_NE(caption(), nullptr);
        EXPECT_EQ(maps.logged("200 attribution"), 1);
        EXPECT_GE(maps.logged("200 staticmap"), 2);
    }
}

TEST_F(MainScreenMapTest, PackagedScenarioPlaysOnRealMaps) {
    std::ifstream file(test::packagedResources() / "scenarios" / "main.txt");
    ASSERT_TRUE(file) << "no main screen scenario";
    std::ostringstream script;
    script << file.rdbuf();
    flow_->device().phone().location().setInitialisingTime(1.5f);
    int screenshots = 0;
    ScenarioRunner runner(flow_->session(), flow_->device(), flow_->folder().path(),
                          [&screenshots](const std::filesystem::path&) {
                              ++screenshots;
                              return std::string();
                          });
    std::ostringstream out;
    EXPECT_EQ(runner.run(script.str(), out), 0) << out.str();
    EXPECT_GT(screenshots, 0);
    ASSERT_NE(map(), nullptr);
    EXPECT_TRUE(map()->isConnected);
    EXPECT_EQ(ParametreScript::zoom, 5);
    EXPECT_TRUE(ParametreScript::isUserCorrection); // the last drop
}

} // namespace
} // namespace dovrel
