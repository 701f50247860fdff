#include "backends/sim/SimSkyPicture.hpp"

#include "backends/phone/WrapDegrees.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace dovrel {

namespace {

// The painter runs for every pixel of every picture while the phone turns (half a million a
// frame), so the costly functions of a direction (the hills' and the trees' outlines, the
// leaves' grain, the sky's shade) are read from tables made once, and angles come from a fast
// arc tangent.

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
constexpr Rgb leavesLight{78.0f, 128.0f, 62.0f};
constexpr Rgb leavesDark{26.0f, 56.0f, 28.0f};

constexpr float pi = std::numbers::pi_v<float>;
// Highest the hills reach, degrees: directions above it skip their outline.
constexpr float hillsAtMost = 2.6f;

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

// atan2 to within 0.3 milliradians, several times faster than the library's.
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

float fraction(float v) {
    return v - std::floor(v);
}

// Values of a function over [low, high], read back with linear interpolation.
template <std::size_t N> class Table {
public:
    template <class F>
    Table(float low, float high, F f) : low_(low), step_((high - low) / (N - 1)) {
        for (std::size_t i = 0; i < N; ++i) {
            values_[i] = f(low + step_ * static_cast<float>(i));
        }
    }
    float operator()(float x) const {
        const float at = std::clamp((x - low_) / step_, 0.0f, static_cast<float>(N - 1));
        const auto i = std::min(static_cast<std::size_t>(at), N - 2);
        const float t = at - static_cast<float>(i);
        return values_[i] + (values_[i + 1] - values_[i]) * t;
    }

private:
    float low_;
    float step_;
    std::array<float, N> values_{};
};

// Height in metres of the tree line's top at a lateral position along it (metres).
float treeTopOf(float lateral) {
    return simTreeLine.height + 2.2f * std::sin(0.55f * lateral) +
           1.3f * std::sin(1.7f * lateral + 1.3f) + 0.8f * std::sin(3.1f * lateral + 0.4f);
}

const Table<2048>& treeTop() {
    static const Table<2048> table(-simTreeLine.halfWidth, simTreeLine.halfWidth, treeTopOf);
    return table;
}

// Distant hills: a few degrees over the horizon all round, by azimuth in degrees.
const Table<721>& hillTop() {
    static const Table<721> table(0.0f, 360.0f, [](float azimuth) {
        const float a = toRadians(azimuth);
        return 1.4f + 0.7f * std::sin(3.0f * a) + 0.5f * std::sin(7.0f * a + 1.0f);
    });
    return table;
}

// The sky's shade from the horizon (0) to the zenith (1), by the sine of the elevation.
const Table<256>& skyShade() {
    static const Table<256> table(0.0f, 1.0f, [](float sine) { return std::sqrt(sine); });
    return table;
}

// Leaves: a grain in [-1, 1] over the wall in metres, two octaves of smooth noise from a small
// table of fixed pseudo-random values.
class Grain {
public:
    Grain() {
        std::uint32_t state = 12345u;
        for (float& v : values_) {
            state = state * 1664525u + 1013904223u; // a linear congruential step
            v = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        }
    }
    float operator()(float u, float v) const {
        return 0.65f * noise(u * 1.6f, v * 1.6f) + 0.35f * noise(u * 4.1f, v * 4.1f);
    }

private:
    static constexpr int size = 64;
    float value(int x, int y) const {
        return values_[static_cast<std::size_t>((y & (size - 1)) * size + (x & (size - 1)))];
    }
    float noise(float x, float y) const {
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const float tx = x - fx;
        const float ty = y - fy;
        const float sx = tx * tx * (3.0f - 2.0f * tx);
        const float sy = ty * ty * (3.0f - 2.0f * ty);
        const float top = value(ix, iy) + (value(ix + 1, iy) - value(ix, iy)) * sx;
        const float bottom = value(ix, iy + 1) + (value(ix + 1, iy + 1) - value(ix, iy + 1)) * sx;
        return top + (bottom - top) * sy;
    }
    std::array<float, size * size> values_{};
};

const Grain& grain() {
    static const Grain g;
    return g;
}

// Where a direction meets an obstacle's wall: its lateral position and height in metres.
struct WallHit {
    float lateral;
    float height;
};

// An obstacle's wall with its horizontal axes.
struct Wall {
    const SimObstacle& obstacle;
    Vec3 normal;  // from the phone towards the wall
    Vec3 tangent; // along the wall, to the right as the phone sees it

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
    const float fx = fraction(across / 3.2f);
    const float fy = fraction(fromGround / 3.0f);
    if (fromGround > 2.5f && fx > 0.22f && fx < 0.78f && fy > 0.3f && fy < 0.8f) {
        return scaled(window, 0.85f + 0.3f * fy);
    }
    return scaled(brick, 0.9f + 0.1f * across / (2.0f * simBuilding.halfWidth));
}

std::optional<Rgb> treeColour(Vec3 d) {
    const auto hit = treeWall().hit(d);
    if (!hit || hit->height <= -simEyeHeight || hit->height >= treeTop()(hit->lateral)) {
        return std::nullopt;
    }
    const float g = grain()(hit->lateral, hit->height);
    return g > 0.0f ? mix(leaves, leavesLight, g) : mix(leaves, leavesDark, -g);
}

Rgb groundColour(Vec3 d, float horizontal) {
    const float t = simEyeHeight / -d.y; // d.y < 0
    const float x = d.x * t * 0.5f;      // in tiles of 2 m
    const float z = d.z * t * 0.5f;
    const float away = horizontal * t;
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    // Joints and tiles fade into an even haze with distance, as a camera blurs them.
    const float detail = std::max(0.0f, 1.0f - away / 60.0f);
    const bool joint = x - fx < 0.04f || z - fz < 0.04f;
    const bool alternate = (static_cast<long long>(fx) + static_cast<long long>(fz)) % 2 == 0;
    const Rgb tile =
        mix(paving, joint ? pavingJoint : scaled(paving, alternate ? 1.0f : 0.93f), detail);
    return mix(tile, haze, std::min(1.0f, away / 250.0f));
}

Rgb skyColour(float azimuth, float elevation, float sine) {
    Rgb c = mix(skyAtHorizon, zenith, skyShade()(sine));
    for (const Cloud& k : clouds) {
        const float e = (elevation - k.elevation) / k.halfHeight;
        if (std::abs(e) >= 1.0f) {
            continue;
        }
        float gap = azimuth - k.azimuth;
        gap = gap > 180.0f ? gap - 360.0f : gap < -180.0f ? gap + 360.0f : gap;
        const float a = gap / k.halfWidth;
        const float q = a * a + e * e;
        if (q < 1.0f) {
            const float puff = 1.0f - q;
            c = mix(c, cloud, std::min(1.0f, puff * puff * 1.6f));
        }
    }
    return c;
}

// Azimuth and elevation (degrees) of a direction whose horizontal length is known.
std::pair<float, float> angles(Vec3 d, float horizontal) {
    const float azimuth = fastAtan2(d.x, d.z) * degreesPerRadian;
    return {azimuth < 0.0f ? azimuth + 360.0f : azimuth,
            fastAtan2(d.y, horizontal) * degreesPerRadian};
}

// What stands in front of the sky in a direction: the building, the trees, the ground, the
// hills; nothing where the sky shows.
std::optional<Rgb> foreground(Vec3 d) {
    if (const auto c = buildingColour(d)) {
        return c;
    }
    if (const auto c = treeColour(d)) {
        return c;
    }
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    if (d.y < 0.0f && -d.y > 1e-4f * horizontal) {
        return groundColour(d, horizontal);
    }
    // Above the hills' highest point the angles are not needed.
    static const float hillsSlope = std::tan(toRadians(hillsAtMost));
    if (d.y > horizontal * hillsSlope) {
        return std::nullopt;
    }
    const auto [azimuth, elevation] = angles(d, horizontal);
    const float top = hillTop()(azimuth);
    if (elevation >= top) {
        return std::nullopt;
    }
    return mix(hills, haze, std::clamp(elevation / top, 0.0f, 1.0f) * 0.4f);
}

Rgb sky(Vec3 d) {
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const auto [azimuth, elevation] = angles(d, horizontal);
    return skyColour(azimuth, elevation, d.y / std::sqrt(horizontal * horizontal + d.y * d.y));
}

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// How a body lights the sky around it: white within its disc, then a glare that falls off
// with the angle from its centre (degrees), as a camera's optics spread a bright light.
struct BodyLook {
    float radius;     // degrees, half the disc's diameter
    Rgb colour;       // of the disc
    float glareInner; // strength of the narrow glare at the disc's edge, 0 to 1
    float glareWidth; // degrees over which it falls to 1/e
    float haloOuter;  // strength of the wide halo
    float haloWidth;  // degrees
    float reach;      // degrees beyond which nothing is painted
};

// The sun overexposes the camera: its white blooms to about 1.2° across, as a phone's does.
constexpr BodyLook sunLook{
    0.5f * simSunDiameter + 0.35f, {255.0f, 255.0f, 255.0f}, 1.0f, 0.35f, 0.35f, 4.0f, 14.0f};
constexpr BodyLook moonLook{
    0.5f * simMoonDiameter, {236.0f, 234.0f, 222.0f}, 0.25f, 0.15f, 0.0f, 1.0f, 1.5f};

// Paints one body over the sky pixels within its reach.
void paintBody(Picture& picture, const PhonePose& pose, Vec3 direction, const BodyLook& look,
               float focal) {
    const Quat toCamera = inverse(pose.cameraRotation());
    const Vec3 c = toCamera * direction;
    const float spread = std::tan(toRadians(look.reach));
    if (c.z <= 0.0f) {
        return;
    }
    const float fw = static_cast<float>(picture.width);
    const float fh = static_cast<float>(picture.height);
    // Its place in the picture and a box around it that holds its reach.
    const float px = 0.5f * fw + focal * c.x / c.z;
    const float py = 0.5f * fh - focal * c.y / c.z;
    const float box = focal * spread / std::max(c.z * c.z, 0.05f) + 2.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(px - box)));
    const int x1 = std::min(picture.width - 1, static_cast<int>(std::ceil(px + box)));
    const int y0 = std::max(0, static_cast<int>(std::floor(py - box)));
    const int y1 = std::min(picture.height - 1, static_cast<int>(std::ceil(py + box)));
    const Quat toWorld = pose.cameraRotation();
    const Vec3 right = toWorld * Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 up = toWorld * Vec3{0.0f, 1.0f, 0.0f};
    const Vec3 forward = toWorld * Vec3{0.0f, 0.0f, 1.0f} * focal;
    const auto [r, g, b] = rgbOffsets(picture.format);
    for (int y = y0; y <= y1; ++y) {
        const float cy = 0.5f * fh - (static_cast<float>(y) + 0.5f);
        for (int x = x0; x <= x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f - 0.5f * fw;
            const Vec3 d = forward + up * cy + right * cx;
            const float cosine = std::clamp(dot(d, direction) / length(d), -1.0f, 1.0f);
            const float angle = toDegrees(std::acos(cosine));
            if (angle > look.reach || foreground(d)) {
                continue;
            }
            std::uint8_t* out =
                picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            const Rgb under{static_cast<float>(out[r]), static_cast<float>(out[g]),
                            static_cast<float>(out[b])};
            // Edges softened over a tenth of a degree.
            const float inside = std::clamp((look.radius - angle) / 0.1f + 0.5f, 0.0f, 1.0f);
            const float beyond = std::max(0.0f, angle - look.radius);
            const float light =
                std::min(1.0f, inside + look.glareInner * std::exp(-beyond / look.glareWidth) +
                                   look.haloOuter * std::exp(-beyond / look.haloWidth));
            const Rgb c2 = mix(under, look.colour, light);
            out[r] = channel(c2[0]);
            out[g] = channel(c2[1]);
            out[b] = channel(c2[2]);
        }
    }
}

} // namespace

