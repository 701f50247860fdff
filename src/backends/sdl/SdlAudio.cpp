/*
 * Plays tones through an SDL audio device whose own thread pulls samples from a ToneMixer.
 * defineTone registers a tone in the mixer under a name, and load then makes a sound for that
 * name, which starts and stops it by its number in the mixer. The mixer is shared with the audio
 * thread, so defining, loading and controlling sounds take the device's lock, while the name table
 * belongs to the caller's side alone.
 */
#include "backends/sdl/SdlAudio.hpp"

#include "backends/sdl/ToneMixer.hpp"

#include <SDL.h>

namespace dovrel {

namespace {

constexpr int wantedRate = 48000;
constexpr Uint16 bufferSamples = 512; // about 10 ms at 48 kHz

// Holds the device's lock for a scope: the audio thread then waits outside the mixer.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(id_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

} // namespace

struct SdlAudio::Device {
    SDL_AudioDeviceID id = 0;
    std::unique_ptr<ToneMixer> mixer;

    // Runs on SDL's audio thread, with the device's lock held.
    static void fill(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<Device*>(self);
        // SDL counts bytes and the mixer counts samples: 2048 bytes are 512 mono floats.
        device->mixer->mix(reinterpret_cast<float*>(stream),
                           static_cast<std::size_t>(bytes) / sizeof(float));
    }
};

namespace {

// One sound of the mixer; silent when it has no tone.
class SdlSound final : public Sound {
public:
    // A null mixer marks the silent sound, for which every method does nothing.
    SdlSound(SDL_AudioDeviceID device, ToneMixer* mixer, int sound)
        : device_(device), mixer_(mixer), sound_(sound) {}
    // The mixer pointer is not owned, so a sound must be destroyed before the SdlAudio that loaded
    // it.
    ~SdlSound() override {
        if (mixer_ != nullptr) {
            const DeviceLock lock(device_);
            mixer_->removeSound(sound_);
        }
    }
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void play(bool loop) override {
        if (mixer_ != nullptr) {
            const DeviceLock lock(device_);
            mixer_->play(sound_, loop);
        }
    }
    void stop() override {
        if (mixer_ != nullptr) {
            const DeviceLock lock(device_);
            mixer_->stop(sound_);
        }
    }
    bool isPlaying() const override {
        if (mixer_ == nullptr) {
            return false;
        }
        const DeviceLock lock(device_);
        return mixer_->isPlaying(sound_);
    }

private:
    SDL_AudioDeviceID device_;
    ToneMixer* mixer_;
    int sound_;
};

} // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    // On the heap because SDL keeps its address as userdata; moving the pointer into SdlAudio
    // leaves that address unchanged.
    auto device = std::make_unique<Device>();
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = bufferSamples;
    want.callback = &Device::fill;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts the rest, so fill can count on mono
    // floats. If the device runs at 44100, have.freq says so and the mixer must use that rate, or
    // tones would sound at the wrong pitch.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->id == 0) {
        why = SDL_GetError();
        // Each successful init needs its own quit; on success the destructor makes that call.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->mixer = std::make_unique<ToneMixer>(have.freq);
    // A device opens paused. Starting it only now means the callback never finds a null mixer.
    SDL_PauseAudioDevice(device->id, 0);
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(device)));
}

SdlAudio::SdlAudio(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SdlAudio::~SdlAudio() {
    // Closing ends the callbacks first; only afterwards does the member device_ free the mixer
    // they use.
    SDL_CloseAudioDevice(device_->id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<Sound> SdlAudio::load(const std::string& path) {
    const auto tone = tones_.find(path);
    if (tone == tones_.end()) {
        return std::make_unique<SdlSound>(device_->id, nullptr, 0);
    }
    // Held until the return value is built, so addSound cannot run during a mix.
    const DeviceLock lock(device_->id);
    return std::make_unique<SdlSound>(device_->id, device_->mixer.get(),
                                      device_->mixer->addSound(tone->second));
}

void SdlAudio::defineTone(const std::string& name, const Tone& tone) {
    const DeviceLock lock(device_->id);
    // Defining a name again points it to the new id, which later loads use.
    tones_[name] = device_->mixer->addTone(tone);
}

bool SdlAudio::definesTone(std::string_view name) const {
    return tones_.find(name) != tones_.end();
}

int SdlAudio::sampleRate() const {
    return device_->mixer->sampleRate();
}

} // namespace dovrel
