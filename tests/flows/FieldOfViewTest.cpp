// The camera's field of view on the sky view: read from its preference (strictly), else the
// camera's own, else the phones' default; corrected with - and + or a pinch, shown while it
// changes, stored, and kept across a restart; the markers land where the field of view says.
#include "FlowSession.hpp"
#include "RecordingCanvas.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "runtime/ViewCamera.hpp"
#include "skyview/CameraFieldOfView.hpp"
#include "skyview/FieldOfViewScript.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

constexpr int enoughFrames = 600;
constexpr const char* chosenLabel = "Astra 1KR 19.2 E";
constexpr float simFieldOfView = 60.0f; // the simulated camera's own

float tanHalf(float degrees) {
    return std::tan(degrees * 0.5f * 3.14159265f / 180.0f);
}

class FieldOfViewTest : public ::testing::Test {
protected:
    void SetUp() override { reachMain(); }

    void reachMain() {
        ASSERT_GT(flow_.framesUntil(
                      [this] { return runtime().activeScreenIndex() == Screens::main.index; },
                      enoughFrames),
                  0);
        preferences().setString(PreferenceKeys::satName, "Astra 1KR");
        preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
        preferences().setString(PreferenceKeys::satEW, "E");
    }
    // Loads the sky view, aimed up (no compass correction) to the left of the chosen satellite
    // (azimuth 158, elevation 31.6 from the default site); its first frame has run.
    void open() {
        flow_.device().phone().setPose(150.0f, 26.0f, 0.0f);
        runtime().loadScreen(Screens::skyView.index);
        runtime().step();
        ASSERT_EQ(runtime().activeScreenIndex(), Screens::skyView.index);
    }

