#include "backends/sdl/SdlWindow.hpp"

#include "backends/sdl/SdlCanvas.hpp"
#include "backends/sdl/SdlHandles.hpp"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace dovrel {

namespace {

WindowKey keyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
        return WindowKey::Escape;
    case SDLK_BACKSPACE:
        return WindowKey::Backspace;
    case SDLK_LEFT:
        return WindowKey::Left;
    case SDLK_RIGHT:
        return WindowKey::Right;
    case SDLK_UP:
        return WindowKey::Up;
    case SDLK_DOWN:
        return WindowKey::Down;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return WindowKey::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return WindowKey::Ctrl;
    case SDLK_q:
        return WindowKey::Q;
    case SDLK_e:
        return WindowKey::E;
    case SDLK_b:
        return WindowKey::B;
    case SDLK_l:
        return WindowKey::L;
    case SDLK_c:
        return WindowKey::C;
    case SDLK_m:
        return WindowKey::M;
    case SDLK_p:
        return WindowKey::P;
    case SDLK_F12:
        return WindowKey::F12;
    default:
        return WindowKey::Other;
    }
}

std::optional<WindowEvent> translate(const SDL_Event& e) {
    using Kind = WindowEvent::Kind;
    switch (e.type) {
    case SDL_QUIT:
        return WindowEvent{Kind::Close};
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        return WindowEvent{Kind::Exposed}; // the kept frame is lost: drawn again whole
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            return WindowEvent{Kind::Exposed};
        }
        if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
            return std::nullopt;
        }
        return WindowEvent{Kind::Resized, static_cast<float>(e.window.data1),
                           static_cast<float>(e.window.data2)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        return WindowEvent{e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                           static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    case SDL_MOUSEMOTION:
        if ((e.motion.state & SDL_BUTTON_LMASK) == 0) {
            return std::nullopt;
        }
        return WindowEvent{Kind::PointerMove, static_cast<float>(e.motion.x),
                           static_cast<float>(e.motion.y)};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return WindowEvent{e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, 0.0f, 0.0f,
                           keyOf(e.key.keysym.sym), e.key.repeat != 0};
    default:
        return std::nullopt;
    }
}

} // namespace

// Declared in destruction order reversed: the canvas goes first, the video subsystem last.
struct SdlWindow::Parts {
    struct Video {
        Video() {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                throw std::runtime_error(std::string("no display: ") + SDL_GetError());
            }
        }
        // Runs only if the constructor succeeded, so each quit is matched by one init; SDL counts
        // them, and video stays up while another user holds it.
        ~Video() {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // What video started beside it (the session bus among others) ends with the last
            // subsystem.
            if (SDL_WasInit(0) == 0) {
                SDL_Quit();
            }
        }
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    Video video;
    SdlWindowPtr window;
    SdlRendererPtr renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

SdlWindow::SdlWindow(const std::string& title, int width, int height) {
    // The first click on a window that is not focused is a touch too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    parts_ = std::make_unique<Parts>();
    parts_->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE));
    if (!parts_->window) {
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    }
    // The software renderer, on the window's own surface: the pixels the headless screen draws,
    // kept between frames, so a frame is drawn and shown only where it changed. On X11 that
    // surface is in the X server's shared memory, not a texture of a GL renderer beneath (which
    // a window system without surfaces of its own, such as Wayland, gets).
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    parts_->renderer.reset(SDL_CreateRenderer(parts_->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (parts_->renderer) {
        parts_->canvas = std::make_unique<SdlCanvas>(parts_->renderer.get(), SdlCanvas::Kept{});
        return;
    }
    // No surface for the window: any renderer, every frame drawn whole.
    parts_->renderer.reset(SDL_CreateRenderer(parts_->window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!parts_->renderer) {
        parts_->renderer.reset(SDL_CreateRenderer(parts_->window.get(), -1, 0));
    }
    if (!parts_->renderer) {
        throw std::runtime_error(std::string("cannot make the window's renderer: ") +
                                 SDL_GetError());
    }
    parts_->canvas = std::make_unique<SdlCanvas>(parts_->renderer.get());
}

// Defaulted here because the unique_ptr must see Parts complete to delete it.
SdlWindow::~SdlWindow() = default;

Canvas& SdlWindow::canvas() {
    return *parts_->canvas;
}

Picture SdlWindow::capture() const {
    SDL_Renderer* renderer = parts_->renderer.get();
    Picture picture;
    SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height);
    picture.rgba.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                             picture.width * 4) != 0) {
        return {};
    }
    return picture;
}

bool SdlWindow::setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

// SDL_PollEvent also pumps the platform's events, so call this on the thread that made the window.
std::vector<WindowEvent> SdlWindow::poll() {
    std::vector<WindowEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (const auto event = translate(e)) {
            events.push_back(*event);
        }
    }
    return events;
}

} // namespace dovrel
