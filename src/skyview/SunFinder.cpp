/*
 * Shrinks a camera frame by averaging squares of pixels, and finds the sun in such a copy by
 * growing patches of saturated pixels around the expected direction and keeping the largest
 * compact one. The patch's centre is turned into a world direction through a pinhole camera model
 * built from the vertical field of view. find reads the first three bytes of a pixel as its
 * colour, the order smallCopy writes whatever the frame's format. Nothing is kept between calls.
 */
#include "skyview/SunFinder.hpp"

#include "math/Angles.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dovrel {

namespace {

// Rows follow one another without padding, four bytes a pixel: in a picture 160 wide, pixel (3, 2)
// starts at byte (2 * 160 + 3) * 4 = 1292. The caller keeps x and y inside the picture.
const std::uint8_t* at(const Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)) *
                   4];
}

// All three channels must reach the limit, so a bright but coloured light such as (255, 255, 200)
// doesn't count.
bool isSaturated(const Picture& p, int x, int y) {
    const std::uint8_t* c = at(p, x, y);
    return c[0] >= SunFinder::saturated && c[1] >= SunFinder::saturated &&
           c[2] >= SunFinder::saturated;
}

// A saturated patch: its pixels' count, their centre and their spread.
struct Patch {
    int count = 0;
    // The centre is in picture pixels with each pixel counted at its middle, so the first column
    // lies at 0.5.
    float x = 0.0f;
    float y = 0.0f;
    float reach = 0.0f; // pixels from the centre to the farthest pixel
};

} // namespace

Picture SunFinder::smallCopy(const Picture& frame) {
    // The division rounds up so that the longer side never exceeds smallSide: 720 x 720 gives 879
    // / 160 = 5 and a copy of 144 x 144. A picture already small enough keeps its size, with a
    // factor of 1.
    const int factor =
        std::max(1, (std::max(frame.width, frame.height) + smallSide - 1) / smallSide);
    Picture small;
    // Rounded down, so every averaged square lies wholly inside the frame; leftover columns and
    // rows at the right and bottom are dropped.
    small.width = frame.width / factor;
    small.height = frame.height / factor;
    small.rgba.assign(
        static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height) * 4, 255);
    // Adding half of this before dividing rounds the mean to nearest. With 25 pixels, a sum of
    // 6113 gives 245, where plain division would give 244 and fall below the saturation limit.
    const int area = factor * factor;
    const auto channels = rgbOffsets(frame.format);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint8_t* c = at(frame, x * factor + dx, y * factor + dy);
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += c[channels[static_cast<std::size_t>(k)]];
                    }
                }
            }
            std::uint8_t* out =
                &small.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(small.width) +
                             static_cast<std::size_t>(x)) *
                            4];
            // Only the colours are written; alpha keeps the 255 the copy was filled with.
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<std::uint8_t>((sum[k] + area / 2) / area);
            }
        }
    }
    return small;
}

std::optional<Vec3> SunFinder::find(const Picture& picture, Quat camera, float verticalFov,
                                    Vec3 expected) {
    const int w = picture.width;
    const int h = picture.height;
    // Also turns away a copy whose shorter side was reduced to nothing, before anything is divided
    // or indexed.
    if (w <= 0 || h <= 0 || picture.rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        return std::nullopt;
    }
    // The distance to the image plane in pixels: a height of 144 spanning 60° gives 72 / tan 30°,
    // about 124.7.
    const float focal =
        0.5f * static_cast<float>(h) / std::tan(0.5f * verticalFov * radiansPerDegree);
    // The picture's middle maps to straight ahead. Rows count downwards while the camera's y
    // points up, hence the reversed subtraction. The result has unit length, so its dot product
    // with expected is the cosine of the angle between them.
    const auto direction = [&](float x, float y) {
        return camera * normalized(Vec3{x - 0.5f * static_cast<float>(w),
                                        0.5f * static_cast<float>(h) - y, focal});
    };
    // A smaller angle has a larger cosine, so a dot product below this, about 0.906, is out of
    // reach.
    const float within = std::cos(searchDegrees * radiansPerDegree);
    // Saturated pixels within reach, gathered into patches of touching pixels.
    std::vector<int> patchOf(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    std::vector<Patch> patches;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * w + x;
            if (patchOf[index] >= 0 || !isSaturated(picture, x, y) ||
                dot(direction(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                    expected) < within) {
                continue;
            }
            const int id = static_cast<int>(patches.size());
            std::vector<std::pair<int, int>> pixels;
            stack.assign(1, {x, y});
            // Marked when put on the stack, not when taken off, so no pixel is stacked or counted
            // twice.
            patchOf[index] = id;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                pixels.emplace_back(px, py);
                // Only side neighbours join: pixels that touch at a corner alone belong to
                // separate patches.
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py},
                                             std::pair{px, py + 1}, std::pair{px, py - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        continue;
                    }
                    const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
                    // The angle to the expected place is tested for the starting pixel only. A
                    // patch crossing the search limit is followed to its end, so a wide bright sky
                    // isn't cut down to the size of a disc.
                    if (patchOf[n] < 0 && isSaturated(picture, nx, ny)) {
                        patchOf[n] = id;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            Patch patch;
            for (const auto& [px, py] : pixels) {
                patch.x += static_cast<float>(px) + 0.5f;
                patch.y += static_cast<float>(py) + 0.5f;
            }
            patch.count = static_cast<int>(pixels.size());
            // The count is at least 1, as the starting pixel is always in the list.
            patch.x /= static_cast<float>(patch.count);
            patch.y /= static_cast<float>(patch.count);
            // A second pass, because the distances need the finished centre. A single pixel has a
            // reach of 0, and two side by side have 0.5.
            for (const auto& [px, py] : pixels) {
                patch.reach =
                    std::max(patch.reach, std::hypot(static_cast<float>(px) + 0.5f - patch.x,
                                                     static_cast<float>(py) + 0.5f - patch.y));
            }
            patches.push_back(patch);
        }
    }
    // The largest patch that is still a disc: the sun's glare outshines a glint.
    const float discPixels = focal * std::tan(discRadius * radiansPerDegree);
    const Patch* best = nullptr;
    for (const Patch& p : patches) {
        // With a focal length of 124.7 pixels the limit is about 4.4 pixels; a patch reaching 5 is
        // passed over however many pixels it has. Among equal counts the one found first, from the
        // top, stays.
        if (p.reach <= discPixels && (best == nullptr || p.count > best->count)) {
            best = &p;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return direction(best->x, best->y);
}

} // namespace dovrel
