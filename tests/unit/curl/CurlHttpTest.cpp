#include "backends/curl/CurlHttp.hpp"

#include "LoopbackServer.hpp"
#include "RawResponseServer.hpp"
#include "SamplePicture.hpp"
#include "SelfSignedCertificate.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace dovrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::SamplePicture;

// Runs frames of 1/60 s (real time: the peer is a real server) until `done` holds, pumping the
// client once a frame; the frames run. limit only ends a test whose request never completes.
int runFrames(Http& http, const std::function<bool()>& done, Clock::duration limit = 30s) {
    int frames = 0;
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        http.pump();
        ++frames;
        std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 60));
    }
    return frames;
}

int runUntilDone(Http& http, const HttpRequestPtr& request, Clock::duration limit = 30s) {
    return runFrames(
        http, [&] { return request->done; }, limit);
}

// The application's decoder behind a gate the test opens, noting the threads it ran on. A pump
// that decoded, or waited for a decode, would wait at the closed gate for the test, which waits
// for the pump: the gate gives up after a while and says so (waitedForTheTest).
class GatedDecoder final : public ImageDecoder {
public:
    DecodedImage decode(std::string_view bytes) const override {
        {
            std::unique_lock lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
            if (!changed_.wait_for(lock, 20s, [this] { return open_; })) {
                waitedForTheTest_ = true;
            }
        }
        return codec_.decode(bytes);
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // The threads of the decodes begun so far.
    std::vector<std::thread::id> threads() const {
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    bool waitedForTheTest() const {
        const std::lock_guard lock(mutex_);
        return waitedForTheTest_;
    }

private:
    ImageCodec codec_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::vector<std::thread::id> threads_;
    mutable bool waitedForTheTest_ = false;
    bool open_ = false;
};

// gzip bytes of `size` zero bytes: a small body that unpacks to a large one.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    // Window bits of 15 are zlib's largest window, and adding 16 asks for a gzip header and
    // trailer instead of the zlib ones.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(size, '\0');
    // deflateBound gives the largest possible output for this input, so a single deflate call with
    // Z_FINISH has room to complete.
    std::string packed(deflateBound(&stream, zeros.size()), '\0');
    // zlib declares its input pointer without const but only reads from it, hence the cast.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the worst-case size down to the bytes written.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

class CurlHttpTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so waiting /held handlers
    // are let go before server_ stops. A test may therefore end without calling release.
    ~CurlHttpTest() override { release(); }

    // Lets every request held by /held answer.
    void release() {
        {
            // The flag changes under the mutex the handlers wait with. Otherwise a handler could
            // find it false, miss the notification and then sleep on.
            const std::lock_guard lock(heldMutex_);
            released_ = true;
        }
        heldReleased_.notify_all();
    }

    // The handlers run on threads of the server while the test goes on. What they share with it is
    // either complete before the server starts (png_), built once (bigPng_) or guarded by a mutex
    // (released_).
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
        server.Get("/huge-png", [this](const httplib::Request&, httplib::Response& res) {
            // A small body whose header claims 65535 x 65535 pixels, so a decoder that believed it
            // would need some 17 GB at four bytes a pixel.
            res.set_content(SamplePicture::claimingSize(png_, 65535, 65535), "image/png");
        });
        server.Get("/big-png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigPng(), "image/png");
        });
        server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // Not a text type, which the server would compress.
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'),
                            "application/octet-stream");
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
            // Redirects to itself without end, so only a bound in the client can finish the
            // request.
            res.set_redirect("/loop");
        });
        server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(heldMutex_);
            // The condition is checked before waiting, so a request that arrives after release is
            // answered at once. The flag is not set back during a test.
            heldReleased_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
    }

    // A PNG larger than any map the application asks for (1280 x 1280 at most), made once.
    static constexpr int bigSide = 2048;
    const std::string& bigPng() {
        // Both the test and a handler may ask for the picture. The first call builds it while
        // others wait, and the reference stays valid because the string is not changed afterwards.
        std::call_once(bigPngMade_, [this] {
            bigPng_ = SamplePicture::pngBytes(SamplePicture::gradient(bigSide, bigSide));
        });
        return bigPng_;
    }

    ImageCodec codec_;
    std::string png_ = SamplePicture::pngBytes(SamplePicture::make());
    std::once_flag bigPngMade_;
    std::string bigPng_;
    // Members are destroyed in reverse order: the server stops after the held are released.
    std::mutex heldMutex_;
    std::condition_variable heldReleased_;
    bool released_ = false;
    // Has to stay the last member: its handlers use the members above, which must exist before it
    // starts and until it has stopped.
    test::LoopbackServer server_{[this](httplib::Server& s) { routes(s); }};
};

