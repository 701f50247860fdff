#include "SlowLookup.hpp"
#include "backends/curl/CurlHttp.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace dovrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Leaving the application while a name lookup hangs: destroying the client must not wait for
// the lookup. Before the mend it waited for the lookup to end, some 10 s on a phone whose name
// server does not answer (here slowLookupLimit).
TEST(CurlExitTest, CurlHttp_DestroyedDuringAHangingLookupDoesNotWaitForIt) {
    const ImageCodec codec;
    auto http = std::make_unique<CurlHttp>("2.2", codec);
    const HttpRequestPtr request =
        http->get(std::string("http://map") + test::slowLookupDomain + "/", HttpBody::Image);
    const auto end = Clock::now() + 5s;
    while (test::hangingLookups() == 0 && Clock::now() < end) {
        http->pump();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(test::hangingLookups(), 1) << "the lookup never started";

    // The lookup ends only when released or at its limit: a client that waited for it would
    // find it ended.
    http.reset();
    EXPECT_EQ(test::hangingLookups(), 1) << "destroying the client waited for the lookup";
    test::releaseSlowLookups();
    EXPECT_FALSE(request->done);
}

} // namespace
} // namespace dovrel
