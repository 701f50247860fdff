/*
 * Hands one job at a time to a worker thread through job_, guarded by mutex_. One condition
 * variable signals a new job, a finished one and the end, so each waiter tests its own condition
 * again on waking.
 */
#include "backends/sim/SimSkyPainter.hpp"

namespace dovrel {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threads = false;
#else
constexpr bool threads = true;
#endif

} // namespace

SimSkyPainter::SimSkyPainter() {
    if constexpr (threads) {
        thread_ = std::thread([this] { run(); });
    }
}

SimSkyPainter::~SimSkyPainter() {
    if constexpr (threads) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !job_; });
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

void SimSkyPainter::paint(Picture& into, const PhonePose& pose, const SimSkyBodies& bodies) {
    if constexpr (!threads) {
        paintSkyPicture(into, pose, bodies);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
        job_ = Job{&into, pose, bodies};
    }
    changed_.notify_all();
}

// Without threads job_ is never set, so this returns at once.
void SimSkyPainter::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
}

void SimSkyPainter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return job_ || ending_; });
        // Woken without a job means ending_ is set.
        if (!job_) {
            return;
        }
        // Painting runs on a copy with the mutex released; job_ stays set meanwhile, which keeps
        // paint() and wait() blocked until the picture is finished.
        const Job job = *job_;
        lock.unlock();
        paintSkyPicture(*job.into, job.pose, job.bodies);
        lock.lock();
        job_.reset();
        changed_.notify_all();
    }
}

} // namespace dovrel
