#pragma once

// The coroutine types the tasks use. Standard libraries that predate <coroutine> (libc++ 13, the
// web build's) have them as <experimental/coroutine>, which their compiler takes with
// -fcoroutines-ts.
#if __has_include(<coroutine>)
#include <coroutine>
namespace dovrel::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace dovrel::coro
#else
#include <experimental/coroutine>
namespace dovrel::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace dovrel::coro
#endif
