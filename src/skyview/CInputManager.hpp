#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"
#include "runtime/Controller.hpp"

#include <deque>
#include <optional>

namespace dovrel {

class Label;
class ViewCamera;

// The sky view's camera rig: turns the view camera with the gyroscope attitude, holds its
// heading to the smoothed compass, and watches the compass and the location service, with one
// alert panel for the three sensor messages.
//
// The rig is an object "camParent" around the view camera; the camera keeps a fixed local roll
// of 90 inside it and the rig turns to E(P, Y + m, 270), so the view never rolls: it looks with
// pitch P (down positive) and yaw Y + m, where m is the smoothed compass correction.
class CInputManager final : public Controller {
public:
    static constexpr int ORIENTATION_MEAN_COUNT = 10;
    // Bound on the screen-normal component of the normalised gravity: the correction is taken
    // only with the screen tilted back, gravity z below it.
    static constexpr float compassLimite = -0.3f;

    void bind(Binder& binder) override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    // Builds the rig "camParent" around _cam, at its world position, and keeps the camera's old
    // parent as the rig's parent.
    void InitCameraAR(ViewCamera* _cam);
    // Arithmetic mean of the latest corrections (at most ORIENTATION_MEAN_COUNT + 1), restarted
    // at angle when the mean lies more than 20 degrees from it.
    float MeanAngle(float angle);
    // Close button of the alert.
    void CloseAlerte();

    // q = E(90, 0, 0) * attitude * E(0, 0, 90): the device's rotation in the view's frame, from
    // the attitude (x, y, z, w) exactly as the gyroscope service reports it.
    static Quat deviceRotation(Quat attitude);
    // Whether a compass reading may correct the yaw: roll (degrees, [0, 360)) within 5 of 270
    // and the normalised gravity's z strictly below compassLimite.
    static bool correctionAllowed(float roll, Vec3 gravity);

    // Layout objects.
    ViewCamera* m_camAR = nullptr;
    SceneObject* m_CanvasAlert = nullptr;
    Label* m_AlertCanvasText = nullptr;

    SceneObject* camParent = nullptr;
    std::deque<float> m_meanAngle;
    float _correction = 0.0f; // degrees
    bool m_bGyroAvailable = false;
    bool hasAlertbeenShown = false;
    bool hasGPSbeenShown = false;
    bool isCompassAlert = true;

private:
    void watchCompass();
    void watchLocation();
    // Where nothing ties the attitude to north (a browser that gives no heading), the view
    // camera is off, so no marker stands at a wrong place; RASatDirectionScript says why.
    void showSkyOnlyWithNorth();
    void turnCamera();
    void showAlert(const char* key);

    // The compass error (SkyCorrectionState) that _correction includes; none before the first
    // turn of the visit.
    std::optional<float> appliedError_;
};

} // namespace dovrel
