/*
 * Runs each activation as one coroutine: elements go transparent, a bounded wait lets a message
 * box close, then fade-in, hold and fade-out follow. The showings share a static multiplier, which
 * a finished one may raise, so later overlays hold longer.
 */
#include "core/AutoFadeInOutScript.hpp"

#include "core/OverlayOpacity.hpp"
#include "core/ProcessState.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

// Starts as zero, which would make the hold last no time; restoreStartValues supplies the 1.
int AutoFadeInOutScript::showingNum;

void AutoFadeInOutScript::restoreStartValues() {
    showingNum = 1;
}

namespace {
const ProcessState::Registration registration(&AutoFadeInOutScript::restoreStartValues);

constexpr int maxMessageBoxWaits = 10;
constexpr float fadeSeconds = 0.5f;
} // namespace

void AutoFadeInOutScript::bind(Binder& binder) {
    binder.field("m_GameObjects", m_GameObjects);
    binder.field("m_MessageBoxWaitingFor", m_MessageBoxWaitingFor);
    binder.value("m_TimeActivation", m_TimeActivation);
    binder.value("m_ProgressTimeActivation", m_ProgressTimeActivation);
}

void AutoFadeInOutScript::becameActive() {
    startTask(show());
}

Task AutoFadeInOutScript::show() {
    for (SceneObject* element : m_GameObjects) {
        OverlayOpacity::set(*element, 0.0f);
    }
    co_await seconds(0.1f);
    for (int waits = 0; waits < maxMessageBoxWaits && m_MessageBoxWaitingFor != nullptr &&
                        m_MessageBoxWaitingFor->activeInHierarchy();
         ++waits) {
        co_await seconds(1.0f);
    }
    for (SceneObject* element : m_GameObjects) {
        OverlayOpacity::crossFade(*element, 1.0f, fadeSeconds);
    }
    // The hold counts from the start of the fade-in: m_TimeActivation 4 with showingNum 2 gives 8
    // seconds, the first 0.5 of them fading.
    co_await seconds(static_cast<float>(m_TimeActivation * showingNum));
    if (object().activeInHierarchy()) {
        for (SceneObject* element : m_GameObjects) {
            OverlayOpacity::crossFade(*element, 0.0f, fadeSeconds);
        }
        co_await seconds(fadeSeconds);
        object().setActive(false);
    }
    // Outside the branch above, so a showing found already hidden after its hold counts too.
    if (m_ProgressTimeActivation) {
        ++showingNum;
    }
}

} // namespace dovrel
