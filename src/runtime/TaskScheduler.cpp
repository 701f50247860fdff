#include "runtime/TaskScheduler.hpp"

#include "platform/Http.hpp"
#include "runtime/FrameClock.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace dovrel {

TaskScheduler::~TaskScheduler() {
    cancelAll();
}

void TaskScheduler::start(Task task, SceneObject* owner, double now) {
    Task::Handle h = task.release();
    if (!h) {
        return;
    }
    entries_.push_back({h, owner, now, false});
    resume(entries_.size() - 1, now);
    sweep();
}

bool TaskScheduler::ready(const Entry& e, double now, bool endOfFrame) const {
    if (e.cancelled || e.handle.done()) {
        return false;
    }
    const TaskWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case TaskWait::Kind::Seconds:
        return !endOfFrame && now + FrameClock::timeTolerance >= e.until;
    case TaskWait::Kind::Request:
        return !endOfFrame && (!w.request || w.request->done);
    case TaskWait::Kind::EndOfFrame:
        return endOfFrame;
    case TaskWait::Kind::None:
        return !endOfFrame;
    }
    return false;
}

void TaskScheduler::resume(std::size_t index, double now) {
    // Entries may grow while the task runs (it can start others), so work with a copy.
    Task::Handle h = entries_[index].handle;
    ++running_;
    h.resume();
    --running_;
    if (h.done()) {
        // An error that ended the task goes on to the caller, as one from a handler would; the
        // finished task is unlisted at the next sweep.
        if (std::exception_ptr error = std::exchange(h.promise().error, nullptr)) {
            std::rethrow_exception(error);
        }
        return;
    }
    if (h.promise().wait.kind == TaskWait::Kind::Seconds) {
        entries_[index].until = now + static_cast<double>(h.promise().wait.seconds);
    }
}

void TaskScheduler::resumeTimed(double now) {
    // Tasks started while resuming wait for the next pass.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (ready(entries_[i], now, false)) {
            resume(i, now);
        }
    }
    sweep();
}

void TaskScheduler::resumeEndOfFrame(double now) {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (ready(entries_[i], now, true)) {
            resume(i, now);
        }
    }
    sweep();
}

void TaskScheduler::cancel(const SceneObject* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) {
            e.cancelled = true;
        }
    }
    sweep();
}

void TaskScheduler::cancelAll() {
    for (Entry& e : entries_) {
        e.cancelled = true;
    }
    sweep();
}

void TaskScheduler::sweep() {
    if (running_ > 0) {
        return; // a task is on the stack; its frame must not be destroyed under it
    }
    // Unlist first, destroy after: a destroyed frame must not be asked done() again, and the
    // destructors of its locals may reach back into the scheduler.
    std::vector<Task::Handle> finished;
    std::erase_if(entries_, [&](const Entry& e) {
        if (!e.cancelled && !e.handle.done()) {
            return false;
        }
        finished.push_back(e.handle);
        return true;
    });
    for (Task::Handle h : finished) {
        h.destroy();
    }
}

int TaskScheduler::count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return !e.cancelled && !e.handle.done();
    }));
}

int TaskScheduler::countOwnedBy(const SceneObject* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.owner == owner && !e.cancelled && !e.handle.done();
    }));
}

} // namespace dovrel
