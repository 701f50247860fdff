#include "backends/curl/CurlHttp.hpp"

#include "LoopbackServer.hpp"
#include "SamplePicture.hpp"
#include "SelfSignedCertificate.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace dovrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct FrameRun {
    int frames = 0;
    Clock::duration longestPump{};
};

// Runs frames of 1/60 s (real time: the peer is a real server) until `done` holds or `limit`
// passes, pumping the client once a frame.
FrameRun runFrames(Http& http, const std::function<bool()>& done, Clock::duration limit = 10s) {
    FrameRun run;
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        const auto start = Clock::now();
        http.pump();
        run.longestPump = std::max(run.longestPump, Clock::now() - start);
        ++run.frames;
        std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 60));
    }
    return run;
}

FrameRun runUntilDone(Http& http, const HttpRequestPtr& request, Clock::duration limit = 10s) {
    return runFrames(
        http, [&] { return request->done; }, limit);
}

class CurlHttpTest : public ::testing::Test {
protected:
    ~CurlHttpTest() override {
        {
            const std::lock_guard lock(hangMutex_);
            released_ = true;
        }
        hangReleased_.notify_all();
    }

    void routes(httplib::Server& server) {
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello dish", "text/plain");
        });
        server.Get("/png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        server.Get("/fake-png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a picture at all", "image/png");
        });
        server.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("bad key", "text/plain");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/text");
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server.Get(R"(/delay/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
            res.set_content("late " + std::string(req.matches[1]), "text/plain");
        });
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(hangMutex_);
            hangReleased_.wait(lock, [this] { return released_; });
            res.set_content("too late", "text/plain");
        });
    }

    // Members are destroyed in reverse order: the server stops after the hang is released.
    std::string png_ = test::SamplePicture::pngBytes(test::SamplePicture::make());
    std::mutex hangMutex_;
    std::condition_variable hangReleased_;
    bool released_ = false;
    test::LoopbackServer server_{[this](httplib::Server& s) { routes(s); }};
};

TEST_F(CurlHttpTest, CurlHttp_TextBody) {
    CurlHttp http("2.2");
    const auto request = http.get(server_.url("/text"));
    EXPECT_FALSE(request->done);
    EXPECT_EQ(http.pending(), 1);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->status, 200);
    EXPECT_EQ(request->text, "hello dish");
    EXPECT_EQ(request->image, nullptr);
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(CurlHttpTest, CurlHttp_SendsUserAgentWithVersion) {
    CurlHttp http("2.2");
    const auto request = http.get(server_.url("/agent"));
    runUntilDone(http, request);
    EXPECT_EQ(request->text, "Dovrel/2.2");
}

TEST_F(CurlHttpTest, CurlHttp_PngBodyDecodes) {
    ASSERT_FALSE(png_.empty());
    CurlHttp http("2.2");
    const auto request = http.get(server_.url("/png"));
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    ASSERT_NE(request->image, nullptr);
    const Picture expected = test::SamplePicture::make();
    EXPECT_EQ(request->image->width, expected.width);
    EXPECT_EQ(request->image->height, expected.height);
    EXPECT_EQ(request->image->rgba, expected.rgba);
}

TEST_F(CurlHttpTest, CurlHttp_BodyThatIsNotAnImageGivesTextOnly) {
    CurlHttp http("2.2");
    const auto request = http.get(server_.url("/fake-png"));
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->text, "not a picture at all");
    EXPECT_EQ(request->image, nullptr);
}

TEST_F(CurlHttpTest, CurlHttp_ErrorStatusGivesStatusLineAndBody) {
    for (const int status : {400, 403, 404, 500}) {
        SCOPED_TRACE(status);
        CurlHttp http("2.2");
        const auto request = http.get(server_.url("/status/" + std::to_string(status)));
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_NE(request->error.find(std::to_string(status)), std::string::npos) << request->error;
        EXPECT_EQ(request->status, status);
        EXPECT_EQ(request->text, "bad key");
        EXPECT_EQ(request->image, nullptr);
    }
}

TEST_F(CurlHttpTest, CurlHttp_ForbiddenReadsLikeAStatusLine) {
    CurlHttp http("2.2");
    const auto request = http.get(server_.url("/status/403"));
    runUntilDone(http, request);
    EXPECT_EQ(request->error, "HTTP/1.1 403 Forbidden");
}

