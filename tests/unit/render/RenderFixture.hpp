#pragma once

#include "../runtime/RuntimeHarness.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "runtime/ScreenRenderer.hpp"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace dovrel::test {

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

// Pixels of a box, canvas coordinates (origin top left), right and bottom edges excluded.
struct Box {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// A screen of 540 x 960 pixels (half the reference size) drawn headless from a layout the test
// writes. The whole screen is first covered by the background panel "Back".
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int width = 540;
    static constexpr int height = 960;
    static constexpr Rgba background{16, 32, 48};

    // Loads a screen of these objects over the background and draws its first frame.
    void show(const std::string& objects) { show(harness_, objects); }
    // The same on another harness, for tables of cases that each need a fresh screen.
    void show(RuntimeHarness& harness, const std::string& objects) {
        harness.writeLayout(0,
                            "<screen index=\"0\" name=\"Test\">"
                            "<object name=\"Back\" anchors=\"0 0 1 1\"><image color=\"#102030\"/>"
                            "</object>" +
                                objects + "</screen>");
        Runtime& runtime = harness.start();
        runtime.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        runtime.setRenderer(&renderer_);
        runtime.loadScreen(0);
        runtime.step();
    }
    void step() { harness_.runtime().step(); }

    SceneObject& object(const std::string& name) {
        SceneObject* o = harness_.runtime().scene().find(name);
        if (o == nullptr) {
            throw std::runtime_error("no object " + name);
        }
        return *o;
    }

    static Rgba pixel(const Picture& p, int x, int y) {
        const std::uint8_t* q =
            &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                     static_cast<std::size_t>(x)) *
                    4];
        return {q[0], q[1], q[2], q[3]};
    }
    Rgba pixel(int x, int y) const { return pixel(screen_.capture(), x, y); }

    static bool near(Rgba a, Rgba b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    // Smallest box holding every pixel that differs from the background; empty when none.
    Box inked() const {
        const Picture p = screen_.capture();
        Box box{p.width, p.height, 0, 0};
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (!near(pixel(p, x, y), background, 0)) {
                    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                           std::max(box.y1, y + 1)};
                }
            }
        }
        return box;
    }

    // A picture of one colour, or two halves: left/right (split 'x') or top/bottom ('y').
    static PicturePtr picture(int w, int h, Rgba first, Rgba second, char split) {
        auto p = std::make_shared<Picture>();
        p->width = w;
        p->height = h;
        p->rgba.resize(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool firstHalf = split == 'x' ? x < w / 2 : y < h / 2;
                const Rgba c = firstHalf ? first : second;
                std::uint8_t* q = &p->rgba[static_cast<std::size_t>((y * w + x) * 4)];
                q[0] = static_cast<std::uint8_t>(c.r);
                q[1] = static_cast<std::uint8_t>(c.g);
                q[2] = static_cast<std::uint8_t>(c.b);
                q[3] = static_cast<std::uint8_t>(c.a);
            }
        }
        return p;
    }

    TempDir files_;
    RuntimeHarness harness_;
    HeadlessScreen screen_{width, height};
    ScreenRenderer renderer_{screen_.canvas()};
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << ")";
}

} // namespace dovrel::test
