#pragma once

#include "platform/Audio.hpp"

#include <map>
#include <memory>
#include <string>

namespace dovrel {

class ToneMixer;

// The window's speaker: generated tones played through SDL2 audio (the default output device,
// mono, 32-bit float). SDL calls the mixer from its own audio thread; every call from the frame
// loop holds the device's lock, so the two never use the mixer at once. Only defined tones sound:
// any other path loads a silent sound.
class SdlAudio final : public Audio {
public:
    // The speaker, or null with why (one line) when no output device can be opened.
    static std::unique_ptr<SdlAudio> open(std::string& why);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::unique_ptr<Sound> load(const std::string& path) override;
    void defineTone(const std::string& name, const Tone& tone) override;
    bool definesTone(std::string_view name) const override;

    // The device's sample rate.
    int sampleRate() const;

private:
    struct Device;
    explicit SdlAudio(std::unique_ptr<Device> device);

    std::unique_ptr<Device> device_;
    std::map<std::string, int, std::less<>> tones_; // name -> the mixer's tone id
};

} // namespace dovrel
