/*
 * Keeps the sun and moon markers at their computed directions and measures how far the compass is
 * off, either from a body the user holds in the crosshair or from the sun's disc found in the
 * camera picture. Both ways pass the error to SkyCorrectionState, and everyFrame reads that shared
 * state back to show or hide the correction panel, so the actions need not touch the panel
 * themselves. The markers' active flags also serve as the record of which body is up, which
 * decides whether the sighting button shows. The bound layout pointers must be filled before the
 * other handlers run.
 */
#include "skyview/SkySightingScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/SkyCorrectionState.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/PhoneAttitude.hpp"
#include "geometry/SkyCorrection.hpp"
#include "math/SkyDirection.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ViewCamera.hpp"
#include "skyview/SkyMarker.hpp"
#include "skyview/SunFinder.hpp"
#include "skyview/WebcamTextureScript.hpp"

#include <cmath>

namespace dovrel {

namespace {

constexpr double placeEvery = 1.0; // seconds: the sun moves 0.004° a second
// A found error this close to the one in force is not offered again, degrees.
constexpr float alreadySet = 0.5f;

Vec3 directionOf(const SkyPosition& p) {
    return skyDirection(static_cast<float>(p.azimuth), static_cast<float>(p.elevation));
}

} // namespace

void SkySightingScript::bind(Binder& binder) {
    binder.field("m_BodyPrefab", m_BodyPrefab);
    binder.field("m_BackGroundGO", m_BackGroundGO);
    binder.field("m_camAR", m_camAR);
    binder.field("m_SightingButton", m_SightingButton);
    binder.field("m_SightingText", m_SightingText);
    binder.field("m_SightingHint", m_SightingHint);
    binder.field("m_CorrectionPanel", m_CorrectionPanel);
    binder.field("m_CorrectionText", m_CorrectionText);
    binder.field("m_Message", m_Message);
    binder.field("m_MessageText", m_MessageText);
    binder.field("m_FoundOffer", m_FoundOffer);
    binder.field("m_FoundText", m_FoundText);
    binder.operation("SkySighting", [this] { SkySighting(); });
    binder.operation("ClearSkyCorrection", [this] { ClearSkyCorrection(); });
    binder.operation("UseFoundSun", [this] { UseFoundSun(); });
}

void SkySightingScript::created() {
    const Services& services = runtime().services();
    m_SightingText->text = InstallerTexts::text(services, "SkySighting");
    m_SightingHint->text = InstallerTexts::text(services, "SkySightingHint");
}

void SkySightingScript::beforeFirstFrame() {
    // Without a gyroscope or a site neither marker is made. Their object pointers then stay null,
    // so placeMarkers skips them and the sighting button stays hidden.
    if (!runtime().services().gyroscope.present() || !ParametreScript::centerLocation) {
        return;
    }
    for (Marker& m : markers_) {
        m.object = &runtime().instantiate(*m_BodyPrefab, m_BackGroundGO);
        const bool sun = m.body == SkyCalcul::Body::Sun;
        // The name and symbol children are optional: a template without them, or without a Label3D
        // on them, still gives a working marker.
        if (SceneObject* name = m.object->findChild("BodyName")) {
            if (auto* label = name->get<Label3D>()) {
                label->text =
                    InstallerTexts::text(runtime().services(), sun ? "SunMarker" : "MoonMarker");
            }
        }
        if (SceneObject* symbol = m.object->findChild("BodySymbol")) {
            if (auto* label = symbol->get<Label3D>()) {
                label->text = sun ? "☀" : "☾";
            }
        }
    }
    placeMarkers();
    // Placed for this frame: the every-frame handler places them again placeEvery later, not
    // in this same frame.
    nextPlacing_ = runtime().clock().timeSinceScreenLoaded() + placeEvery;
}

// Computed afresh from the current site and the UTC clock at each call, so results are not to be
// kept across frames.
std::optional<SkyPosition> SkySightingScript::place(SkyCalcul::Body body) const {
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    if (!site) {
        return std::nullopt;
    }
    return SkyCalcul::position(body, site->latitude, site->longitude,
                               runtime().services().utcClock.utcSeconds());
}

void SkySightingScript::placeMarkers() {
    for (const Marker& m : markers_) {
        if (m.object == nullptr) {
            continue;
        }
        const std::optional<SkyPosition> p = place(m.body);
        // A body exactly on the horizon counts as down, here as in look and SkySighting. The flag
        // is set for a body that is down too, because everyFrame reads it.
        const bool up = p && p->elevation > 0.0;
        m.object->setActive(up);
        if (up) {
            SkyMarker::place(*m.object, static_cast<float>(p->azimuth),
                             static_cast<float>(p->elevation));
        }
    }
}

void SkySightingScript::everyFrame() {
    const double now = runtime().clock().timeSinceScreenLoaded();
    if (now >= nextPlacing_) {
        // Counted from now and not from the missed time, so a long pause is followed by one
        // placing instead of a burst.
        nextPlacing_ = now + placeEvery;
        placeMarkers();
    }
    // Testing the first object for null covers both, since beforeFirstFrame makes either both
    // markers or neither.
    const bool anyUp = markers_[0].object != nullptr &&
                       (markers_[0].object->activeSelf() || markers_[1].object->activeSelf());
    const bool corrected = SkyCorrectionState::current.has_value();
    if (m_SightingButton->activeSelf() != anyUp) {
        m_SightingButton->setActive(anyUp);
    }
    if (m_CorrectionPanel->activeSelf() != corrected) {
        m_CorrectionPanel->setActive(corrected);
    }
    const auto& current = SkyCorrectionState::current;
    // The time a correction was set tells it from the one before, so the text is rebuilt only when
    // another correction comes into force.
    if (corrected && (!shownCorrection_ || shownCorrection_->setAtUtc != current->setAtUtc)) {
        m_CorrectionText->text = SkyCorrectionState::text(runtime().services());
    }
    // Copied on each frame, also when there is none: after a clearing this is empty, and the next
    // correction gets its text written.
    shownCorrection_ = current;
    if (now >= nextLook_) {
        nextLook_ = now + lookEvery;
        look();
    }
}

// Compares where the sun's disc appears, by the compass, with where the sun is computed to be.
// Whatever condition fails on the way, the offer is hidden at the end.
void SkySightingScript::look() {
    // Emptied first, so a result from an earlier look can't outlive a look that finds nothing.
    found.reset();
    const Services& services = runtime().services();
    const auto* camera =
        m_BackGroundGO != nullptr ? m_BackGroundGO->get<WebcamTextureScript>() : nullptr;
    const std::optional<SkyPosition> sun = place(SkyCalcul::Body::Sun);
    const std::optional<float> offset = SkyCorrectionState::compassMinusGyroscope;
    if (camera != nullptr && camera->webcamTexture && camera->webcamTexture->isPlaying() && sun &&
        sun->elevation > 0.0 && offset && services.gyroscope.present()) {
        // The picture in memory, reduced here; else the feed's own reduced copy (160 x 120 at
        // most, the browser's).
        const PicturePtr frame = camera->webcamTexture->frame();
        const std::optional<Picture> small =
            frame && !frame->rgba.empty() ? std::optional<Picture>(SunFinder::smallCopy(*frame))
                                          : camera->webcamTexture->reducedFrame(
                                                SunFinder::smallSide, SunFinder::smallSide * 3 / 4);
        // There may be no copy, and found then stays empty. The offset's turn is multiplied on the
        // left, which turns the camera about the world's vertical: its azimuth shifts while its
        // tilt stays as the gyroscope gives it.
        if (small) {
            // The camera as the compass turns it: the gyroscope's turn, set to the compass's
            // north.
            const Quat compassCamera = fromEuler(0.0f, *offset, 0.0f) *
                                       PhoneAttitude::cameraRotation(services.gyroscope.attitude());
            const std::optional<Vec3> disc =
                SunFinder::find(*small, compassCamera, m_camAR->fieldOfView, directionOf(*sun));
            if (disc) {
                // This can still give none: the search accepts a disc well away from the expected
                // place, but a disc whose elevation doesn't fit the sun's is refused here.
                found = SkyCorrection::sightingError(*sun, azimuthOf(*disc), elevationOf(*disc));
            }
        }
    }
    // With a correction of 6.0° in force, a found error of 6.4° is not offered and one of 6.7° is.
    // The value stays in found either way.
    const bool offered =
        found && (!SkyCorrectionState::current ||
                  std::fabs(*found - SkyCorrectionState::current->error) > alreadySet);
    if (offered) {
        // The sign picks the sentence and the number is shown without it: -3.2 uses SunFoundLeft
        // with "3.2°".
        m_FoundText->text = InstallerTexts::fill(
            InstallerTexts::text(services, *found >= 0.0f ? "SunFoundRight" : "SunFoundLeft"),
            {{"degrees", formatFixed(std::fabs(static_cast<double>(*found)), 1) + "°"}});
    }
    if (m_FoundOffer->activeSelf() != offered) {
        m_FoundOffer->setActive(offered);
    }
}

void SkySightingScript::SkySighting() {
    const Services& services = runtime().services();
    const std::optional<float> offset = SkyCorrectionState::compassMinusGyroscope;
    // Without a compass offset or a gyroscope there is no heading to measure, and the tap ends
    // without a message.
    if (!offset || !services.gyroscope.present()) {
        return;
    }
    const Quat attitude = services.gyroscope.attitude();
    // The sum can leave the circle: a heading of 350° with an offset of 20° gives 370°, the same
    // direction as 10°, hence the wrap.
    const float compassAzimuth = SkyCorrection::wrap(PhoneAttitude::heading(attitude) + *offset);
    const float elevation = PhoneAttitude::elevation(attitude);
    // The body up in the sky nearest the crosshair's elevation: the azimuth is what is measured.
    std::optional<SkyCalcul::Body> body;
    std::optional<SkyPosition> at;
    // With the crosshair at 30°, the sun at 42° and the moon at 27°, the moon is taken, being 3°
    // away against 12°. The comparison is strict, so on a tie the sun, tried first, is kept.
    for (const SkyCalcul::Body b : {SkyCalcul::Body::Sun, SkyCalcul::Body::Moon}) {
        const std::optional<SkyPosition> p = place(b);
        if (p && p->elevation > 0.0 &&
            (!at || std::fabs(p->elevation - elevation) < std::fabs(at->elevation - elevation))) {
            body = b;
            at = p;
        }
    }
    if (!body) {
        showMessage("NoSkyBody");
        return;
    }
    // Elevation acts as the check that the crosshair is really on the body, because it doesn't
    // depend on the compass. A refusal names the body chosen above.
    const std::optional<float> error = SkyCorrection::sightingError(*at, compassAzimuth, elevation);
    if (!error) {
        showMessage(*body == SkyCalcul::Body::Sun ? "NotTheSun" : "NotTheMoon");
        return;
    }
    SkyCorrectionState::set(services, *body, *error);
    // The offer and any earlier refusal are out of date once a sighting is accepted. The next look
    // decides anew whether to offer.
    m_FoundOffer->setActive(false);
    m_Message->setActive(false);
}

void SkySightingScript::ClearSkyCorrection() {
    SkyCorrectionState::clear(runtime().services());
}

void SkySightingScript::UseFoundSun() {
    // Uses the latest look's value, the same one the offer's text was written from.
    if (found) {
        SkyCorrectionState::set(runtime().services(), SkyCalcul::Body::Sun, *found);
    }
    m_FoundOffer->setActive(false);
}

void SkySightingScript::showMessage(const char* key) {
    m_MessageText->text = InstallerTexts::text(runtime().services(), key);
    m_Message->setActive(true);
    // Each message takes a new number, which its hiding task carries along, so that an older task
    // can't cut a newer message short.
    ++messageGeneration_;
    startTask(hideMessage(messageGeneration_));
}

Task SkySightingScript::hideMessage(unsigned generation) {
    co_await seconds(messageSeconds);
    // With refusals at 0 s and 2 s, the first task wakes at 3 s, finds a newer number and does
    // nothing; the second hides the message at 5 s.
    if (generation == messageGeneration_) {
        m_Message->setActive(false);
    }
}

} // namespace dovrel
