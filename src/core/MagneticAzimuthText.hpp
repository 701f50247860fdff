#pragma once

#include "core/ParametreScript.hpp"
#include "platform/CivilDate.hpp"

#include <optional>
#include <string>

namespace dovrel {

// The azimuth a hand compass reads, as the installation shows it beside the true azimuth:
// "Magnetic: 155.9° (declination 2.1° E)" in English, the pattern and the sides from the
// installer's texts, both numbers with one decimal, the declination east or west.
class MagneticAzimuthText {
public:
    MagneticAzimuthText() = delete;

    // The line for a true azimuth (degrees) at a site (degrees, north and east positive) on a
    // date, from the magnetic model; nothing when the date is outside the model's period.
    static std::optional<std::string> line(const ParametreScript::StringServices& services,
                                           float azimuth, double latitude, double longitude,
                                           const CivilDate& date);
    // The bearing alone, degrees; nothing outside the model's period.
    static std::optional<float> bearing(float azimuth, double latitude, double longitude,
                                        const CivilDate& date);
};

} // namespace dovrel
