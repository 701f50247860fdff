#pragma once

#include "backends/phone/PhonePose.hpp"
#include "platform/Picture.hpp"

#include <optional>

namespace dovrel {

// Field of view of the simulated back camera, degrees, across the picture's shorter side. A
// square feed drawn to fill a portrait screen therefore spans this angle over the screen's
// height, as the sky view's perspective camera does.
inline constexpr float simCameraFieldOfView = 60.0f;

// An obstacle of the simulated site: a vertical wall facing the phone, centred on an azimuth.
struct SimObstacle {
    enum class Kind { Building, Trees };
    Kind kind;
    float azimuth;   // degrees clockwise from true north of the wall's middle
    float distance;  // metres from the phone to the wall, along that azimuth
    float halfWidth; // metres either side of the middle
    float height;    // metres above the phone at the top of the middle (trees vary around it)
};

// A building south by south-west (its top 38.7° high in the middle, from azimuth 168.2° to
// 211.8°): it hides a satellite at 5° W from Paris (189.6°, 33.5°) and leaves one at 19.2° E
// (158.0°, 31.6°) clear.
inline constexpr SimObstacle simBuilding{SimObstacle::Kind::Building, 190.0f, 30.0f, 12.0f, 24.0f};
// A tree line to the west (about 14° high, from azimuth 225° to 320°).
inline constexpr SimObstacle simTreeLine{SimObstacle::Kind::Trees, 272.5f, 35.0f, 38.0f, 9.0f};
// Metres from the phone down to the ground.
inline constexpr float simEyeHeight = 4.0f;

// Elevation in degrees of the top of the building or the trees seen towards azimuth (degrees),
// or none when that direction passes beside it.
std::optional<float> simObstacleTop(const SimObstacle& obstacle, float azimuth);

// The sun and the moon over the simulated site: unit world directions (x east, y up, z true
// north), none while below the horizon.
struct SimSkyBodies {
    std::optional<Vec3> sun;
    std::optional<Vec3> moon;
    friend bool operator==(const SimSkyBodies&, const SimSkyBodies&) = default;
};
// Angular diameters of their discs, degrees.
inline constexpr float simSunDiameter = 0.53f;
inline constexpr float simMoonDiameter = 0.52f;

// Paints what the back camera sees in the given pose over the whole picture (its size kept):
// a sky with clouds, distant hills on the horizon, the building and the tree line, and paved
// ground below, so the horizon follows pitch and roll and turning shows; the sun (a white disc
// in its glare) and the moon where they stand in the sky, hidden by what stands in front of
// them. Writes the picture's format (its fourth bytes 255); does not touch the revision.
void paintSkyPicture(Picture& picture, const PhonePose& pose, const SimSkyBodies& bodies = {});

} // namespace dovrel
