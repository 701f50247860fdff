#pragma once

#include "platform/System.hpp"
#include "platform/UtcClock.hpp"

#include <functional>
#include <string>
#include <vector>

namespace dovrel {

// Records what the application asked of the operating system. Its date is the local date of the
// phone's clock.
class SimSystem final : public System {
public:
    // clock: the phone's clock, which outlives this service.
    explicit SimSystem(const UtcClock& clock) : clock_(clock) {}

    void openUri(const std::string& uri) override { openedUris_.push_back(uri); }
    void keepScreenAwake(bool on) override { screenKeptAwake_ = on; }
    void releaseUnusedResources() override { ++releaseCount_; }
    CivilDate today() const override { return localDate(clock_); }
    // Recorded, then handed to the share handler when one is set (the desktop window's).
    void shareText(const std::string& title, const std::string& text) override {
        sharedTexts_.push_back(text);
        if (onShare) {
            onShare(title, text);
        }
    }
    std::function<void(const std::string& title, const std::string& text)> onShare;

    const std::vector<std::string>& openedUris() const { return openedUris_; }
    bool screenKeptAwake() const { return screenKeptAwake_; }
    int releaseCount() const { return releaseCount_; }
    const std::vector<std::string>& sharedTexts() const { return sharedTexts_; }

private:
    const UtcClock& clock_;
    std::vector<std::string> openedUris_;
    bool screenKeptAwake_ = false;
    int releaseCount_ = 0;
    std::vector<std::string> sharedTexts_;
};

} // namespace dovrel
