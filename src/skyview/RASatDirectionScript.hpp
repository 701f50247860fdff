#pragma once

#include "core/AimingTexts.hpp"
#include "core/CompassWarning.hpp"
#include "runtime/Controller.hpp"

namespace dovrel {

class Label;

// The sky view's guidance to the chosen satellite: a needle from the centre of the view towards
// the satellite's marker, an empty ring within 15 degrees and a full ring within 5, each state
// with its hint, and one short vibration on each entry into the full ring.
//
// A compass that cannot be trusted (CompassWarning) never guides: while it is disturbed, and for
// one second after, m_DisturbedWarning stands in place of the needle, the rings and the hint,
// and the state is forgotten, so that the guidance starts afresh (its vibration included) from
// a compass trusted again. Where nothing ties the attitude to north (a browser that gives no
// heading), the same warning says so ("NoNorth" of the installer's texts) in their place, and
// the sky view shows no marker (CInputManager).
class RASatDirectionScript final : public Controller {
public:
    enum class Guidance { Aligned, Near, Far };

    void bind(Binder& binder) override;
    void created() override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    // Azimuth from the view to the satellite, degrees: azimut - yaw folded into [-180, 180].
    static float azimuthOffset(float azimut, float yaw);
    // Elevation of the view from the rig's pitch (degrees, [0, 360), down positive): looking up
    // is positive.
    static float viewElevation(float pitch);
    // The state for the offsets (degrees): aligned within 5 on both, near within 15, bounds
    // excluded.
    static Guidance guidance(float dAz, float dEl);
    // Degrees clockwise from the top of the screen towards the satellite: 0 above, 90 right,
    // +-180 below.
    static float needleAngle(float dAz, float dEl);

    // Layout objects.
    SceneObject* m_NeedleGO = nullptr;
    SceneObject* m_Needle = nullptr;
    SceneObject* m_EmptyCircle = nullptr;
    SceneObject* m_fullCircle = nullptr;
    Label* m_TextBottom = nullptr;
    Label* m_Title = nullptr;
    Label* m_MsgBoussoleDesactived = nullptr;
    // The disturbed-compass warning and its text.
    SceneObject* m_DisturbedWarning = nullptr;
    Label* m_DisturbedText = nullptr;
    // Near and aligned: an arrow on the ring's edge towards the satellite, and under the ring
    // how far to turn and to tilt.
    SceneObject* m_RingArrow = nullptr;
    SceneObject* m_ErrorReadout = nullptr;
    Label* m_TurnText = nullptr;
    Label* m_TiltText = nullptr;

    // The chosen satellite's marker, once found.
    SceneObject* satChoisie = nullptr;
    float azimut = 0.0f;    // degrees, of the chosen satellite from the site
    float elevation = 0.0f; // degrees
    bool isGyroavalaible = false;

private:
    // Finds the chosen satellite's marker and its look angles, 2 s after set-up.
    Task FindTargetSat();
    void showGuidance(bool shown);
    // Switches the state objects and the hint when entering a state.
    void enter(Guidance state);
    // Hides the guidance while the compass is disturbed; whether it is.
    bool compassDisturbed();
    // Hides the guidance and says why while north is not known; whether it is not.
    bool withoutNorth();
    void hideGuidance();

    // Shows the arrow and the readouts within the 15° ring, with this frame's offsets.
    void showErrors(bool close, float dAz, float dEl);
    // Puts the arrow on the ring's edge at g degrees clockwise from the top, pointing outwards.
    void placeRingArrow(float g);

    CompassWarning compassWarning_;
    bool withoutNorth_ = false;
    AimingTexts aimingTexts_;
};

} // namespace dovrel
