#pragma once

#include <cstdint>

namespace dovrel {

// Frames an entry of the back end's caches (picture textures, texts, font sizes, fill strips)
// survives without being drawn.
inline constexpr std::uint64_t cacheKeepFrames = 60;

} // namespace dovrel
