#pragma once

#include "runtime/Task.hpp"

#include <vector>

namespace dovrel {

class SceneObject;

// Runs the timed tasks of the frame loop. Each task belongs to one object; ending the owner's
// life or activity ends its tasks (cancel). Nothing else cancels a task.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    // Runs the task at once up to its first wait; keeps it if it did not finish.
    void start(Task task, SceneObject* owner, double now);
    // Resumes the tasks whose seconds or request wait is over.
    void resumeTimed(double now);
    // Resumes the tasks waiting for the end of the frame.
    void resumeEndOfFrame(double now);
    // These three throw what escaped a task's body, at once: the tasks not resumed yet wait for
    // the next call.
    // Ends every task owned by owner. Safe from inside one of those tasks: a running task is
    // destroyed as soon as it suspends.
    void cancel(const SceneObject* owner);
    void cancelAll();

    int count() const;
    int countOwnedBy(const SceneObject* owner) const;

private:
    struct Entry {
        Task::Handle handle;
        SceneObject* owner = nullptr;
        double until = 0.0;
        bool cancelled = false;
    };
    bool ready(const Entry& e, double now, bool endOfFrame) const;
    void resume(std::size_t index, double now);
    void sweep();

    std::vector<Entry> entries_;
    int running_ = 0;
};

} // namespace dovrel
