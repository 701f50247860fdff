#pragma once

#include "runtime/Color.hpp"
#include "runtime/Controller.hpp"

namespace dovrel {

class Image;
class Runtime;

// The screen's full-screen fader, on the image of the object tagged "Fader". The screen fades
// in from opaque black when it is created; EndScene darkens it to black and asks the target's
// load in the first frame whose alpha reaches 0.99, to happen once the target is prepared. A
// fade-out never returns: the screen is replaced.
class SceneFadeInOut2 final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void everyFrame() override;

    // Starts the fade-out to the screen with build index level; during a running fade-out it
    // only changes the target, and the fade goes on from its current alpha.
    void EndScene(int level);

    // Fades the loaded screen out to level through its fader; a screen without one loads the
    // target at once.
    static void fadeTo(Runtime& runtime, int level);

    float fadeSpeed = 1.5f; // fraction of the remaining distance per second, both fades
    bool sceneStarting = true;
    bool sceneEnding = false;
    int levelToLoad = 0;

private:
    // One frame of the fade-out: towards black, and the load once nearly opaque.
    void fadeOutStep();
    // The image's colour moved towards target by fadeSpeed times the frame time.
    void fadeTowards(const Color& target);

    Image* image_ = nullptr;
};

} // namespace dovrel
