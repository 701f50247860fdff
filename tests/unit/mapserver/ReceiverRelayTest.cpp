#include "ReceiverRelay.hpp"

#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "StandInSatIpServer.hpp"
#include "TempDir.hpp"
#include "backends/curl/CurlHttp.hpp"
#include "backends/host/RelayReceiver.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace dovrel {
namespace {

using namespace std::chrono_literals;
using Parameters = mapd::ReceiverRelay::Parameters;

// The source must parse, since the result is dereferenced at once. The sink keeps the pointer, so
// `log` has to outlive the relay, and it appends without a lock: a relay called from several
// threads is given none, and its lines are dropped.
mapd::ReceiverRelay relayOf(const std::string& source, std::vector<std::string>* log = nullptr) {
    return mapd::ReceiverRelay(
        *ReceiverAddress::parse(source),
        [log](const std::string& line) {
            if (log != nullptr) {
                log->push_back(line);
            }
        },
        300ms);
}

// Every request but the protocol's own for the configured receiver is refused before anything
// is sent to a receiver: nothing listens at 127.0.0.1:9 (the discard port), so a request let
// through would answer 502, not the refusal.
TEST(ReceiverRelay, RefusesEveryOtherTargetAndBadInput) {
    std::vector<std::string> log;
    mapd::ReceiverRelay relay = relayOf("satip://127.0.0.1:9", &log);
    const std::string path = "/receiver/signal";
    const std::string own = "satip://127.0.0.1:9";
    // 403 answers a source that is not exactly the configured one, 400 a parameter list wrong in
    // itself, 404 an unknown path. A transponder needs all its fields, each valid and given once.
    const struct {
        const char* name;
        std::string path;
        Parameters parameters;
        int status;
    } cases[] = {
        {"another host", path, {{"source", "satip://192.168.1.20:9"}}, 403},
        {"another port", path, {{"source", "satip://127.0.0.1:554"}}, 403},
        {"another scheme", path, {{"source", "http://127.0.0.1:9"}}, 403},
        {"a path smuggled in", path, {{"source", own + "/stream=1"}}, 403},
        {"a URL of another kind", path, {{"source", "file:///etc/passwd"}}, 403},
        {"no source", path, {}, 400},
        {"two sources", path, {{"source", own}, {"source", own}}, 400},
        {"an unknown parameter", path, {{"source", own}, {"url", "http://evil"}}, 400},
        {"a transponder in part", path, {{"source", own}, {"freq", "11494"}}, 400},
        {"a frequency out of range",
         path,
         {{"source", own}, {"freq", "99999"}, {"pol", "h"}, {"sr", "22000"}, {"msys", "dvbs2"}},
         400},
        {"a polarisation unknown",
         path,
         {{"source", own}, {"freq", "11494"}, {"pol", "x"}, {"sr", "22000"}, {"msys", "dvbs2"}},
         400},
        {"a rate not a number",
         path,
         {{"source", own}, {"freq", "11494"}, {"pol", "h"}, {"sr", "22e3"}, {"msys", "dvbs2"}},
         400},
        {"a system unknown",
         path,
         {{"source", own}, {"freq", "11494"}, {"pol", "h"}, {"sr", "22000"}, {"msys", "dvbt"}},
         400},
        {"a field twice",
         path,
         {{"source", own}, {"freq", "11494"}, {"freq", "11494"}, {"pol", "h"}, {"sr", "22000"}},
         400},
        {"the sources with parameters", "/receiver/sources", {{"source", own}}, 400},
        {"another path", "/receiver/other", {{"source", own}}, 404},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relay.answer(c.path, c.parameters).status, c.status) << c.name;
    }
    // The counterpart of the rows above: the configured source passes the checks and fails only at
    // the absent receiver.
    EXPECT_EQ(relay.answer(path, {{"source", own}}).status, 502) << "the receiver is absent";
    EXPECT_EQ(relay.answer("/receiver/sources", {}).body, own);
    EXPECT_FALSE(log.empty());
}

