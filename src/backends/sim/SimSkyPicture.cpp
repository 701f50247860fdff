#include "backends/sim/SimSkyPicture.hpp"

#include "backends/sim/SimAngle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace dovrel {

namespace {

using Rgb = std::array<float, 3>;

constexpr Rgb zenith{46.0f, 105.0f, 184.0f};
constexpr Rgb skyAtHorizon{206.0f, 225.0f, 242.0f};
constexpr Rgb cloud{248.0f, 250.0f, 252.0f};
constexpr Rgb hills{139.0f, 160.0f, 178.0f};
constexpr Rgb paving{150.0f, 140.0f, 122.0f};
constexpr Rgb pavingJoint{112.0f, 104.0f, 90.0f};
constexpr Rgb haze{188.0f, 200.0f, 210.0f};
constexpr Rgb brick{146.0f, 92.0f, 70.0f};
constexpr Rgb parapet{178.0f, 124.0f, 98.0f};
constexpr Rgb window{72.0f, 96.0f, 118.0f};
constexpr Rgb leaves{47.0f, 90.0f, 44.0f};
constexpr Rgb leavesLight{70.0f, 120.0f, 58.0f};
constexpr Rgb leavesDark{30.0f, 62.0f, 30.0f};

constexpr float pi = std::numbers::pi_v<float>;

// A soft cloud: centre azimuth and elevation (degrees) and its half sizes (degrees).
struct Cloud {
    float azimuth;
    float elevation;
    float halfWidth;
    float halfHeight;
};
constexpr std::array<Cloud, 6> clouds{{{120.0f, 22.0f, 14.0f, 4.0f},
                                       {150.0f, 48.0f, 18.0f, 5.0f},
                                       {205.0f, 55.0f, 12.0f, 4.0f},
                                       {250.0f, 30.0f, 20.0f, 5.0f},
                                       {330.0f, 35.0f, 16.0f, 6.0f},
                                       {40.0f, 26.0f, 22.0f, 5.0f}}};

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

Rgb scaled(const Rgb& a, float k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}

// atan2 to within 0.3 milliradians, a few times faster than the library's: it runs for most
// pixels of every picture.
float fastAtan2(float y, float x) {
    const float ax = std::abs(x);
    const float ay = std::abs(y);
    const float big = std::max(ax, ay);
    if (big == 0.0f) {
        return 0.0f;
    }
    const float a = std::min(ax, ay) / big;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) {
        r = 0.5f * pi - r;
    }
    if (x < 0.0f) {
        r = pi - r;
    }
    return y < 0.0f ? -r : r;
}

// Degrees folded into [-180, 180).
float signedDegrees(float degrees) {
    return wrapDegrees(degrees + 180.0f) - 180.0f;
}

// Height in metres of the tree line's top at a lateral position along it (metres).
float treeTop(float lateral) {
    return simTreeLine.height + 2.2f * std::sin(0.55f * lateral) +
           1.3f * std::sin(1.7f * lateral + 1.3f) + 0.8f * std::sin(3.1f * lateral + 0.4f);
}

// Where a direction meets an obstacle's wall: its lateral position and height in metres.
struct WallHit {
    float lateral;
    float height;
};

// A wall with precomputed axes.
struct Wall {
    const SimObstacle& obstacle;
    Vec3 normal;  // horizontal, from the phone towards the wall
    Vec3 tangent; // horizontal, along the wall to the right as the phone sees it

    explicit Wall(const SimObstacle& o) : obstacle(o) {
        const float a = toRadians(o.azimuth);
        normal = {std::sin(a), 0.0f, std::cos(a)};
        tangent = {std::cos(a), 0.0f, -std::sin(a)};
    }

    // Nothing when the direction runs away from the wall or beside it.
    std::optional<WallHit> hit(Vec3 d) const {
        const float towards = dot(d, normal);
        if (towards <= 0.0f) {
            return std::nullopt;
        }
        const float t = obstacle.distance / towards;
        const float lateral = dot(d, tangent) * t;
        if (std::abs(lateral) >= obstacle.halfWidth) {
            return std::nullopt;
        }
        return WallHit{lateral, d.y * t};
    }
};

const Wall& buildingWall() {
    static const Wall wall(simBuilding);
    return wall;
}

const Wall& treeWall() {
    static const Wall wall(simTreeLine);
    return wall;
}

float fraction(float v) {
    return v - std::floor(v);
}

std::optional<Rgb> buildingColour(Vec3 d) {
    const auto hit = buildingWall().hit(d);
    if (!hit || hit->height >= simBuilding.height || hit->height <= -simEyeHeight) {
        return std::nullopt;
    }
    if (hit->height > simBuilding.height - 0.8f) {
        return parapet;
    }
    // Floors of 3 m from the ground, windows every 3.2 m along the wall, lit a little from the
    // left.
    const float fromGround = hit->height + simEyeHeight;
    const float across = hit->lateral + simBuilding.halfWidth;
    const float light = 0.9f + 0.1f * across / (2.0f * simBuilding.halfWidth);
    const float fx = fraction(across / 3.2f);
    const float fy = fraction(fromGround / 3.0f);
    if (fromGround > 2.5f && fx > 0.22f && fx < 0.78f && fy > 0.3f && fy < 0.8f) {
        return scaled(window, 0.85f + 0.15f * fy);
    }
    return scaled(brick, light);
}