    Runtime& runtime() { return flow_.runtime(); }
    Preferences& preferences() { return flow_.preferences(); }
    StreamLog& log() { return flow_.device().log(); }
    float fieldOfView() {
        return runtime().scene().find("ARCamera")->get<ViewCamera>()->fieldOfView;
    }
    Gestures gestures() { return Gestures(flow_.session(), flow_.device().phone().input()); }
    void press(const char* operation) {
        const SceneObject* button = ScreenQuery::buttonWithOperation(runtime(), operation);
        ASSERT_NE(button, nullptr) << operation;
        const ScreenRect r = runtime().screenRect(*button);
        gestures().tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    // The chosen satellite's name as the frame draws it: its distance from the screen's centre.
    std::optional<float> labelFromCentre() {
        test::RecordingCanvas canvas(1080, 1920);
        ScreenRenderer(canvas).render(runtime());
        for (const auto& t : canvas.texts) {
            if (t.text == chosenLabel) {
                return std::hypot(t.rect.x + t.rect.width * 0.5f - 540.0f,
                                  t.rect.y + t.rect.height * 0.5f - 960.0f);
            }
        }
        return std::nullopt;
    }
    std::string shownValue() { return ScreenQuery::shownTexts(runtime()); }

    test::FlowSession flow_;
};

// --- Where the value comes from ------------------------------------------------------------------

TEST_F(FieldOfViewTest, StoredValueIsReadStrictlyElseTheCamerasOwnElseThePhonesDefault) {
    struct Row {
        const char* what;
        std::function<void(Preferences&)> store;
        bool cameraPresent;
        float expected;
        bool logged;
    };
    const auto storedFloat = [](float v) {
        return [v](Preferences& p) { p.setFloat(PreferenceKeys::cameraFieldOfView, v); };
    };
    const std::vector<Row> rows{
        {"none stored", [](Preferences&) {}, true, simFieldOfView, false},
        {"none stored, no camera", [](Preferences&) {}, false, CameraFieldOfView::phoneDefault,
         false},
        {"a correction", storedFloat(48.5f), true, 48.5f, false},
        {"the smallest", storedFloat(30.0f), true, 30.0f, false},
        {"the largest", storedFloat(90.0f), false, 90.0f, false},
        {"below the range", storedFloat(29.9f), true, simFieldOfView, true},
        {"above the range", storedFloat(90.5f), false, CameraFieldOfView::phoneDefault, true},
        {"negative", storedFloat(-55.0f), true, simFieldOfView, true},
        {"not a number", storedFloat(std::numeric_limits<float>::quiet_NaN()), true, simFieldOfView,
         true},
        {"infinite", storedFloat(std::numeric_limits<float>::infinity()), true, simFieldOfView,
         true},
        {"a string", [](Preferences& p) { p.setString(PreferenceKeys::cameraFieldOfView, "50"); },
         true, simFieldOfView, true},
        {"an int", [](Preferences& p) { p.setInt(PreferenceKeys::cameraFieldOfView, 50); }, true,
         simFieldOfView, true},
    };
    for (const Row& row : rows) {
        preferences().deleteKey(PreferenceKeys::cameraFieldOfView);
        row.store(preferences());
        flow_.device().phone().camera().setPresent(row.cameraPresent);
        log().clear();
        open();
        EXPECT_FLOAT_EQ(fieldOfView(), row.expected) << row.what;
        EXPECT_EQ(log().contains("Stored cameraFieldOfView ignored: not a number of degrees from "
                                 "30 to 90"),
                  row.logged)
            << row.what;
        if (row.logged) {
            EXPECT_TRUE(preferences().hasKey(PreferenceKeys::cameraFieldOfView))
                << "a bad value is left alone until the user corrects it: " << row.what;
        }
    }
}

// --- The correction ------------------------------------------------------------------------------

// A wider field of view draws the same direction closer to the centre: the distance scales with
// tan(fov / 2). The correction is stored at once and kept by the next process.
TEST_F(FieldOfViewTest, PlusAndMinusMoveTheMarkersAndTheCorrectionSurvivesARestart) {
    open();
    const auto before = labelFromCentre();
    ASSERT_TRUE(before.has_value());
    ASSERT_GT(*before, 100.0f) << "the satellite stands off the centre";
    for (int i = 0; i < 10; ++i) {
        press("FieldOfViewPlus");
    }
    EXPECT_FLOAT_EQ(fieldOfView(), 70.0f);
    EXPECT_FLOAT_EQ(preferences().getFloat(PreferenceKeys::cameraFieldOfView), 70.0f);
    const auto wider = labelFromCentre();
    ASSERT_TRUE(wider.has_value());
    EXPECT_NEAR(*wider / *before, tanHalf(60.0f) / tanHalf(70.0f), 0.01f);
    press("FieldOfViewMinus");
    EXPECT_FLOAT_EQ(fieldOfView(), 69.0f);

    flow_.session().restart();
    reachMain();
    open();
    EXPECT_FLOAT_EQ(fieldOfView(), 69.0f) << "the user's correction over the camera's own";
    const auto kept = labelFromCentre();
    ASSERT_TRUE(kept.has_value());
    EXPECT_NEAR(*kept / *before, tanHalf(60.0f) / tanHalf(69.0f), 0.01f);
}

TEST_F(FieldOfViewTest, ButtonsStopAtTheEndsOfTheRange) {
    preferences().setFloat(PreferenceKeys::cameraFieldOfView, 30.5f);
    open();
    press("FieldOfViewMinus");
    press("FieldOfViewMinus");
    EXPECT_FLOAT_EQ(fieldOfView(), 30.0f);
    preferences().setFloat(PreferenceKeys::cameraFieldOfView, 89.5f);
    open();
    press("FieldOfViewPlus");
    press("FieldOfViewPlus");
    EXPECT_FLOAT_EQ(fieldOfView(), 90.0f);
    EXPECT_FLOAT_EQ(preferences().getFloat(PreferenceKeys::cameraFieldOfView), 90.0f);
}

// Two fingers spread to twice their distance halve tan(fov / 2); brought together they widen
// it, up to the range's end. The value is stored when the fingers leave.
TEST_F(FieldOfViewTest, APinchScalesTheViewAndIsStoredWhenTheFingersLeave) {
    struct Row {
        float from;
        float to;
        float expected;
    };
    const std::vector<Row> rows{
        {200.0f, 400.0f, 2.0f * std::atan(tanHalf(60.0f) / 2.0f) * 180.0f / 3.14159265f},
        {400.0f, 200.0f, 90.0f},
        {300.0f, 2000.0f, 30.0f},
    };
    TouchQueue& input = flow_.device().phone().input();
    for (const Row& row : rows) {
        preferences().deleteKey(PreferenceKeys::cameraFieldOfView);
        open();
        input.press(0, {540.0f - row.from, 1200.0f});
        input.press(1, {540.0f + row.from, 1200.0f});
        runtime().step();
        for (int i = 1; i <= 20; ++i) {
            const float half = row.from + (row.to - row.from) * static_cast<float>(i) / 20.0f;
            input.move(0, {540.0f - half, 1200.0f});
            input.move(1, {540.0f + half, 1200.0f});
            runtime().step();
            if (i == 10) {
                EXPECT_NE(shownValue().find("Camera field of view: "), std::string::npos)
                    << "shown while it changes";
                EXPECT_FALSE(preferences().hasKey(PreferenceKeys::cameraFieldOfView));
            }
        }
        EXPECT_NEAR(fieldOfView(), row.expected, 0.01f) << row.from << " to " << row.to;
        input.release(0);
        input.release(1);
        runtime().step();
        EXPECT_NEAR(preferences().getFloat(PreferenceKeys::cameraFieldOfView), row.expected, 0.01f);
    }
}

// Frame by frame: the value panel is never drawn before its text is set, it shows the new value
// in the frame of the tap, in the user's language, and hides two seconds after the last change.
TEST_F(FieldOfViewTest, ValueShowsFromTheFrameOfTheChangeAndHidesAfterTwoSeconds) {
    struct Row {
        const char* language;
        const char* shown;
    };
    const std::vector<Row> rows{{"En", "Camera field of view: 61.0°"},
                                {"Fr", "Champ de la caméra\u00a0: 61.0°"}};
    for (const Row& row : rows) {
        ParametreScript::language = row.language;
        ParametreScript::lang.reset();
        preferences().deleteKey(PreferenceKeys::cameraFieldOfView);
        test::RecordingCanvas canvas(1080, 1920);
        ScreenRenderer renderer(canvas);
        runtime().setRenderer(&renderer);
        open();
        EXPECT_FALSE(canvas.drew(row.shown));
        const SceneObject* plus = ScreenQuery::buttonWithOperation(runtime(), "FieldOfViewPlus");
        ASSERT_NE(plus, nullptr);
        const ScreenRect r = runtime().screenRect(*plus);
        TouchQueue& input = flow_.device().phone().input();
        input.press(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        runtime().step();
        EXPECT_FALSE(canvas.drew(row.shown)) << "not before the finger lifts";
        input.release(0);
        runtime().step();
        EXPECT_TRUE(canvas.drew(row.shown)) << row.language << ": drawn in the frame of the tap";
        for (const auto& t : canvas.texts) {
            EXPECT_EQ(t.text.find("55.0°"), std::string::npos) << "the layout's text: " << t.text;
        }
        runtime().runFor(1.9);
        EXPECT_TRUE(canvas.drew(row.shown));
        runtime().runFor(0.2);
        EXPECT_FALSE(canvas.drew(row.shown));
        runtime().setRenderer(nullptr);
    }
}

} // namespace
} // namespace dovrel
