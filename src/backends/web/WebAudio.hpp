#pragma once

#include "platform/Audio.hpp"
#include "platform/Resources.hpp"

namespace dovrel {

// Sounds through Web Audio: a packaged sound file (.wav, .ogg or .mp3, looked up in that order)
// decoded once by the browser into a buffer, played by a new buffer source each time (looped
// for a continuous tone). The page's audio context starts suspended until the first tap
// (WebPermissions resumes it); a sound played before that is silent but counts as playing for
// its length. A missing or undecodable file gives a silent sound.
class WebAudio final : public Audio {
public:
    // resources outlive the audio and its sounds.
    explicit WebAudio(Resources& resources) : resources_(resources) {}
    std::unique_ptr<Sound> load(const std::string& path) override;

private:
    Resources& resources_;
};

class WebSound final : public Sound {
public:
    // file: the sound's path in the module's file system; empty for a silent sound.
    explicit WebSound(const std::string& file);
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    void play(bool loop) override;
    void stop() override;
    bool isPlaying() const override;

private:
    int id_;
};

} // namespace dovrel