TEST_F(CurlHttpTest, CurlHttp_TextBody) {
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/text"), HttpBody::Text);
    // The request cannot be done before the first pump, however fast the server answers.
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
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/agent"), HttpBody::Text);
    runUntilDone(http, request);
    EXPECT_EQ(request->text, "Dovrel/2.2");
}

TEST_F(CurlHttpTest, CurlHttp_ImageRequestDecodesThePng) {
    ASSERT_FALSE(png_.empty());
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/png"), HttpBody::Image);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    ASSERT_NE(request->image, nullptr);
    const Picture expected = SamplePicture::make();
    EXPECT_EQ(request->image->width, expected.width);
    EXPECT_EQ(request->image->height, expected.height);
    // PNG is lossless, so the pixels have to match byte for byte.
    EXPECT_EQ(request->image->rgba, expected.rgba);
    EXPECT_EQ(http.pending(), 0);
}

// Only a caller that asks for an image gets its body decoded: a version document or any other
// text is never handed to the image decoder, whatever its bytes.
TEST_F(CurlHttpTest, CurlHttp_TextRequestIsNeverDecoded) {
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/png"), HttpBody::Text);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    // The PNG arrives unchanged as text, zero bytes included, although the server labels it
    // image/png.
    EXPECT_EQ(request->text, png_);
    EXPECT_EQ(request->image, nullptr);
}

// An image that is too large, or no image, ends the request with the reason, decoded off the
// frames' thread. Before the mend, /huge-png stalled a frame for seconds and took gigabytes (the
// decoder's memory is bounded in the image codec's test).
TEST_F(CurlHttpTest, CurlHttp_ImageRequestRefusesWhatCannotBeShown) {
    struct RefusalCase {
        const char* path;
        std::string error;
        long status;
    };
    const RefusalCase cases[] = {
        {"/huge-png", "the image is 65535 x 65535 pixels, more than 4096 x 4096", 200},
        {"/fake-png", "not a PNG or JPEG image", 200},
        {"/status/404", "HTTP/1.1 404 Not Found", 404},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.path);
        GatedDecoder decoder;
        decoder.open();
        CurlHttp http("2.2", decoder);
        const auto request = http.get(server_.url(c.path), HttpBody::Image);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_EQ(request->error, c.error);
        EXPECT_EQ(request->status, c.status);
        EXPECT_EQ(request->image, nullptr);
        EXPECT_EQ(http.pending(), 0);
        for (const std::thread::id thread : decoder.threads()) {
            EXPECT_NE(thread, std::this_thread::get_id()) << "decoded on the frames' thread";
        }
    }
}

