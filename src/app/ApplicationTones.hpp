#pragma once

#include <string_view>

namespace dovrel {

class Audio;

// The sounds the application generates at start instead of packaging sound files; layouts name
// them as sound paths.
class ApplicationTones {
public:
    ApplicationTones() = delete;

    // One short beep of the compass guide.
    static constexpr std::string_view beep = "tones/beep";
    // The compass guide's continuous tone, played looping while the heading is on the azimuth.
    static constexpr std::string_view continuous = "tones/continuous";

    // Generates both on the audio service.
    static void define(Audio& audio);
};

} // namespace dovrel
