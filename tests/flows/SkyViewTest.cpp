// The sky view on the simulated phone, with the packaged layout: the camera rig and the compass
// correction, the sensor alerts, the satellite markers, the needle, the camera feed and the
// screen's navigation.
#include "FlowSession.hpp"
#include "PackagedResources.hpp"
#include "RecordingCanvas.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/LabelPlates.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "skyview/CInputManager.hpp"
#include "skyview/RASatDirectionScript.hpp"
#include "skyview/RASatScript.hpp"
#include "skyview/SatelliteLabel.hpp"
#include "skyview/WebcamTextureScript.hpp"
#include "text/Utf8.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// Opens the sky view on a simulated phone, changes its pose, sensors or camera between frames, and
// reads the result from the scene's objects. The fixture first brings the app to its main screen;
// a test then writes preferences or shared ParametreScript values, calls open and runs simulated
// time. The scripts under test sit on the screen's Canvas, and the helpers look them up at each
// call because a reload builds the scene again. NeedleTest adds a chosen satellite and an opened
// screen, and SkyViewPlateTest works without any phone. The time given to run matters, because the
// guidance and the alerts start at set moments after opening.
constexpr int enoughFrames = 600;

float angleGap(float a, float b) {
    // The shortest signed difference, so bearings compare across north: 359.5 against 0.5 gives
    // -1, not 359.
    return std::remainder(a - b, 360.0f);
}

class SkyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app starts up through other screens, and loading the sky view before the main one is
        // reached would mix with that start.
        ASSERT_GT(flow_.framesUntil(
                      [this] { return runtime().activeScreenIndex() == Screens::main.index; },
                      enoughFrames),
                  0);
        // Location is on and starts without delay, so it normally runs and no location alert
        // appears. Tests about a missing location turn it off before open().
        location().setEnabledByUser(true);
        location().setInitialisingTime(0.0f);
    }

    Runtime& runtime() { return flow_.runtime(); }
    SimPhone& phone() { return flow_.device().phone(); }
    SimLocation& location() { return phone().location(); }
    Preferences& preferences() { return flow_.preferences(); }

    void choose(const std::string& name, float longitude, const std::string& side) {
        preferences().setString(PreferenceKeys::satName, name);
        preferences().setFloat(PreferenceKeys::satLongitude, longitude);
        preferences().setString(PreferenceKeys::satEW, side);
    }
    void setFavourites(const std::string& text) {
        // Entries read name;longitude;side and each ends with a bar, as in "A;10;E|B;5;W|".
        preferences().setString(PreferenceKeys::favorisSatellitesList, text);
    }
    // Loads the sky view; its first frame has run.
    void open() {
        runtime().loadScreen(Screens::skyView.index);
        runtime().step();
        // A failed ASSERT in a helper leaves only the helper, so the test would go on from here
        // with its own checks.
        ASSERT_EQ(runtime().activeScreenIndex(), Screens::skyView.index);
    }
    void run(double seconds) { runtime().runFor(seconds); }

    CInputManager& input() { return *flow_.find("Canvas")->get<CInputManager>(); }
    RASatScript& sky() { return *flow_.find("Canvas")->get<RASatScript>(); }
    RASatDirectionScript& needle() { return *flow_.find("Canvas")->get<RASatDirectionScript>(); }
    SceneObject& alert() { return *input().m_CanvasAlert; }
    SceneFadeInOut2& fader() {
        return *runtime().scene().findWithTag("Fader")->get<SceneFadeInOut2>();
    }
    WebcamTextureScript& feed() { return *sky().m_BackGroundGO->get<WebcamTextureScript>(); }

    // The rig's view: yaw and elevation, up positive.
    std::pair<float, float> view() {
        // Looked up by name each time, since the rig is made when the screen runs and does not
        // exist without a gyroscope. The check below then reports a missing rig without reading
        // through null.
        const SceneObject* rig = runtime().scene().find("camParent");
        EXPECT_NE(rig, nullptr);
        const Vec3 e = rig != nullptr ? toEuler(rig->rotation()) : Vec3{};
        return {e.y, RASatDirectionScript::viewElevation(e.x)};
    }
    // The view camera's world rotation never rolls: its right axis stays level.
    float cameraRightTilt() {
        const Vec3 right = input().m_camAR->object().rotation() * Vec3{1.0f, 0.0f, 0.0f};
        // The height of a unit vector's tip: 0 when the horizon is level, about 0.17 for a roll of
        // 10°.
        return right.y;
    }

    std::vector<SceneObject*> markers() { return runtime().scene().findAllWithTag("RASatPrefab"); }
    static Label3D& labelOf(SceneObject& marker) { return *marker.getInChildren<Label3D>(); }
    SceneObject* markerLabelled(const std::string& text) {
        for (SceneObject* m : markers()) {
            if (labelOf(*m).text == text) {
                return m;
            }
        }
        return nullptr;
    }
    std::string text(const char* key) {
        // Read from the table of the current language, so a comparison follows the key whatever
        // its wording. It must be called after speak() when the language changes.
        return ParametreScript::getString(runtime().services(), key);
    }
    // As a process started in the language: its table is loaded at the next lookup.
    static void speak(const char* language) {
        ParametreScript::language = language;
        ParametreScript::lang.reset();
    }

    test::FlowSession flow_;
};

// --- The camera rig ----------------------------------------------------------------------------

struct PoseRow {
    // Degrees from true north. Pitch is the camera's elevation, so a negative one means that the
    // camera looks down and the screen is tilted back.
    float yaw;
    float pitch;
    float roll;
};

