#pragma once

#include "platform/Picture.hpp"
#include "runtime/Color.hpp"
#include "runtime/Component.hpp"
#include "runtime/CrossFade.hpp"

#include <string>

namespace dovrel {

// A picture (or a plain colour when there is none) filling its object's rectangle.
// The display opacity multiplies the colour's alpha and can cross-fade over time.
class Image : public Component {
public:
    Color color = Color::white();
    PicturePtr picture;
    std::string pictureName;     // resource path it came from, for diagnostics
    bool enabled = true;         // a disabled image is neither drawn nor touched
    bool blocksTouches = true;   // an enabled image stops touches reaching what lies under it
    bool preserveAspect = false; // the largest rectangle of the picture's aspect inside
    bool cover = false;          // the smallest of the picture's aspect around; the rest is cut

    // Fades the display opacity to alpha over duration seconds of frame time.
    void crossFadeAlpha(float alpha, float duration) {
        fade_.start(alpha, duration);
        resumeEveryFrame();
    }
    float displayAlpha() const { return fade_.value(); }

    // Advances the fade; without one, rests until the next.
    void everyFrame() override;

private:
    CrossFade fade_;
};

} // namespace dovrel
