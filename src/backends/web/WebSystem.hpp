#pragma once

#include "platform/System.hpp"
#include "platform/Vibration.hpp"

#include <functional>

namespace dovrel {

// The browser's own services: URIs open in a new tab (mail and store links go to the system's
// handler), the screen is kept awake through a wake lock (taken again when the page comes back
// into view); resources nothing references are let go, and the date read, by the functions
// handed in.
class WebSystem final : public System {
public:
    WebSystem(std::function<void()> releaseUnused, std::function<CivilDate()> today);
    void openUri(const std::string& uri) override;
    void keepScreenAwake(bool on) override;
    void releaseUnusedResources() override;
    CivilDate today() const override { return today_(); }
    void shareText(const std::string& title, const std::string& text) override;

private:
    std::function<void()> releaseUnused_;
    std::function<CivilDate()> today_;
};

// navigator.vibrate, where the browser has it (not on iOS); each vibration is also counted in
// Module.dovrelVibrations for the page's tests.
class WebVibration final : public Vibration {
public:
    static constexpr int milliseconds = 400;
    void vibrate() override;
};

} // namespace dovrel
