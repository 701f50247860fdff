#pragma once

namespace dovrel {

// The unit of the lengths the screens show (the obstacle table).
enum class LengthUnit { Metres, Feet };

} // namespace dovrel
