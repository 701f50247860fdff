#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"
#include "platform/Picture.hpp"

#include <optional>

namespace dovrel {

// Finds the sun in a camera picture: the brightest saturated disc within searchDegrees of where
// the sun is expected. It works on a small copy, which also blurs the disc into a few pixels
// whose mean marks its centre.
class SunFinder {
public:
    SunFinder() = delete;

    // The small copy's longer side, pixels at most.
    static constexpr int smallSide = 160;
    // How far from the expected place the sun may stand, degrees.
    static constexpr float searchDegrees = 25.0f;
    // A pixel of the small copy whose three channels all reach this is saturated (the copy's
    // mean softens the edge of a disc a few of its pixels wide).
    static constexpr int saturated = 245;
    // A disc: its saturated pixels lie within this of their centre, degrees (the sun's glare
    // saturates about a degree across; an overexposed sky or a lamp's halo is larger).
    static constexpr float discRadius = 2.0f;

    // The picture reduced by a whole factor to at most smallSide pixels on its longer side, each
    // pixel the mean of a square of the original's, in straight RGBA whatever the frame's format.
    static Picture smallCopy(const Picture& frame);

    // The unit world direction of the sun's disc found in picture, or none.
    //   camera:       the camera's world rotation (x right, y up, z forward), as the compass
    //                 and the gyroscope give it
    //   verticalFov:  degrees that the picture's height spans
    //   expected:     unit world direction where the sun stands
    static std::optional<Vec3> find(const Picture& picture, Quat camera, float verticalFov,
                                    Vec3 expected);
};

} // namespace dovrel
