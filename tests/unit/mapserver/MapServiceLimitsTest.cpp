// The service under hostile traffic, from raw loopback clients.
#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapService.hpp"
#include "RawClient.hpp"
#include "TempDir.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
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

// The deadlines' clock, moved by the test. Every read is counted: the server reads it once a
// sweep, so two more reads after a move mean a whole sweep saw the new time.
class TestClock {
public:
    std::chrono::steady_clock::time_point now() {
        ++reads_;
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(offsetMs_));
    }
    void advance(std::chrono::milliseconds by) {
        offsetMs_ += by.count();
        const int target = reads_ + 2;
        for (int wait = 0; wait < 2000 && reads_ < target; ++wait) {
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    std::atomic<long long> offsetMs_ = 1'000'000;
    std::atomic<int> reads_ = 0;
};

constexpr std::size_t fileBytes = 300'000;

std::string get(const std::string& target, const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: test\r\n" + headers + "\r\n";
}

// The service with a site and a clock of the test's, each test its own.
class MapServiceLimitsTest : public testing::Test {
protected:
    void SetUp() override {
        MapDataWriter::write(
            CellTiler::tile(readGeoJson(std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json")),
            (data_ / "world-110m.dmap").string());
        std::string error;
        levels_ = MapLevels::open(data_.path().string(), error);
        ASSERT_TRUE(levels_) << error;
        std::ofstream(site_ / "index.html") << "<p>page</p>";
        std::ofstream(site_ / "app.js") << "let a = 1;";
        std::ofstream(site_ / "app.js.gz") << "packed";
        std::ofstream(site_ / "dovrel.wasm") << std::string(fileBytes, 'w');
        start(limits());
    }
    void TearDown() override { end(); }

    HttpLimits limits() {
        HttpLimits limits;
        limits.clock = [this] { return clock_.now(); };
        limits.requestEnded = [this] { ++requestsEnded_; };
        limits.stallTime = std::chrono::hours(1); // only the test's clock ends a connection
        return limits;
    }
    void start(const HttpLimits& limits) {
        service_ = std::make_unique<MapService>(
            *levels_, MapServiceOptions{"key", site_.path().string(), {}, {}, limits},
            [this](const std::string& line) {
                const std::lock_guard lock(logMutex_);
                log_.push_back(line);
            });
        port_ = service_->bind(0);
        ASSERT_GT(port_, 0) << service_->error();
        thread_ = std::thread([this] { service_->serve(); });
    }
    void end() {
        if (thread_.joinable()) {
            service_->stop();
            thread_.join();
        }
    }

    // The answer to one request on a connection of its own.
    std::string ask(const std::string& request) {
        RawClient client(port_);
        client.send(request);
        return client.readAll(4 * fileBytes);
    }

    // Whether the server has ended count requests (within 20 s): a kept-alive connection's next
    // deadline is set then, on the clock's time of that moment.
    bool requestsEnded(int count) {
        for (int wait = 0; wait < 2000 && requestsEnded_ < count; ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        return requestsEnded_ >= count;
    }

    std::vector<std::string> log() {
        const std::lock_guard lock(logMutex_);
        return log_;
    }

    test::TempDir data_;
    test::TempDir site_;
    std::unique_ptr<MapLevels> levels_;
    TestClock clock_;
    std::unique_ptr<MapService> service_;
    int port_ = 0;
    std::thread thread_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::atomic<int> requestsEnded_ = 0;
};

std::string manyRanges(int count) {
    std::string ranges = "Range: bytes=0-";
    for (int i = 1; i < count; ++i) {
        ranges += ",0-";
    }
    return ranges + "\r\n";
}

// Several ranges were built into one answer in memory (2,700 of the whole file: 1.7 GB).
TEST_F(MapServiceLimitsTest, OneRangeAtMostIsServed) {
    struct Row {
        std::string range;
        int status;
        std::size_t bodyBytes;
        const char* contentRange;
    };
    const Row rows[] = {
        {manyRanges(2700), 200, fileBytes, nullptr},
        {"Range: bytes=0-9,20-29\r\n", 200, fileBytes, nullptr},
        {"Range: bytes=10-19\r\n", 206, 10, "Content-Range: bytes 10-19/300000"},
        {"Range: bytes=299990-\r\n", 206, 10, "Content-Range: bytes 299990-299999/300000"},
        {"Range: bytes=-5\r\n", 206, 5, "Content-Range: bytes 299995-299999/300000"},
        {"Range: bytes=299999-400000\r\n", 206, 1, "Content-Range: bytes 299999-299999/300000"},
        {"Range: bytes=300000-\r\n", 416, 31, "Content-Range: bytes */300000"},
        {"Range: lines=1-2\r\n", 200, fileBytes, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.range.substr(0, 40));
        const std::string answer = ask(get("/dovrel.wasm", row.range + "Connection: close\r\n"));
        EXPECT_EQ(statusOf(answer), row.status);
        EXPECT_EQ(bodyOf(answer).size(), row.bodyBytes);
        if (row.contentRange != nullptr) {
            EXPECT_NE(answer.find(row.contentRange), std::string::npos) << answer.substr(0, 300);
        }
    }
    // A range asks for the file itself, never its gzip copy.
    const std::string part =
        ask(get("/app.js", "Range: bytes=0-2\r\nAccept-Encoding: gzip\r\nConnection: close\r\n"));
    EXPECT_EQ(bodyOf(part), "let");
}

// The answer comes before any of the body is sent: the body is never read.
TEST_F(MapServiceLimitsTest, BodiesOverTheLimitAreRefusedBeforeTheyAreRead) {
    const std::string rows[] = {
        "POST /maps/api/staticmap HTTP/1.1\r\nHost: t\r\nContent-Length: 1500000000\r\n\r\n",
        "POST /maps/api/staticmap HTTP/1.1\r\nHost: t\r\nContent-Length: 65537\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n",
        "PUT / HTTP/1.1\r\nHost: t\r\nContent-Length: 99999999999999999999\r\n\r\n",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        RawClient client(port_);
        ASSERT_TRUE(client.send(row));
        const std::string answer = client.readAll();
        EXPECT_EQ(statusOf(answer), 413);
        EXPECT_TRUE(client.waitClosed());
    }
    // A body within the limit is read, and the route says what it takes.
    const std::string small = ask("POST / HTTP/1.1\r\nHost: t\r\nConnection: close\r\n"
                                  "Content-Length: 5\r\n\r\nhello");
    EXPECT_EQ(statusOf(small), 405);
}

TEST_F(MapServiceLimitsTest, HeadersOverTheLimitsGet431) {
    std::string lines100;
    std::string lines101;
    for (int i = 0; i < 101; ++i) {
        (i < 98 ? lines100 : lines101) += "X-Line-" + std::to_string(i) + ": a\r\n";
    }
    lines101 = lines100 + lines101;
    struct Row {
        std::string headers;
        int status;
    };
    const Row rows[] = {
        {lines100, 200}, // with Host and Connection: 100 lines
        {lines101, 431},
        {"X-Big: " + std::string(16000, 'b') + "\r\n", 200},
        {"X-Big: " + std::string(16400, 'b') + "\r\n", 431},
        {"X-Big: " + std::string(40000, 'b') + "\r\n", 431}, // past the connection's memory
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.headers.substr(0, 40) + " " + std::to_string(row.headers.size()));
        EXPECT_EQ(statusOf(ask(get("/index.html", row.headers + "Connection: close\r\n"))),
                  row.status);
    }
    // 100,000 lines of 8 KB (800 MB): the server stops reading within its connection's memory.
    RawClient flood(port_);
    flood.send("GET / HTTP/1.1\r\nHost: t\r\n");
    const std::string line = "X-Flood: " + std::string(8192, 'f') + "\r\n";
    std::size_t sent = 0;
    for (int i = 0; i < 100000 && flood.send(line); ++i) {
        sent += line.size();
    }
    EXPECT_LT(sent, 64u << 20); // what the sockets' buffers take beside the server's memory
    EXPECT_EQ(statusOf(ask(get("/index.html", "Connection: close\r\n"))), 200);
}

// The library's own answers included: each body is one line.
TEST_F(MapServiceLimitsTest, EveryErrorIsAnsweredWithAOneLineBody) {
    struct Row {
        std::string request;
        int status;
    };
    const Row rows[] = {
        {get("/nothing-here", "Connection: close\r\n"), 404},
        {"DELETE /maps/api/staticmap HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 405},
        {get("/maps/api/staticmap?center=1,1&zoom=99&size=9x9", "Connection: close\r\n"), 400},
        {get("/maps/api/staticmap?key=other", "Connection: close\r\n"), 403},
        {get("/%00", "Connection: close\r\n"), 400},
        {get("/dovrel.wasm", "Range: bytes=999999-\r\nConnection: close\r\n"), 416},
        {get("/" + std::string(70000, 'u'), "Connection: close\r\n"), 414},
        {get("/", "X-Big: " + std::string(40000, 'b') + "\r\n"), 431},
        {get("/", "A header line without its colon\r\n"), 400},
        {"GET / HTTP/7.0\r\nHost: t\r\n\r\n", 505},
        {"POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 70000\r\n\r\n", 413},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request.substr(0, 60));
        const std::string answer = ask(row.request);
        EXPECT_EQ(statusOf(answer), row.status);
        std::string body = bodyOf(answer);
        if (body.ends_with('\n')) {
            body.pop_back();
        }
        EXPECT_FALSE(body.empty());
        EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos) << body;
    }
}

// "/index.html%00.png" was served as a PNG, "/app.js%00" as its gzip copy labelled as the file.
TEST_F(MapServiceLimitsTest, PathsWithControlCharactersGet400) {
    for (const char* path : {"/index.html%00.png", "/app.js%00", "/a%0ab", "/%0d%0aX-Set:%201",
                             "/x%1b[2J", "/%7f", "/index.html%09"}) {
        SCOPED_TRACE(path);
        const std::string answer = ask(get(path, "Accept-Encoding: gzip\r\nConnection: close\r\n"));
        EXPECT_EQ(statusOf(answer), 400);
        EXPECT_EQ(answer.find("X-Set"), std::string::npos);
    }
    EXPECT_EQ(statusOf(ask(get("/index%2ehtml", "Connection: close\r\n"))), 200);
}

TEST_F(MapServiceLimitsTest, OnlyFilesWhoseRealPathIsInsideTheSiteAreServed) {
    namespace fs = std::filesystem;
    std::ofstream(data_ / "secret.txt") << "secret";
    fs::create_directory(data_ / "private");
    std::ofstream(data_ / "private" / "key.txt") << "secret";
    fs::create_symlink(data_ / "secret.txt", site_ / "out.txt");
    fs::create_directory_symlink(data_ / "private", site_ / "linked");
    fs::create_symlink(site_ / "index.html", site_ / "alias.html");
    struct Row {
        const char* path;
        int status;
    };
    const Row rows[] = {
        {"/out.txt", 404},           {"/linked/key.txt", 404}, {"/../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404}, {"/alias.html", 200},     {"/", 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string answer = ask(get(row.path, "Connection: close\r\n"));
        EXPECT_EQ(statusOf(answer), row.status);
        EXPECT_EQ(answer.find("secret"), std::string::npos);
    }
}

// "maptype=a%0aFAKE" wrote a line break into the log and the 400's body.
TEST_F(MapServiceLimitsTest, ControlCharactersAreEscapedInTheLogAndTheBody) {
    const std::string answer =
        ask(get("/maps/api/staticmap?center=1,1&zoom=1&size=9x9&maptype=a%0aFAKE%1b",
                "Connection: close\r\n"));
    EXPECT_EQ(statusOf(answer), 400);
    EXPECT_EQ(bodyOf(answer),
              "maptype: \"a\\nFAKE\\x1b\" is not roadmap, satellite, hybrid or terrain\n");
    const auto lines = log();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "400 staticmap: maptype: \"a\\nFAKE\\x1b\" is not roadmap, satellite, hybrid or "
              "terrain");
}

// A second service on a port in use started and shared it (SO_REUSEPORT).
TEST_F(MapServiceLimitsTest, APortInUseIsRefusedWithOneLineThatNamesIt) {
    MapService second(*levels_, "key", [](const std::string&) {});
    EXPECT_EQ(second.bind(port_), -1);
    EXPECT_EQ(second.error(),
              "cannot listen on 127.0.0.1:" + std::to_string(port_) + ": Address already in use");
    EXPECT_EQ(statusOf(ask(get("/", "Connection: close\r\n"))), 200);
}

// Connections that send nothing, or a header line every 3 s, held the server's threads.
TEST_F(MapServiceLimitsTest, ConnectionsPastTheirDeadlineAreClosed) {
    RawClient idle(port_);
    RawClient slow(port_);
    slow.send("GET / HTTP/1.1\r\nHost: t\r\n");
    RawClient slowBody(port_);
    slowBody.send("POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\nabc");
    RawClient keptAlive(port_);
    keptAlive.send(get("/index.html"));
    EXPECT_EQ(statusOf(keptAlive.readAnswer()), 200);
    ASSERT_TRUE(requestsEnded(1));

    for (int second = 3; second <= 9; second += 3) {
        clock_.advance(3s);
        slow.send("X-Slow-" + std::to_string(second) + ": 1\r\n");
    }
    for (RawClient* client : {&idle, &slow, &slowBody, &keptAlive}) {
        EXPECT_FALSE(client->closedByServer());
    }
    clock_.advance(1500ms); // 10.5 s: the header's time is over
    EXPECT_TRUE(idle.waitClosed());
    EXPECT_TRUE(slow.waitClosed());
    EXPECT_TRUE(keptAlive.waitClosed()); // no next request within the header's time
    EXPECT_FALSE(slowBody.closedByServer());
    clock_.advance(19s); // 29.5 s
    EXPECT_FALSE(slowBody.closedByServer());
    clock_.advance(1s); // 30.5 s: the request's time is over
    EXPECT_TRUE(slowBody.waitClosed());

    // A kept-alive client asking in time keeps its connection.
    RawClient steady(port_);
    for (int round = 0; round < 5; ++round) {
        steady.send(get("/index.html"));
        EXPECT_EQ(statusOf(steady.readAnswer()), 200);
        clock_.advance(8s);
        EXPECT_FALSE(steady.closedByServer());
    }
}

TEST_F(MapServiceLimitsTest, ConnectionsAreCappedPerAddressAndInTotal) {
    const unsigned perAddress = HttpLimits().connectionsPerAddress;
    std::vector<std::unique_ptr<RawClient>> held;
    // Each held connection answered once and kept alive, so that the server has taken every one
    // of them in before the next comes: its event loops take connections in no set order.
    for (unsigned i = 0; i < perAddress; ++i) {
        held.push_back(std::make_unique<RawClient>(port_, "127.0.0.2"));
        held.back()->send(get("/index.html"));
        ASSERT_EQ(statusOf(held.back()->readAnswer()), 200);
    }
    RawClient oneTooMany(port_, "127.0.0.2");
    EXPECT_TRUE(oneTooMany.waitClosed());
    EXPECT_EQ(statusOf(ask(get("/", "Connection: close\r\n"))), 200); // another address
    held.pop_back();
    // The slot is free again once the server has seen the close.
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        RawClient again(port_, "127.0.0.2");
        again.send(get("/", "Connection: close\r\n"));
        status = statusOf(again.readAll());
    }
    EXPECT_EQ(status, 200);

    end();
    HttpLimits few = limits();
    few.connections = 6;
    few.threads = 1;
    start(few);
    held.clear();
    for (int i = 0; i < 6; ++i) {
        held.push_back(
            std::make_unique<RawClient>(port_, ("127.0.0." + std::to_string(10 + i)).c_str()));
        held.back()->send("GET / HTTP/1.1\r\n");
    }
    // The seventh waits in the listening queue until a connection ends.
    RawClient beyond(port_, "127.0.0.20");
    beyond.send(get("/", "Connection: close\r\n"));
    EXPECT_FALSE(beyond.answerWithin(500ms));
    held.pop_back();
    EXPECT_EQ(statusOf(beyond.readAll()), 200);
}

// 150 connections that sent nothing made a request wait 42 s; 20 sending a header line every
// 3 s made every request fail for a minute. The figure of its latency is the benchmark's.
TEST_F(MapServiceLimitsTest, RequestsAreAnsweredBesideIdleAndSlowConnections) {
    std::vector<std::unique_ptr<RawClient>> attack;
    for (int i = 0; i < 170; ++i) {
        const std::string from = "127.0.1." + std::to_string(1 + i % 10);
        attack.push_back(std::make_unique<RawClient>(port_, from.c_str()));
        if (i >= 150) {
            attack.back()->send("GET / HTTP/1.1\r\nHost: t\r\n");
        }
    }
    RawClient user(port_);
    for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 150; i < attack.size(); ++i) {
            attack[i]->send("X-Slow: " + std::to_string(round) + "\r\n");
        }
        user.send(get(round % 2 == 0 ? "/index.html"
                                     : "/maps/api/staticmap?center=48.8,2.3&zoom=5&size=64x64"));
        EXPECT_EQ(statusOf(user.readAnswer()), 200) << round;
    }
    for (const auto& client : attack) {
        EXPECT_FALSE(client->closedByServer());
    }
}

} // namespace
} // namespace dovrel::mapd
