#include "backends/sim/SimSkyPicture.hpp"

#include "backends/sim/SimAngle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dovrel {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr int shadeCount = 256;
constexpr Rgba zenith{40, 90, 190, 255};
constexpr Rgba skyAtHorizon{175, 210, 240, 255};
constexpr Rgba groundAtHorizon{120, 140, 80, 255};
constexpr Rgba groundBelow{60, 50, 35, 255};
constexpr Rgba horizonLine{245, 245, 235, 255};
constexpr Rgba post{50, 50, 55, 255};
constexpr Rgba northPost{210, 40, 40, 255};

Rgba mix(Rgba a, Rgba b, float t) {
    Rgba out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(
            std::lround(lerp(static_cast<float>(a[i]), static_cast<float>(b[i]), t)));
    }
    return out;
}

// Shade by height over the horizon, from one picture height below (index 0) to one above.
std::array<Rgba, shadeCount> makeShades() {
    std::array<Rgba, shadeCount> shades{};
    for (int i = 0; i < shadeCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(shadeCount - 1) * 2.0f - 1.0f;
        shades[i] =
            t >= 0.0f ? mix(skyAtHorizon, zenith, t) : mix(groundAtHorizon, groundBelow, -t);
    }
    return shades;
}

void put(Picture& picture, int x, int y, Rgba colour) {
    std::copy(colour.begin(), colour.end(),
              picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4);
}

void fillRect(Picture& picture, float left, float top, float right, float bottom, Rgba colour) {
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(picture.width, static_cast<int>(std::ceil(right)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(picture.height, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            put(picture, x, y, colour);
        }
    }
}

} // namespace

void paintSkyPicture(Picture& picture, const SimPose& pose) {
    static const std::array<Rgba, shadeCount> shades = makeShades();
    const int w = picture.width;
    const int h = picture.height;
    picture.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    if (w <= 0 || h <= 0) {
        return;
    }
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float focal = 0.5f * std::min(fw, fh) / std::tan(toRadians(simCameraFieldOfView) * 0.5f);
    const Quat toCamera = inverse(pose.cameraRotation());

    // A pixel's direction in camera axes is (X, Y, focal) from the picture's centre, Y up; its
    // signed distance to the horizon line, in pixels, is linear in X and Y.
    const Vec3 up = toCamera * Vec3{0.0f, 1.0f, 0.0f};
    const float slope = std::max(std::hypot(up.x, up.y), 1e-4f);
    const float perX = up.x / slope;
    const float perY = up.y / slope;
    const float atCentre = up.z * focal / slope;
    const float toShade = 0.5f * static_cast<float>(shadeCount - 1) / fh;
    for (int y = 0; y < h; ++y) {
        const float cy = 0.5f * fh - (static_cast<float>(y) + 0.5f);
        float distance = atCentre + perY * cy + perX * (0.5f - 0.5f * fw);
        for (int x = 0; x < w; ++x, distance += perX) {
            if (std::abs(distance) < 1.0f) {
                put(picture, x, y, horizonLine);
                continue;
            }
            const float index =
                std::clamp((distance + fh) * toShade, 0.0f, static_cast<float>(shadeCount - 1));
            put(picture, x, y, shades[static_cast<std::size_t>(index)]);
        }
    }

    const float postWidth = std::max(2.0f, fh / 60.0f);
    for (int azimuth = 0; azimuth < 360; azimuth += 30) {
        const float a = toRadians(static_cast<float>(azimuth));
        const Vec3 c = toCamera * Vec3{std::sin(a), 0.0f, std::cos(a)};
        if (c.z < 0.05f) {
            continue;
        }
        const float px = 0.5f * fw + focal * c.x / c.z;
        const float py = 0.5f * fh - focal * c.y / c.z;
        const float postHeight = fh / (azimuth == 0 ? 10.0f : 20.0f);
        fillRect(picture, px - 0.5f * postWidth, py - postHeight, px + 0.5f * postWidth, py,
                 azimuth == 0 ? northPost : post);
    }
}

} // namespace dovrel
