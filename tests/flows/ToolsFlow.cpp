/*
 * Drives the tools and orientation screens for the tests, from a started process to the text on a
 * label. A test first stores its preferences and pose, then opens a screen, which sets the routing
 * values before the load, and then taps buttons or runs frames. Lookups go to the scene loaded at
 * that moment, so references they return should not be kept across a screen change.
 */
#include "ToolsFlow.hpp"

#include "PackagedResources.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "runtime/Label.hpp"

#include <stdexcept>

namespace dovrel::test {

namespace {
// Frames after a load: the screen's own, and the next, where panels shown by its controllers
// run their first handlers.
constexpr int setUpFrames = 3;

ProcessStart startIn(std::string language) {
    ProcessStart start;
    start.language = std::move(language);
    return start;
}
} // namespace

ToolsFlow::ToolsFlow(std::string language, Vec2 screenSize)
    : flow_({.start = startIn(std::move(language)), .screenSize = screenSize}) {
    // No declination unless a test sets one: the magnetic heading is then the pose's yaw.
    phone().setDeclination(0.0f);
    runtime().step(); // the splash screen with the state holder
}

void ToolsFlow::choose(const std::string& name, float longitude, const std::string& side) {
    preferences().setString(PreferenceKeys::satName, name);
    preferences().setFloat(PreferenceKeys::satLongitude, longitude);
    preferences().setString(PreferenceKeys::satEW, side);
}

// Throws when another screen is active after the set-up frames, so a test does not go on to check
// the wrong screen.
void ToolsFlow::open(int screen) {
    runtime().loadScreen(screen);
    for (int i = 0; i < setUpFrames; ++i) {
        runtime().step();
    }
    if (runtime().activeScreenIndex() != screen) {
        throw std::runtime_error("screen " + std::to_string(screen) + " did not load");
    }
}

void ToolsFlow::openTools(int code, bool installation) {
    // Both values are set before the load because the screen takes them up while it sets itself
    // up; toolToLoad is back at 0 once it has.
    ParametreScript::isInstallation = installation;
    ParametreScript::toolToLoad = code;
    open(Screens::tools.index);
}

void ToolsFlow::openOrientation(bool installation) {
    ParametreScript::isInstallation = installation;
    open(Screens::orientation.index);
}

// True says that a button was found and its centre tapped, not that the press had an effect; tests
// check the effect themselves.
bool ToolsFlow::tap(std::string_view operation) {
    SceneObject* button = ScreenQuery::buttonWithOperation(runtime(), operation);
    if (button == nullptr) {
        return false;
    }
    Gestures(session(), phone().input()).tap(runtime().screenRect(*button).center());
    return true;
}

void ToolsFlow::backKey() {
    Gestures(session(), phone().input()).back();
}

// When frames run out it returns the index it started from. A load of the same screen leaves the
// index unchanged, so it cannot be detected here and uses up all the frames.
int ToolsFlow::screenAfterFade(int frames) {
    const int before = runtime().activeScreenIndex();
    for (int i = 0; i < frames && runtime().activeScreenIndex() == before; ++i) {
        runtime().step();
    }
    return runtime().activeScreenIndex();
}

SceneObject& ToolsFlow::shown(std::string_view name) {
    SceneObject* o = runtime().scene().find(name);
    if (o == nullptr) {
        throw std::runtime_error("no shown object " + std::string(name));
    }
    return *o;
}

bool ToolsFlow::isShown(std::string_view name) {
    SceneObject* o = runtime().scene().find(name);
    return o != nullptr && o->activeInHierarchy();
}

// Returns the label's own string, not a copy, so it follows later changes to the label.
const std::string& ToolsFlow::text(std::string_view name) {
    Label* label = shown(name).get<Label>();
    if (label == nullptr) {
        throw std::runtime_error("no label on " + std::string(name));
    }
    return label->text;
}

SceneFadeInOut2& ToolsFlow::fader() {
    return *runtime().scene().findWithTag("Fader")->get<SceneFadeInOut2>();
}

} // namespace dovrel::test
