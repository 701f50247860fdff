#pragma once

namespace dovrel {

// Keys the window tells apart; every other key is Other.
enum class WindowKey {
    Other,
    Escape,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    Shift,
    Ctrl,
    Q,
    E,
    B,
    L,
    C,
    M,
    P,
    F12
};

// One thing that happened to the window, as a plain record. Pointer positions are window pixels
// from the top left; the pointer is the left mouse button (or a touch), and moves are reported
// only while it is down. Exposed: the window's pixels must be drawn again.
struct WindowEvent {
    enum class Kind {
        Close,
        Resized,
        Exposed,
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp
    };

    Kind kind = Kind::Close;
    float x = 0.0f; // pointer position, or the new width in pixels
    float y = 0.0f; // pointer position, or the new height in pixels
    WindowKey key = WindowKey::Other;
    bool repeat = false; // a key down repeated while the key is held
};

} // namespace dovrel