// The browser's path without the browser: the web back end over an HTTP client, through the
// relay's routes on the map service (drawing the fixture's land) on loopback, to a stand-in
// SAT>IP server.
class RelayChain : public ::testing::Test {
protected:
    // Each step needs the one before: the land file must be in the folder when the levels are
    // opened, the service is built on the levels, and bind(0) has to return the free port before
    // the client's base URL can name it.
    void SetUp() override {
        mapd::MapDataWriter::write(mapd::CellTiler::tile(mapd::readGeoJson(
                                       std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json")),
                                   (folder_ / "world-110m.dmap").string());
        std::string error;
        levels_ = mapd::MapLevels::open(folder_.path().string(), error);
        ASSERT_TRUE(levels_) << error;
        service_ = std::make_unique<mapd::MapService>(*levels_, "key", [](const std::string&) {});
        service_->addRoutes(relay_.routes());
        const int port = service_->bind(0);
        ASSERT_GT(port, 0) << service_->error();
        thread_ = std::thread([this] { service_->serve(); });
        relayed_ =
            std::make_unique<RelayReceiver>(http_, "http://127.0.0.1:" + std::to_string(port));
    }
    // Googletest runs this even when an ASSERT ended SetUp early, so there may be no thread yet.
    // One still joinable when destroyed would terminate the program.
    void TearDown() override {
        if (thread_.joinable()) {
            service_->stop();
            thread_.join();
        }
    }

    // Gives a request 2000 rounds of 2 ms, at least 4 seconds. The ASSERT leaves only this
    // function, so `read` still returns the unfinished request to its caller.
    template <typename Request> void await(const Request& request) {
        for (int round = 0; round < 2000 && !request->done; ++round) {
            std::this_thread::sleep_for(2ms);
            http_.pump();
            relayed_->pump();
        }
        ASSERT_TRUE(request->done);
    }
    SignalRequestPtr read(const std::string& source,
                          const std::optional<Transponder>& transponder = std::nullopt) {
        SignalRequestPtr request = relayed_->read(source, transponder);
        await(request);
        return request;
    }

    // The order matters: relay_ is initialised from receiver_ and http_ from codec_. Destruction
    // runs backwards, so relayed_ goes before http_, and the service before the levels.
    test::StandInSatIpServer receiver_;
    mapd::ReceiverRelay relay_ = relayOf(receiver_.source());
    test::TempDir folder_;
    std::unique_ptr<mapd::MapLevels> levels_;
    std::unique_ptr<mapd::MapService> service_;
    std::thread thread_;
    ImageCodec codec_;
    CurlHttp http_{"2.2", codec_};
    std::unique_ptr<RelayReceiver> relayed_;
};

TEST_F(RelayChain, TheBrowsersReadingsFollowTheReceiver) {
    // The settings differ in all three fields, so a reading kept from the first round could not
    // pass the second.
    for (const auto& [level, lock, quality] :
         {std::tuple{90, false, 2}, std::tuple{210, true, 13}}) {
        receiver_.setTuner(level, lock, quality);
        const SignalRequestPtr request = read(receiver_.source());
        ASSERT_TRUE(request->reading.has_value()) << request->error;
        EXPECT_EQ(request->reading->level, level);
        EXPECT_EQ(request->reading->lock, lock);
        EXPECT_EQ(request->reading->quality, quality);
    }
    const SignalRequestPtr tuned = read(receiver_.source(), Transponder{11494, 'h', 22000, true});
    EXPECT_TRUE(tuned->reading.has_value()) << tuned->error;
    // Index 2 is the third request: each reading above cost the receiver one.
    EXPECT_EQ(receiver_.requests().at(2),
              "SETUP rtsp://127.0.0.1:" + std::to_string(receiver_.port()) +
                  "/?src=1&freq=11494&pol=h&msys=dvbs2&sr=22000&"
                  "pids=none");

    receiver_.setMode(test::StandInSatIpServer::Mode::Garbage);
    const SignalRequestPtr garbled = read(receiver_.source());
    EXPECT_FALSE(garbled->reading.has_value());
    EXPECT_EQ(garbled->error, "the relay: a tuner field is not of the form ID,LEVEL,LOCK,QUALITY");

    const SignalRequestPtr other = read("satip://192.168.1.20:554");
    EXPECT_FALSE(other->reading.has_value());
    EXPECT_EQ(other->error, "the relay: Only the configured receiver is relayed.");

    const ReceiverSearchPtr search = relayed_->search();
    await(search);
    EXPECT_EQ(search->found, std::vector<std::string>{receiver_.source()});
    EXPECT_EQ(relayed_->pending(), 0);
}

// Requests behind a receiver that stalls wait at most one reading's time, then are answered 503.
TEST(ReceiverRelay, RequestsDoNotPileUpBehindAStalledReceiver) {
    test::StandInSatIpServer receiver;
    receiver.setMode(test::StandInSatIpServer::Mode::Stall);
    mapd::ReceiverRelay relay = relayOf(receiver.source());
    const Parameters parameters{{"source", receiver.source()}};
    std::vector<int> statuses(4);
    std::vector<std::thread> pages;
    for (int& status : statuses) {
        // `status` is itself a reference, so the capture reaches the vector's element. The vector
        // is never resized, and each thread writes only its own element, so no lock is needed.
        pages.emplace_back([&] { status = relay.answer("/receiver/signal", parameters).status; });
    }
    for (std::thread& page : pages) {
        page.join();
    }
    for (const int status : statuses) {
        EXPECT_TRUE(status == 502 || status == 503) << status;
    }
    // Which thread reaches the receiver first depends on scheduling, so the test asks for one 503
    // at least, not for a given order.
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 503), 1) << "one at least gave up";
}

} // namespace
} // namespace dovrel
