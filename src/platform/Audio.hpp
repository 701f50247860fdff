#pragma once

#include <memory>
#include <string>

namespace dovrel {

// One loaded sound that can be played and stopped.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(bool loop) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    // Sound from a packaged resource path ("sounds/beep"); never null (a missing file is silent).
    virtual std::unique_ptr<Sound> load(const std::string& path) = 0;
};

} // namespace dovrel
