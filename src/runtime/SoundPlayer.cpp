/*
 * Puts one sound behind a lazy load: play loads it if that has not happened yet, while stop and
 * isPlaying accept its absence.
 */
#include "runtime/SoundPlayer.hpp"

#include "runtime/Runtime.hpp"

namespace dovrel {

void SoundPlayer::created() {
    if (!sound_) {
        sound_ = runtime().services().audio.load(path);
    }
}

void SoundPlayer::play() {
    created();
    sound_->play(loop);
}

void SoundPlayer::stop() {
    if (sound_) {
        sound_->stop();
    }
}

bool SoundPlayer::isPlaying() const {
    return sound_ && sound_->isPlaying();
}

} // namespace dovrel