TEST_F(CurlHttpTest, CurlHttp_FollowsRedirectsBounded) {
    CurlHttp http("2.2");
    const auto redirected = http.get(server_.url("/redirect"));
    const auto looping = http.get(server_.url("/loop"));
    runFrames(http, [&] { return redirected->done && looping->done; });
    ASSERT_TRUE(redirected->done);
    EXPECT_EQ(redirected->error, "");
    EXPECT_EQ(redirected->text, "hello dish");
    ASSERT_TRUE(looping->done);
    EXPECT_NE(looping->error, "");
}

TEST_F(CurlHttpTest, CurlHttp_SlowAnswerNeverBlocksAFrame) {
    CurlHttp http("2.2");
    const auto start = Clock::now();
    const auto request = http.get(server_.url("/delay/2000"));
    EXPECT_LT(Clock::now() - start, 50ms) << "get() must not wait for the server";
    const FrameRun run = runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->text, "late 2000");
    EXPECT_GE(Clock::now() - start, 2s);
    EXPECT_GT(run.frames, 60) << "the request must span many frames";
    EXPECT_LT(run.longestPump, 50ms);
}

TEST_F(CurlHttpTest, CurlHttp_HangingServerEndsWithTimeoutError) {
    CurlHttp http("2.2", 1s);
    const auto start = Clock::now();
    const auto request = http.get(server_.url("/hang"));
    const FrameRun run = runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_NE(request->error.find("timed out"), std::string::npos) << request->error;
    EXPECT_EQ(request->text, "");
    EXPECT_GE(Clock::now() - start, 1s);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_LT(run.longestPump, 50ms);
}

TEST_F(CurlHttpTest, CurlHttp_RequestsInFlightCompleteIndependently) {
    CurlHttp http("2.2");
    const auto slow = http.get(server_.url("/delay/1500"));
    const auto text = http.get(server_.url("/text"));
    const auto png = http.get(server_.url("/png"));
    const auto forbidden = http.get(server_.url("/status/403"));
    EXPECT_EQ(http.pending(), 4);

    runFrames(http, [&] { return text->done && png->done && forbidden->done; });
    EXPECT_FALSE(slow->done) << "fast answers must not wait for the slow one";
    EXPECT_EQ(http.pending(), 1);
    EXPECT_EQ(text->text, "hello dish");
    EXPECT_NE(png->image, nullptr);
    EXPECT_NE(forbidden->error.find("403"), std::string::npos);

    runUntilDone(http, slow);
    ASSERT_TRUE(slow->done);
    EXPECT_EQ(slow->error, "");
    EXPECT_EQ(slow->text, "late 1500");
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(CurlHttpTest, CurlHttp_DroppedRequestStillCompletesSafely) {
    CurlHttp http("2.2");
    http.get(server_.url("/delay/100"));
    EXPECT_EQ(http.pending(), 1);
    runFrames(http, [&] { return http.pending() == 0; });
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(CurlHttpTest, CurlHttp_DestroyedWithRequestsInFlight) {
    HttpRequestPtr kept;
    {
        CurlHttp http("2.2");
        kept = http.get(server_.url("/delay/500"));
        http.get(server_.url("/delay/500"));
        http.pump();
    }
    EXPECT_FALSE(kept->done);
}

TEST(CurlHttpNoServer, CurlHttp_RefusedConnectionGivesError) {
    CurlHttp http("2.2");
    const auto request = http.get("http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/");
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_NE(request->error, "");
    EXPECT_EQ(request->status, 0);
    EXPECT_EQ(request->image, nullptr);
}

// Peers are verified: a server whose certificate no authority signed is refused, its body unread.
TEST(CurlHttpTls, CurlHttp_UntrustedCertificateIsRefused) {
    const test::SelfSignedCertificate certificate;
    const test::LoopbackServer server(
        [](httplib::Server& s) {
            s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
                res.set_content("must not be read", "text/plain");
            });
        },
        certificate);
    CurlHttp http("2.2");
    const auto request = http.get(server.url("/text"));
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_NE(request->error.find("certificate"), std::string::npos) << request->error;
    EXPECT_EQ(request->text, "");
    EXPECT_EQ(request->status, 0);
}

TEST(CurlHttpNoServer, CurlHttp_OnlyWebSchemesAreFetched) {
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "http://"}) {
        SCOPED_TRACE(url);
        CurlHttp http("2.2");
        const auto request = http.get(url);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_NE(request->error, "");
        EXPECT_EQ(request->text, "");
    }
}

} // namespace
} // namespace dovrel
