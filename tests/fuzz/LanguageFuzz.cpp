// The language loader on hostile documents. A table loaded from a packaged language is replaced
// by the input's: a failed load must leave the table as it was and log why, naming the resource.

#include "FuzzCheck.hpp"
#include "ResourceMirror.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "core/Lang.hpp"

#include <algorithm>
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
    std::string seen;
    for (const StreamLog::Line& line : log.lines()) {
        seen += (line.level == StreamLog::Level::Error ? "E " : "I ") + line.text + '\n';
    }
    // Texts cut to a label's bound may be logged before the failure; each line names the resource.
    const auto& lines = log.lines();
    const bool named = std::all_of(lines.begin(), lines.end(), [](const StreamLog::Line& line) {
        return line.level == StreamLog::Level::Error && line.text.starts_with("DovrelLog Lang ") &&
               line.text.find("Language/LanguageEn") != std::string::npos;
    });
    fuzz::require(!lines.empty() && named, "a failed load logs error lines naming the resource",
                  seen);
    return 0;
}
