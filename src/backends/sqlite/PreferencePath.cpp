/*
 * Builds the preference file's path from environment variables, without creating anything on disk.
 */
#include "backends/sqlite/PreferencePath.hpp"

#include <cstdlib>

namespace dovrel {

namespace {

std::filesystem::path environment(const char* name) {
    const char* value = std::getenv(name);
    // A path cannot be built from a null pointer, so unset becomes empty too.
    return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}

} // namespace

std::filesystem::path defaultPreferencePath() {
    auto dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.is_relative()) {
        dataHome = environment("HOME") / ".local" / "share";
    }
    return dataHome / "dovrel" / "prefs.sqlite";
}

} // namespace dovrel
