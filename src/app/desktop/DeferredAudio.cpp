#include "app/desktop/DeferredAudio.hpp"

#include "platform/Log.hpp"

#include <algorithm>
#include <chrono>

namespace dovrel {

// A sound loaded before the speaker was taken in: it keeps what it was asked (play, loop,
// stop) until it gets its real sound, or stays silent when there is no speaker.
class DeferredAudio::PendingSound final : public Sound {
public:
    // owner: null for a sound that stays silent.
    PendingSound(DeferredAudio* owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    ~PendingSound() override {
        if (owner_ != nullptr) {
            owner_->forget(this);
        }
    }
    PendingSound(const PendingSound&) = delete;
    PendingSound& operator=(const PendingSound&) = delete;

    void play(bool loop) override {
        if (sound_) {
            sound_->play(loop);
        } else if (owner_ != nullptr) {
            playing_ = true;
            loop_ = loop;
        }
    }
    void stop() override {
        if (sound_) {
            sound_->stop();
        }
        playing_ = false;
    }
    bool isPlaying() const override { return sound_ ? sound_->isPlaying() : playing_; }

    // The speaker is taken in (or there is none): the real sound, started if it was playing.
    void settle(Audio* speaker) {
        owner_ = nullptr;
        if (speaker != nullptr) {
            sound_ = speaker->load(path_);
            if (playing_) {
                sound_->play(loop_);
            }
        }
        playing_ = false;
    }

private:
    DeferredAudio* owner_;
    std::string path_;
    std::unique_ptr<Sound> sound_;
    bool playing_ = false;
    bool loop_ = false;
};

DeferredAudio::DeferredAudio(Opener opener) : opener_(std::move(opener)) {}

DeferredAudio::~DeferredAudio() = default;

void DeferredAudio::open() {
    if (started_) {
        return;
    }
    started_ = true;
    // The opener is the thread's own copy: nothing but the future is shared with it.
    opening_ = std::async(std::launch::async, [opener = opener_] {
        Opened opened;
        opened.speaker = opener(opened.why);
        return opened;
    });
}

bool DeferredAudio::update(Log& log) {
    if (settled_) {
        return true;
    }
    if (!opening_.valid() ||
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    Opened opened = opening_.get();
    settled_ = true;
    speaker_ = std::move(opened.speaker);
    if (!speaker_) {
        log.info("no audio device, the sounds are silent: " + opened.why);
    } else {
        for (const auto& [name, tone] : tones_) {
            speaker_->defineTone(name, tone);
        }
    }
    std::vector<PendingSound*> pending;
    pending.swap(pending_);
    for (PendingSound* sound : pending) {
        sound->settle(speaker_.get());
    }
    return true;
}

std::unique_ptr<Sound> DeferredAudio::load(const std::string& path) {
    if (speaker_) {
        return speaker_->load(path);
    }
    auto sound = std::make_unique<PendingSound>(settled_ ? nullptr : this, path);
    if (!settled_) {
        pending_.push_back(sound.get());
    }
    return sound;
}

void DeferredAudio::defineTone(const std::string& name, const Tone& tone) {
    tones_[name] = tone;
    if (speaker_) {
        speaker_->defineTone(name, tone);
    }
}

bool DeferredAudio::definesTone(std::string_view name) const {
    return tones_.find(name) != tones_.end();
}

void DeferredAudio::forget(const PendingSound* sound) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), sound), pending_.end());
}

} // namespace dovrel
