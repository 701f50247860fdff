/*
 * Turns the date into a decimal year, evaluates the magnetic model there and narrows the result to
 * floats, dividing the total by 1000 (48000 becomes 48).
 */
#include "app/EarthField.hpp"

#include "geometry/MagneticModel.hpp"

namespace dovrel {

EarthField earthFieldAt(double latitude, double longitude, double heightKm, const CivilDate& date) {
    const double year = MagneticModel::decimalYear(date.year, date.month, date.day);
    const MagneticField field = MagneticModel::evaluate(latitude, longitude, heightKm, year);
    return {static_cast<float>(field.declination), static_cast<float>(field.inclination),
            static_cast<float>(field.total / 1000.0)};
}

} // namespace dovrel