// A large map downloads and decodes while frames run: frames go on while its decode is held,
// and it completes at the first pump after. Before the mend the decode ran inside a pump (some
// 100 ms for this image under the sanitizers).
TEST_F(CurlHttpTest, CurlHttp_LargeImageDecodesWithoutBlockingAFrame) {
    ASSERT_FALSE(bigPng().empty());
    GatedDecoder decoder;
    CurlHttp http("2.2", decoder);
    const auto request = http.get(server_.url("/big-png"), HttpBody::Image);
    runFrames(http, [&] { return !decoder.threads().empty(); });
    ASSERT_EQ(decoder.threads().size(), 1u) << "the decode never began";
    EXPECT_NE(decoder.threads()[0], std::this_thread::get_id()) << "decoded on the frames' thread";
    int frames = 0;
    runFrames(http, [&] { return ++frames > 30; });
    EXPECT_FALSE(request->done);
    decoder.open();
    runUntilDone(http, request);
    EXPECT_FALSE(decoder.waitedForTheTest()) << "a pump waited for the decode";
    ASSERT_TRUE(request->done);
    ASSERT_NE(request->image, nullptr) << request->error;
    EXPECT_EQ(request->image->width, bigSide);
    EXPECT_EQ(request->image->height, bigSide);
    EXPECT_EQ(request->image->rgba[4 * (bigSide * bigSide - 1)], 255) << "the last row is white";
}

TEST_F(CurlHttpTest, CurlHttp_ErrorStatusGivesStatusLineAndBody) {
    for (const int status : {400, 403, 404, 500}) {
        SCOPED_TRACE(status);
        CurlHttp http("2.2", codec_);
        const auto request =
            http.get(server_.url("/status/" + std::to_string(status)), HttpBody::Text);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_NE(request->error.find(std::to_string(status)), std::string::npos) << request->error;
        EXPECT_EQ(request->status, status);
        // An error status does not discard the body: the server's explanation stays readable
        // beside the error text.
        EXPECT_EQ(request->text, "bad key");
        EXPECT_EQ(request->image, nullptr);
    }
}

TEST_F(CurlHttpTest, CurlHttp_ForbiddenReadsLikeAStatusLine) {
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/status/403"), HttpBody::Text);
    runUntilDone(http, request);
    EXPECT_EQ(request->error, "HTTP/1.1 403 Forbidden");
}

TEST_F(CurlHttpTest, CurlHttp_FollowsRedirectsBounded) {
    CurlHttp http("2.2", codec_);
    const auto redirected = http.get(server_.url("/redirect"), HttpBody::Text);
    const auto looping = http.get(server_.url("/loop"), HttpBody::Text);
    // Both requests run in one client. The looping one has to end through the redirect bound
    // within the 10 s given to the frames.
    runFrames(http, [&] { return redirected->done && looping->done; });
    ASSERT_TRUE(redirected->done);
    EXPECT_EQ(redirected->error, "");
    EXPECT_EQ(redirected->text, "hello dish");
    ASSERT_TRUE(looping->done);
    EXPECT_NE(looping->error, "");
}

// Bodies are kept up to the limit, counted after content decoding. Before the mend a body of
// any size was kept whole, and a small gzip body unpacked to gigabytes.
TEST_F(CurlHttpTest, CurlHttp_BodyOverTheLimitEndsWithAnError) {
    struct LimitCase {
        const char* path;
        bool kept;
    };
    const LimitCase cases[] = {
        {"/bytes/8388608", true}, // exactly the limit
        {"/bytes/8388609", false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.path);
        CurlHttp http("2.2", codec_);
        const auto request = http.get(server_.url(c.path), HttpBody::Text);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        if (c.kept) {
            EXPECT_EQ(request->error, "");
            EXPECT_EQ(request->text.size(), CurlHttp::maxBodyBytes);
        } else {
            EXPECT_EQ(request->error, "the answer is larger than 8 MB");
            EXPECT_EQ(request->text, "");
        }
    }
}

TEST(CurlHttpRawPeer, CurlHttp_GzipBodyIsLimitedUnpacked) {
    const std::string packed = gzipOfZeros(2 * CurlHttp::maxBodyBytes);
    ASSERT_LT(packed.size(), 1024u * 1024u);
    const test::RawResponseServer peer("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                                       "Content-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(packed.size()) + "\r\n\r\n" + packed);
    const ImageCodec codec;
    CurlHttp http("2.2", codec);
    const auto request = http.get(peer.url("/bomb"), HttpBody::Text);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "the answer is larger than 8 MB");
    EXPECT_EQ(request->text, "");
}

