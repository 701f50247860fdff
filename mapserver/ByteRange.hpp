#pragma once

#include <cstdint>
#include <string_view>

namespace dovrel::mapd {

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

enum class RangeAnswer {
    Whole,         // no range, several, or one not understood: the whole file
    Part,          // the one range asked, within the file
    Unsatisfiable, // one range that starts past the file's end
};

// A Range header ("bytes=A-B", "bytes=A-", "bytes=-N") on a file of `size` bytes. One range at
// most is served: several would be built as one multipart answer in memory.
RangeAnswer readRange(std::string_view header, std::uint64_t size, ByteRange& range);

} // namespace dovrel::mapd