TEST_F(SkyViewTest, RigBuiltAroundTheViewCameraWithAFixedQuarterRoll) {
    open();
    SceneObject* rig = runtime().scene().find("camParent");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(input().camParent, rig);
    SceneObject& camera = input().m_camAR->object();
    EXPECT_EQ(camera.parent(), rig);
    // The camera keeps this quarter turn inside the rig, and the phone's movement goes to the rig.
    // view() can therefore read yaw and elevation from the rig alone.
    EXPECT_NEAR(angleBetween(camera.localRotation, fromEuler(0.0f, 0.0f, 90.0f)), 0.0f, 0.01f);
    EXPECT_EQ(rig->position(), Vec3{});
}

// The correction is taken only while the screen is tilted back (the camera looking down) and
// kept while the phone is raised: held towards azimuth A and tilted down first, then raised P
// up, the view looks at yaw A and elevation P, whatever the gyroscope's own north, with true
// north from the declination while location runs.
TEST_F(SkyViewTest, CameraLooksWhereThePhoneLooksOnceTheCorrectionHasSettled) {
    // Both offsets are non-zero on purpose: a view that left out the 40° or the 3° would miss the
    // expected yaw by that much.
    phone().gyroscope().setReferenceYaw(40.0f);
    phone().setDeclination(3.0f);
    open();
    // The rows include a yaw next to north, small rolls that must not tilt the horizon, and a last
    // pose that still looks down.
    const std::vector<PoseRow> poses{
        {158.0f, 31.0f, 0.0f}, {20.0f, 25.0f, 0.0f},  {300.0f, 60.0f, 2.0f}, {90.0f, 40.0f, -3.0f},
        {200.5f, 18.0f, 0.0f}, {359.5f, 45.0f, 0.0f}, {75.0f, -35.0f, 0.0f}};
    for (const PoseRow& p : poses) {
        // Each row takes its correction anew at its own yaw. Raising the phone directly would only
        // test the correction of the row before.
        phone().setPose(p.yaw, -30.0f, 0.0f);
        run(0.5);
        phone().setPose(p.yaw, p.pitch, p.roll);
        run(0.5);
        const auto [yaw, elevation] = view();
        EXPECT_NEAR(angleGap(yaw, p.yaw), 0.0f, 0.05f) << p.yaw << " " << p.pitch << " " << p.roll;
        EXPECT_NEAR(elevation, p.pitch, 0.05f) << p.yaw << " " << p.pitch << " " << p.roll;
        EXPECT_NEAR(cameraRightTilt(), 0.0f, 1e-3f) << "the horizon stays level";
    }
}

TEST_F(SkyViewTest, WithoutARunningLocationTheMagneticHeadingLeads) {
    location().setEnabledByUser(false);
    phone().setDeclination(3.0f);
    open();
    phone().setPose(158.0f, -30.0f, 0.0f);
    run(0.5);
    phone().setPose(158.0f, 31.0f, 0.0f);
    run(0.5);
    // The compass gives magnetic north, so a true 158° reads 158 - 3 = 155° when no running
    // location supplies the declination.
    EXPECT_NEAR(angleGap(view().first, 155.0f), 0.0f, 0.05f);
}

TEST_F(SkyViewTest, NoCorrectionUnlessTheScreenIsTiltedBackInPortrait) {
    phone().gyroscope().setReferenceYaw(40.0f);
    open();
    const std::vector<PoseRow> refused{
        {158.0f, 0.0f, 0.0f},    // upright: gravity along the screen
        {158.0f, 31.0f, 0.0f},   // camera up: the screen faces down
        {158.0f, -15.0f, 0.0f},  // tilted back less than about 17.5 degrees
        {158.0f, -31.0f, 10.0f}, // tilted back, rolled 10 degrees
    };
    for (const PoseRow& p : refused) {
        phone().setPose(p.yaw, p.pitch, p.roll);
        run(0.5);
        // The correction starts at 0 and must stay exactly there after each refused pose. As
        // nothing resets it, one pose wrongly accepted would also show in the rows after it.
        EXPECT_FLOAT_EQ(input()._correction, 0.0f) << p.pitch << " " << p.roll;
    }
    // The last refused pose has a yaw of 158, and with no correction the gyroscope's north, turned
    // by 40, gives 158 - 40 = 118.
    EXPECT_NEAR(angleGap(view().first, 118.0f), 0.0f, 0.05f) << "the gyroscope's own yaw";
    phone().setPose(158.0f, -31.0f, 0.0f);
    run(0.5);
    // Steep enough and without roll, the pose is accepted: 118 + 40 brings the view to 158.
    EXPECT_NEAR(input()._correction, 40.0f, 0.01f);
    EXPECT_NEAR(angleGap(view().first, 158.0f), 0.0f, 0.05f);
    // Raised and turned: the gyroscope turns the view with the last correction.
    phone().setPose(100.0f, 20.0f, 0.0f);
    run(0.5);
    // The gyroscope reads 100 - 40 = 60 here, and the 40 kept from the tilted pose makes 100
    // again.
    EXPECT_NEAR(angleGap(view().first, 100.0f), 0.0f, 0.05f);
}

