/*
 * Writes presence flags to the preferences. markVisited() skips the store when the flag in memory
 * is already true, avoiding repeated writes.
 */
#include "core/PreferenceKeys.hpp"

#include "platform/Preferences.hpp"

namespace dovrel {

void PreferenceKeys::storePresence(Preferences& preferences, std::string_view key) {
    preferences.setInt(key, 0);
}

void PreferenceKeys::markVisited(bool& flag, Preferences& preferences, std::string_view key) {
    if (!flag) {
        flag = true;
        storePresence(preferences, key);
    }
}

} // namespace dovrel
