#pragma once

#include "backends/phone/PhonePose.hpp"
#include "backends/sim/SimSkyPicture.hpp"
#include "platform/Picture.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace dovrel {

// A thread of its own that paints one sky picture at a time (paintSkyPicture), so that a camera
// feed's picture is painted while the frame that asked for it goes on. Where there are no
// threads (a browser build without them) paint() paints at once.
class SimSkyPainter {
public:
    SimSkyPainter();
    // Waits for the painting in hand, then ends the thread.
    ~SimSkyPainter();
    SimSkyPainter(const SimSkyPainter&) = delete;
    SimSkyPainter& operator=(const SimSkyPainter&) = delete;

    // Starts painting `into` for the pose and the bodies, after the painting in hand if any;
    // `into` belongs to the painter until wait() returns.
    void paint(Picture& into, const PhonePose& pose, const SimSkyBodies& bodies);
    // Returns once the paintings asked for have ended.
    void wait();

private:
    struct Job {
        Picture* into;
        PhonePose pose;
        SimSkyBodies bodies;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> job_; // given, not yet finished
    bool ending_ = false;
    std::thread thread_; // started last, once the rest is set
};

} // namespace dovrel