// The window's keys move the pose between frames: the very next frame shows the turned rig and
// needle; the camera, as a real one, paints its picture of that pose meanwhile and the frame
// after shows it.
TEST_F(SkyViewTest, RigAndNeedleFollowThePhoneInTheSameFrameAndThePictureInTheNext) {
    choose("Astra 1KR", 19.2f, "E");
    open();
    // The needle turns only once guidance has begun, 2 s after opening, and its rotation is
    // compared below.
    run(2.5);
    const Image& background = *sky().m_BackGroundGO->get<Image>();
    for (const float yaw : {150.0f, 151.0f, 160.0f, 175.0f}) {
        // Taken before the phone moves, as both steps are judged against it: unchanged after the
        // first, one higher after the second.
        const std::uint64_t revision = background.picture->revision;
        const Quat needleBefore = needle().m_NeedleGO->rotation();
        phone().setPose(yaw, 20.0f, 0.0f);
        runtime().step();
        EXPECT_EQ(background.picture->revision, revision) << yaw;
        EXPECT_NEAR(angleGap(view().first, yaw), 0.0f, 0.05f) << yaw;
        EXPECT_GT(angleBetween(needle().m_NeedleGO->rotation(), needleBefore), 0.0f) << yaw;
        // Kept between the two steps, because the picture shown after the second was painted with
        // the bodies asked for at this moment.
        const SimSkyBodies asked = phone().camera().skyBodies();
        runtime().step();
        EXPECT_EQ(background.picture->revision, revision + 1) << yaw;
        // The copy supplies a buffer of the right size, which is then painted over with the
        // expected pose. Comparing all the pixels shows which pose the camera used, where a
        // revision shows only that it painted.
        Picture expected = *background.picture;
        paintSkyPicture(expected, PhonePose(yaw, 20.0f, 0.0f), asked);
        EXPECT_EQ(background.picture->rgba, expected.rgba) << yaw;
    }
}

// --- The alerts ---------------------------------------------------------------------------------

TEST_F(SkyViewTest, NoGyroscopeShowsItsAlertAtOnceAndNothingTurns) {
    phone().gyroscope().setPresent(false);
    choose("A", 10.0f, "E");
    open();
    EXPECT_TRUE(alert().activeSelf());
    EXPECT_EQ(input().m_AlertCanvasText->text, text("Sansgyroscopevous"));
    // Without a gyroscope no rig is built, which is why view() cannot be used in this test.
    EXPECT_EQ(runtime().scene().find("camParent"), nullptr);
    run(3.0);
    EXPECT_TRUE(markers().empty());
    EXPECT_FALSE(needle().m_NeedleGO->activeSelf());
    input().CloseAlerte();
    // Runs past both the 5 s of the compass alert and the 10 s of the location alert, so either
    // would have appeared.
    run(12.0);
    EXPECT_FALSE(alert().activeSelf()) << "no other alert without a gyroscope";
}

TEST_F(SkyViewTest, SilentCompassAlertAfterFiveSecondsClosesWhenItComesBack) {
    phone().compass().setMode(SimCompass::Mode::Silent);
    open();
    // With the 0.2 s below, this brackets the 5 s limit: 4.9 s is too early and 5.1 s is late
    // enough.
    run(4.9);
    EXPECT_FALSE(alert().activeSelf()) << "not within the first 5 s";
    run(0.2);
    ASSERT_TRUE(alert().activeSelf());
    EXPECT_EQ(input().m_AlertCanvasText->text, text("Lessatellitesne"));
    EXPECT_TRUE(input().isCompassAlert);
    phone().compass().setMode(SimCompass::Mode::On);
    runtime().step();
    EXPECT_FALSE(alert().activeSelf());
    phone().compass().setMode(SimCompass::Mode::Silent);
    // The visit is already past 5 s, so a compass silent again would raise the alert at once if it
    // could appear twice.
    run(2.0);
    EXPECT_FALSE(alert().activeSelf()) << "once per visit";
}

TEST_F(SkyViewTest, LocationAlertAfterTenSecondsClosesWhenLocationRuns) {
    location().setEnabledByUser(false);
    open();
    run(9.9);
    EXPECT_FALSE(alert().activeSelf());
    run(0.2);
    ASSERT_TRUE(alert().activeSelf());
    EXPECT_EQ(input().m_AlertCanvasText->text, text("ActivezvotreGPS"));
    // The two alerts share one panel and this flag tells them apart, so that the return of one
    // sensor does not close the other's message.
    EXPECT_FALSE(input().isCompassAlert);
    // A delay set before location is enabled makes the initialising stage last long enough to be
    // seen: the alert is still up at 0.5 s and gone at 1.5 s.
    location().setInitialisingTime(1.0f);
    location().setEnabledByUser(true);
    run(0.5);
    EXPECT_TRUE(alert().activeSelf()) << "still initialising";
    EXPECT_EQ(location().status(), LocationStatus::Initializing) << "started again by the view";
    run(1.0);
    EXPECT_FALSE(alert().activeSelf());
}

TEST_F(SkyViewTest, CloseAlerteClosesAnAlertThatStaysOncePerVisit) {
    location().setEnabledByUser(false);
    open();
    run(10.5);
    ASSERT_TRUE(alert().activeSelf());
    input().CloseAlerte();
    // Location is still off and the 10 s have long passed, so the cause remains. Only the rule of
    // one alert a visit keeps the panel closed.
    run(5.0);
    EXPECT_FALSE(alert().activeSelf());
}

TEST_F(SkyViewTest, NoAlertAfterComingBackFromTheList) {
    phone().compass().setMode(SimCompass::Mode::Silent);
    location().setEnabledByUser(false);
    // Set before the screen loads, with both sensors failing, so either alert would appear within
    // the 12 s if the flag did not hold it back.
    ParametreScript::isCommingBackFromList = true;
    open();
    run(12.0);
    EXPECT_FALSE(alert().activeSelf());
}

// --- The markers --------------------------------------------------------------------------------

