/*
 * Checks that tones start, stop, loop, restart and overlap without clicks, and that the SDL
 * speaker opens or explains itself. The mixer tests need no audio device: sound advances only as
 * samples are requested, so a test controls time by how much it mixes. The samples are then judged
 * by two measures, the largest jump between neighbours and the loudest value.
 */
#include "backends/sdl/ToneMixer.hpp"

#include "ScopedEnvironment.hpp"
#include "backends/sdl/SdlAudio.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace dovrel {
namespace {

constexpr int rate = 48000;
// These 0.08 seconds hold 70.4 cycles, so the tone ends in mid-wave. Cut off there, it would drop
// from about 0.35 to 0, far over the limit of about 0.076, and only a fade can pass.
constexpr Tone beep{880.0f, 0.08f, 0.6f};
// A quarter second holds 220 whole cycles, so the wave ends where it began and can loop without a
// seam. Another length or frequency may break this.
constexpr Tone tone{880.0f, 0.25f, 0.45f};
// The steepest a clean sine of 880 Hz gets between two samples at 48 kHz, at volume 0.6, with a
// little room for the ramps: any cut or seam jumps far beyond it.
const float smooth = 2.0f * 3.1415927f * 880.0f / rate * 0.6f * 1.1f;

// Mixes seconds of output in device-sized chunks.
std::vector<float> mix(ToneMixer& mixer, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t at = 0; at < out.size(); at += 512) {
        // The last chunk is shorter when the total is no multiple of 512: one second is 93 full
        // chunks and 384 samples. Without the minimum the mixer would write past the vector.
        mixer.mix(out.data() + at, std::min<std::size_t>(512, out.size() - at));
    }
    return out;
}

// Pass the last sample of the previous buffer as before, so that a jump between two buffers counts
// too; the default 0 stands for silence. The samples must not be empty, since the first is read at
// once.
float steepest(const std::vector<float>& samples, float before = 0.0f) {
    float worst = std::fabs(samples.front() - before);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        worst = std::max(worst, std::fabs(samples[i] - samples[i - 1]));
    }
    return worst;
}

float loudest(const std::vector<float>& samples) {
    float top = 0.0f;
    for (float s : samples) {
        top = std::max(top, std::fabs(s));
    }
    return top;
}

TEST(ToneMixerTest, LoopStartsAndStopsWithoutAJumpAndHasNoSeam) {
    ToneMixer mixer(rate);
    const int sound = mixer.addSound(mixer.addTone(tone));
    mixer.play(sound, true);
    EXPECT_TRUE(mixer.isPlaying(sound));
    std::vector<float> out = mix(mixer, 1.0); // four passes of the quarter-second loop
    EXPECT_NEAR(loudest(out), 0.45f, 0.01f);
    EXPECT_LT(steepest(out), smooth) << "a click at the start or at a seam";
    const float last = out.back();

    mixer.stop(sound);
    // The sound counts as stopped at once, although its fade is still to be mixed by the next
    // call.
    EXPECT_FALSE(mixer.isPlaying(sound));
    out = mix(mixer, 0.1);
    EXPECT_LT(steepest(out, last), smooth) << "a click at the stop";
    // Skips the first 480 samples, the 10 ms allowed for the fade.
    EXPECT_EQ(loudest(std::vector<float>(out.begin() + rate / 100, out.end())), 0.0f)
        << "silent once faded";
}

TEST(ToneMixerTest, OneShotEndsSmoothlyByItself) {
    ToneMixer mixer(rate);
    const int sound = mixer.addSound(mixer.addTone(beep));
    mixer.play(sound, false);
    const std::vector<float> out = mix(mixer, 0.2);
    EXPECT_LT(steepest(out), smooth);
    EXPECT_NEAR(loudest(out), 0.6f, 0.01f);
    // 3840 samples. Everything after them must be zero, so the fade has to fit inside the tone's
    // own length.
    const std::size_t length = static_cast<std::size_t>(0.08 * rate);
    EXPECT_EQ(loudest(std::vector<float>(out.begin() + length, out.end())), 0.0f);
    EXPECT_FALSE(mixer.isPlaying(sound));
}

TEST(ToneMixerTest, RestartAndTwoSoundsMixWithoutAJump) {
    ToneMixer mixer(rate);
    const int beepId = mixer.addTone(beep);
    const int a = mixer.addSound(beepId);
    const int b = mixer.addSound(mixer.addTone(tone));
    mixer.play(a, false);
    mixer.play(b, true);
    // Only 1440 of the beep's 3840 samples, so the restart below hits it while it sounds.
    std::vector<float> out = mix(mixer, 0.03);
    mixer.play(a, false); // from its start, mid-play
    const std::vector<float> after = mix(mixer, 0.2);
    out.insert(out.end(), after.begin(), after.end());
    // The slopes of two sounds can add up, hence twice the limit.
    EXPECT_LT(steepest(out), 2.0f * smooth);
    EXPECT_GT(loudest(out), 0.6f) << "both sound at once";
    EXPECT_TRUE(mixer.isPlaying(b));
    mixer.removeSound(b);
    EXPECT_FALSE(mixer.isPlaying(b));
}

// The window's speaker on SDL's dummy driver (no sound card needed), and the one line that says
// why when no device opens.
TEST(SdlAudioTest, PlaysDefinedTonesOrSaysWhyItCannotOpen) {
    {
        // Declared before the speaker, so it is destroyed after it and the driver setting outlives
        // the open device.
        test::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
        std::string why;
        const auto speaker = SdlAudio::open(why);
        ASSERT_NE(speaker, nullptr) << why;
        speaker->defineTone("tones/continuous", tone);
        EXPECT_TRUE(speaker->definesTone("tones/continuous"));
        auto sound = speaker->load("tones/continuous");
        sound->play(true);
        EXPECT_TRUE(sound->isPlaying());
        sound->stop();
        EXPECT_FALSE(sound->isPlaying());
        // A name without a tone still gives a usable sound object, which simply never starts.
        auto silent = speaker->load("sounds/none");
        silent->play(false);
        EXPECT_FALSE(silent->isPlaying());
    }
    test::ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string why;
    EXPECT_EQ(SdlAudio::open(why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

} // namespace
} // namespace dovrel
