// The compass set by the sun and the moon on the simulated phone, whose compass reads a bias
// and a jitter: the sighting on the sky view and its refusal, the sun found in the camera
// picture, the correction's end, and the compass guide and the sky view guided by it. The last
// test measures how far the compass guide's tone stands from the satellite's azimuth before and
// after a sighting (docs/ACCURACY.md).
#include "ToolsFlow.hpp"
#include "core/ParametreScript.hpp"
#include "core/Screens.hpp"
#include "core/SkyCorrectionState.hpp"
#include "core/ToolToLoad.hpp"
#include "geometry/SatCalcul.hpp"
#include "geometry/SkyCalcul.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SceneObject.hpp"
#include "runtime/SoundPlayer.hpp"
#include "skyview/SkySightingScript.hpp"
#include "text/UtcTimestamp.hpp"
#include "tools/CompassScript.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace dovrel {
namespace {

// Poses a simulated phone on the sun, the moon or the satellite, taps through the screens and
// compares the correction that results with the compass error set in SetUp. A sighting passes
// through openSkyView, which lets the view take up the compass, then poseOn, which points at the
// body's computed place, then a tap on SkySighting. The result lands in
// SkyCorrectionState::current, global state that the sky view and the compass guide both read.
// Tests that go through several cases therefore reset it before each one, and aimAt and toneCentre
// then show what the correction does to the guidance.
constexpr double paris[] = {48.858258, 2.295202};
// Degrees the compass reads too high: pointed at a true 146.02° it reports 158.02°. A sighting
// measures the same sign, reading minus truth, so the expected error is +12.
constexpr float bias = 12.0f;
constexpr float satellite = 19.2f; // E: azimuth 158.02°, elevation 31.61° from Paris

float azimuthOfSatellite() {
    return SatCalcul::getAzimuth(paris[0], paris[1], static_cast<double>(satellite));
}

class SkySightingTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_.choose("Astra 1KR", satellite, "E");
        // This shifts the compass only. Poses given to setPose stay true, which is why tests can
        // pass real azimuths and still see the error.
        phone().compass().setBias(bias);
        // A gyroscope's own north lies anywhere: only the compass sets the view's.
        phone().gyroscope().setReferenceYaw(40.0f);
        // The sun stands well above the Paris horizon at this hour, so a test can aim at it. Tests
        // about the moon set another time before opening the screen.
        at("2027-03-20T11:00:00Z");
    }

    SimPhone& phone() { return flow_.phone(); }
    Runtime& runtime() { return flow_.runtime(); }
    void at(const char* utc) { phone().utcClock().set(readUtcTimestamp(utc).value()); }
    // The place is computed for the phone's clock at the moment of the call, so it must be asked
    // again after at() or after the clock has been moved.
    SkyPosition body(SkyCalcul::Body b) {
        return SkyCalcul::position(b, paris[0], paris[1], phone().utcClock().utcSeconds());
    }
    // The sky view after the compass's correction has settled: the phone held screen up first,
    // as its rig takes the compass only then.
    void openSkyView() {
        flow_.open(Screens::skyView.index);
        // Without this step looking down, the view would still follow the gyroscope's own north,
        // 40° away, and a sighting would measure the wrong thing.
        phone().setPose(100.0f, -30.0f, 0.0f);
        flow_.run(1.5);
    }
    void poseOn(SkyCalcul::Body b, float elevationOffset = 0.0f) {
        const SkyPosition p = body(b);
        // The azimuth is always the true one, and only the elevation takes the offset. A refused
        // sighting is thus refused for its elevation alone.
        phone().setPose(static_cast<float>(p.azimuth),
                        static_cast<float>(p.elevation) + elevationOffset, 0.0f);
        flow_.run(1.5);
    }
    SkySightingScript& sighting() { return *flow_.shown("SkySighting").get<SkySightingScript>(); }
    // Holds the phone towards the satellite with a true yaw; the vibrations so far.
    int aimAt(float yaw) {
        // The pitch matches the satellite's elevation of 31.61°, so the yaw alone decides whether
        // the view is aligned. The count returned is cumulative: a test looks for a rise, not for
        // a value of 1 each time.
        phone().setPose(yaw, 31.6f, 0.0f);
        flow_.run(1.0);
        return phone().vibration().count();
    }

    test::ToolsFlow flow_;
};

