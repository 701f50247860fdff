#pragma once

#include "core/Satellite.hpp"

#include <optional>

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

    // The chosen satellite, present while "satName" and "satLongitude" exist; its side is the
    // stored "satEW" (empty when missing).
    static std::optional<Satellite> read(Preferences& preferences);
    // The chosen satellite's signed longitude; nothing without a chosen satellite.
    static std::optional<float> signedLongitude(Preferences& preferences);
};

} // namespace dovrel
