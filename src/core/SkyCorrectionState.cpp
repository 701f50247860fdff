/*
 * Keeps one process-wide compass error, set from the sun or the moon, and subtracts it from
 * headings. update tracks the smoothed difference between the compass and gyroscope headings; set
 * stores that difference and the time beside the error, and update later ends the correction when
 * it is too old or the difference has moved too far. corrected and text check neither condition
 * themselves, so they rely on update being called regularly.
 */
#include "core/SkyCorrectionState.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ProcessState.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/PhoneAttitude.hpp"
#include "geometry/SkyCorrection.hpp"
#include "platform/Services.hpp"

#include <cmath>

namespace dovrel {

std::optional<SkyCorrectionState::Correction> SkyCorrectionState::current;
std::optional<float> SkyCorrectionState::compassMinusGyroscope;

void SkyCorrectionState::restoreStartValues() {
    current.reset();
    compassMinusGyroscope.reset();
}

namespace {

const ProcessState::Registration registration(&SkyCorrectionState::restoreStartValues);

const char* bodyName(SkyCalcul::Body body) {
    return body == SkyCalcul::Body::Sun ? "sun" : "moon";
}

// "+11.8°", "-0.4°": signed, one decimal.
std::string signedDegrees(float degrees) {
    const std::string digits = formatFixed(static_cast<double>(degrees), 1);
    return (digits.front() == '-' ? digits : "+" + digits) + "°";
}

} // namespace

// A true heading depends on knowing the position, so it is used only while the location service
// runs; otherwise the magnetic heading stands in.
float SkyCorrectionState::compassHeading(const Services& services) {
    return services.location.status() == LocationStatus::Running
               ? services.compass.trueHeading()
               : services.compass.magneticHeading();
}

float SkyCorrectionState::update(const Services& services, float frameSeconds) {
    // An all-zero raw vector counts as no compass reading, which keeps it out of the smoothed
    // difference.
    const bool delivering = services.compass.enabled() && services.compass.rawVector() != Vec3{};
    if (delivering && services.gyroscope.present() && services.gyroscope.enabled()) {
        const float reading = SkyCorrection::wrap(
            compassHeading(services) - PhoneAttitude::heading(services.gyroscope.attitude()));
        // The first reading is taken whole, as there is nothing yet to smooth it with.
        if (!compassMinusGyroscope) {
            compassMinusGyroscope = reading;
        } else {
            // The weight follows the frame time, so smoothing runs at the same pace at any frame
            // rate: after smoothingSeconds about 63% of a lasting change has been taken in.
            const double k = 1.0 - std::exp(-static_cast<double>(frameSeconds) / smoothingSeconds);
            // The inner wrap moves the value the short way round the circle, and the outer one
            // brings the sum back into range.
            compassMinusGyroscope = SkyCorrection::wrap(
                *compassMinusGyroscope +
                static_cast<float>(k) * SkyCorrection::wrap(reading - *compassMinusGyroscope));
        }
    }
    // The difference above is updated even without a correction, so that set finds a recent one to
    // store.
    if (!current) {
        return 0.0f;
    }
    // Age is tested first, so a correction that fails both tests is ended and logged once, with
    // this reason.
    if (services.utcClock.utcSeconds() - current->setAtUtc > SkyCorrection::lifetimeSeconds) {
        end(services, "20 minutes have passed");
    } else if (compassMinusGyroscope &&
               std::fabs(
                   SkyCorrection::wrap(*compassMinusGyroscope - current->compassMinusGyroscope)) >
                   SkyCorrection::disagreementDegrees) {
        end(services, "the compass and the gyroscope disagree");
    }
    // end may just have removed the correction, hence the second test.
    return current ? current->error : 0.0f;
}

float SkyCorrectionState::corrected(float heading) {
    if (!current) {
        return heading;
    }
    // fmod keeps the sign of its first argument, so a negative result needs a full turn added:
    // heading 5° with error 11.8° gives -6.8°, then 353.2°.
    const float wrapped = std::fmod(heading - current->error, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

void SkyCorrectionState::set(const Services& services, SkyCalcul::Body body, float error) {
    // Replaces any earlier correction and restarts its age.
    current = Correction{body, error, services.utcClock.utcSeconds(),
                         compassMinusGyroscope.value_or(0.0f)};
    services.log.info(std::string("compass set by the ") + bodyName(body) + ": " +
                      signedDegrees(error));
}

void SkyCorrectionState::clear(const Services& services) {
    if (current) {
        end(services, "cleared");
    }
}

void SkyCorrectionState::end(const Services& services, const char* why) {
    services.log.info(std::string("compass correction ended: ") + why);
    current.reset();
}

std::string SkyCorrectionState::text(const ParametreScript::StringServices& services) {
    if (!current) {
        return {};
    }
    return InstallerTexts::fill(InstallerTexts::text(services, current->body == SkyCalcul::Body::Sun
                                                                   ? "SkyCorrectionSun"
                                                                   : "SkyCorrectionMoon"),
                                {{"error", signedDegrees(current->error)}});
}

} // namespace dovrel
