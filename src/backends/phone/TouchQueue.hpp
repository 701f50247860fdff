#pragma once

#include "platform/Input.hpp"

#include <deque>
#include <vector>

namespace dovrel {

// Scripted fingers and back key. press/move/release/pressBack queue events; pump() (once a
// frame) turns what was queued into this frame's touches. Each finger shows Began once (at its
// press point, no delta), then Moved (delta = travel since the last frame) or Stationary, then
// Ended once, and is gone the frame after. An event that would hide a phase — a move or release
// of a finger that began in this frame, a press of a finger that ended in it — waits for the next
// pump together with every event queued after it. Events for fingers that are not down are
// dropped. Positions are screen pixels from the bottom left.
class TouchQueue final : public Input {
public:
    void press(int id, Vec2 position) { queue_.push_back({Kind::Press, id, position}); }
    void move(int id, Vec2 position) { queue_.push_back({Kind::Move, id, position}); }
    void release(int id) { queue_.push_back({Kind::Release, id, {}}); }
    // The back key goes down in the frame of the next pump.
    void pressBack() { queue_.push_back({Kind::Back, 0, {}}); }

    void pump() override;
    const std::vector<Touch>& touches() const override { return touches_; }
    // First finger of this frame; stays where the last finger was when none is down.
    Vec2 pointer() const override { return pointer_; }
    bool pointerDown() const override;
    bool backKeyDown() const override { return backKeyDown_; }

private:
    enum class Kind { Press, Move, Release, Back };
    struct Event {
        Kind kind;
        int id;
        Vec2 position;
    };

    // False when the event must wait for the next frame.
    bool apply(const Event& event);
    Touch* find(int id);

    std::deque<Event> queue_;
    std::vector<Touch> touches_;
    Vec2 pointer_;
    bool backKeyDown_ = false;
};

} // namespace dovrel