// Error texts are one short line whatever the peer sends. Before the mend a 100 KB status line
// became a 100 KB error text, and so a 100 KB log line.
TEST(CurlHttpRawPeer, CurlHttp_ErrorTextIsOneShortLine) {
    struct StatusLineCase {
        const char* why;
        std::string statusLine;
        std::string error;
    };
    const std::string longReason(100 * 1000, 'x');
    // An error text has at most 160 bytes. "HTTP/1.1 403 " takes 13, so 144 bytes of the reason
    // and the three dots fill it exactly. In the UTF-8 case the two-byte character starts after
    // 143 letters and would end at byte 158, past the 157 left before the dots, so it is dropped
    // whole and the text has 159 bytes. The escape, tab and delete characters each become a space.
    const StatusLineCase cases[] = {
        {"ordinary", "HTTP/1.1 403 Forbidden", "HTTP/1.1 403 Forbidden"},
        {"100 KB reason", "HTTP/1.1 403 " + longReason,
         "HTTP/1.1 403 " + longReason.substr(0, 144) + "..."},
        {"control characters", "HTTP/1.1 404 \x1b[31mgone\tfor\x7fgood",
         "HTTP/1.1 404  [31mgone for good"},
        {"long UTF-8 reason", "HTTP/1.1 500 " + std::string(200, 'a').replace(143, 2, "\xC3\xA9"),
         "HTTP/1.1 500 " + std::string(143, 'a') + "..."},
    };
    for (const StatusLineCase& c : cases) {
        SCOPED_TRACE(c.why);
        const test::RawResponseServer peer(c.statusLine + "\r\nContent-Length: 7\r\n\r\nbad key");
        const ImageCodec codec;
        CurlHttp http("2.2", codec);
        const auto request = http.get(peer.url("/"), HttpBody::Text);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_EQ(request->error, c.error);
        EXPECT_LE(request->error.size(), 160u);
    }
}

// A slow answer spans many frames and never holds one up; it completes once the server answers.
// The server answers only after the frames: a get() or a pump that waited for it would wait for
// the client's time-out, and the request would end with its error.
TEST_F(CurlHttpTest, CurlHttp_HeldAnswerSpansFramesWithoutBlockingThem) {
    CurlHttp http("2.2", codec_);
    const auto request = http.get(server_.url("/held"), HttpBody::Text);
    int frames = 0;
    runFrames(http, [&] { return ++frames > 30; });
    EXPECT_FALSE(request->done);
    release();
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->text, "late");
}

TEST_F(CurlHttpTest, CurlHttp_HangingServerEndsWithTimeoutError) {
    CurlHttp http("2.2", codec_, 1s);
    const auto start = Clock::now();
    const auto request = http.get(server_.url("/held"), HttpBody::Text);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_NE(request->error.find("timed out"), std::string::npos) << request->error;
    EXPECT_EQ(request->text, "");
    EXPECT_GE(Clock::now() - start, 1s) << "not before the time-out";
}

// A peer that says nothing, or trickles its answer, ends the request by the stall limit, well
// before the whole transfer's time-out: its error says which limit ended it ("timed out" for the
// time-out). Before the mend a byte a second held it for the time-out.
TEST(CurlHttpRawPeer, CurlHttp_StalledPeerEndsByTheStallLimit) {
    using Pace = test::RawResponseServer::Pace;
    for (const Pace pace : {Pace::Silent, Pace::OneASecond}) {
        SCOPED_TRACE(static_cast<int>(pace));
        const test::RawResponseServer peer([pace](const std::string&) {
            return test::RawResponseServer::Answer{
                "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", pace};
        });
        const ImageCodec codec;
        CurlHttp http("2.2", codec, 20s, 1s);
        const auto request = http.get(peer.url("/"), HttpBody::Text);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_NE(request->error.find("too slow"), std::string::npos) << request->error;
    }
}

