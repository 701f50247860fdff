#pragma once

#include "runtime/Coroutine.hpp"

#include <exception>
#include <memory>
#include <utility>

namespace dovrel {

struct HttpRequest;

// What a suspended task waits for. Only the frame loop looks at it and resumes the task.
struct TaskWait {
    enum class Kind { None, Seconds, EndOfFrame, Request };
    Kind kind = Kind::None;
    float seconds = 0.0f; // Seconds: how long, counted from the frame time when it suspended
    std::shared_ptr<HttpRequest> request; // Request: resumes once done
};

// A timed task: a lazy, move-only C++20 coroutine. Calling a task function creates it
// suspended; the owner hands it to SceneObject::startTask, which runs it at once up to its
// first wait. From then on only the frame loop resumes it. It ends when its body returns or
// throws, or when its owning object is deactivated or destroyed. An exception that leaves its
// body ends it and is thrown again by whoever resumed it (TaskScheduler).
class Task {
public:
    struct promise_type {
        TaskWait wait;
        std::exception_ptr error;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

// co_await seconds(2.5f): resumes in the first frame whose time is at least 2.5 s later.
inline detail::WaitAwaiter seconds(float s) {
    return {TaskWait{TaskWait::Kind::Seconds, s, nullptr}};
}

// co_await endOfFrame(): resumes after this frame has been rendered.
inline detail::WaitAwaiter endOfFrame() {
    return {TaskWait{TaskWait::Kind::EndOfFrame, 0.0f, {}}};
}

// co_await request: resumes in the first frame after the request completed.
inline detail::WaitAwaiter operator co_await(const std::shared_ptr<HttpRequest>& request) {
    return {TaskWait{TaskWait::Kind::Request, 0.0f, request}};
}

} // namespace dovrel
