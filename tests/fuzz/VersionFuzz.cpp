// The update check's version document on hostile bodies. Properties: only an empty or overlong
// body is ignored; a number read is finite, and its text in
// the comparison log line reads back as the same number.

#include "FuzzCheck.hpp"
#include "geometry/NumberText.hpp"
#include "sitemap/VersionBody.hpp"
#include "text/NumberReader.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace dovrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VersionBody body = VersionBody::read(text);
    fuzz::require((body.form == VersionBody::Form::Ignored) == (text.empty() || text.size() > 4),
                  "only an empty or overlong body is ignored");
    if (body.form != VersionBody::Form::Number) {
        return 0;
    }
    fuzz::require(std::isfinite(body.number), "a published version is finite");
    const std::string logged = formatGeneral(body.number);
    const std::optional<float> again = readFloat(logged);
    fuzz::require(again && *again == body.number, "the logged version reads back as the number",
                  logged);
    return 0;
}
