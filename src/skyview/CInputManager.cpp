/*
 * Turns the camera rig from the gyroscope attitude plus a smoothed correction taken from the
 * compass. The sensors are started and the rig built before the first frame; without a gyroscope
 * an alert is shown instead and the frame work is skipped. Otherwise a frame first watches compass
 * and location, then switches the view camera by whether north is known, and turns the rig only
 * while that camera is active. The sensor messages share one panel, so isCompassAlert records
 * which service's recovery may close it.
 */
#include "skyview/CInputManager.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/SkyCorrectionState.hpp"
#include "geometry/PhoneAttitude.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ViewCamera.hpp"

#include <cmath>
#include <numeric>

namespace dovrel {

namespace {

// A correction that moves further than this from the running mean restarts it.
constexpr float meanJump = 20.0f;
// Seconds after the screen was loaded before a silent compass or disabled location is shown.
constexpr double compassAlertDelay = 5.0;
constexpr double locationAlertDelay = 10.0;
// Roll of the device rotation while the phone stands in portrait, and how far it may be off
// for a correction.
constexpr float portraitRoll = 270.0f;
constexpr float rollTolerance = 5.0f;

// A compass that is switched on but whose raw vector is exactly zero counts as silent too, so its
// heading is not used for the correction.
bool silent(const Compass& compass) {
    return !compass.enabled() || compass.rawVector() == Vec3{};
}

} // namespace

void CInputManager::bind(Binder& binder) {
    binder.field("m_camAR", m_camAR);
    binder.field("m_CanvasAlert", m_CanvasAlert);
    binder.field("m_AlertCanvasText", m_AlertCanvasText);
    binder.operation("CloseAlerte", [this] { CloseAlerte(); });
}

void CInputManager::beforeFirstFrame() {
    const Services& services = runtime().services();
    m_bGyroAvailable = services.gyroscope.present();
    if (!m_bGyroAvailable) {
        showAlert("Sansgyroscopevous");
        return;
    }
    services.compass.setEnabled(true);
    services.gyroscope.setEnabled(true);
    services.location.start();
    // On the way back from the list both timed messages count as already shown, so neither appears
    // again during this visit.
    if (ParametreScript::isCommingBackFromList) {
        hasAlertbeenShown = true;
        hasGPSbeenShown = true;
    }
    InitCameraAR(m_camAR);
}

void CInputManager::InitCameraAR(ViewCamera* _cam) {
    m_camAR = _cam;
    // Without a camera camParent is not set, and everyFrame then stops before turnCamera, which
    // dereferences it.
    if (_cam == nullptr) {
        return;
    }
    SceneObject& camera = _cam->object();
    // Read before the camera is moved under the rig, since afterwards parent() would give the rig
    // itself.
    SceneObject* formerParent = camera.parent();
    SceneObject& rig = runtime().scene().create("camParent");
    rig.setPosition(camera.position());
    camera.setParent(&rig, true);
    camera.setRotation(fromEuler(0.0f, 0.0f, 90.0f));
    if (formerParent != nullptr) {
        rig.setParent(formerParent, true);
    }
    camParent = &rig;
}

void CInputManager::everyFrame() {
    if (!m_bGyroAvailable) {
        return;
    }
    watchCompass();
    watchLocation();
    Gyroscope& gyroscope = runtime().services().gyroscope;
    if (!gyroscope.enabled()) {
        gyroscope.setEnabled(true);
    }
    // Comes before the activity test below, so a camera switched off here for want of north is not
    // turned in the same frame.
    showSkyOnlyWithNorth();
    if (m_camAR == nullptr || camParent == nullptr || !m_camAR->object().activeInHierarchy()) {
        return;
    }
    turnCamera();
}

void CInputManager::watchCompass() {
    Compass& compass = runtime().services().compass;
    if (silent(compass)) {
        // Asked for again in each frame the compass is silent; only the message waits for the
        // delay and is limited to one per visit.
        compass.setEnabled(true);
        if (!m_CanvasAlert->activeSelf() && !hasAlertbeenShown &&
            runtime().clock().timeSinceScreenLoaded() > compassAlertDelay) {
            showAlert("Lessatellitesne");
            hasAlertbeenShown = true;
            isCompassAlert = true;
        }
    }
    // Closes the panel only when it holds the compass message: a compass reading must not remove a
    // location message.
    if (m_CanvasAlert->activeSelf() && isCompassAlert && compass.rawVector() != Vec3{}) {
        m_CanvasAlert->setActive(false);
    }
}

void CInputManager::watchLocation() {
    Location& location = runtime().services().location;
    const LocationStatus status = location.status();
    const bool off = !location.isEnabledByUser() || status == LocationStatus::Stopped;
    if (off && !m_CanvasAlert->activeSelf() && !hasGPSbeenShown &&
        runtime().clock().timeSinceScreenLoaded() > locationAlertDelay) {
        if (location.permissionRefused()) {
            m_AlertCanvasText->text =
                InstallerTexts::text(runtime().services(), "BrowserLocationRefused");
            m_CanvasAlert->setActive(true);
        } else {
            showAlert("ActivezvotreGPS");
        }
        hasGPSbeenShown = true;
        isCompassAlert = false;
    }
    // Restarts a service that has stopped while the user allows it, but leaves one alone that is
    // still initialising or already running.
    if (location.isEnabledByUser() && status != LocationStatus::Initializing &&
        status != LocationStatus::Running) {
        location.start();
    } else if (m_CanvasAlert->activeSelf() && !isCompassAlert &&
               status == LocationStatus::Running) {
        m_CanvasAlert->setActive(false);
    }
}

void CInputManager::showSkyOnlyWithNorth() {
    if (m_camAR == nullptr) {
        return;
    }
    SceneObject& camera = m_camAR->object();
    const bool north = runtime().services().gyroscope.northKnown();
    if (camera.activeSelf() != north) {
        camera.setActive(north);
    }
}

void CInputManager::turnCamera() {
    const Services& services = runtime().services();
    const Vec3 angles = toEuler(deviceRotation(services.gyroscope.attitude()));
    const float pitch = angles.x;
    const float yaw = angles.y;
    const float roll = angles.z;
    // The sun's or the moon's correction of the compass, when one holds. A sighting taken (or
    // ended) during the visit moves the correction at once, not at the next reading.
    const float error = SkyCorrectionState::update(services, runtime().clock().deltaTime());
    // Shifts the held correction by the change of the error alone: an error going from 2 to 5
    // degrees lowers _correction by 3. On the first turn there is no earlier error to compare
    // with, so nothing is shifted.
    if (appliedError_) {
        _correction -= error - *appliedError_;
    }
    appliedError_ = error;
    // When the compass is silent or the phone is held at an unsuitable angle, the last correction
    // stays in force and the gyroscope alone carries the movement.
    if (!silent(services.compass) && correctionAllowed(roll, services.gyroscope.gravity())) {
        const float heading =
            SkyCorrectionState::corrected(SkyCorrectionState::compassHeading(services));
        _correction = heading - yaw;
    }
    // Fed on every turn, even without a new reading: the held correction then enters again and the
    // mean settles on it.
    const float mean = MeanAngle(_correction);
    camParent->setRotation(fromEuler(pitch, yaw + mean, portraitRoll));
}

float CInputManager::MeanAngle(float angle) {
    // The test comes before the push, so up to eleven values are averaged, the new one included.
    if (m_meanAngle.size() > static_cast<std::size_t>(ORIENTATION_MEAN_COUNT)) {
        m_meanAngle.pop_front();
    }
    m_meanAngle.push_back(angle);
    const float sum = std::accumulate(m_meanAngle.begin(), m_meanAngle.end(), 0.0f);
    const float mean = sum / static_cast<float>(m_meanAngle.size());
    // With ten zeros held, a new 21 gives a mean of about 1.9, which is 19.1 away, and is averaged
    // in; a new 30 gives about 2.7, which is 27.3 away, and restarts the mean at 30.
    if (std::abs(mean - angle) > meanJump) {
        m_meanAngle.clear();
        m_meanAngle.push_back(angle);
        return angle;
    }
    return mean;
}

void CInputManager::CloseAlerte() {
    m_CanvasAlert->setActive(false);
}

Quat CInputManager::deviceRotation(Quat attitude) {
    return PhoneAttitude::viewRotation(attitude);
}

// Both bounds are strict: a roll of 266 passes and 275 does not. Gravity is normalised first, so
// its unit does not matter to compassLimite.
bool CInputManager::correctionAllowed(float roll, Vec3 gravity) {
    return std::abs(roll - portraitRoll) < rollTolerance && normalized(gravity).z < compassLimite;
}

void CInputManager::showAlert(const char* key) {
    m_AlertCanvasText->text = ParametreScript::getString(runtime().services(), key);
    m_CanvasAlert->setActive(true);
}

} // namespace dovrel
