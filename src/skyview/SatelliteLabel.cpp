/*
 * Builds the texts for the chosen satellite from the stored preferences, as a key with semicolons
 * or as a label with blanks.
 */
#include "skyview/SatelliteLabel.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/NumberText.hpp"
#include "platform/Preferences.hpp"

namespace dovrel {

namespace {

// Both texts start from these three fields: Sat, 13 and E give Sat;13;E and Sat 13 E.
std::optional<std::array<std::string, 3>> chosenFields(Preferences& preferences) {
    if (!ChosenSatellite::isChosen(preferences)) {
        return std::nullopt;
    }
    return std::array<std::string, 3>{
        preferences.getString(PreferenceKeys::satName),
        formatGeneral(preferences.getFloat(PreferenceKeys::satLongitude)),
        preferences.getString(PreferenceKeys::satEW)};
}

} // namespace

std::string SatelliteLabel::chosenKey(Preferences& preferences) {
    const auto f = chosenFields(preferences);
    // RASatScript compares this with a favourites entry character by character, so the separators
    // and number form must match.
    return f ? (*f)[0] + ";" + (*f)[1] + ";" + (*f)[2] : std::string();
}

std::optional<std::string> SatelliteLabel::chosenLabel(Preferences& preferences) {
    const auto f = chosenFields(preferences);
    if (!f) {
        return std::nullopt;
    }
    // join takes views; f owns the strings until it returns.
    return join({(*f)[0], (*f)[1], (*f)[2]});
}

std::string SatelliteLabel::join(const std::array<std::string_view, 3>& fields) {
    std::string text(fields[0]);
    text += ' ';
    text += fields[1];
    text += ' ';
    text += fields[2];
    return text;
}

} // namespace dovrel
