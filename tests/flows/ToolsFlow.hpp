#pragma once

#include "FlowSession.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace dovrel {

class SceneFadeInOut2;
class SceneObject;

namespace test {

// The tools and orientation screens (or any other, entered directly) on the simulated phone, in a
// process started in one language, with the fixed frame step and a preference store in memory that
// restarts share. The state holder is created on the first frame (the splash screen); the screens
// are then entered as the routing values lead to them. The process state is reset before and after.
// The phone has no magnetic declination unless a test gives it one.
class ToolsFlow {
public:
    explicit ToolsFlow(std::string language = "En", Vec2 screenSize = Runtime::referenceSize);

    Runtime& runtime() { return flow_.runtime(); }
    AppSession& session() { return flow_.session(); }
    SimulatedDevice& device() { return flow_.device(); }
    SimPhone& phone() { return flow_.phone(); }
    Preferences& preferences() { return flow_.preferences(); }

    // Stores the chosen satellite as the list screen does.
    void choose(const std::string& name, float longitude, const std::string& side);
    // Loads the tools screen with toolToLoad = code and runs frames until its panel is set up.
    void openTools(int code, bool installation);
    // Loads the orientation screen and runs frames until it is set up.
    void openOrientation(bool installation);
    // Loads the screen with that build index, as the routing values stand, and runs frames
    // until it is set up.
    void open(int screen);

    // Taps the shown, interactable button bound to operation; false when there is none.
    bool tap(std::string_view operation);
    void backKey();
    // Runs frames for seconds.
    void run(double seconds) { runtime().runFor(seconds); }
    // Runs frames until the loaded screen changes or frames run out; the screen then loaded.
    int screenAfterFade(int frames = 400);

    // The first shown object with that name; throws when there is none.
    SceneObject& shown(std::string_view name);
    // Whether an object with that name is shown.
    bool isShown(std::string_view name);
    // The text of the label on the shown object.
    const std::string& text(std::string_view name);
    SceneFadeInOut2& fader();

private:
    FlowSession flow_;
};

} // namespace test
} // namespace dovrel
