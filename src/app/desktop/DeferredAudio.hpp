#pragma once

#include "platform/Audio.hpp"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

class Log;

// A speaker opened on a thread of its own once asked, so that opening it does not hold up the
// first frame (on a machine without sound, SDL tries its audio drivers for about 100 ms).
//
// Until the speaker is taken in, tones are kept and each loaded sound is a stand-in that
// remembers whether it was asked to play. update() takes the speaker in on the frame loop's
// thread once the opening has finished: it defines the kept tones on it and gives every
// stand-in its real sound, started if it was playing. Without a speaker every sound stays
// silent and one line says why. The opening thread runs the opener alone and hands its result
// back through a future; everything else runs on the frame loop's thread.
class DeferredAudio final : public Audio {
public:
    // Runs on the opening thread: the speaker, or null with why (one line).
    using Opener = std::function<std::unique_ptr<Audio>(std::string& why)>;

    explicit DeferredAudio(Opener opener);
    // Waits for an opening still running. Outlives every sound it loaded.
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    // Starts opening the speaker on its own thread; later calls do nothing.
    void open();
    // Once a frame: takes the speaker in when its opening has finished, or logs why there is
    // none. True from then on.
    bool update(Log& log);

    std::unique_ptr<Sound> load(const std::string& path) override;
    // A sound loaded before the speaker is taken in plays the tone its name has then.
    void defineTone(const std::string& name, const Tone& tone) override;
    bool definesTone(std::string_view name) const override;

private:
    class PendingSound;
    struct Opened {
        std::unique_ptr<Audio> speaker;
        std::string why;
    };
    void forget(const PendingSound* sound);

    Opener opener_;
    std::future<Opened> opening_;
    bool started_ = false;
    bool settled_ = false; // the opening finished and its result was taken in
    std::unique_ptr<Audio> speaker_;
    std::map<std::string, Tone, std::less<>> tones_;
    std::vector<PendingSound*> pending_; // stand-ins loaded before the speaker was taken in
};

} // namespace dovrel
