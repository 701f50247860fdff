/*
 * Turns a true azimuth into the bearing a hand compass would read, either as a bare number or as a
 * finished line of text. Both ways evaluate the magnetic model for the site and date first, and
 * give nothing when the date is outside the model's period.
 */
#include "core/MagneticAzimuthText.hpp"

#include "core/InstallerTexts.hpp"
#include "geometry/MagneticModel.hpp"
#include "geometry/NumberText.hpp"

#include <cmath>

namespace dovrel {

std::optional<float> MagneticAzimuthText::bearing(float azimuth, double latitude, double longitude,
                                                  const CivilDate& date) {
    const MagneticField field = MagneticModel::evaluate(
        latitude, longitude, 0.0, MagneticModel::decimalYear(date.year, date.month, date.day));
    if (!field.withinModelPeriod) {
        return std::nullopt;
    }
    return MagneticModel::magneticBearing(azimuth, field.declination);
}

std::optional<std::string>
MagneticAzimuthText::line(const ParametreScript::StringServices& services, float azimuth,
                          double latitude, double longitude, const CivilDate& date) {
    const MagneticField field = MagneticModel::evaluate(
        latitude, longitude, 0.0, MagneticModel::decimalYear(date.year, date.month, date.day));
    // The declination is used only after this test, so no text is looked up for a date the model
    // does not cover.
    if (!field.withinModelPeriod) {
        return std::nullopt;
    }
    const float magnetic = MagneticModel::magneticBearing(azimuth, field.declination);
    // A declination of exactly 0 counts as east.
    const std::string side =
        InstallerTexts::text(services, field.declination < 0.0 ? "West" : "East");
    // The side carries the sign, so the number is written without it: -2.14 becomes "2.1° " and
    // the text of "West".
    const std::string declination = formatFixed(std::fabs(field.declination), 1) + "° " + side;
    return InstallerTexts::fill(
        InstallerTexts::text(services, "MagneticAzimuth"),
        {{"azimuth", formatFixed(magnetic, 1) + "°"}, {"declination", declination}});
}

} // namespace dovrel