TEST_F(SkyViewTest, ChosenSatelliteIsDrawnOnceInYellowAmongTheFavourites) {
    choose("A", 10.0f, "E");
    setFavourites("A;10;E|B;5;W|");
    open();
    // The chosen satellite is also a favourite, so three sources of markers give two: A once and B
    // once.
    ASSERT_EQ(markers().size(), 2u);
    SceneObject* a = markerLabelled("A 10 E");
    SceneObject* b = markerLabelled("B 5 W");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(labelOf(*a).color, RASatScript::selectedColor);
    EXPECT_NE(labelOf(*b).color, RASatScript::selectedColor);
    // B stands at its signed longitude, west.
    const GoogleMapLocation& site = *ParametreScript::centerLocation;
    // West longitudes are negative here, so the favourite's "5;W" becomes -5.
    const float az = SatCalcul::getAzimuth(site.latitude, site.longitude, -5.0);
    const float el = SatCalcul::getElevation(site.latitude, site.longitude, -5.0);
    const Vec3 at = b->position();
    // z points north and x east, so atan2(x, z) is the azimuth. For B it comes out negative, as B
    // lies just west of south: about -170.35, and adding 360 gives 189.65.
    EXPECT_NEAR(std::atan2(at.x, at.z) * 57.29578f + 360.0f, az, 0.01f);
    // Markers stand on a sphere of radius 100 around the viewer, so the height over 100 is the
    // sine of the elevation.
    EXPECT_NEAR(std::asin(at.y / 100.0f) * 57.29578f, el, 0.01f);
}

TEST_F(SkyViewTest, WithoutAChosenSatelliteEveryFavouriteIsDrawnNoneYellow) {
    // One entry has blanks around it, one has no separators and is dropped, and one has a
    // longitude that is not a number and is kept.
    setFavourites("A;10;E|B;5;W| C;7.5;E |broken|D;x;E|");
    open();
    std::vector<std::string> labels;
    for (SceneObject* m : markers()) {
        labels.push_back(labelOf(*m).text);
        EXPECT_NE(labelOf(*m).color, RASatScript::selectedColor) << labels.back();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"A 10 E", "B 5 W", "C 7.5 E", "D x E"}))
        << "trimmed entries keep their text; a longitude that is no number stands at 0";
}

TEST_F(SkyViewTest, ChosenKeyIsComparedBeforeTrimming) {
    choose("A", 10.0f, "E");
    // The blank makes this key differ from the chosen one, so the favourite is not merged with it
    // and both are drawn.
    setFavourites(" A;10;E|");
    open();
    EXPECT_EQ(markers().size(), 2u) << "a favourite with a blank is not the chosen entry";
}

TEST_F(SkyViewTest, SatelliteDueSouthAtThirtyDegreesSitsOnTheSphere) {
    // On the satellite's meridian the azimuth is 180; at this latitude the elevation is 30.
    ParametreScript::centerLocation->latitude = 52.47591;
    // The same longitude as the satellite's, which puts it due south. The site must be set before
    // open(), when the marker is placed.
    ParametreScript::centerLocation->longitude = 10.0;
    choose("South", 10.0f, "E");
    open();
    ASSERT_EQ(markers().size(), 1u);
    SceneObject& marker = *markers().front();
    const Vec3 at = marker.position();
    // South means x = 0. At 30° up on a radius of 100, the height is 100 × sin 30° = 50 and z is
    // -100 × cos 30° = -86.6.
    EXPECT_NEAR(at.x, 0.0f, 0.01f);
    EXPECT_NEAR(at.y, 50.0f, 0.01f);
    EXPECT_NEAR(at.z, -86.6f, 0.01f);
    // It faces the origin: upright, its forward axis pointing away from the viewer.
    const Vec3 forward = marker.rotation() * Vec3{0.0f, 0.0f, 1.0f};
    const Vec3 outward = normalized(at);
    EXPECT_NEAR(dot(forward, outward), 1.0f, 1e-4f);
    const Vec3 right = marker.rotation() * Vec3{1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);
}

// --- The needle ---------------------------------------------------------------------------------

class NeedleTest : public SkyViewTest {
protected:
    // The chosen satellite at 19.2 E from the default site: 158.02, 31.61.
    void SetUp() override {
        // The base fixture runs first because it brings the app to the main screen. The
        // preferences and a pose 58° away from the satellite follow, and opening comes last, so no
        // test begins aligned.
        SkyViewTest::SetUp();
        choose("Astra 1KR", 19.2f, "E");
        setFavourites("Astra 1KR;19.2;E|Hot Bird 13G;13;E|");
        phone().setPose(100.0f, 10.0f, 0.0f);
        open();
    }
    SceneObject* shown() {
        // Gives the first active one of the three, or null when none is shown. Tests compare the
        // pointer, so they state which sign is up.
        for (SceneObject* o : {needle().m_fullCircle, needle().m_EmptyCircle, needle().m_Needle}) {
            if (o->activeSelf()) {
                return o;
            }
        }
        return nullptr;
    }
    // Where the needle points on the screen (x right, y up).
    Vec3 pointing() { return needle().m_NeedleGO->rotation() * Vec3{0.0f, 1.0f, 0.0f}; }
    // A running total since the phone was made, so tests compare it with the count expected so
    // far.
    int vibrations() { return phone().vibration().count(); }
};

