#pragma once

#include <array>

namespace dovrel {

// The World Magnetic Model's coefficients in nanotesla (and nanotesla a year), indexed
// n (n + 1) / 2 + m; generated at configure time from the model's published data file.
constexpr int wmmMaxDegree = 12;
constexpr int wmmCoefficientCount = (wmmMaxDegree + 1) * (wmmMaxDegree + 2) / 2;
extern const double wmmEpoch;
extern const std::array<double, wmmCoefficientCount> wmmMainG;
extern const std::array<double, wmmCoefficientCount> wmmMainH;
extern const std::array<double, wmmCoefficientCount> wmmSecularG;
extern const std::array<double, wmmCoefficientCount> wmmSecularH;

} // namespace dovrel
