/*
 * Runs each activation as a coroutine that makes the picture transparent, waits for the guide
 * panel and the start delay, then shows the picture unless the static flag says that was done. The
 * flag is shared by all instances and goes back to false through ProcessState.
 */
#include "core/CompassCalibrationScript.hpp"

#include "core/ProcessState.hpp"
#include "runtime/Image.hpp"
#include "runtime/SceneObject.hpp"

namespace dovrel {

bool CompassCalibrationScript::hasBeenShown;

void CompassCalibrationScript::restoreStartValues() {
    hasBeenShown = false;
}

namespace {
const ProcessState::Registration registration(&CompassCalibrationScript::restoreStartValues);

// The wait after the fade-out, whatever m_FadingTime is.
constexpr float hideDelay = 2.0f;
} // namespace

void CompassCalibrationScript::bind(Binder& binder) {
    binder.field("m_GameObjectToFade", m_GameObjectToFade, Need::Optional); // absent: nothing shows
    binder.field("m_GuideCanvas", m_GuideCanvas);
    binder.value("m_StartTime", m_StartTime);
    binder.value("m_DurationTime", m_DurationTime);
    binder.value("m_FadingTime", m_FadingTime);
}

void CompassCalibrationScript::becameActive() {
    startTask(show());
}

Task CompassCalibrationScript::show() {
    if (m_GameObjectToFade == nullptr) {
        co_return;
    }
    // Read before the next line sets the opacity to zero; afterwards the fade-in would have zero
    // as its target.
    originalAlpha = m_GameObjectToFade->displayAlpha();
    m_GameObjectToFade->crossFadeAlpha(0.0f, 0.0f);
    while (m_GuideCanvas != nullptr && m_GuideCanvas->activeInHierarchy()) {
        co_await seconds(1.0f);
    }
    co_await seconds(m_StartTime);
    // Tested after the waits, so a showing begun elsewhere meanwhile is noticed. Returning here
    // leaves the picture transparent and this object active.
    if (hasBeenShown) {
        co_return;
    }
    // Set before the fade-in, so a showing cut short still counts.
    hasBeenShown = true;
    m_GameObjectToFade->crossFadeAlpha(originalAlpha, m_FadingTime);
    co_await seconds(m_DurationTime);
    if (!m_GameObjectToFade->object().activeInHierarchy()) {
        co_return;
    }
    m_GameObjectToFade->crossFadeAlpha(0.0f, m_FadingTime);
    co_await seconds(hideDelay);
    object().setActive(false);
}

} // namespace dovrel
