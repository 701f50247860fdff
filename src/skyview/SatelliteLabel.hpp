#pragma once

#include "core/Satellite.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

class Preferences;

// The texts that name a satellite on the sky view: the chosen satellite's from its record (the
// longitude in the general number form), a favourite's from its three fields as the favourites
// text has them.
class SatelliteLabel {
public:
    SatelliteLabel() = delete;

    // The chosen satellite's favourites entry without its closing "|"; empty when no satellite
    // is chosen.
    static std::string chosenKey(Preferences& preferences);
    // "name longitude side", the text of the chosen satellite's marker; none when no satellite
    // is chosen.
    static std::optional<std::string> chosenLabel(Preferences& preferences);
    // "name longitude side" of a satellite record.
    static std::string label(const Satellite& satellite);
    // The fields joined by single blanks.
    static std::string join(const std::array<std::string_view, 3>& fields);
};

} // namespace dovrel
