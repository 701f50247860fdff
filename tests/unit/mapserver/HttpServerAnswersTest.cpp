// Answers made off the connections' event loops: clients that one loop holds are answered at
// once, and a server stopping while an answer is being made stops cleanly.
#include "HttpServer.hpp"
#include "RawClient.hpp"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dovrel::mapd {
namespace {

using test::bodyOf;
using test::RawClient;
using test::statusOf;
using namespace std::chrono_literals;

// A handler that waits until `expected` requests are in it at once (or a time long past any
// answer's), then says whether they all met.
class Meeting {
public:
    explicit Meeting(int expected) : expected_(expected) {}
    HttpResponse answer() {
        std::unique_lock lock(mutex_);
        ++inside_;
        arrived_.notify_all();
        const bool met = arrived_.wait_for(lock, 20s, [this] { return inside_ >= expected_; });
        return textResponse(200, met ? "together" : "alone");
    }

private:
    const int expected_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    int inside_ = 0;
};

std::string get(int i) {
    return "GET /map/" + std::to_string(i) + " HTTP/1.1\r\nHost: test\r\n\r\n";
}

// One event loop held every connection and painted on it: four clients were answered one after
// the other.
TEST(HttpServerAnswersTest, ClientsOfOneLoopAreAnsweredAtOnce) {
    constexpr int clients = 4;
    Meeting meeting(clients);
    HttpLimits limits;
    limits.threads = 1;
    limits.answerThreads = clients;
    HttpServer server([&](const HttpRequest&) { return meeting.answer(); }, limits,
                      [](const std::string&) {});
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0) << server.error();
    std::thread serving([&] { server.serve(); });
    std::vector<std::unique_ptr<RawClient>> connections;
    for (int i = 0; i < clients; ++i) {
        connections.push_back(std::make_unique<RawClient>(port));
        connections.back()->send(get(i));
    }
    for (const auto& connection : connections) {
        const std::string answer = connection->readAnswer();
        EXPECT_EQ(statusOf(answer), 200);
        EXPECT_EQ(bodyOf(answer), "together\n");
    }
    server.stop();
    serving.join();
}

// Stopped while its handler is busy, the server waits for that answer, then closes the
// connection it was for (the answer may or may not leave first).
TEST(HttpServerAnswersTest, StopsWhileAnAnswerIsBeingMade) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    HttpServer server(
        [&](const HttpRequest&) {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait_for(lock, 20s, [&] { return release; });
            return textResponse(200, "made");
        },
        HttpLimits{}, [](const std::string&) {});
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0) << server.error();
    std::thread serving([&] { server.serve(); });
    RawClient client(port);
    client.send(get(0));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return inside; }));
    }
    server.stop();
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    serving.join();
    const std::string answer = client.readAnswer();
    EXPECT_TRUE(answer.empty() || bodyOf(answer) == "made\n") << answer;
    EXPECT_TRUE(client.waitClosed());
}

} // namespace
} // namespace dovrel::mapd