TEST_F(CurlHttpTest, CurlHttp_RequestsInFlightCompleteIndependently) {
    CurlHttp http("2.2", codec_);
    // The held request starts first, so a client that worked through its requests one by one would
    // not finish the others.
    const auto slow = http.get(server_.url("/held"), HttpBody::Text);
    const auto text = http.get(server_.url("/text"), HttpBody::Text);
    const auto png = http.get(server_.url("/png"), HttpBody::Image);
    const auto forbidden = http.get(server_.url("/status/403"), HttpBody::Text);
    EXPECT_EQ(http.pending(), 4);

    runFrames(http, [&] { return text->done && png->done && forbidden->done; });
    EXPECT_FALSE(slow->done) << "fast answers must not wait for the slow one";
    // Only the held request is left, so finished ones leave the count while another is still
    // running.
    EXPECT_EQ(http.pending(), 1);
    EXPECT_EQ(text->text, "hello dish");
    EXPECT_NE(png->image, nullptr);
    EXPECT_NE(forbidden->error.find("403"), std::string::npos);

    release();
    runUntilDone(http, slow);
    ASSERT_TRUE(slow->done);
    EXPECT_EQ(slow->error, "");
    EXPECT_EQ(slow->text, "late");
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(CurlHttpTest, CurlHttp_DroppedRequestStillCompletesSafely) {
    CurlHttp http("2.2", codec_);
    // The returned pointers are dropped at once, so the client itself has to keep the requests
    // alive until they complete. With no request to look at, the pending count is what shows the
    // end.
    http.get(server_.url("/text"), HttpBody::Text);
    http.get(server_.url("/png"), HttpBody::Image);
    EXPECT_EQ(http.pending(), 2);
    runFrames(http, [&] { return http.pending() == 0; });
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(CurlHttpTest, CurlHttp_DestroyedWithRequestsInFlight) {
    // Outlives the client below, to show that a request object stays readable after the client has
    // gone.
    HttpRequestPtr kept;
    {
        CurlHttp http("2.2", codec_);
        // Nothing releases /held before the scope ends, so the client is destroyed while both
        // answers are still outstanding.
        kept = http.get(server_.url("/held"), HttpBody::Text);
        http.get(server_.url("/held"), HttpBody::Image);
        http.pump();
    }
    // Destroying the client does not mark an unfinished request as done, so nobody should wait on
    // one after that.
    EXPECT_FALSE(kept->done);
}

TEST(CurlHttpNoServer, CurlHttp_RefusedConnectionGivesError) {
    const ImageCodec codec;
    CurlHttp http("2.2", codec);
    const test::RefusedPort nowhere;
    const auto request = http.get(nowhere.url() + "/", HttpBody::Image);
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
    const ImageCodec codec;
    CurlHttp http("2.2", codec);
    const auto request = http.get(server.url("/text"), HttpBody::Text);
    runUntilDone(http, request);
    ASSERT_TRUE(request->done);
    EXPECT_NE(request->error.find("certificate"), std::string::npos) << request->error;
    EXPECT_EQ(request->text, "");
    // The TLS handshake fails before a request is sent, so there is neither a status nor a body.
    EXPECT_EQ(request->status, 0);
}

TEST(CurlHttpNoServer, CurlHttp_OnlyWebSchemesAreFetched) {
    const ImageCodec codec;
    // The first three are schemes the client has to refuse. The last has an allowed scheme but no
    // host, and it too has to end with an error instead of staying pending.
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "http://"}) {
        SCOPED_TRACE(url);
        CurlHttp http("2.2", codec);
        const auto request = http.get(url, HttpBody::Text);
        runUntilDone(http, request);
        ASSERT_TRUE(request->done);
        EXPECT_NE(request->error, "");
        // A file URL needs no server, so if it were fetched, its contents could turn up here.
        EXPECT_EQ(request->text, "");
    }
}

} // namespace
} // namespace dovrel
