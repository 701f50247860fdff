/*
 * Looks up a text by loading the current language's resource into a temporary Lang table, and
 * fills named parts into patterns. A failed lookup still yields a visible placeholder.
 */
#include "core/InstallerTexts.hpp"

#include "core/Lang.hpp"
#include "platform/Log.hpp"

namespace dovrel {

std::string InstallerTexts::resourcePath(std::string_view language) {
    return "Language/Installer" + std::string(language);
}

std::string InstallerTexts::text(const ParametreScript::StringServices& services,
                                 std::string_view key) {
    // A few lookups per visit of a step: the small resource is read each time.
    const std::string path = resourcePath(ParametreScript::language);
    const Lang table(services.resources, services.log, path);
    // A failed load was already logged by Lang, so an error line is added here for a missing key
    // alone.
    if (table.loaded()) {
        if (const auto found = table.Strings.find(key); found != table.Strings.end()) {
            return found->second;
        }
        services.log.error("DovrelLog " + path + " has no text " + std::string(key));
    }
    return "???????";
}

std::string
InstallerTexts::fill(std::string pattern,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    for (const auto& [name, value] : values) {
        const std::string part = "{" + std::string(name) + "}";
        // The search resumes behind the inserted value, so a value holding its own "{name}" cannot
        // loop forever. In "{a}-{a}" with "xyz", the first replacement is at 0 and the search goes
        // on from 3. Names later in the list are still replaced inside values inserted earlier.
        for (std::size_t at = pattern.find(part); at != std::string::npos;
             at = pattern.find(part, at + value.size())) {
            pattern.replace(at, part.size(), value);
        }
    }
    return pattern;
}

} // namespace dovrel
