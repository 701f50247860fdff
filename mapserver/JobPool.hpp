#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dovrel::mapd {

// Threads that run the jobs given to them in the order given.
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
    void run();

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace dovrel::mapd
