#pragma once

#include "core/ParametreScript.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace dovrel {

// The texts of what the installation steps show beside their own labels (the compass warning,
// the dish tilt, the magnetic azimuth), in language resources of their own beside the string
// tables: "Language/InstallerFr", "...En", "...Po" and "...Es", in the string tables' format
// (Lang). They are looked up in every language, French included. A text may hold "{name}"
// parts that fill() replaces.
class InstallerTexts {
public:
    InstallerTexts() = delete;

    static constexpr const char* languages[] = {"Fr", "En", "Po", "Es"};

    // "Language/Installer" followed by the language code.
    static std::string resourcePath(std::string_view language);

    // The text of key in ParametreScript::language; "???????", with an error line, when the
    // resource cannot be loaded or lacks the key.
    static std::string text(const ParametreScript::StringServices& services, std::string_view key);

    // The pattern with every "{name}" of the list replaced by its value.
    static std::string
    fill(std::string pattern,
         std::initializer_list<std::pair<std::string_view, std::string_view>> values);
};

} // namespace dovrel
