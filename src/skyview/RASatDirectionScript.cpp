/*
 * Guides the user towards the chosen satellite by comparing the rig's rotation with an azimuth and
 * elevation computed once. A delayed task works out these angles and looks for the marker that
 * carries the satellite's label; while there is none, the guidance stays hidden. A frame passes
 * the north check and the compass check first, and only then do the two offsets select one of
 * three states, which sets the symbol, the hint and the error readout. The rig is found by name
 * and only read here; CInputManager turns it.
 */
#include "skyview/RASatDirectionScript.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "skyview/SatelliteLabel.hpp"

#include <cmath>

namespace dovrel {

namespace {

constexpr float alignedDegrees = 5.0f;
constexpr float nearDegrees = 15.0f;
constexpr float degreesPerRadian = 57.29578f;
// Stands for an elevation offset of exactly 0 in the needle's arc tangent.
constexpr float flatElevation = 0.01f;
constexpr float findDelay = 2.0f; // seconds: the markers exist by then
// Reference pixels between the ring's edge and the middle of the arrow outside it.
constexpr float ringArrowGap = 30.0f;

constexpr std::string_view markerTag = "RASatPrefab";
constexpr std::string_view rigName = "camParent";

// Far leaves the switch for the last return, which also serves as the fallback for any value not
// listed.
const char* hintKey(RASatDirectionScript::Guidance state) {
    switch (state) {
    case RASatDirectionScript::Guidance::Aligned:
        return "Verifiezquil";
    case RASatDirectionScript::Guidance::Near:
        return "Presque";
    case RASatDirectionScript::Guidance::Far:
        break;
    }
    return "Suivezlafleche";
}

} // namespace

void RASatDirectionScript::bind(Binder& binder) {
    binder.field("m_NeedleGO", m_NeedleGO);
    binder.field("m_Needle", m_Needle);
    binder.field("m_EmptyCircle", m_EmptyCircle);
    binder.field("m_fullCircle", m_fullCircle);
    binder.field("m_TextBottom", m_TextBottom);
    binder.field("m_Title", m_Title);
    binder.field("m_MsgBoussoleDesactived", m_MsgBoussoleDesactived);
    binder.field("m_DisturbedWarning", m_DisturbedWarning);
    binder.field("m_DisturbedText", m_DisturbedText);
    binder.field("m_RingArrow", m_RingArrow);
    binder.field("m_ErrorReadout", m_ErrorReadout);
    binder.field("m_TurnText", m_TurnText);
    binder.field("m_TiltText", m_TiltText);
}

void RASatDirectionScript::created() {
    CompassWarning::setText(runtime(), *m_DisturbedText);
    aimingTexts_.load(runtime().services());
    if (ParametreScript::language == "Fr") {
        return;
    }
    m_Title->text = ParametreScript::getString(runtime().services(), "Emplacement");
    m_MsgBoussoleDesactived->text =
        ParametreScript::getString(runtime().services(), "Lessatellitesne");
}

void RASatDirectionScript::beforeFirstFrame() {
    const Services& services = runtime().services();
    isGyroavalaible = services.gyroscope.present();
    services.compass.setEnabled(true);
    services.gyroscope.setEnabled(true);
    services.location.start();
    startTask(FindTargetSat());
}

Task RASatDirectionScript::FindTargetSat() {
    co_await seconds(findDelay);
    Preferences& preferences = runtime().services().preferences;
    const std::optional<std::string> label = SatelliteLabel::chosenLabel(preferences);
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    // Without a chosen satellite or a site the task ends here; satChoisie is not set and the
    // angles are not computed.
    if (!label || !site) {
        co_return;
    }
    const double longitude =
        static_cast<double>(ChosenSatellite::signedLongitude(preferences).value_or(0.0f));
    elevation = SatCalcul::getElevation(site->latitude, site->longitude, longitude);
    azimut = SatCalcul::getAzimuth(site->latitude, site->longitude, longitude);
    for (SceneObject* marker : runtime().scene().findAllWithTag(markerTag)) {
        const Label3D* text = marker->getInChildren<Label3D>();
        // The label text is the only link between marker and satellite, so it must match
        // SatelliteLabel's text exactly; the first match is taken.
        if (text != nullptr && text->text == *label) {
            satChoisie = marker;
            break;
        }
    }
}

void RASatDirectionScript::everyFrame() {
    // The order matters: while north is missing the compass check is not run, so it cannot alter
    // the panel that then shows the NoNorth text.
    if (withoutNorth() || compassDisturbed()) {
        return;
    }
    if (satChoisie == nullptr || !isGyroavalaible) {
        if (m_NeedleGO->activeSelf()) {
            showGuidance(false);
        }
        return;
    }
    if (!m_NeedleGO->activeSelf()) {
        showGuidance(true);
    }
    const SceneObject* rig = runtime().scene().find(rigName);
    // A missing rig gives zero angles and so ends in the same yaw test as a rig that has not been
    // turned.
    const Vec3 angles = rig != nullptr ? toEuler(rig->rotation()) : Vec3{};
    // Yaw exactly 0: the rig has not been turned yet.
    if (angles.y == 0.0f) {
        showGuidance(false);
        return;
    }
    const float dAz = azimuthOffset(azimut, angles.y);
    const float dEl = elevation - viewElevation(angles.x);
    const Guidance state = guidance(dAz, dEl);
    enter(state);
    const float g = needleAngle(dAz, dEl);
    showErrors(state != Guidance::Far, dAz, dEl);
    // g grows clockwise from straight up, while a positive z rotation turns the other way, hence
    // the minus sign.
    m_NeedleGO->localRotation = fromEuler(0.0f, 0.0f, -g);
    placeRingArrow(g);
}

// With a holder 300 wide the radius is 150 + 30 = 180, so g = 90 puts the arrow's middle at (180,
// 0), right of the centre.
void RASatDirectionScript::placeRingArrow(float g) {
    // Just outside the 15° ring (the holder's edge), pointing away from the centre.
    const float radius =
        0.5f * (m_NeedleGO->rect.offsetMax.x - m_NeedleGO->rect.offsetMin.x) + ringArrowGap;
    const Vec2 centre{radius * std::sin(g / degreesPerRadian),
                      radius * std::cos(g / degreesPerRadian)};
    // Half the arrow's size, taken before the offsets are overwritten, so moving the arrow leaves
    // its size unchanged.
    const Vec2 half = (m_RingArrow->rect.offsetMax - m_RingArrow->rect.offsetMin) * 0.5f;
    m_RingArrow->rect.offsetMin = centre - half;
    m_RingArrow->rect.offsetMax = centre + half;
    m_RingArrow->localRotation = fromEuler(0.0f, 0.0f, -g);
}

void RASatDirectionScript::showErrors(bool close, float dAz, float dEl) {
    // The ring arrow's state stands for both objects, as they are switched together here and in
    // showGuidance; the texts below are renewed in each close frame.
    if (m_RingArrow->activeSelf() != close) {
        m_RingArrow->setActive(close);
        m_ErrorReadout->setActive(close);
    }
    if (close) {
        m_TurnText->text = aimingTexts_.turn(dAz);
        m_TiltText->text = aimingTexts_.tilt(dEl);
    }
}

bool RASatDirectionScript::withoutNorth() {
    const Gyroscope& gyroscope = runtime().services().gyroscope;
    const bool without = gyroscope.present() && !gyroscope.northKnown();
    // The text and the panel are touched only when the answer changes, not in every frame.
    if (without == withoutNorth_) {
        return without;
    }
    withoutNorth_ = without;
    if (without) {
        m_DisturbedText->text = InstallerTexts::text(runtime().services(), "NoNorth");
        hideGuidance();
    } else {
        CompassWarning::setText(runtime(), *m_DisturbedText);
    }
    // North coming back does not close the panel if the compass warning still needs it; the text
    // has been put back to that warning just above.
    m_DisturbedWarning->setActive(without || compassWarning_.shown());
    return without;
}

bool RASatDirectionScript::compassDisturbed() {
    // update is called first because shown() is read for the state it leaves; the guidance is
    // hidden only when update reports true and the warning is up.
    if (compassWarning_.update(runtime(), *m_DisturbedWarning) && compassWarning_.shown()) {
        hideGuidance();
    }
    return compassWarning_.shown();
}

void RASatDirectionScript::hideGuidance() {
    showGuidance(false);
    // With all three symbols off, the next call of enter finds its symbol inactive and so sets the
    // hint again, and vibrates again if aligned.
    for (SceneObject* o : {m_fullCircle, m_EmptyCircle, m_Needle}) {
        o->setActive(false);
    }
}

void RASatDirectionScript::showGuidance(bool shown) {
    m_NeedleGO->setActive(shown);
    m_TextBottom->object().setActive(shown);
    if (!shown) {
        m_ErrorReadout->setActive(false);
        m_RingArrow->setActive(false);
    }
}

// The active symbol itself serves as the memory of the last state. The early return keeps the hint
// from being looked up, and the phone from vibrating, in each frame the state lasts.
void RASatDirectionScript::enter(Guidance state) {
    SceneObject* shown = state == Guidance::Aligned ? m_fullCircle
                         : state == Guidance::Near  ? m_EmptyCircle
                                                    : m_Needle;
    if (shown->activeSelf()) {
        return;
    }
    for (SceneObject* o : {m_fullCircle, m_EmptyCircle, m_Needle}) {
        o->setActive(o == shown);
    }
    m_TextBottom->text = ParametreScript::getString(runtime().services(), hintKey(state));
    if (state == Guidance::Aligned) {
        runtime().services().vibration.vibrate();
    }
}

// Takes the short way round: azimuth 350 with yaw 10 gives 340, then -20, a turn to the left. One
// step of 360 is enough when both angles lie in [0, 360).
float RASatDirectionScript::azimuthOffset(float azimut, float yaw) {
    float dAz = azimut - yaw;
    if (dAz > 180.0f) {
        dAz -= 360.0f;
    } else if (dAz < -180.0f) {
        dAz += 360.0f;
    }
    return dAz;
}

// Turns a pitch counted downwards from 0 to 360 into an elevation counted upwards: 350 gives 10
// above the horizon, 20 gives -20.
float RASatDirectionScript::viewElevation(float pitch) {
    // 270 itself is straight up, 90 and not -270.
    return pitch >= 270.0f ? 360.0f - pitch : -pitch;
}

// Each offset is tested on its own with strict bounds, so the zones are squares: offsets of 4 and
// 4 are aligned, 5 and 0 only near.
RASatDirectionScript::Guidance RASatDirectionScript::guidance(float dAz, float dEl) {
    if (std::abs(dEl) < alignedDegrees && std::abs(dAz) < alignedDegrees) {
        return Guidance::Aligned;
    }
    if (std::abs(dEl) < nearDegrees && std::abs(dAz) < nearDegrees) {
        return Guidance::Near;
    }
    return Guidance::Far;
}

// The arc tangent covers only the upper half, so a target below the view is moved by half a turn.
// Offsets of 10 and 10 give 45, up and right; dAz 10 with dEl -10 gives -45 + 180 = 135, down and
// right.
float RASatDirectionScript::needleAngle(float dAz, float dEl) {
    if (dEl == 0.0f) {
        dEl = flatElevation;
    }
    float g = std::atan(dAz / dEl) * degreesPerRadian;
    if (dEl < 0.0f) {
        g += dAz > 0.0f ? 180.0f : -180.0f;
    }
    return g;
}

} // namespace dovrel
