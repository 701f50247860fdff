#pragma once

#include <optional>
#include <string_view>

namespace dovrel {

class Preferences;

// The chosen satellite as the preference store holds it: "satName", "satLongitude" and
// "satEW" (see PreferenceKeys).
class ChosenSatellite {
public:
    ChosenSatellite() = delete;

    // Whether a satellite is chosen: "satName" exists.
    static bool isChosen(Preferences& preferences);
    // Deletes "satName", "satEW" and "satLongitude", in this order.
    static void forget(Preferences& preferences);

    // East-positive longitude in degrees: longitude (unsigned, degrees) negated when side is
    // exactly "W" (case-sensitive); "w", "" and every other side count as east.
    static float signedLongitude(float longitude, std::string_view side);
    // The stored "satLongitude" signed by the stored "satEW"; nothing without "satLongitude".
    static std::optional<float> signedLongitude(Preferences& preferences);
};

} // namespace dovrel
