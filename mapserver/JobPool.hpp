#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dovrel::mapd {

// Threads that run the jobs given to them in the order given. The thread idle the shortest time
// takes the next job: requests that come one at a time stay on one warm thread, and only as many
// threads hold memory of their own (the allocator's arenas) as jobs ever ran at once.
class JobPool {
public:
    explicit JobPool(unsigned threads);
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // False once the pool is stopping: the job is then not run.
    bool submit(std::function<void()> job);
    // Runs the jobs still waiting, then joins the threads; also on destruction.
    void stop();

private:
    struct Worker {
        std::condition_variable wake;
        bool woken = false;
        std::thread thread;
    };
    void run(Worker& worker);

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<Worker*> idle_; // the last to become idle at the back
    std::vector<std::unique_ptr<Worker>> workers_;
};

} // namespace dovrel::mapd
