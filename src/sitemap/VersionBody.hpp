#pragma once

#include <string_view>

namespace dovrel {

// The version document of the update check: a decimal number of at most four characters, "." as
// the separator, white space around it allowed ("2.3", "2.3\n").
struct VersionBody {
    enum class Form {
        Ignored,    // empty or longer than four characters (an error page): nothing to say
        Unreadable, // short but not a number
        Number,
    };

    Form form = Form::Ignored;
    float number = 0.0f; // the published version, when form is Number

    static VersionBody read(std::string_view text);
};

} // namespace dovrel
