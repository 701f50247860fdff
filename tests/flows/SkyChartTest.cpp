// The sky chart on the simulated phone, with the packaged layout: where the satellites stand on
// it, the favourites' marks, a tap's three angles, when it stands in for the camera picture and
// that it is whole from its first drawn frame.
#include "FlowSession.hpp"
#include "PackagedResources.hpp"
#include "RecordingCanvas.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "runtime/Shapes.hpp"
#include "skyview/SkyChartScript.hpp"
#include "skyview/WebcamTextureScript.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>
#include <string>

namespace dovrel {
namespace {

constexpr int enoughFrames = 600;
// The layout's chart on a 1080 x 1920 screen: its centre in canvas pixels, the horizon's radius.
constexpr CanvasPoint chartCentre{540.0f, 760.0f};
constexpr float horizonRadius = 430.0f;
constexpr CanvasColor chosenYellow{255, 235, 4, 255};

bool sameColour(CanvasColor a, CanvasColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class SkyChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(flow_.framesUntil(
                      [this] { return runtime().activeScreenIndex() == Screens::main.index; },
                      enoughFrames),
                  0);
        runtime().setRenderer(&renderer_);
    }

    Runtime& runtime() { return flow_.runtime(); }
    SimPhone& phone() { return flow_.device().phone(); }
    Preferences& preferences() { return flow_.preferences(); }

    void choose(const std::string& name, float longitude, const std::string& side) {
        preferences().setString(PreferenceKeys::satName, name);
        preferences().setFloat(PreferenceKeys::satLongitude, longitude);
        preferences().setString(PreferenceKeys::satEW, side);
    }
    void preferChart(bool preferred) {
        preferences().setInt(PreferenceKeys::skyChart, preferred ? 1 : 0);
    }
    // Loads the sky view; its first frame has run and the next, its first drawn one, too.
    void open() {
        runtime().loadScreen(Screens::skyView.index);
        runtime().step();
        runtime().step();
        ASSERT_EQ(runtime().activeScreenIndex(), Screens::skyView.index);
    }

    SkyChartScript& chart() { return *flow_.find("Canvas")->get<SkyChartScript>(); }
    WebcamTextureScript& feed() { return *chart().m_CameraLayer->get<WebcamTextureScript>(); }
    bool chartShown() { return chart().m_Chart->activeInHierarchy(); }

    // A finger down and up at a point of the chart, reference pixels from its centre.
    void tapChart(Vec2 at) {
        const ScreenRect face = runtime().screenRect(chart().m_Face->object());
        tapScreen(face.center() + at * runtime().uiScale());
    }
    void tapScreen(Vec2 point) {
        phone().input().press(1, point);
        runtime().step();
        phone().input().release(1);
        runtime().step();
    }
    void tapToggle() { tapScreen(runtime().screenRect(*chart().m_Toggle).center()); }

    const SkyChartScript::Dot* dotLabelled(const std::string& label) {
        for (const SkyChartScript::Dot& d : chart().dots) {
            if (d.label == label) {
                return &d;
            }
        }
        return nullptr;
    }
    // The chosen satellite's disc in the frame drawn last, if any.
    const test::RecordingCanvas::Circle* chosenDisc() const {
        for (const auto& c : canvas_.circles) {
            if (sameColour(c.color, chosenYellow)) {
                return &c;
            }
        }
        return nullptr;
    }
    std::vector<std::string> angleTexts() {
        std::vector<std::string> out;
        for (SceneObject* o : chart().m_AngleValues) {
            out.push_back(o->get<Label>()->text);
        }
        return out;
    }