TEST_F(NeedleTest, GuidanceStartsTwoSecondsAfterOpeningOnTheChosenMarker) {
    // 1.9 s and then 0.2 s more bracket the 2 s start. Before it the chosen marker is not yet held
    // and the needle stays hidden.
    run(1.9);
    EXPECT_EQ(needle().satChoisie, nullptr);
    EXPECT_FALSE(needle().m_NeedleGO->activeSelf());
    run(0.2);
    ASSERT_NE(needle().satChoisie, nullptr);
    EXPECT_EQ(labelOf(*needle().satChoisie).text, "Astra 1KR 19.2 E");
    EXPECT_NEAR(needle().azimut, 158.02f, 0.005f);
    EXPECT_NEAR(needle().elevation, 31.61f, 0.005f);
    EXPECT_TRUE(needle().m_NeedleGO->activeSelf());
    EXPECT_TRUE(needle().m_TextBottom->object().activeSelf());
    EXPECT_EQ(shown(), needle().m_Needle);
    EXPECT_EQ(needle().m_TextBottom->text, text("Suivezlafleche"));
}

TEST_F(NeedleTest, FullRingHintAndOneVibrationOnEachEntryIntoAlignment) {
    run(2.5);
    phone().setPose(158.0f, 31.6f, 0.0f);
    run(0.5);
    EXPECT_EQ(shown(), needle().m_fullCircle);
    EXPECT_EQ(needle().m_TextBottom->text, text("Verifiezquil"));
    EXPECT_EQ(vibrations(), 1);
    // About 2° off in yaw and 1.4° in elevation, still inside the full ring, so no new entry is
    // counted.
    phone().setPose(160.0f, 33.0f, 0.0f); // still aligned
    run(1.0);
    EXPECT_EQ(vibrations(), 1) << "once per entry";
    // Leaving the full ring is what makes the next aim a fresh entry. Without this step the second
    // vibration would not be due.
    phone().setPose(168.0f, 31.6f, 0.0f); // 10 off: near
    run(0.5);
    EXPECT_EQ(shown(), needle().m_EmptyCircle);
    EXPECT_EQ(needle().m_TextBottom->text, text("Presque"));
    phone().setPose(158.0f, 31.6f, 0.0f);
    run(0.5);
    EXPECT_EQ(vibrations(), 2);
}

TEST_F(NeedleTest, NeedlePointsTheRightWayWhenTurnedAway) {
    run(2.5);
    phone().setPose(120.0f, 31.6f, 0.0f); // the satellite lies to the right
    run(0.5);
    EXPECT_EQ(shown(), needle().m_Needle);
    // The x part of a unit vector: above 0.99, the needle lies within about 8° of pointing
    // straight right.
    EXPECT_GT(pointing().x, 0.99f);
    phone().setPose(200.0f, 31.6f, 0.0f); // to the left
    run(0.5);
    EXPECT_LT(pointing().x, -0.99f);
    phone().setPose(158.0f, 70.0f, 0.0f); // below
    run(0.5);
    EXPECT_LT(pointing().y, -0.99f);
    // An upright phone gives no new correction, so the check relies on the one already in force to
    // keep the yaw at 158.
    phone().setPose(158.0f, 0.0f, 0.0f); // above (the correction stays from before)
    run(0.5);
    EXPECT_GT(pointing().y, 0.99f);
}

TEST_F(NeedleTest, HintsInFrench) {
    // SetUp has already opened the screen in the default language. The language is changed first,
    // then the screen is loaded again to take it up, and guidance needs its 2 s anew.
    speak("Fr");
    open();
    run(2.5);
    EXPECT_EQ(needle().m_TextBottom->text, "Suivez la flèche jusqu'au satellite");
    phone().setPose(158.0f, 31.6f, 0.0f);
    run(0.5);
    EXPECT_EQ(needle().m_TextBottom->text, text("Verifiezquil"));
    EXPECT_NE(needle().m_TextBottom->text.find("Vous y êtes"), std::string::npos);
}

// Metal nearby: the warning stands in place of the needle, the rings and the hint, and aiming
// at the satellite neither shows the full ring nor vibrates. A second after the metal has gone
// the guidance comes back; aimed, the full ring is entered afresh, with its vibration.
TEST_F(NeedleTest, DisturbedCompassShowsTheWarningInPlaceOfTheGuidance) {
    run(2.5);
    ScenarioRunner runner(flow_.session(), flow_.device(), flow_.folder().path(), nullptr);
    std::ostringstream out;
    // The first aim gives vibration 1. Turning to 120 and back to 158 while the compass is
    // disturbed would normally be a second entry, and the count must stay at 1.
    ASSERT_EQ(runner.run("pose 158 31.6 0\nwait 0.5\nexpect-vibration 1\n"
                         "expect-no-text Compass disturbed\n"
                         "compass disturbed\nwait 0.1\n"
                         "expect-text Compass disturbed: move away from metal, or calibrate\n"
                         "pose 120 31.6 0\nwait 1\npose 158 31.6 0\nwait 1\n"
                         "expect-vibration 1\n",
                         out),
              0)
        << out.str();
    EXPECT_FALSE(needle().m_NeedleGO->activeSelf());
    EXPECT_FALSE(needle().m_TextBottom->object().activeSelf());
    // Null here means that none of the needle and the two rings is active.
    EXPECT_EQ(shown(), nullptr);
    // 0.95 s after the compass recovers the warning still stands, and at 1.05 s it is gone, which
    // brackets the 1 s delay. The vibration that follows brings the total to 2.
    ASSERT_EQ(runner.run("compass on\nwait 0.95\nexpect-text Compass disturbed\n"
                         "expect-vibration 1\nwait 0.1\nexpect-no-text Compass disturbed\n"
                         "wait 2\nexpect-vibration 2\n",
                         out),
              0)
        << out.str();
    EXPECT_TRUE(needle().m_NeedleGO->activeSelf());
    EXPECT_EQ(shown(), needle().m_fullCircle);
    EXPECT_EQ(needle().m_TextBottom->text, text("Verifiezquil"));
}

