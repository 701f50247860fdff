#include "app/desktop/SettleRequests.hpp"

#include "platform/Http.hpp"
#include "platform/Receiver.hpp"

#include <chrono>
#include <thread>

namespace dovrel {

namespace {
constexpr auto longestWait = std::chrono::seconds(5);
constexpr auto poll = std::chrono::milliseconds(1);

// client: anything with pending() and pump().
template <typename Client> void settle(Client& client) {
    const auto until = std::chrono::steady_clock::now() + longestWait;
    while (client.pending() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(poll);
        client.pump();
    }
}

} // namespace

void settleRequests(Http& http) {
    settle(http);
}

void settleRequests(Receiver& receiver) {
    settle(receiver);
}

} // namespace dovrel
