#pragma once

#include "platform/Audio.hpp"
#include "runtime/Component.hpp"

#include <memory>
#include <string>

namespace dovrel {

// Plays one packaged sound; the sound is loaded when the object is created.
class SoundPlayer : public Component {
public:
    std::string path; // "sounds/beep"
    bool loop = false;

    void created() override;
    void play();
    void stop();
    bool isPlaying() const;

private:
    std::unique_ptr<Sound> sound_;
};

} // namespace dovrel