TEST_F(NeedleTest, DisturbedCompassWarningInFrench) {
    speak("Fr");
    open();
    run(2.5);
    // Changed only after guidance has begun, so the warning has a needle and a hint to replace.
    phone().compass().setMode(SimCompass::Mode::Disturbed);
    run(0.1);
    EXPECT_EQ(needle().m_DisturbedText->text,
              "Boussole perturb\u00e9e\u00a0: \u00e9loignez-vous du m\u00e9tal, ou calibrez-la");
    EXPECT_TRUE(needle().m_DisturbedWarning->activeSelf());
    EXPECT_TRUE(flow_.find("CalibrateEight")->activeInHierarchy()) << "how to calibrate, shown";
}

TEST_F(SkyViewTest, NoNeedleWithoutAChosenSatellite) {
    setFavourites("A;10;E|");
    open();
    // Past the 2 s at which guidance would start, so the hidden needle is due to the missing
    // choice and not to the delay.
    run(3.0);
    EXPECT_EQ(needle().satChoisie, nullptr);
    EXPECT_FALSE(needle().m_NeedleGO->activeSelf());
    EXPECT_FALSE(needle().m_TextBottom->object().activeSelf());
}

// --- The camera feed ----------------------------------------------------------------------------

TEST_F(SkyViewTest, CameraPictureFillsTheBackgroundAndIsReleasedOnLeaving) {
    open();
    Image& background = *sky().m_BackGroundGO->get<Image>();
    ASSERT_NE(feed().webcamTexture, nullptr);
    EXPECT_TRUE(feed().webcamTexture->isPlaying());
    // The background must hold the feed's own picture, so that what the camera paints shows
    // without a copy.
    EXPECT_EQ(background.picture, feed().webcamTexture->frame());
    EXPECT_TRUE(background.enabled);
    EXPECT_TRUE(background.picture->live);
    EXPECT_EQ(background.picture->width, 720);
    const std::uint64_t revision = background.picture->revision;
    phone().setPose(30.0f, 20.0f, 0.0f);
    // Two steps, because the first turns the view and the picture of that pose arrives only in the
    // second.
    runtime().step();
    runtime().step();
    EXPECT_GT(background.picture->revision, revision) << "the picture follows the phone";

    // Compared as a difference, since other screens may have released resources before this one.
    const int released = phone().system().releaseCount();
    sky().Back();
    EXPECT_EQ(feed().webcamTexture, nullptr);
    EXPECT_EQ(phone().system().releaseCount(), released + 1);
    // Stopping a feed that Back has already closed must only leave the log line checked below.
    feed().StopCamera();
    EXPECT_TRUE(flow_.device().log().contains("Camera is stooped or not started at all manually"));
}

TEST_F(SkyViewTest, WithoutACameraOnlyALogLine) {
    phone().camera().setPresent(false);
    open();
    EXPECT_TRUE(flow_.device().log().contains("No Camera Found!!!!!"));
    EXPECT_EQ(feed().webcamTexture, nullptr);
    EXPECT_FALSE(sky().m_BackGroundGO->get<Image>()->enabled);
}

// --- Navigation ---------------------------------------------------------------------------------

TEST_F(SkyViewTest, EachWayOutStopsTheCameraSetsItsFlagsAndFades) {
    struct Row {
        const char* name;
        // A pointer to the method that leaves, so one loop can drive the three exits through the
        // same checks.
        void (RASatScript::*leave)();
        int target;
    };
    // Back and Next lead to the same screen here, because previousLevel is set to the tools. Only
    // toolToLoad, 1 after Next, tells them apart.
    const std::vector<Row> rows{
        {"Back", &RASatScript::Back, Screens::tools.index},
        {"Next", &RASatScript::Next, Screens::tools.index},
        {"ChooseSat", &RASatScript::ChooseSat, Screens::satelliteList.index}};
    for (const Row& row : rows) {
        ParametreScript::previousLevel = Screens::tools.index;
        // Starts as the opposite of what the exit should leave, so the later check fails if the
        // exit does not set it.
        ParametreScript::isCommingBackFromList = std::string(row.name) != "ChooseSat";
        ParametreScript::isChoosingOneSatScene = true;
        ParametreScript::toolToLoad = 0;
        open();
        run(2.5); // past the fade-in
        (sky().*row.leave)();
        EXPECT_EQ(feed().webcamTexture, nullptr) << row.name;
        // The exit is read from the fader's plan, before the fade has ended and while the sky view
        // is still loaded. Its scripts can therefore still be looked up.
        EXPECT_TRUE(fader().sceneEnding) << row.name;
        EXPECT_EQ(fader().levelToLoad, row.target) << row.name;
        const bool choosing = std::string(row.name) == "ChooseSat";
        EXPECT_EQ(ParametreScript::isCommingBackFromList, choosing) << row.name;
        EXPECT_EQ(ParametreScript::isChoosingOneSatScene, !choosing) << row.name;
        EXPECT_EQ(ParametreScript::toolToLoad, std::string(row.name) == "Next" ? 1 : 0) << row.name;
    }
}

TEST_F(SkyViewTest, BackKeyGoesBackToThePreviousScreen) {
    // Differs from the tools screen used above, which shows that the back key follows
    // previousLevel and no fixed target.
    ParametreScript::previousLevel = Screens::main.index;
    open();
    run(2.5);
    phone().input().pressBack();
    run(0.1);
    EXPECT_TRUE(fader().sceneEnding);
    EXPECT_EQ(fader().levelToLoad, Screens::main.index);
    EXPECT_EQ(feed().webcamTexture, nullptr);
}

