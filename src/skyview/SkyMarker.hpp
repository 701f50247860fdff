#pragma once

namespace dovrel {

class SceneObject;

// Where a marker stands in the sky view's 3D world: on the sphere of radius 100 about the view
// camera, at an azimuth and elevation (degrees), facing the origin.
class SkyMarker {
public:
    SkyMarker() = delete;

    static constexpr float sphereRadius = 100.0f;

    // Places marker at (100 sin az cos el, 100 sin el, 100 cos az cos el) and turns it to
    // E(p0 - el, az, y0), with p0 and y0 the pitch and yaw it has (the template's own).
    static void place(SceneObject& marker, float azimuth, float elevation);
};

} // namespace dovrel