TEST_F(SkySightingTest, TheSkyViewIsAlignedAtTheBiasedPoseBeforeASightingAndAtTheTrueOneAfter) {
    openSkyView();
    // At a true 146.02° the biased compass reads 158.02°, the satellite's azimuth, so the view
    // believes it is aligned and the phone vibrates once.
    EXPECT_EQ(aimAt(azimuthOfSatellite() - bias), 1) << "the compass's 12° lead the view";
    poseOn(SkyCalcul::Body::Sun);
    ASSERT_TRUE(flow_.tap("SkySighting"));
    flow_.run(0.5);
    ASSERT_TRUE(SkyCorrectionState::current);
    EXPECT_EQ(SkyCorrectionState::current->body, SkyCalcul::Body::Sun);
    EXPECT_NEAR(SkyCorrectionState::current->error, bias, 0.05f);
    // Only the first digit is compared, since an error within 0.05° of 12 may be written as +12.0
    // or as +11.9 followed by more digits.
    EXPECT_TRUE(flow_.text("SkyCorrectionText").starts_with("Compass set by the sun: +1"))
        << flow_.text("SkyCorrectionText");
    // The corrected view now reads 158.02 - 12 = 146.02° here, 12° short of the satellite, so the
    // count stays at 1.
    EXPECT_EQ(aimAt(azimuthOfSatellite() - bias), 1) << "no longer aligned there";
    EXPECT_EQ(aimAt(azimuthOfSatellite()), 2) << "aligned at the satellite's true azimuth";
}

TEST_F(SkySightingTest, ASightingMoreThan3DegreesOffTheBodysElevationIsRefused) {
    struct Case {
        float offset;
        bool taken;
    };
    // The cases stand on both sides of the 3° limit, above and below the body: 3.5° either way is
    // refused and 2.5° is taken.
    for (const Case c : {Case{3.5f, false}, Case{-3.5f, false}, Case{2.5f, true}}) {
        SCOPED_TRACE(c.offset);
        // A correction left by an earlier case would make has_value() true whatever this sighting
        // did.
        SkyCorrectionState::current.reset();
        openSkyView();
        poseOn(SkyCalcul::Body::Sun, c.offset);
        ASSERT_TRUE(flow_.tap("SkySighting"));
        flow_.run(0.2);
        EXPECT_EQ(SkyCorrectionState::current.has_value(), c.taken);
        EXPECT_EQ(flow_.isShown("SightingMessage"), !c.taken);
        if (!c.taken) {
            EXPECT_EQ(flow_.text("SightingMessageText"), "That is not the sun");
            // 0.2 s of the message's time has already run, so waiting its full length again is
            // sure to pass its end.
            flow_.run(SkySightingScript::messageSeconds);
            EXPECT_FALSE(flow_.isShown("SightingMessage")) << "the refusal goes by itself";
        }
    }
}

TEST_F(SkySightingTest, TheMoonAtNight) {
    at("2027-03-20T23:00:00Z");
    openSkyView();
    // The case rests on the sun being down. If it were up, two markers would be expected and the
    // sighting could pick the other body.
    ASSERT_LT(body(SkyCalcul::Body::Sun).elevation, 0.0);
    const auto markers = runtime().scene().findAllWithTag("SkyBody");
    ASSERT_EQ(markers.size(), 1u) << "the sun's marker is hidden below the horizon";
    EXPECT_EQ(markers[0]->findChild("BodyName")->get<Label3D>()->text, "Moon");
    poseOn(SkyCalcul::Body::Moon);
    ASSERT_TRUE(flow_.tap("SkySighting"));
    flow_.run(0.2);
    ASSERT_TRUE(SkyCorrectionState::current);
    EXPECT_EQ(SkyCorrectionState::current->body, SkyCalcul::Body::Moon);
    EXPECT_NEAR(SkyCorrectionState::current->error, bias, 0.05f);
    EXPECT_TRUE(flow_.text("SkyCorrectionText").starts_with("Compass set by the moon: +1"));
}

TEST_F(SkySightingTest, TheSunFoundInThePictureIsOfferedInOneTap) {
    openSkyView();
    // The sun 8° right of the crosshair: within the 25° the finder looks.
    const SkyPosition sun = body(SkyCalcul::Body::Sun);
    // Pointing 8° left of the sun puts it 8° right of the crosshair, so the finder has to measure
    // an offset instead of relying on exact aim.
    phone().setPose(static_cast<float>(sun.azimuth) - 8.0f, static_cast<float>(sun.elevation),
                    0.0f);
    flow_.run(2.5);
    ASSERT_TRUE(sighting().found);
    // What is found is the compass's error, not the sun's offset in the picture: 12°, although the
    // sun stands 8° from the crosshair.
    EXPECT_NEAR(*sighting().found, bias, 0.3f) << "a pixel of the small copy is 0.4°";
    ASSERT_TRUE(flow_.isShown("SunFound"));
    EXPECT_TRUE(flow_.text("SunFoundText").starts_with("Sun found 1"));
    EXPECT_TRUE(flow_.text("SunFoundText").ends_with("° right of the compass: use it"));
    ASSERT_TRUE(flow_.tap("UseFoundSun"));
    flow_.run(1.5);
    ASSERT_TRUE(SkyCorrectionState::current);
    EXPECT_NEAR(SkyCorrectionState::current->error, bias, 0.3f);
    EXPECT_FALSE(flow_.isShown("SunFound")) << "the correction in force is not offered again";

    // Looking away, or at the sun hidden by the building, finds nothing.
    phone().setPose(static_cast<float>(sun.azimuth) + 60.0f, 10.0f, 0.0f);
    // 60° away is far beyond the 25° searched, and found must become empty again instead of
    // keeping its last value.
    flow_.run(1.5);
    EXPECT_FALSE(sighting().found);
}

