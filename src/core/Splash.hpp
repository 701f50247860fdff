#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

class Image;

// The splash screen: after loadTime seconds it begins loading the screen named sceneToLoad,
// and from fadeTime seconds on it fades the splash picture by a fixed factor per frame.
class Splash final : public Controller {
public:
    void bind(Binder& binder) override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    std::string sceneToLoad;   // name of the screen that follows, set by the layout
    Image* m_splash = nullptr; // the splash picture
    float loadTime = 2.5f;     // seconds from the first frame to the start of the load
    float fadeTime = 1.5f;     // seconds from the first frame to the start of the picture's fade
    float fadeSpeed = 0.9f;    // factor on the picture's colour alpha in every frame of its fade
    float timeAccu = 0.0f;     // seconds since the first frame

private:
    Task loadAfterDelay();
};

} // namespace dovrel