TEST_F(SkyViewTest, NextAndProgressionOnlyDuringTheInstallation) {
    // The flag is set before each opening, and false comes first, so the second round also shows
    // that a reload brings the button back.
    for (const bool installation : {false, true}) {
        ParametreScript::isInstallation = installation;
        open();
        EXPECT_EQ(sky().m_NextBtn->activeSelf(), installation);
        EXPECT_EQ(sky().m_TitleBarProgression->activeSelf(), installation);
    }
}

TEST_F(SkyViewTest, TurnPhoneHintBlinksByWholeSecondsInLandscape) {
    phone().setPose(0.0f, 0.0f, 90.0f);
    open();
    // The half seconds keep each check away from a change. The hint shows while the whole seconds
    // are even: 0.5 and 2.5 show it, 1.5 and 3.5 hide it.
    const std::vector<std::pair<double, bool>> times{
        {0.5, true}, {1.5, false}, {2.5, true}, {3.5, false}, {4.5, true}};
    // open() has already run a frame, so the waits count from the screen's clock and not from 0.
    double at = runtime().clock().timeSinceScreenLoaded();
    for (const auto& [when, shown] : times) {
        run(when - at);
        at = when;
        EXPECT_EQ(sky().m_TurnPhone->activeSelf(), shown) << "at " << when << " s";
    }
    phone().setPose(0.0f, 0.0f, 0.0f);
    runtime().step();
    EXPECT_FALSE(sky().m_TurnPhone->activeSelf()) << "portrait hides it";
}

TEST_F(SkyViewTest, QuitForgetsTheChosenSatelliteAndStopsLocation) {
    choose("A", 10.0f, "E");
    open();
    run(0.5);
    // Confirms that location was running, without which the stopped state after quitting would
    // prove nothing.
    ASSERT_EQ(location().status(), LocationStatus::Running);
    flow_.session().quit();
    runtime().step();
    EXPECT_FALSE(preferences().hasKey(PreferenceKeys::satName));
    EXPECT_FALSE(preferences().hasKey(PreferenceKeys::satLongitude));
    EXPECT_FALSE(preferences().hasKey(PreferenceKeys::satEW));
    EXPECT_EQ(location().status(), LocationStatus::Stopped);
}

TEST_F(SkyViewTest, TextsInEnglishAndFrench) {
    open();
    EXPECT_EQ(needle().m_Title->text, text("Emplacement"));
    EXPECT_EQ(needle().m_MsgBoussoleDesactived->text, text("Lessatellitesne"));
    // The English checks above must come first, since speak() drops the loaded table and text()
    // would answer in French from here on.
    speak("Fr");
    open();
    EXPECT_EQ(needle().m_Title->text, "Emplacement");
    EXPECT_NE(needle().m_MsgBoussoleDesactived->text.find("boussole"), std::string::npos);
}

// The packaged sky view scenario: aimed at the satellite, the full ring, its hint and one
// vibration; turned away, the needle and its hint.
TEST_F(SkyViewTest, PackagedScenarioPasses) {
    std::ifstream file(test::packagedResources() / "scenarios" / "skyview.txt");
    std::ostringstream script;
    script << file.rdbuf();
    // A file that cannot be opened reads as empty text, and the test stops here instead of running
    // a scenario without steps.
    ASSERT_FALSE(script.str().empty());
    // The scenario starts from its own newly started session, so nothing the fixture has set up
    // can help it pass.
    test::FlowSession fresh;
    ScenarioRunner runner(fresh.session(), fresh.device(), fresh.folder().path(), nullptr);
    std::ostringstream out;
    EXPECT_EQ(runner.run(script.str(), out), 0) << out.str();
}