std::optional<Rgb> treeColour(Vec3 d) {
    const auto hit = treeWall().hit(d);
    if (!hit || hit->height <= -simEyeHeight || hit->height >= treeTop(hit->lateral)) {
        return std::nullopt;
    }
    const float u = hit->lateral;
    const float v = hit->height;
    const float grain = std::sin(2.3f * u + 1.1f * v) * std::sin(0.9f * u - 2.7f * v);
    return grain > 0.0f ? mix(leaves, leavesLight, grain) : mix(leaves, leavesDark, -grain);
}

Rgb skyColour(float azimuth, float elevation, float sine) {
    Rgb c = mix(skyAtHorizon, zenith, std::sqrt(std::clamp(sine, 0.0f, 1.0f)));
    for (const Cloud& k : clouds) {
        const float a = signedDegrees(azimuth - k.azimuth) / k.halfWidth;
        const float e = (elevation - k.elevation) / k.halfHeight;
        const float q = a * a + e * e;
        if (q < 1.0f) {
            const float puff = 1.0f - q;
            c = mix(c, cloud, std::min(1.0f, puff * puff * 1.6f));
        }
    }
    return c;
}

// Distant hills: a few degrees over the horizon all round.
float hillTop(float azimuth) {
    const float a = toRadians(azimuth);
    return 1.4f + 0.7f * std::sin(3.0f * a) + 0.5f * std::sin(7.0f * a + 1.0f);
}

Rgb groundColour(Vec3 d, float horizontal) {
    const float t = simEyeHeight / -d.y; // d.y < 0
    const float x = d.x * t;
    const float z = d.z * t;
    const float away = horizontal * t;
    const bool joint = fraction(x / 2.0f) < 0.04f || fraction(z / 2.0f) < 0.04f;
    const bool alternate = (static_cast<long long>(std::floor(x / 2.0f)) +
                            static_cast<long long>(std::floor(z / 2.0f))) %
                               2 ==
                           0;
    const Rgb tile = joint ? pavingJoint : scaled(paving, alternate ? 1.0f : 0.93f);
    return mix(tile, haze, std::min(1.0f, away / 250.0f));
}

Rgb colourOf(Vec3 d) {
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const float length = std::sqrt(horizontal * horizontal + d.y * d.y);
    if (const auto c = buildingColour(d)) {
        return *c;
    }
    if (const auto c = treeColour(d)) {
        return *c;
    }
    if (d.y < 0.0f && -d.y > 1e-4f * length) {
        return groundColour(d, horizontal);
    }
    const float azimuth = wrapDegrees(toDegrees(fastAtan2(d.x, d.z)));
    const float elevation = toDegrees(fastAtan2(d.y, horizontal));
    if (elevation < hillTop(azimuth)) {
        return mix(hills, haze, std::clamp(elevation / hillTop(azimuth), 0.0f, 1.0f) * 0.4f);
    }
    return skyColour(azimuth, elevation, d.y / length);
}

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

} // namespace

std::optional<float> simObstacleTop(const SimObstacle& obstacle, float azimuth) {
    const Wall wall(obstacle);
    const float a = toRadians(azimuth);
    const Vec3 level{std::sin(a), 0.0f, std::cos(a)};
    const auto hit = wall.hit(level);
    if (!hit) {
        return std::nullopt;
    }
    const float top =
        obstacle.kind == SimObstacle::Kind::Trees ? treeTop(hit->lateral) : obstacle.height;
    const float away = std::hypot(obstacle.distance, hit->lateral);
    return toDegrees(std::atan2(top, away));
}

void paintSkyPicture(Picture& picture, const SimPose& pose) {
    const int w = picture.width;
    const int h = picture.height;
    picture.rgba.assign(static_cast<std::size_t>(std::max(w, 0)) *
                            static_cast<std::size_t>(std::max(h, 0)) * 4,
                        255);
    if (w <= 0 || h <= 0) {
        return;
    }
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float focal = 0.5f * std::min(fw, fh) / std::tan(toRadians(simCameraFieldOfView) * 0.5f);
    // A pixel's direction is right * X + up * Y + forward * focal, X and Y from the centre.
    const Quat toWorld = pose.cameraRotation();
    const Vec3 right = toWorld * Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 up = toWorld * Vec3{0.0f, 1.0f, 0.0f};
    const Vec3 forward = toWorld * Vec3{0.0f, 0.0f, 1.0f} * focal;
    std::uint8_t* out = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        const float cy = 0.5f * fh - (static_cast<float>(y) + 0.5f);
        Vec3 d = forward + up * cy + right * (0.5f - 0.5f * fw);
        for (int x = 0; x < w; ++x, d += right, out += 4) {
            const Rgb c = colourOf(d);
            out[0] = channel(c[0]);
            out[1] = channel(c[1]);
            out[2] = channel(c[2]);
        }
    }
}

} // namespace dovrel
