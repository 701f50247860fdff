#pragma once

#include "platform/Audio.hpp"
#include "platform/Resources.hpp"

#include <map>
#include <string>
#include <string_view>

namespace dovrel {

// Sounds through Web Audio: a defined tone's sine wave, generated once into a buffer, or else a
// packaged sound file (.wav, .ogg or .mp3, looked up in that order) decoded once by the browser;
// each play is a new buffer source (looped for a continuous tone) through a gain that fades in
// over 5 ms at the start and out over 5 ms at the stop or the end, so no play clicks. The page's
// audio context is made at the first tap (WebPermissions) or the first sound loaded, not at start;
// made before a tap it stays suspended until one, and a sound played before that is silent but
// counts as playing for its length. A missing or undecodable file
// gives a silent sound.
class WebAudio final : public Audio {
public:
    // resources outlive the audio and its sounds.
    explicit WebAudio(Resources& resources) : resources_(resources) {}
    std::unique_ptr<Sound> load(const std::string& path) override;
    void defineTone(const std::string& name, const Tone& tone) override;
    bool definesTone(std::string_view name) const override;

private:
    Resources& resources_;
    std::map<std::string, Tone, std::less<>> tones_;
};

class WebSound final : public Sound {
public:
    // source: a defined tone's name (tone set), or the sound's path in the module's file system;
    // empty for a silent sound.
    WebSound(const std::string& source, bool tone);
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
