#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace dovrel {

// A worker thread that runs jobs in the order given. A job runs on the worker and returns what
// to do on the owner's thread, which takeFinished() hands back: the owner's objects are touched
// only there. The destructor lets the running job end (its own time-out bounds it), drops the
// others and joins.
class JobThread {
public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(Job job);
    // The completions of the jobs finished since the last call, in order.
    std::vector<Completion> takeFinished();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Completion> finished_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dovrel
