#pragma once

#include <string_view>

namespace dovrel {

class Preferences;

// Every key the application keeps in the persistent preference store, with its type.
//
// Presence flags are stored as the int 0: only the key's existence counts, and nothing deletes
// them. The chosen-satellite keys hold the chosen satellite while the application runs; they
// are deleted together (see ChosenSatellite).
class PreferenceKeys {
public:
    PreferenceKeys() = delete;

    // string: name of the chosen satellite, as in the catalogue. Chosen while it exists.
    static constexpr std::string_view satName = "satName";
    // float: that satellite's longitude in degrees as in the catalogue, never negative.
    static constexpr std::string_view satLongitude = "satLongitude";
    // string: side of that longitude, "E" or "W"; only exactly "W" means west.
    static constexpr std::string_view satEW = "satEW";
    // string: the favourites text, entries name;longitude;side each closed by "|".
    static constexpr std::string_view favorisSatellitesList = "favorisSatellitesList";
    // float: times the help bubble beside the satellite-information button was shown, from 0;
    // 100 once the user has opened the satellite information.
    static constexpr std::string_view num_CommentSatBrnInfo_show = "num_CommentSatBrnInfo_show";
    // float: the offset angle of the user's dish in degrees, 0 to 45 (0 for a prime-focus dish),
    // as last set on the elevation step.
    static constexpr std::string_view dishOffset = "dishOffset";
    // int: 1 when the user prefers the sky chart to the camera picture on the sky view, 0 when
    // not, as last set by its toggle.
    static constexpr std::string_view skyChart = "skyChart";
    // float: the field of view of the camera's picture across the sky view's height in degrees,
    // 30 to 90, as the user last corrected it there (CameraFieldOfView).
    static constexpr std::string_view cameraFieldOfView = "cameraFieldOfView";
    // string: the summary of the last installation that reached its summary, as shared.
    static constexpr std::string_view lastInstallation = "lastInstallation";
    // Presence flags.
    static constexpr std::string_view notFirstExecution = "notFirstExecution";
    static constexpr std::string_view isListSceneVisited = "isListSceneVisited";
    static constexpr std::string_view isRASceneVisited = "isRASceneVisited";
    static constexpr std::string_view isAppRated = "isAppRated";

    // Stores the presence flag key as the int 0.
    static void storePresence(Preferences& preferences, std::string_view key);
    // The pattern of the visited flags: when flag is still false, sets it and stores key.
    static void markVisited(bool& flag, Preferences& preferences, std::string_view key);
};

} // namespace dovrel
