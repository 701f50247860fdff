#pragma once

#include "platform/Picture.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// Packaged resources. Paths use "/" and name a resource without its extension where the kind
// fixes it: text("Language/LanguageEn") reads Language/LanguageEn.xml or .txt.
class Resources {
public:
    virtual ~Resources() = default;
    // Packaged text by path, or nothing when there is no such resource.
    virtual std::optional<std::string> text(std::string_view path) = 0;
    // Decoded picture by path ("images/splash"), shared while referenced; null when missing.
    virtual PicturePtr picture(std::string_view path) = 0;
    // File-system path of a resource with its extension ("fonts/DejaVuSans.ttf"); empty when
    // missing. For back ends that open files themselves (fonts, sounds).
    virtual std::string filePath(std::string_view pathWithExtension) = 0;
    // Whether every resource is there. Until then only the first screen's are: the web app
    // fetches the others after that screen's first frame.
    virtual bool complete() = 0;
};

} // namespace dovrel
