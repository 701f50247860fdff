/*
 * Computes the Earth's magnetic field at a place and date by summing a spherical harmonic series.
 * The geodetic position is first turned into geocentric coordinates, in which the Legendre tables
 * and the sum work, and the resulting vector is then tilted back to the local horizontal. Angles
 * enter and leave in degrees and are radians in between. The remaining functions prepare the date
 * for that sum and apply its declination to a bearing.
 */
#include "geometry/MagneticModel.hpp"

#include "geometry/MagneticCoefficients.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace dovrel {

namespace {

constexpr double degrees = 180.0 / std::numbers::pi;
constexpr double ellipsoidRadius = 6378.137; // WGS 84 semi-major axis, km
constexpr double flattening = 1.0 / 298.257223563;
constexpr double referenceRadius = 6371.2; // the model's geomagnetic reference radius, km
// Degrees run from 0 to 12, so loops stop below 13; the sums start at 1.
constexpr int degreeCount = wmmMaxDegree + 1;

// Triangular packing with m from 0 to n: (2, 1) lands at 4 and (12, 12) at 90, the last of the 91
// coefficients. The Legendre tables must share this layout with the coefficient arrays.
int index(int n, int m) {
    return n * (n + 1) / 2 + m;
}

// Schmidt semi-normalised associated Legendre functions P(n, m) of cos(colatitude) and their
// derivatives along the colatitude, by the standard recursions in n.
struct Legendre {
    std::array<double, wmmCoefficientCount> p{};
    std::array<double, wmmCoefficientCount> dp{};

    // Rows are filled in rising n because an entry with n = m builds on (n - 1, n - 1), and the
    // others on (n - 1, m) and (n - 2, m). For P(2, 0) this gives (3 cos² - 1) / 2.
    Legendre(double cosTheta, double sinTheta) {
        p[0] = 1.0;
        dp[0] = 0.0;
        for (int n = 1; n < degreeCount; ++n) {
            for (int m = 0; m <= n; ++m) {
                const auto i = static_cast<std::size_t>(index(n, m));
                if (n == m) {
                    const auto d = static_cast<std::size_t>(index(n - 1, n - 1));
                    const double k = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1.0) / (2.0 * n));
                    p[i] = k * sinTheta * p[d];
                    dp[i] = k * (cosTheta * p[d] + sinTheta * dp[d]);
                } else {
                    const auto a = static_cast<std::size_t>(index(n - 1, m));
                    const double k = std::sqrt(static_cast<double>(n * n - m * m));
                    // For m = n - 1 there is no entry two degrees back, so its term is zero and
                    // index 0 merely stands in to keep the subscript valid.
                    const double twoBack =
                        n >= m + 2 ? std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m))
                                   : 0.0;
                    const auto b = static_cast<std::size_t>(n >= m + 2 ? index(n - 2, m) : 0);
                    const double pb = n >= m + 2 ? p[b] : 0.0;
                    const double dpb = n >= m + 2 ? dp[b] : 0.0;
                    p[i] = ((2.0 * n - 1.0) * cosTheta * p[a] - twoBack * pb) / k;
                    dp[i] =
                        ((2.0 * n - 1.0) * (cosTheta * dp[a] - sinTheta * p[a]) - twoBack * dpb) /
                        k;
                }
            }
        }
    }
};

} // namespace

double MagneticModel::epoch() {
    return wmmEpoch;
}

// fmod keeps the sign of its dividend, hence the second wrap: bearing 10 with declination 15 gives
// 355 at once, while -400 with 0 gives -40 and then 320.
float MagneticModel::magneticBearing(float trueBearing, double declination) {
    const double bearing = std::fmod(static_cast<double>(trueBearing) - declination + 360.0, 360.0);
    return static_cast<float>(bearing >= 0.0 ? bearing : bearing + 360.0);
}

// The month must be 1 to 12, as it indexes the table. 1 March 2028 is day 59 + 0 + 1 = 60 of a
// leap year, so 2028 + 60 / 366, about 2028.164.
double MagneticModel::decimalYear(int year, int month, int day) {
    static constexpr std::array<int, 12> daysBefore{0,   31,  59,  90,  120, 151,
                                                    181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int dayOfYear =
        daysBefore[static_cast<std::size_t>(month - 1)] + day - 1 + (leap && month > 2 ? 1 : 0);
    return year + dayOfYear / (leap ? 366.0 : 365.0);
}

MagneticField MagneticModel::evaluate(double latitude, double longitude, double heightKm,
                                      double year) {
    // Geodetic to geocentric spherical coordinates.
    const double phi = latitude / degrees;
    // Squared eccentricity of the ellipsoid; it shortens the polar component z, so the geocentric
    // latitude differs from the geodetic one by up to about 0.19°, near 45°.
    const double e2 = flattening * (2.0 - flattening);
    const double sinPhi = std::sin(phi);
    const double primeVertical = ellipsoidRadius / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double p = (primeVertical + heightKm) * std::cos(phi);
    const double z = (primeVertical * (1.0 - e2) + heightKm) * sinPhi;
    const double r = std::hypot(p, z);
    const double phiC = std::asin(z / r);
    const double lambda = longitude / degrees;

    // colatitude theta: cos theta = sin phiC; a point exactly on a pole is moved off it by a
    // hair, where the east component is continuous.
    const double cosTheta = std::sin(phiC);
    const double sinTheta = std::max(std::cos(phiC), 1e-12);
    const Legendre legendre(cosTheta, sinTheta);

    const double dt = year - wmmEpoch;
    double x = 0.0;
    double y = 0.0;
    double zDown = 0.0;
    double ratio = referenceRadius / r;
    double power = ratio * ratio; // (a/r)^(n+2), starting at n = 0
    for (int n = 1; n < degreeCount; ++n) {
        power *= ratio;
        for (int m = 0; m <= n; ++m) {
            const auto i = static_cast<std::size_t>(index(n, m));
            // Coefficients move linearly from the epoch, dt being negative for earlier dates.
            const double g = wmmMainG[i] + dt * wmmSecularG[i];
            const double h = wmmMainH[i] + dt * wmmSecularH[i];
            const double cosM = std::cos(m * lambda);
            const double sinM = std::sin(m * lambda);
            x += power * (g * cosM + h * sinM) * legendre.dp[i];
            y += power * m * (g * sinM - h * cosM) * legendre.p[i];
            zDown -= power * (n + 1) * (g * cosM + h * sinM) * legendre.p[i];
        }
    }
    // Division by sin theta is common to every east term, so it is done once here; the floor of
    // 1e-12 above keeps it finite at the poles.
    y /= sinTheta;

    // Back from the geocentric to the geodetic frame.
    const double tilt = phiC - phi;
    MagneticField field;
    // A rotation about the east axis by the latitude difference, which leaves east unchanged.
    field.north = x * std::cos(tilt) - zDown * std::sin(tilt);
    field.east = y;
    field.down = x * std::sin(tilt) + zDown * std::cos(tilt);
    field.horizontal = std::hypot(field.north, field.east);
    field.total = std::hypot(field.horizontal, field.down);
    field.declination = std::atan2(field.east, field.north) * degrees;
    field.inclination = std::atan2(field.down, field.horizontal) * degrees;
    // Outside the period the field is still computed by extrapolation, and this flag is the only
    // sign of it. Both ends count as inside: dt = 0 and dt = 5.
    field.withinModelPeriod = dt >= 0.0 && dt <= periodYears;
    return field;
}

} // namespace dovrel