TEST_F(SkySightingTest, TheCorrectionEnds) {
    struct Case {
        const char* why;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. Each one reaches the phone through the flow passed to it.
        void (*end)(test::ToolsFlow&);
        const char* line;
    };
    const Case cases[] = {
        {"after 20 minutes",
         [](test::ToolsFlow& f) {
             // One second past the limit: 20 × 60 + 1 = 1201 s. The clock is not set back
             // afterwards, which does no harm because poseOn works out the sun's place anew.
             f.phone().utcClock().set(f.phone().utcClock().utcSeconds() + 20.0 * 60.0 + 1.0);
             f.run(0.1);
         },
         "compass correction ended: 20 minutes have passed"},
        {"the compass recalibrated: the gyroscope does not follow its 6°",
         [](test::ToolsFlow& f) {
             // The compass jumps from 12° to 6° of error while the phone and its gyroscope stay
             // still, so the two no longer tell the same story. The run gives that time to be
             // noticed.
             f.phone().compass().setBias(bias - 6.0f);
             f.run(5.0);
         },
         "compass correction ended: the compass and the gyroscope disagree"},
        {"cleared by the user",
         [](test::ToolsFlow& f) {
             f.tap("ClearSkyCorrection");
             f.run(0.2);
         },
         "compass correction ended: cleared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SkyCorrectionState::current.reset();
        // The recalibration case leaves the bias at 6°, so it is put back before the next
        // sighting.
        phone().compass().setBias(bias);
        openSkyView();
        poseOn(SkyCalcul::Body::Sun);
        ASSERT_TRUE(flow_.tap("SkySighting"));
        flow_.run(0.5);
        ASSERT_TRUE(SkyCorrectionState::current);
        EXPECT_TRUE(flow_.isShown("SkyCorrection"));
        c.end(flow_);
        EXPECT_FALSE(SkyCorrectionState::current);
        // The log runs on through the cases, and each reason has its own line, so an earlier
        // ending cannot satisfy a later case.
        EXPECT_TRUE(flow_.device().log().contains(c.line));
        EXPECT_FALSE(flow_.isShown("SkyCorrection"));
    }
}

TEST_F(SkySightingTest, TheCompassesJitterNeitherEndsTheCorrectionNorEntersTheSighting) {
    phone().compass().setNoise(1.5f);
    openSkyView();
    poseOn(SkyCalcul::Body::Sun);
    // Gives the view longer to settle under the jitter before the tap, as the error must then come
    // within 0.5° of the bias.
    flow_.run(1.5);
    ASSERT_TRUE(flow_.tap("SkySighting"));
    flow_.run(0.1);
    ASSERT_TRUE(SkyCorrectionState::current);
    EXPECT_NEAR(SkyCorrectionState::current->error, bias, 0.5f);
    phone().setPose(200.0f, 10.0f, 0.0f); // and the phone turns
    // Four times as long as the recalibration case takes to end a correction, so jitter mistaken
    // for a disagreement would have time to show.
    flow_.run(20.0);
    EXPECT_TRUE(SkyCorrectionState::current);
}

TEST_F(SkySightingTest, TheCompassGuideReadsTheCorrectedHeadingAndTheTurnToMake) {
    // Set directly, without a sighting, so this test covers the guide alone. The last value joins
    // the compass's 12° with the gyroscope's 40° from SetUp: 12 + 40 = 52.
    SkyCorrectionState::current = {SkyCalcul::Body::Sun, bias, phone().utcClock().utcSeconds(),
                                   bias + 40.0f};
    flow_.openTools(ToolToLoad::compass, true);
    EXPECT_EQ(flow_.text("SkyCorrectionText"), "Compass set by the sun: +12.0°");
    const float azimuth = azimuthOfSatellite();
    struct Case {
        float yaw;
        const char* turn;
    };
    // In the first case the raw compass would read the satellite's azimuth exactly. The 12° turn
    // asked for therefore proves that the correction is applied.
    for (const Case c :
         {Case{azimuth - 12.0f, "Turn 12° right"}, Case{azimuth + 30.0f, "Turn 30° left"},
          Case{azimuth + 0.5f, "On target"}}) {
        phone().setPose(c.yaw, -90.0f, 0.0f); // flat, its top towards yaw
        flow_.run(5.0);
        EXPECT_EQ(flow_.text("TurnText"), c.turn);
        const std::string heading = flow_.text("HeadingText");
        EXPECT_TRUE(heading.starts_with("Heading: ")) << heading;
    }
    // Checks the state left by the last row, so "On target" has to stay at the end of the list.
    EXPECT_EQ(flow_.shown("TurnText").get<Label>()->color.g > 0.5f, true) << "green on target";
}

// --- Measured ----------------------------------------------------------------------------------

// Where the compass guide's continuous tone stands: the phone, lying flat, turned slowly across
// the satellite's azimuth one way and back, the tone's start and end noted each way; their mean
// is the true azimuth the guide takes for the satellite's (the dial's lag cancels out).
float toneCentre(test::ToolsFlow& flow, float azimuth) {
    CompassScript& guide = *flow.shown("CompassCanvas").get<CompassScript>();
    constexpr float rate = 0.5f; // degrees a second
    // The range holds both expected centres, -12 without a correction and 0 with one, with room on
    // each side for the tone to start and stop inside it.
    constexpr float from = -20.0f;
    constexpr float to = 6.0f;
    // One frame's turn at 60 frames a second, 1/120 of a degree. Each pass covers 26°, so it takes
    // about 52 s of simulated time.
    const float step = rate / 60.0f;
    double sum = 0.0;
    int edges = 0;
    for (const float direction : {1.0f, -1.0f}) {
        bool playing = false;
        const float start = direction > 0.0f ? from : to;
        for (float offset = start; offset >= from && offset <= to; offset += direction * step) {
            flow.phone().setPose(azimuth + offset, -90.0f, 0.0f);
            flow.runtime().step();
            // Each change of the tone is one edge. If it sounds from -1.8 to 2.2 going up and from
            // 1.8 to -2.2 coming back, the four edges add up to 0 and the lag is gone from the
            // mean.
            if (guide.m_audioSourceContinue->isPlaying() != playing) {
                playing = !playing;
                sum += offset;
                ++edges;
            }
        }
    }
    // An odd count means that a pass ended with the tone still sounding, so its range did not hold
    // the whole tone and the mean would be off.
    EXPECT_EQ(edges % 2, 0);
    // With no tone at all the result is NaN, which fails the caller's EXPECT_NEAR instead of
    // passing for a centre of 0.
    return edges > 0 ? static_cast<float>(sum / edges) : NAN;
}

TEST_F(SkySightingTest, Measured_TheGuidedInstallationWithABiasedJitteringCompass) {
    phone().compass().setNoise(1.5f);
    const float azimuth = azimuthOfSatellite();
    struct Run {
        const char* what;
        const char* utc;
        std::optional<SkyCalcul::Body> sighting;
        // Without a sighting the guide is on target where the compass reads right, 12° before the
        // true azimuth, hence -bias. With a sighting the centre should be 0.
        float expected;
        float tolerance;
    };
    const Run runs[] = {
        {"no sighting", "2027-03-20T11:00:00Z", std::nullopt, -bias, 0.5f},
        {"a sun sighting", "2027-03-20T11:00:00Z", SkyCalcul::Body::Sun, 0.0f, 0.5f},
        {"a moon sighting at night", "2027-03-20T23:00:00Z", SkyCalcul::Body::Moon, 0.0f, 0.5f},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        SkyCorrectionState::current.reset();
        at(r.utc);
        openSkyView();
        if (r.sighting) {
            poseOn(*r.sighting);
            flow_.run(1.5);
            ASSERT_TRUE(flow_.tap("SkySighting"));
            flow_.run(0.1);
            ASSERT_TRUE(SkyCorrectionState::current);
        }
        flow_.openTools(ToolToLoad::compass, true);
        // Starts at the sweep's first position, so the dial has caught up before toneCentre begins
        // to turn the phone.
        phone().setPose(azimuth - 20.0f, -90.0f, 0.0f);
        flow_.run(3.0);
        const float centre = toneCentre(flow_, azimuth);
        std::cout << "tone centred " << centre << "° from the satellite's azimuth with " << r.what
                  << (SkyCorrectionState::current
                          ? " (error measured " +
                                std::to_string(SkyCorrectionState::current->error) + "°)"
                          : std::string())
                  << "\n";
        // The sweeps take about 104 s, well within the 20 minutes a correction lasts, so the
        // centre is measured with the correction still in force.
        EXPECT_NEAR(centre, r.expected, r.tolerance);
    }
}

} // namespace
} // namespace dovrel
