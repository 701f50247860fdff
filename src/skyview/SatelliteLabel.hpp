#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

class Preferences;

// The texts that name a satellite on the sky view. The chosen satellite's come from the stored
// "satName", "satLongitude" (in the general number form) and "satEW"; a favourite's are its
// three fields as the favourites text has them.
class SatelliteLabel {
public:
    SatelliteLabel() = delete;

    // "name;longitude;side", the chosen satellite's favourites entry without its closing "|";
    // empty when no satellite is chosen.
    static std::string chosenKey(Preferences& preferences);
    // "name longitude side", the text of the chosen satellite's marker; none when no satellite
    // is chosen.
    static std::optional<std::string> chosenLabel(Preferences& preferences);
    // The fields joined by single blanks.
    static std::string join(const std::array<std::string_view, 3>& fields);
};

} // namespace dovrel
