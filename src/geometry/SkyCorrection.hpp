#pragma once

#include "geometry/SkyCalcul.hpp"

#include <optional>

namespace dovrel {

// The compass's error as the sun or the moon shows it: a body's azimuth is known to a few
// hundredths of a degree, so the compass's reading for the direction where the body stands
// gives the error of every heading it reads there. Errors are degrees, the compass's reading
// minus the truth, in (-180, 180]: an error of +12 means the compass reads 12° too much, and
// headings are corrected by subtracting it.
class SkyCorrection {
public:
    SkyCorrection() = delete;

    // A sighting whose elevation lies further than this from the body's is not of the body.
    static constexpr float elevationTolerance = 3.0f;
    // A correction holds this long (seconds)...
    static constexpr double lifetimeSeconds = 20.0 * 60.0;
    // ...and while the compass and the gyroscope keep agreeing to within this (degrees): a
    // larger change between them means the compass recalibrated or came near metal.
    static constexpr float disagreementDegrees = 5.0f;

    // The compass's error from a sighting of body: the compass's azimuth of the sighted
    // direction and that direction's elevation (from the gyroscope), degrees. None when the
    // elevation lies more than elevationTolerance from the body's.
    static std::optional<float> sightingError(const SkyPosition& body, float compassAzimuth,
                                              float sightedElevation);
    // Degrees in (-180, 180].
    static float wrap(float degrees);
};

} // namespace dovrel
