/*
 * Changes the view camera's field of view by buttons or a pinch and shows the value for a while. A
 * button press stores first and shows what was kept; a pinch shows its changes as they happen and
 * stores once, when there are no longer exactly two fingers down. The camera's own fieldOfView is
 * the working value for both, so a press continues from where a pinch ended.
 */
#include "skyview/FieldOfViewScript.hpp"

#include "core/InstallerTexts.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ViewCamera.hpp"
#include "skyview/CameraFieldOfView.hpp"

#include <algorithm>
#include <vector>

namespace dovrel {

namespace {

// Fingers closer than this (screen pixels) at the start of a pinch do not measure one.
constexpr float shortestPinch = 20.0f;

bool down(const Touch& touch) {
    return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}

} // namespace

void FieldOfViewScript::bind(Binder& binder) {
    binder.field("m_camAR", m_camAR);
    binder.field("m_ValuePanel", m_ValuePanel);
    binder.field("m_ValueText", m_ValueText);
    binder.value("m_Step", m_Step);
    binder.value("m_ShowSeconds", m_ShowSeconds);
    binder.operation("FieldOfViewMinus", [this] { FieldOfViewMinus(); });
    binder.operation("FieldOfViewPlus", [this] { FieldOfViewPlus(); });
}

// Before any other handler of the screen, so the markers and the needle see the view as drawn.
void FieldOfViewScript::created() {
    const Services& services = runtime().services();
    pattern_ = InstallerTexts::text(services, "FieldOfView");
    m_camAR->fieldOfView = CameraFieldOfView::initial(services);
}

void FieldOfViewScript::everyFrame() {
    followPinch();
    // The pinch is followed first, so a change in this frame has already moved hideAt_ on and the
    // panel does not flicker off.
    if (m_ValuePanel->activeSelf() && runtime().clock().timeSinceScreenLoaded() >= hideAt_) {
        m_ValuePanel->setActive(false);
    }
}

void FieldOfViewScript::FieldOfViewMinus() {
    show(CameraFieldOfView::store(runtime().services().preferences, m_camAR->fieldOfView - m_Step));
}

void FieldOfViewScript::FieldOfViewPlus() {
    // The store returns the clamped value: at 90 with a step of 1, the press asks for 91 and both
    // the camera and the label stay at 90.
    show(CameraFieldOfView::store(runtime().services().preferences, m_camAR->fieldOfView + m_Step));
}

void FieldOfViewScript::show(float degrees) {
    m_camAR->fieldOfView = degrees;
    m_ValueText->text =
        InstallerTexts::fill(pattern_, {{"degrees", formatFixed(degrees, 1) + "°"}});
    m_ValuePanel->setActive(true);
    hideAt_ = runtime().clock().timeSinceScreenLoaded() + m_ShowSeconds;
}

void FieldOfViewScript::followPinch() {
    std::vector<Vec2> fingers;
    for (const Touch& touch : runtime().services().input.touches()) {
        if (down(touch)) {
            fingers.push_back(touch.position);
        }
    }
    // A third finger ends the pinch as well; when two remain, a new one starts from the current
    // view.
    if (fingers.size() != 2) {
        if (pinching_) {
            pinching_ = false;
            CameraFieldOfView::store(runtime().services().preferences, m_camAR->fieldOfView);
        }
        return;
    }
    const float distance = length(fingers[1] - fingers[0]);
    if (!pinching_) {
        // The minimum applies at the start only. Fingers that land closer begin the pinch once
        // they have spread this far.
        if (distance >= shortestPinch) {
            pinching_ = true;
            pinchStartDegrees_ = m_camAR->fieldOfView;
            pinchStartDistance_ = distance;
        }
        return;
    }
    // Working from the start values keeps rounding from adding up over the frames, and fingers
    // that return to their first distance bring back the first view. The floor of 1 pixel prevents
    // a division by zero when they meet.
    const float degrees = CameraFieldOfView::pinched(pinchStartDegrees_, pinchStartDistance_,
                                                     std::max(distance, 1.0f));
    // Resting fingers do not renew the display time, so the panel can hide during a pinch.
    if (degrees != m_camAR->fieldOfView) {
        show(degrees);
    }
}

} // namespace dovrel
