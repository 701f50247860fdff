#include "backends/receiver/CurlReceiver.hpp"

#include "LoopbackServer.hpp"
#include "StandInSatIpServer.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace dovrel {
namespace {

using Mode = test::StandInSatIpServer::Mode;
using namespace std::chrono_literals;

constexpr auto answerTime = 300ms; // the receiver's own limit, short for the tests

// Changes the time-out alone; the other settings keep their defaults.
CurlReceiver::Config quick() {
    CurlReceiver::Config config;
    config.timeout = answerTime;
    return config;
}

// Pumps until the request is done: at most 2000 rounds of 2 ms (it must end within its
// receiver's time-out, far below that).
template <typename Request> void await(Receiver& receiver, const Request& request) {
    // The rounds add up to at least 4 s against a time-out of 300 ms, so running out of them means
    // a request that never finishes, not a slow one.
    for (int round = 0; round < 2000 && !request->done; ++round) {
        std::this_thread::sleep_for(2ms);
        receiver.pump();
    }
    // A failed ASSERT leaves only this helper; readOnce() still returns the request.
    ASSERT_TRUE(request->done);
}

// Starts a reading and returns it finished. The check before await() covers requests refused
// without any server too, as in NoAddressNoReading: they also have to wait for a pump.
SignalRequestPtr readOnce(Receiver& receiver, const std::string& source,
                          const std::optional<Transponder>& transponder = std::nullopt) {
    SignalRequestPtr request = receiver.read(source, transponder);
    EXPECT_FALSE(request->done) << "a request becomes done only in pump()";
    await(receiver, request);
    return request;
}

TEST(CurlReceiver, ReadsTheTunerInUseAsTheServerSetsItOverTime) {
    test::StandInSatIpServer server;
    CurlReceiver receiver(quick());
    const struct {
        int level;
        bool lock;
        int quality;
    } steps[] = {{40, false, 0}, {120, true, 6}, {230, true, 14}, {90, false, 2}};
    // One receiver serves all four steps, so a reading kept from an earlier step would show up as
    // a wrong level.
    for (const auto& step : steps) {
        server.setTuner(step.level, step.lock, step.quality);
        const SignalRequestPtr request = readOnce(receiver, server.source());
        ASSERT_TRUE(request->reading.has_value()) << request->error;
        EXPECT_EQ(request->reading->level, step.level);
        EXPECT_EQ(request->reading->lock, step.lock);
        EXPECT_EQ(request->reading->quality, step.quality);
        EXPECT_EQ(receiver.pending(), 0);
    }
    // With no transponder given, DESCRIBE on the root address is all that may be sent; a SETUP
    // here would mean that the reading had opened a session.
    for (const std::string& request : server.requests()) {
        EXPECT_EQ(request, "DESCRIBE rtsp://127.0.0.1:" + std::to_string(server.port()) + "/");
    }
}

TEST(CurlReceiver, TunesAGivenTransponderInASessionOfItsOwnAndTearsItDown) {
    test::StandInSatIpServer server;
    server.setTuner(200, true, 12);
    CurlReceiver receiver(quick());
    const Transponder transponder{11494, 'h', 22000, true};
    const std::string base = "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/";
    // The three readings share one session: below, SETUP and PLAY stand once and DESCRIBE three
    // times.
    for (int i = 0; i < 3; ++i) {
        const SignalRequestPtr request = readOnce(receiver, server.source(), transponder);
        ASSERT_TRUE(request->reading.has_value()) << request->error;
        EXPECT_EQ(request->reading->level, 200);
    }
    // This test gets no request to await from release(). It awaits the reading queued behind it
    // instead, after which the TEARDOWN must be in the server's list.
    receiver.release();
    readOnce(receiver, server.source()); // after the release, in the same worker's order
    // The whole list is compared, so an extra, lacking or reordered request fails. The
    // transponder's fields become freq, pol and sr, and its true becomes dvbs2. After the TEARDOWN
    // the DESCRIBE goes to the root address again.
    const std::vector<std::string> expected{
        "SETUP " + base + "?src=1&freq=11494&pol=h&msys=dvbs2&sr=22000&pids=none",
        "PLAY " + base + "stream=7",
        "DESCRIBE " + base + "stream=7",
        "DESCRIBE " + base + "stream=7",
        "DESCRIBE " + base + "stream=7",
        "TEARDOWN " + base + "stream=7",
        "DESCRIBE " + base,
    };
    EXPECT_EQ(server.requests(), expected);
}

TEST(CurlReceiver, AStalledGarbledEmptyOrVanishedServerGivesNoReading) {
    // The first two errors speak of the answer's content; the last two name the request that got
    // no usable answer.
    const struct {
        Mode mode;
        const char* why; // part of the error
    } cases[] = {
        {Mode::Garbage, "tuner field"},
        {Mode::NoTuner, "no tuner in use"},
        {Mode::Stall, "DESCRIBE"},
        {Mode::Gone, "DESCRIBE"},
    };
    for (const auto& c : cases) {
        test::StandInSatIpServer server;
        server.setTuner(150, true, 9);
        CurlReceiver receiver(quick());
        // A good reading comes first, so that the failure after it proves that the old level of
        // 150 is not handed out again.
        ASSERT_TRUE(readOnce(receiver, server.source())->reading.has_value());
        server.setMode(c.mode);
        const SignalRequestPtr request = readOnce(receiver, server.source());
        EXPECT_FALSE(request->reading.has_value()) << c.why;
        EXPECT_NE(request->error.find(c.why), std::string::npos) << request->error;
        // Back to answering: the next reading comes again.
        server.setMode(Mode::Answer);
        const SignalRequestPtr again = readOnce(receiver, server.source());
        EXPECT_TRUE(again->reading.has_value()) << c.why << ": " << again->error;
    }
}

TEST(CurlReceiver, NoAddressNoReading) {
    CurlReceiver receiver(quick());
    // An rtsp scheme and a satip address with a path are treated like no address at all.
    for (const char* source : {"", "rtsp://127.0.0.1", "satip://127.0.0.1/stream=1"}) {
        const SignalRequestPtr request = readOnce(receiver, source);
        EXPECT_FALSE(request->reading.has_value());
        EXPECT_EQ(request->error, "no receiver chosen");
    }
}

TEST(CurlReceiver, ReadsJsonReceiversOfBothShapes) {
    // Atomic because the server's handler reads it on another thread while the test changes it.
    std::atomic<int> agc = 40;
    test::LoopbackServer signal([&agc](httplib::Server& s) {
        s.Get("/api/signal", [&agc](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"snr": 60, "agc": )" + std::to_string(agc.load()) + "}",
                          "application/json");
        });
    });
    std::atomic<int> inputsAsked = 0;
    test::LoopbackServer inputs([&inputsAsked](httplib::Server& s) {
        s.Get("/api/status/inputs", [&inputsAsked](const httplib::Request&, httplib::Response& r) {
            ++inputsAsked;
            r.set_content(R"({"entries": [{"subs": 1, "signal": 52428, "signal_scale": 1,
                "snr": 13107, "snr_scale": 1, "bps": 1200}]})",
                          "application/json");
        });
    });
    CurlReceiver receiver(quick());
    const std::string signalSource = "http://127.0.0.1:" + std::to_string(signal.port());
    for (const int level : {40, 80}) {
        // The agc is a percentage scaled to 255: 40 gives 102 and 80 gives 204. The snr of 60
        // percent gives 60 * 15 / 100 = 9. The answer has no lock field, yet lock is expected.
        agc = level;
        const SignalRequestPtr request = readOnce(receiver, signalSource);
        ASSERT_TRUE(request->reading.has_value()) << request->error;
        EXPECT_EQ(request->reading->level, level * 255 / 100);
        EXPECT_TRUE(request->reading->lock);
        EXPECT_EQ(request->reading->quality, 9);
    }
    // "/api/signal" not found: the other shape, remembered for the next readings.
    const std::string inputsSource = "http://127.0.0.1:" + std::to_string(inputs.port());
    // Here full scale is 65535: 52428 is 80 percent of it, so the level is 204, and 13107 is 20
    // percent, so the quality is 3.
    for (int i = 0; i < 2; ++i) {
        const SignalRequestPtr request = readOnce(receiver, inputsSource);
        ASSERT_TRUE(request->reading.has_value()) << request->error;
        EXPECT_EQ(request->reading->level, 204);
        EXPECT_TRUE(request->reading->lock);
        EXPECT_EQ(request->reading->quality, 3);
    }
    // What is remembered is the shape, not the answer: two readings must ask the server twice.
    EXPECT_EQ(inputsAsked, 2);
}

TEST(CurlReceiver, AJsonReceiverThatAnswersGarbageOrTooMuchGivesNoReading) {
    // The first body breaks off after a key. The second is valid JSON padded with 100000 spaces,
    // so its size alone can be the reason to refuse it.
    const struct {
        std::string body;
        const char* why;
    } cases[] = {
        {"{\"snr\": ", "the answer is not a JSON object"},
        {"{\"snr\": 50, \"agc\": 50" + std::string(100000, ' ') + "}", "larger than 64 KB"},
    };
    for (const auto& c : cases) {
        test::LoopbackServer server([&c](httplib::Server& s) {
            s.Get("/api/signal", [&c](const httplib::Request&, httplib::Response& r) {
                r.set_content(c.body, "application/json");
            });
        });
        CurlReceiver receiver(quick());
        const SignalRequestPtr request =
            readOnce(receiver, "http://127.0.0.1:" + std::to_string(server.port()));
        EXPECT_FALSE(request->reading.has_value());
        EXPECT_NE(request->error.find(c.why), std::string::npos) << request->error;
    }
}

} // namespace
} // namespace dovrel