std::optional<float> simObstacleTop(const SimObstacle& obstacle, float azimuth) {
    const Wall wall(obstacle);
    const float a = toRadians(azimuth);
    const auto hit = wall.hit(Vec3{std::sin(a), 0.0f, std::cos(a)});
    if (!hit) {
        return std::nullopt;
    }
    const float top =
        obstacle.kind == SimObstacle::Kind::Trees ? treeTopOf(hit->lateral) : obstacle.height;
    return toDegrees(std::atan2(top, std::hypot(obstacle.distance, hit->lateral)));
}

void paintSkyPicture(Picture& picture, const PhonePose& pose, const SimSkyBodies& bodies) {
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
    // The sky is smooth: it is worked out every skyStep pixels of a row and blended between.
    constexpr int skyStep = 8;
    std::vector<Rgb> skyRow(static_cast<std::size_t>(w / skyStep + 2));
    const auto [r, g, b] = rgbOffsets(picture.format);
    std::uint8_t* out = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        const float cy = 0.5f * fh - (static_cast<float>(y) + 0.5f);
        const Vec3 rowStart = forward + up * cy + right * (0.5f - 0.5f * fw);
        for (std::size_t k = 0; k < skyRow.size(); ++k) {
            skyRow[k] = sky(rowStart + right * static_cast<float>(k * skyStep));
        }
        for (int x = 0; x < w; ++x, out += 4) {
            const auto near = foreground(rowStart + right * static_cast<float>(x));
            const auto k = static_cast<std::size_t>(x / skyStep);
            const Rgb c =
                near ? *near
                     : mix(skyRow[k], skyRow[k + 1], static_cast<float>(x % skyStep) / skyStep);
            out[r] = channel(c[0]);
            out[g] = channel(c[1]);
            out[b] = channel(c[2]);
        }
    }
    if (bodies.moon) {
        paintBody(picture, pose, *bodies.moon, moonLook, focal);
    }
    if (bodies.sun) {
        paintBody(picture, pose, *bodies.sun, sunLook, focal);
    }
}

} // namespace dovrel
