#pragma once

#include <filesystem>

namespace dovrel {

// The preference store file in the user's data folder: $XDG_DATA_HOME/dovrel/prefs.sqlite, else
// $HOME/.local/share/dovrel/prefs.sqlite. Empty variables count as unset, and a relative
// XDG_DATA_HOME is ignored as the XDG base directory rules require.
std::filesystem::path defaultPreferencePath();

} // namespace dovrel
