/*
 * Shows a help bubble when a satellite is chosen, as a task that fades it in, waits and fades it
 * out. A showing count in the preferences carries over between loads and ends the showings at the
 * limit.
 */
#include "core/SatInfoBtnrScript.hpp"

#include "core/OverlayOpacity.hpp"
#include "core/PreferenceKeys.hpp"
#include "platform/Preferences.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

namespace {
constexpr float fadeSeconds = 2.0f;
constexpr float shownSeconds = 5.0f;
} // namespace

void SatInfoBtnrScript::bind(Binder& binder) {
    binder.field("m_CommentSatBrnInfo", m_CommentSatBrnInfo);
    binder.value("m_NumberMaxShowingHelpBul", m_NumberMaxShowingHelpBul);
}

void SatInfoBtnrScript::beforeFirstFrame() {
    if (runtime().services().preferences.hasKey(PreferenceKeys::satLongitude)) {
        startTask(show());
    }
}

Task SatInfoBtnrScript::show() {
    Preferences& preferences = runtime().services().preferences;
    constexpr auto key = PreferenceKeys::num_CommentSatBrnInfo_show;
    if (!preferences.hasKey(key)) {
        // The first showing stores 0 and later ones add 1. With the limit at 3, the stored values
        // run 0, 1, 2, 3, and the next load finds 3 < 3 false and stops.
        preferences.setFloat(key, 0.0f);
    } else if (const float shown = preferences.getFloat(key); shown < m_NumberMaxShowingHelpBul) {
        preferences.setFloat(key, shown + 1.0f);
    } else {
        co_return;
    }
    if (m_CommentSatBrnInfo == nullptr) {
        co_return;
    }
    m_CommentSatBrnInfo->setActive(true);
    OverlayOpacity::set(*m_CommentSatBrnInfo, 0.0f);
    OverlayOpacity::crossFade(*m_CommentSatBrnInfo, 1.0f, fadeSeconds);
    // The wait starts together with the fade-in, so of its 5 seconds 2 are spent fading in and
    // about 3 fully shown.
    co_await seconds(shownSeconds);
    OverlayOpacity::crossFade(*m_CommentSatBrnInfo, 0.0f, fadeSeconds);
}

} // namespace dovrel
