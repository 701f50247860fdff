/*
 * Jobs queue under one mutex. A worker that finds none puts itself on idle_ and sleeps until
 * submit() or stop() takes it off and sets its flag. Stopping refuses new jobs, but the workers
 * drain the queue before they exit.
 */
#include "JobPool.hpp"

namespace dovrel::mapd {

JobPool::JobPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<Worker>());
    }
    for (const auto& worker : workers_) {
        worker->thread = std::thread([this, &worker = *worker] { run(worker); });
    }
}

JobPool::~JobPool() {
    stop();
}

void JobPool::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Worker* worker : idle_) {
            worker->woken = true;
            worker->wake.notify_one();
        }
        idle_.clear();
    }
    for (const auto& worker : workers_) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

bool JobPool::submit(std::function<void()> job) {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
        return false;
    }
    jobs_.push_back(std::move(job));
    // With no worker idle, the job waits for a busy one, which looks at the queue again before
    // sleeping.
    if (!idle_.empty()) {
        Worker* worker = idle_.back();
        idle_.pop_back();
        worker->woken = true;
        worker->wake.notify_one();
    }
    return true;
}

void JobPool::run(Worker& worker) {
    std::unique_lock lock(mutex_);
    while (true) {
        if (!jobs_.empty()) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            // Run unlocked, so other workers proceed and the job may itself call submit().
            job();
            lock.lock();
            continue;
        }
        if (stopping_) {
            return;
        }
        worker.woken = false;
        idle_.push_back(&worker);
        // Waiting on the flag keeps a spurious wake-up from pushing this worker onto idle_ twice.
        worker.wake.wait(lock, [&worker] { return worker.woken; });
    }
}

} // namespace dovrel::mapd
