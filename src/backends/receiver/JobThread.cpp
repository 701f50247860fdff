/*
 * Runs posted jobs one at a time on a worker and collects their completions for the owner. One
 * mutex guards both queues and the stop flag.
 */
#include "backends/receiver/JobThread.hpp"

namespace dovrel {

// The thread is the last member, so everything work() uses exists before it starts.
JobThread::JobThread() : thread_([this] { work(); }) {}

JobThread::~JobThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void JobThread::post(Job job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::vector<JobThread::Completion> JobThread::takeFinished() {
    const std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void JobThread::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so post() and takeFinished() never wait for a slow job.
        lock.unlock();
        Completion completion = job();
        lock.lock();
        finished_.push_back(std::move(completion));
    }
}

} // namespace dovrel
