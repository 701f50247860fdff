#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

class Label;
class ViewCamera;

// The user's correction of the camera's field of view on the sky view: a pair of - and +
// buttons (a step each) and a two-finger pinch change the view camera's field of view, so the
// satellite markers line up with the picture. The value shows while it changes and for a while
// after; each correction is stored at once (a pinch when the fingers leave).
class FieldOfViewScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void everyFrame() override;

    void FieldOfViewMinus();
    void FieldOfViewPlus();

    // Layout objects and values.
    ViewCamera* m_camAR = nullptr;
    SceneObject* m_ValuePanel = nullptr;
    Label* m_ValueText = nullptr;
    float m_Step = 1.0f;        // degrees per press
    float m_ShowSeconds = 2.0f; // the value stays shown this long after the last change

private:
    void show(float degrees);
    void followPinch();

    std::string pattern_;
    double hideAt_ = 0.0;
    bool pinching_ = false;
    float pinchStartDegrees_ = 0.0f;
    float pinchStartDistance_ = 0.0f;
};

} // namespace dovrel
