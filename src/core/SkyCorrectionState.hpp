#pragma once

#include "core/ParametreScript.hpp"
#include "geometry/SkyCalcul.hpp"

#include <optional>
#include <string>

namespace dovrel {

struct Services;

// The compass's error as a sighting of the sun or the moon measured it, process-wide: the sky
// view takes it, and every screen that guides by the compass (the sky view's markers and
// needle, the compass guide) subtracts it from the headings it reads. It ends when the user
// clears it, after SkyCorrection::lifetimeSeconds of the phone's clock, or when the compass and
// the gyroscope come to disagree by more than SkyCorrection::disagreementDegrees about the
// phone's heading since the sighting (the compass recalibrated, or metal came near).
//
// The comparison follows compassMinusGyroscope, the compass's heading minus the gyroscope's
// (PhoneAttitude::heading), smoothed over about a second so that the compass's jitter neither
// ends the correction nor enters a sighting. The screen that guides calls update() once a frame.
class SkyCorrectionState {
public:
    SkyCorrectionState() = delete;

    struct Correction {
        SkyCalcul::Body body;
        float error;                 // degrees, the compass's reading minus the truth
        double setAtUtc;             // seconds since 1970, on the phone's clock
        float compassMinusGyroscope; // degrees, at the sighting
    };

    // Seconds over which compassMinusGyroscope follows the readings (a time constant).
    static constexpr double smoothingSeconds = 1.0;

    static std::optional<Correction> current;
    // Degrees in (-180, 180]; none before the first reading of the process.
    static std::optional<float> compassMinusGyroscope;
    static void restoreStartValues();

    // The compass's heading as the screens read it: the true heading while location runs, else
    // the magnetic one; degrees in [0, 360).
    static float compassHeading(const Services& services);
    // Follows this frame's readings (frameSeconds long) and ends the correction when its time is
    // up or the compass and the gyroscope disagree; the error in force now, 0 without one.
    static float update(const Services& services, float frameSeconds);
    // heading (degrees) less the error in force, in [0, 360).
    static float corrected(float heading);

    // Takes a sighting's error, with a log line.
    static void set(const Services& services, SkyCalcul::Body body, float error);
    // Ends the correction (the user's choice), with a log line.
    static void clear(const Services& services);

    // "Compass set by the sun: +11.8°" (or the moon) in the installer's texts; empty without
    // a correction.
    static std::string text(const ParametreScript::StringServices& services);

private:
    static void end(const Services& services, const char* why);
};

} // namespace dovrel
