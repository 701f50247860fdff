// The language loader on hostile documents. A table loaded from a packaged language is replaced
// by the input's: a failed load must leave the table as it was and log one error line naming the
// resource.

#include "FuzzCheck.hpp"
#include "ResourceMirror.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "core/Lang.hpp"

#include <cstddef>
#include <cstdint>

using namespace dovrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ResourceMirror mirror("Language/LanguageEn.xml");
    static FileResources resources(mirror.root(), {});
    mirror.write(data, size);

    StreamLog log(nullptr);
    Lang lang(resources, log, "Language/LanguageFr");
    fuzz::require(lang.loaded(), "the packaged French table loads");
    const Lang::Table before = lang.Strings;
    log.clear();
    if (lang.setLanguage("Language/LanguageEn")) {
        return 0;
    }
    fuzz::require(lang.Strings == before, "a failed load leaves the table as it was");
    const auto& lines = log.lines();
    fuzz::require(lines.size() == 1 && lines.front().level == StreamLog::Level::Error &&
                      lines.front().text.starts_with("DovrelLog Lang ") &&
                      lines.front().text.find("Language/LanguageEn") != std::string::npos,
                  "a failed load logs one error line naming the resource");
    return 0;
}
