#include "app/desktop/DeferredAudio.hpp"

#include "backends/host/StreamLog.hpp"
#include "backends/sim/SimAudio.hpp"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace dovrel {
namespace {

constexpr Tone beepTone{880.0f, 0.08f, 0.6f};
constexpr Tone loopTone{880.0f, 0.25f, 0.45f};

// A speaker whose opening the test holds until it lets it go: the recording, silent audio of the
// simulated phone, or none.
class HeldOpening {
public:
    explicit HeldOpening(bool opens) : opens_(opens) {}

    DeferredAudio::Opener opener() {
        return [this](std::string& why) -> std::unique_ptr<Audio> {
            ++calls_;
            release_.get_future().wait();
            if (!opens_) {
                why = "no such device";
                return nullptr;
            }
            auto speaker = std::make_unique<SimAudio>(clock_);
            speaker_ = speaker.get();
            return speaker;
        };
    }
    void release() { release_.set_value(); }
    int calls() const { return calls_; }
    // Read once the deferred audio took the opening's result in.
    SimAudio* speaker() const { return speaker_; }

private:
    bool opens_;
    SimClock clock_;
    std::promise<void> release_;
    std::atomic<int> calls_{0};
    SimAudio* speaker_ = nullptr;
};

// Frames until the opening is taken in: it finishes on its own thread.
void updateUntilOpen(DeferredAudio& audio, Log& log) {
    while (!audio.update(log)) {
        std::this_thread::yield();
    }
}

// Nothing opens before open(); what was asked meanwhile sounds once the speaker is taken in.
TEST(DeferredAudioTest, OpensOnlyWhenAskedAndPlaysWhatWasAskedMeanwhile) {
    HeldOpening opening(true);
    StreamLog log(nullptr);
    DeferredAudio audio(opening.opener());
    audio.defineTone("tones/beep", beepTone);
    audio.defineTone("tones/continuous", loopTone);
    EXPECT_TRUE(audio.definesTone("tones/beep"));
    EXPECT_FALSE(audio.definesTone("tones/other"));
    auto beep = audio.load("tones/beep");
    auto tone = audio.load("tones/continuous");
    auto stopped = audio.load("tones/beep");
    auto dropped = audio.load("tones/beep"); // gone before the speaker opens
    tone->play(true);
    stopped->play(false);
    stopped->stop();
    dropped->play(false);
    dropped.reset();
    EXPECT_TRUE(tone->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FALSE(audio.update(log));
    EXPECT_EQ(opening.calls(), 0) << "opened before it was asked";

    audio.open();
    audio.open();
    EXPECT_FALSE(audio.update(log)) << "taken in before the opening finished";
    opening.release();
    updateUntilOpen(audio, log);
    EXPECT_EQ(opening.calls(), 1);
    SimAudio& speaker = *opening.speaker();
    EXPECT_TRUE(speaker.definesTone("tones/beep"));
    EXPECT_TRUE(speaker.definesTone("tones/continuous"));
    EXPECT_TRUE(tone->isPlaying()) << "the looping tone asked before it opened plays";
    EXPECT_EQ(speaker.playCount("tones/continuous"), 1);
    EXPECT_EQ(speaker.playCount("tones/beep"), 0)
        << "the stopped and the dropped sound stay silent";

    beep->play(false);
    EXPECT_TRUE(beep->isPlaying());
    EXPECT_EQ(speaker.playCount("tones/beep"), 1);
    tone->stop();
    EXPECT_FALSE(tone->isPlaying());
    auto later = audio.load("tones/continuous");
    later->play(true);
    EXPECT_EQ(speaker.playCount("tones/continuous"), 2);
    EXPECT_TRUE(audio.update(log));
    EXPECT_TRUE(log.lines().empty());
}

// Without a device: one line says why, and every sound, loaded before or after, stays silent.
TEST(DeferredAudioTest, WithoutADeviceTheSoundsAreSilentAndOneLineSaysWhy) {
    HeldOpening opening(false);
    StreamLog log(nullptr);
    DeferredAudio audio(opening.opener());
    audio.defineTone("tones/beep", beepTone);
    auto before = audio.load("tones/beep");
    before->play(true);
    audio.open();
    opening.release();
    updateUntilOpen(audio, log);
    EXPECT_TRUE(audio.update(log));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "no audio device, the sounds are silent: no such device");
    EXPECT_FALSE(before->isPlaying());
    auto after = audio.load("tones/beep");
    after->play(false);
    EXPECT_FALSE(after->isPlaying());
    EXPECT_TRUE(audio.definesTone("tones/beep"));
}

// An opening still running when the application ends is waited for, not left behind.
TEST(DeferredAudioTest, AnOpeningStillRunningIsWaitedForAtTheEnd) {
    HeldOpening opening(true);
    std::thread releaser;
    {
        DeferredAudio audio(opening.opener());
        audio.open();
        releaser = std::thread([&opening] {
            while (opening.calls() == 0) {
                std::this_thread::yield();
            }
            opening.release();
        });
    }
    releaser.join();
    EXPECT_EQ(opening.calls(), 1);
}

} // namespace
} // namespace dovrel