    test::FlowSession flow_;
    test::RecordingCanvas canvas_{1080, 1920};
    ScreenRenderer renderer_{canvas_};
};

// --- Where the satellites stand --------------------------------------------------------------

TEST_F(SkyChartTest, ChosenSatelliteStandsWhereItsAnglesSay) {
    // Sites and satellites of the look-angle table, with their published azimuth and elevation.
    const struct {
        double latitude, longitude;
        const char* name;
        float satellite;
        const char* side;
        float azimuth, elevation;
        const char* label;
    } rows[] = {
        {48.858258, 2.295202, "Astra 1KR", 19.2f, "E", 158.02f, 31.61f, "Astra 1KR 19.2 E"},
        {48.858258, 2.295202, "Hispasat 30W-6", 30.0f, "W", 220.01f, 25.98f, "Hispasat 30W-6 30 W"},
        {-33.87, 151.21, "Southern 156", 156.0f, "E", 8.55f, 50.29f, "Southern 156 156 E"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ParametreScript::centerLocation = GoogleMapLocation{"", row.latitude, row.longitude};
        choose(row.name, row.satellite, row.side);
        preferChart(true);
        open();
        const test::RecordingCanvas::Circle* disc = chosenDisc();
        ASSERT_NE(disc, nullptr);
        // North up and east right: the point's azimuth clockwise from the top, its distance
        // from the centre the angle from the zenith.
        const float r = (90.0f - row.elevation) / 90.0f * horizonRadius;
        const float a = row.azimuth * std::numbers::pi_v<float> / 180.0f;
        EXPECT_NEAR(disc->centre.x, chartCentre.x + r * std::sin(a), 0.6f);
        EXPECT_NEAR(disc->centre.y, chartCentre.y - r * std::cos(a), 0.6f);
        EXPECT_EQ(chart().m_ChosenName->text, row.label);
    }
}

TEST_F(SkyChartTest, EveryVisibleSatelliteIsADotOnTheArcTheFavouritesRinged) {
    choose("Astra 1KR", 19.2f, "E");
    preferences().setString(PreferenceKeys::favorisSatellitesList,
                            "Eutelsat 7C;7;E|Türksat 5A;31;E|Astra 1KR;19.2;E|Far Away;120;E|");
    preferChart(true);
    open();
    const auto& dots = chart().dots;
    ASSERT_GT(dots.size(), 40u) << "the packaged catalogue seen from Paris";
    for (const auto& d : dots) {
        EXPECT_GT(d.elevation, 0.0f) << d.label;
    }
    EXPECT_EQ(dotLabelled("Far Away 120 E"), nullptr) << "a favourite below the horizon";
    const auto* chosen = dotLabelled("Astra 1KR 19.2 E");
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->chosen);

    const Shapes& face = *chart().m_Face;
    const auto ringedAt = [&](Vec2 at, Color colour) {
        for (const Shapes::Shape& s : face.shapes()) {
            if (s.kind == Shapes::Shape::Kind::Ring && s.color == colour &&
                distance(s.points.front(), at) < 0.01f) {
                return true;
            }
        }
        return false;
    };
    const Color gold{1.0f, 210.0f / 255.0f, 63.0f / 255.0f, 1.0f};
    int favourites = 0;
    for (const auto& d : dots) {
        const bool expected = d.label == "Eutelsat 7C 7 E" || d.label == "Türksat 5A 31 E" ||
                              d.label == "Astra 1KR 19.2 E";
        EXPECT_EQ(d.favourite, expected) << d.label;
        if (d.favourite && !d.chosen) {
            EXPECT_TRUE(ringedAt(d.at, gold)) << d.label;
        }
        favourites += d.favourite ? 1 : 0;
    }
    const auto rings =
        std::count_if(face.shapes().begin(), face.shapes().end(), [&](const auto& s) {
            return s.kind == Shapes::Shape::Kind::Ring && s.color == gold;
        });
    EXPECT_EQ(rings, 2) << "the chosen favourite is marked as chosen";
    EXPECT_EQ(favourites, 3);
    // The arc passes through the dots: each lies within a dot's radius of the drawn line.
    const Shapes::Shape* arc = nullptr;
    for (const Shapes::Shape& s : face.shapes()) {
        if (s.kind == Shapes::Shape::Kind::Line && s.points.size() > 100) {
            arc = &s;
        }
    }
    ASSERT_NE(arc, nullptr);
    for (const auto& d : dots) {
        float nearest = 1e9f;
        for (std::size_t i = 0; i + 1 < arc->points.size(); ++i) {
            const Vec2 p = arc->points[i];
            const Vec2 q = arc->points[i + 1];
            const Vec2 pq = q - p;
            const float t = std::clamp(((d.at.x - p.x) * pq.x + (d.at.y - p.y) * pq.y) /
                                           (pq.x * pq.x + pq.y * pq.y),
                                       0.0f, 1.0f);
            nearest = std::min(nearest, distance(p + pq * t, d.at));
        }
        EXPECT_LT(nearest, 2.0f) << d.label;
    }
}

// --- A tap ------------------------------------------------------------------------------------

TEST_F(SkyChartTest, TapOnADotShowsItsThreeAnglesElsewhereTheHint) {
    choose("Astra 1KR", 19.2f, "E");
    preferChart(true);
    open();
    EXPECT_TRUE(chart().m_Hint->object().activeInHierarchy());
    EXPECT_FALSE(chart().m_Angles->activeInHierarchy());
    EXPECT_EQ(chart().m_Hint->text, "Tap a satellite to see its angles");

    // Five satellites share 19.2 E: the chosen one is taken, a little off its dot too.
    const SkyChartScript::Dot& chosen = *dotLabelled("Astra 1KR 19.2 E");
    tapChart(chosen.at + Vec2{0.0f, 3.0f});
    EXPECT_FALSE(chart().m_Hint->object().activeInHierarchy());
    EXPECT_TRUE(chart().m_Angles->activeInHierarchy());
    EXPECT_EQ(chart().m_TappedName->text, "Astra 1KR 19.2 E");
    EXPECT_EQ(angleTexts(), (std::vector<std::string>{"158.02°", "31.61°", "-14.25°"}));

    const SkyChartScript::Dot& other = *dotLabelled("Eutelsat 5 West B 5 W");
    tapChart(other.at);
    EXPECT_EQ(chart().m_TappedName->text, "Eutelsat 5 West B 5 W");
    EXPECT_EQ(angleTexts(), (std::vector<std::string>{"189.65°", "33.49°", "6.33°"}));

    tapChart({0.0f, 100.0f}); // near the zenith, far from the arc
    EXPECT_TRUE(chart().m_Hint->object().activeInHierarchy());
    EXPECT_FALSE(chart().m_Angles->activeInHierarchy());
}

// --- When it shows ----------------------------------------------------------------------------

TEST_F(SkyChartTest, WithoutACameraTheChartShowsAtOnceWithItsNoteAndNoToggle) {
    phone().camera().setPresent(false);
    open();
    EXPECT_TRUE(chartShown());
    EXPECT_TRUE(chart().noPicture);
    EXPECT_FALSE(chart().m_Toggle->activeInHierarchy());
    EXPECT_TRUE(chart().m_NoCamera->activeInHierarchy());
    EXPECT_FALSE(preferences().hasKey(PreferenceKeys::skyChart)) << "not the user's choice";
}

TEST_F(SkyChartTest, AFeedThatGivesNoPictureGivesWayToTheChart) {
    open();
    ASSERT_NE(feed().webcamTexture, nullptr);
    EXPECT_FALSE(chartShown());
    // As a feed whose permission is refused: open, never playing.
    feed().webcamTexture->stop();
    runtime().runFor(SkyChartScript::noPictureSeconds - 0.5);
    EXPECT_FALSE(chartShown()) << "a feed may take a moment to start";
    runtime().runFor(1.0);
    EXPECT_TRUE(chartShown());
    EXPECT_TRUE(chart().m_NoCamera->activeInHierarchy());
    // Once it plays, the picture comes back.
    feed().webcamTexture->start();
    runtime().step();
    EXPECT_FALSE(chartShown());
    EXPECT_TRUE(chart().m_Toggle->activeInHierarchy());
}

TEST_F(SkyChartTest, ToggleSwitchesKeepsTheChoiceAndClosesTheCameraMeanwhile) {
    open();
    EXPECT_EQ(chart().m_ToggleText->text, "Sky chart");
    tapToggle();
    EXPECT_TRUE(chartShown());
    EXPECT_EQ(preferences().getInt(PreferenceKeys::skyChart, -1), 1);
    EXPECT_EQ(feed().webcamTexture, nullptr) << "the camera is closed behind the chart";
    EXPECT_EQ(chart().m_ToggleText->text, "Camera");

    // The next visit opens on the chart without opening the camera.
    open();
    EXPECT_TRUE(chartShown());
    EXPECT_EQ(feed().webcamTexture, nullptr);
    EXPECT_FALSE(chart().noPicture);
    EXPECT_FALSE(flow_.device().log().contains("No Camera Found!!!!!"));

    tapToggle();
    EXPECT_FALSE(chartShown());
    ASSERT_NE(feed().webcamTexture, nullptr);
    EXPECT_TRUE(feed().webcamTexture->isPlaying());
    EXPECT_EQ(preferences().getInt(PreferenceKeys::skyChart, -1), 0);
    EXPECT_EQ(chart().m_ToggleText->text, "Sky chart");
}

TEST_F(SkyChartTest, AskingForTheCameraWhereThereIsNoneKeepsTheChartWithItsNote) {
    preferChart(true);
    phone().camera().setPresent(false);
    open();
    EXPECT_TRUE(chart().m_Toggle->activeInHierarchy()) << "the camera was not tried yet";
    tapToggle();
    EXPECT_TRUE(chartShown());
    EXPECT_TRUE(chart().m_NoCamera->activeInHierarchy());
    EXPECT_FALSE(chart().m_Toggle->activeInHierarchy());
}

// --- Frame by frame ---------------------------------------------------------------------------

// Every frame that draws the chart draws it whole: its face, texts and the chosen satellite.
TEST_F(SkyChartTest, EveryFrameThatShowsTheChartShowsItWhole) {
    choose("Astra 1KR", 19.2f, "E");
    const auto whole = [&] {
        return chosenDisc() != nullptr && canvas_.drew("N") && canvas_.drew("75°") &&
               canvas_.drew("Chosen satellite") && canvas_.drew("Astra 1KR 19.2 E");
    };
    const auto chartDrawn = [&] { return canvas_.drew("Tap a satellite to see its angles"); };

    preferChart(true);
    open(); // the first frame of the screen
    EXPECT_TRUE(chartDrawn());
    EXPECT_TRUE(whole());

    preferChart(false);
    open();
    EXPECT_FALSE(chartDrawn());
    // Tapped during a frame, the chart is built before that frame is drawn.
    const ScreenRect toggle = runtime().screenRect(*chart().m_Toggle);
    phone().input().press(1, toggle.center());
    runtime().step();
    phone().input().release(1);
    runtime().step();
    ASSERT_TRUE(chartShown());
    EXPECT_TRUE(chartDrawn());
    EXPECT_TRUE(whole());
}

// What the phone's turns move behind the chart (markers, needle) is hidden by it: a still chart
// is not drawn again.
TEST_F(SkyChartTest, StillChartIsNotDrawnAgainWhileThePhoneTurns) {
    choose("Astra 1KR", 19.2f, "E");
    preferChart(true);
    open();
    runtime().runFor(3.0); // guidance has started behind the chart
    const std::size_t drawn = renderer_.framesDrawn();
    for (int i = 0; i < 60; ++i) {
        phone().setPose(100.0f + static_cast<float>(i), 20.0f, 0.0f);
        runtime().step();
    }
    EXPECT_EQ(renderer_.framesDrawn(), drawn);
}

TEST_F(SkyChartTest, TextsInFrench) {
    ParametreScript::language = "Fr";
    ParametreScript::lang.reset();
    choose("Astra 1KR", 19.2f, "E");
    preferChart(true);
    open();
    EXPECT_EQ(chart().m_Hint->text, "Touchez un satellite pour voir ses angles");
    EXPECT_TRUE(canvas_.drew("O")) << "west";
    EXPECT_TRUE(canvas_.drew("Satellite choisi"));
    EXPECT_EQ(chart().m_ToggleText->text, "Caméra");
    tapChart(dotLabelled("Astra 1KR 19.2 E")->at);
    EXPECT_EQ(chart().m_AngleCaptions[2]->get<Label>()->text, "Polarisation");
}

// The packaged sky chart scenario: the toggle, the chosen satellite's dot tapped at the point
// its angles give, the choice kept, and the chart by itself without a camera.
TEST_F(SkyChartTest, PackagedScenarioPasses) {
    std::ifstream file(test::packagedResources() / "scenarios" / "skychart.txt");
    std::ostringstream script;
    script << file.rdbuf();
    ASSERT_FALSE(script.str().empty());
    test::FlowSession fresh;
    ScenarioRunner runner(fresh.session(), fresh.device(), fresh.folder().path(),
                          [](const std::filesystem::path&) { return std::string(); });
    std::ostringstream out;
    EXPECT_EQ(runner.run(script.str(), out), 0) << out.str();
}

} // namespace
} // namespace dovrel
