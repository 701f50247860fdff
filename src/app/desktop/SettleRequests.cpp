/*
 * Pumps the client about once a millisecond until nothing is pending or the time limit has passed.
 */
#include "app/desktop/SettleRequests.hpp"

#include "platform/Http.hpp"

#include <chrono>
#include <thread>

namespace dovrel {

namespace {
constexpr auto longestWait = std::chrono::seconds(5);
constexpr auto poll = std::chrono::milliseconds(1);
} // namespace

void settleRequests(Http& http) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto until = std::chrono::steady_clock::now() + longestWait;
    while (http.pending() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(poll);
        http.pump();
    }
}

} // namespace dovrel
