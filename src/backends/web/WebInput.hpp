#pragma once

#include "backends/phone/TouchQueue.hpp"
#include "platform/Input.hpp"

namespace dovrel {

// Touches from the page's pointer events on the canvas (every finger, mouse and pen, up to ten
// at once), and the back key from the browser's back button (a history entry pushed at start
// and again after each press, so the page never leaves on back) or Escape on a keyboard. The
// browser's events queue up between frames; pump() turns them into this frame's touches through
// the same finger queue as the simulated phone (TouchQueue), with its phase rules.
class WebInput final : public Input {
public:
    WebInput();
    ~WebInput() override;
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    void pump() override;
    const std::vector<Touch>& touches() const override { return fingers_.touches(); }
    Vec2 pointer() const override { return fingers_.pointer(); }
    bool pointerDown() const override { return fingers_.pointerDown(); }
    bool backKeyDown() const override { return fingers_.backKeyDown(); }

private:
    TouchQueue fingers_;
};

} // namespace dovrel
