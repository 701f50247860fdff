#pragma once

#include "geometry/CompassTrust.hpp"

namespace dovrel {

class Label;
class Runtime;
class SceneObject;

// The disturbed-compass warning of a screen that guides by the compass (the compass guide, the
// sky view). CompassTrust judges the compass once a frame where the phone is (the location fix,
// else the site of ParametreScript); the warning stands while it is disturbed, and until its
// readings have been good for a second. While the warning stands the screen hides its guidance,
// and no sound or vibration of it may follow the compass.
class CompassWarning {
public:
    // The warning's text, "CompassDisturbed" of the installer's texts, in every language.
    static void setText(Runtime& runtime, Label& text);

    // Judges this frame's reading and shows or hides warning to match; true when the warning
    // came or went in this frame.
    bool update(Runtime& runtime, SceneObject& warning);
    bool shown() const { return shown_; }

private:
    CompassTrust trust_;
    bool shown_ = false;
};

} // namespace dovrel