// WCAG's relative luminance of an sRGB colour, and the contrast of two.
double luminance(double r, double g, double b) {
    // Undoes the sRGB curve for a channel between 0 and 1. The weights below apply to linear
    // light, not to the stored values.
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double contrast(double a, double b) {
    // Takes the lighter colour first whatever the order of the arguments. White on black gives
    // 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The satellites' names stand on plates that read at 4.5:1 even over a white sky, inside the
// area between the bars, and never overlap: of names that would, the chosen satellite's shows,
// then the favourite's nearest the middle. Measured on the drawn plates, aimed at several parts
// of the arc where favourites crowd.
TEST_F(SkyViewTest, NamesStandOnPlatesInsideTheirAreaAndNeverOverlap) {
    choose("Astra 1KR", 19.2f, "E");
    // Three names share 19.2 E and others stand a degree or a few apart, so their plates would
    // collide if all were drawn.
    setFavourites("Astra 1KR;19.2;E|Astra 1M;19.2;E|Astra 1N;19.2;E|Hotbird 13F;13;E|"
                  "Hotbird 13G;13;E|Eutelsat 16A;16;E|Eutelsat 10B;10;E|Eutelsat 9B;9;E|"
                  "KA-SAT;9;E|Eutelsat 7C;7;E|Türksat 4A;42;E|Eutelsat 5 West B;5;W|");
    open();
    const Label3D& name = *flow_.find("SatName")->get<Label3D>();
    // Both colours a name can have are checked, as yellow is darker than white and so has the
    // lower contrast.
    for (const Color text : {Color::white(), RASatScript::selectedColor}) {
        const auto over = [&](float c, float sky) {
            // Blends the plate over the sky behind it. A channel of 7 with an alpha of 217, both
            // out of 255, over white gives 0.851 × 0.027 + 0.149 = 0.172.
            return name.plate.a * c + (1 - name.plate.a) * sky;
        };
        const double plate =
            luminance(over(name.plate.r, 1), over(name.plate.g, 1), over(name.plate.b, 1));
        EXPECT_GE(contrast(plate, luminance(text.r, text.g, text.b)), 4.5);
    }

    test::RecordingCanvas canvas(1080, 1920);
    ScreenRenderer renderer(canvas);
    runtime().setRenderer(&renderer);
    const ScreenRect areaRect = runtime().screenRect(*flow_.find("LabelArea"));
    // Screen rectangles count y from the bottom and the canvas from the top: one at y = 300 that
    // is 1000 high starts at 1920 - 300 - 1000 = 620 on the canvas.
    const CanvasRect area{areaRect.x, 1920.0f - areaRect.y - areaRect.height, areaRect.width,
                          areaRect.height};
    // Plates are picked out of the recorded fills by this exact colour, so it must change along
    // with the plates' own.
    const CanvasColor plateColor{7, 21, 40, 217};
    int aims = 0;
    for (const float yaw : {158.0f, 170.0f, 140.0f, 185.0f, 200.0f}) {
        SCOPED_TRACE(yaw);
        phone().setPose(yaw, -30.0f, 0.0f);
        run(0.5);
        phone().setPose(yaw, 30.0f, 0.0f);
        run(0.5);
        runtime().step();
        std::vector<CanvasRect> plates;
        for (const auto& f : canvas.fills) {
            if (f.color.r == plateColor.r && f.color.g == plateColor.g &&
                f.color.b == plateColor.b && f.color.a == plateColor.a) {
                plates.push_back(f.rect);
            }
        }
        // Counts the views with two plates or more, as a view with fewer has no pair that could
        // overlap.
        aims += plates.size() >= 2 ? 1 : 0;
        for (std::size_t i = 0; i < plates.size(); ++i) {
            const CanvasRect& r = plates[i];
            // The 0.01 pixel of slack absorbs rounding when a plate is pushed right against the
            // area's edge.
            EXPECT_GE(r.x, area.x - 0.01f);
            EXPECT_GE(r.y, area.y - 0.01f);
            EXPECT_LE(r.x + r.width, area.x + area.width + 0.01f);
            EXPECT_LE(r.y + r.height, area.y + area.height + 0.01f);
            for (std::size_t j = i + 1; j < plates.size(); ++j) {
                EXPECT_FALSE(LabelPlates::overlap(r, plates[j], 0.0f)) << i << " and " << j;
            }
        }
        // Only at this yaw does the chosen satellite stand near the middle of the view, so only
        // here are its name and its hidden neighbour certain.
        if (yaw == 158.0f) {
            EXPECT_TRUE(canvas.drew("Astra 1KR 19.2 E")) << "the chosen satellite's name first";
            EXPECT_FALSE(canvas.drew("Astra 1M 19.2 E")) << "at the same place: hidden";
        }
    }
    // Without this the test could pass on empty views. At least three of the five must have put
    // two names on plates.
    EXPECT_GE(aims, 3) << "crowded views were looked at";
}

// A plate holds its text as the desktop's font sets it: every name of the packaged catalogue,
// as the sky view writes it, drawn on the headless screen, stays within its plate's width.
TEST(SkyViewPlateTest, EveryCatalogueNameFitsItsPlate) {
    // Binary mode keeps the bytes as they are, so the accented names reach the catalogue as UTF-8.
    std::ifstream in(test::packagedResources() / "satellites.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto satellites = SatelliteCatalogue::LoadAllVisiblesSatellittes(
        text.str(), GoogleMapLocation{"", 48.858258, 2.295202});
    ASSERT_GT(satellites.size(), 50u);
    constexpr int width = 1400;
    constexpr float size = 34.0f;
    HeadlessScreen screen(width, 80);
    float widest = 0.0f;
    for (const Satellite& s : satellites) {
        // Built by the same join and number format as the markers' names, so the length measured
        // is that of the text shown.
        const std::string label =
            SatelliteLabel::join({s.name, formatGeneral(s.longitude), s.orientation});
        screen.canvas().begin(CanvasColor{0, 0, 0, 255});
        TextStyle style;
        style.size = size;
        // A wrapped name would take two lines and look narrower than it is, hiding one that is too
        // long.
        style.wrap = false;
        style.alignX = 0.5f;
        style.alignY = 0.5f;
        screen.canvas().drawText(label, style, {width / 2.0f, 40.0f, 0.0f, 0.0f},
                                 CanvasColor{255, 255, 255, 255}, 0.0f);
        screen.canvas().finish();
        const Picture p = screen.capture();
        // Starting values that any inked pixel replaces. If nothing is drawn the width comes out
        // negative and would pass the check, which is why the test ends by looking at the widest
        // name.
        int left = width;
        int right = -1;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Four bytes make a pixel and the first is enough, the text being white on black.
                // Values up to 40 are taken for faint edges and not for ink.
                if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4] > 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const float inked = static_cast<float>(right - left + 1);
        // The plate's width comes from the number of characters, not bytes: "Türksat" counts as 7
        // though it takes 8 bytes.
        const CanvasRect plate =
            LabelPlates::plate({{width / 2.0f, 40.0f}, size, utf8Length(label), 0.0f, {}});
        // The padding is taken off first, so the text must fit the inner width and keep its
        // margin.
        EXPECT_LE(inked, plate.width - size * LabelPlates::padding) << label;
        widest = std::max(widest, inked / plate.width);
    }
    EXPECT_GT(widest, 0.5f) << "the text was drawn";
}

} // namespace
} // namespace dovrel
