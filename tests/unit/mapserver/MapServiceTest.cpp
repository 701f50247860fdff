/*
 * Runs a real MapService on a loopback port and checks its answers through an HTTP client: map
 * images, attribution text, the files of a site, key refusals and log lines. The base fixture
 * builds the land, binds, serves on a second thread and then makes the client; two derived
 * fixtures change only the options and the client, first adding a site and then TLS. Image tests
 * decode the answer and sample pixels, while the others compare status, headers and body. The
 * service thread writes the log that the tests read, so a mutex guards it, and tear-down must stop
 * the service before joining that thread.
 */
#include "MapService.hpp"

#include "FixtureLand.hpp"
#include "GeoJsonReader.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "PngPicture.hpp"
#include "SelfSignedCertificate.hpp"
#include "TempDir.hpp"

#include <cairo.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <openssl/pem.h>
#include <thread>
#include <vector>

namespace dovrel::mapd {
namespace {

// A request must carry this key to get a map from a service without a site. The log tests also
// search for it, to prove that it is not written there.
constexpr const char* key = "fixture-key-123";

// The service on a free loopback port, drawing the fixture's land.
class MapServiceTest : public testing::Test {
protected:
    // The fields are, in order, the key, the site's directory, the certificate and the private
    // key, with a fifth left empty here. SetUp calls this virtual before it builds the service, so
    // an override can also create the files that its options name.
    virtual MapServiceOptions options() { return {key, {}, {}, {}, {}}; }
    // Reads port_, so it may be called only after bind() has returned the port.
    virtual std::unique_ptr<httplib::Client> client() {
        return std::make_unique<httplib::Client>("127.0.0.1", port_);
    }

    void SetUp() override {
        std::string error;
        levels_ = test::fixtureLand(folder_.path(), error);
        ASSERT_TRUE(levels_) << error;
        // The callback runs while the service is serving, on a thread other than the test's, hence
        // the lock around the shared vector.
        service_ =
            std::make_unique<MapService>(*levels_, options(), [this](const std::string& line) {
                const std::lock_guard lock(logMutex_);
                log_.push_back(line);
            });
        ASSERT_TRUE(service_->valid());
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // bind() returns the port picked, which the client needs.
        port_ = service_->bind(0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { service_->serve(); });
        client_ = client();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when an ASSERT in SetUp has failed, and then no thread
        // may have been started. When there is one it must be joined here: destroying a joinable
        // std::thread ends the whole process, and the log callback uses members that are destroyed
        // before service_.
        if (thread_.joinable()) {
            service_->stop();
            thread_.join();
        }
    }

    // The result converts to false when no answer came at all, so tests assert it before they read
    // a status or a body.
    httplib::Result get(const std::string& query) {
        return client_->Get("/maps/api/staticmap?" + query);
    }

    // Returns a copy taken under the lock, so a test can walk through the lines while the service
    // goes on logging.
    std::vector<std::string> log() {
        const std::lock_guard lock(logMutex_);
        return log_;
    }

    test::TempDir folder_;
    // Declared before service_, which is built on a reference to these levels, so that it is
    // destroyed after the service.
    std::unique_ptr<MapLevels> levels_;
    std::unique_ptr<MapService> service_;
    int port_ = 0;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// The application's request for Paris with its pin and the path to 19.2 E, as it sends it.
std::string parisQuery(int zoom, const char* key) {
    // The centre and the marker are the same point, which puts the pin's position at the middle of
    // the 512x512 image, (256, 256), at any zoom. The key comes last, so a test can cut it off the
    // end.
    return "center=48.858258,2.295202&zoom=" + std::to_string(zoom) +
           "&size=512x512&scale=1&maptype=roadmap"
           "&markers=icon:%7Csize:mid%7Ccolor:red%7Clabel:S%7C48.858258,2.295202"
           "&path=weight:5%7Ccolor:red%7Cgeodesic:true%7C48.858258,2.295202%7C0.000000,19.200001"
           "&key=" +
           std::string(key);
}

// Colours as 0xRRGGBB, the form Picture::at() returns. They are compared through near(), which
// leaves room for small differences in each channel.
constexpr std::uint32_t land = 0xf2efe9;
constexpr std::uint32_t sea = 0xaad3df;
constexpr std::uint32_t red = 0xe02020;

// Both ends of the range are included. The caller must keep y, x0 and x1 inside the picture,
// because Picture::at() does not check its coordinates.
bool rowHas(const Picture& p, int y, int x0, int x1, std::uint32_t color) {
    for (int x = x0; x <= x1; ++x) {
        if (near(p.at(x, y), color)) {
            return true;
        }
    }
    return false;
}

TEST_F(MapServiceTest, DrawsParisWithItsPinAndThePathAtZoom5And18) {
    // The same sample points serve both zooms: the pin stays at the centre, and the path leaves it
    // in the same direction whatever the scale.
    for (const int zoom : {5, 18}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        const auto result = get(parisQuery(zoom, key));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        const Picture picture(result->body);
        ASSERT_TRUE(picture.ok());
        // Asserted rather than expected, since the pixel reads below would run outside the image's
        // memory if it were smaller.
        ASSERT_EQ(picture.width(), 512);
        ASSERT_EQ(picture.height(), 512);
        // This pixel is 8 to the left of and 22 above the centre, so the pin's body stands above
        // the point that it marks.
        EXPECT_TRUE(near(picture.at(248, 234), red)) << std::hex << picture.at(248, 234);
        EXPECT_TRUE(near(picture.at(180, 300), land)) << std::hex << picture.at(180, 300);
        // The path leaves the pin towards the south-south-east.
        EXPECT_TRUE(rowHas(picture, 400, 270, 320, red));
        EXPECT_FALSE(rowHas(picture, 400, 0, 240, red));
        EXPECT_FALSE(rowHas(picture, 100, 0, 511, red));
    }
    // At zoom 5 the fixture's hole (a lake of one square degree west of Paris) is water.
    const Picture zoom5(get(parisQuery(5, key))->body);
    EXPECT_TRUE(near(zoom5.at(238, 368), sea)) << std::hex << zoom5.at(238, 368);
}

TEST_F(MapServiceTest, TheSameRequestGivesTheSameImage) {
    const auto first = get(parisQuery(9, key));
    const auto second = get(parisQuery(9, key));
    ASSERT_TRUE(first && second);
    // Compares the encoded bytes, not the pixels, so the PNG encoding must be repeatable too.
    EXPECT_EQ(first->body, second->body);
}

TEST_F(MapServiceTest, AnotherKeyIsRefusedAndNoKeyIsLogged) {
    // A wrong key, an empty key and no key parameter at all: without a site, each of the three is
    // refused.
    for (const std::string& query :
         {parisQuery(5, "wrong-key"), parisQuery(5, ""), std::string("center=0,0&zoom=1")}) {
        const auto result = get(query);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        EXPECT_LT(result->body.size(), 100u);
    }
    get(parisQuery(5, key));
    get("center=abc&zoom=1&size=1x1&key=" + std::string(key));
    // Five requests have been made: three refused, one drawn and one malformed. Each must leave
    // one line, and no line may hold the key that was sent, whether right or wrong.
    const auto lines = log();
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-key"), std::string::npos) << line;
    }
}

// The maps' credit for clients that crop the image, under the maps' key check.
TEST_F(MapServiceTest, TellsTheAttributionAsOneLineOfTextToItsKeyOnly) {
    struct Row {
        std::string target;
        int status;
        std::string body;
    };
    // The expected text comes from the painter's own constant, so the route and the drawn maps
    // cannot come to credit different sources unnoticed.
    const std::string credit = std::string(MapPainter::landAttribution) + "\n";
    const Row rows[] = {
        {"/maps/api/attribution?key=" + std::string(key), 200, credit},
        {"/maps/api/attribution?key=wrong-key", 403,
         "The key is not valid for this map service.\n"},
        {"/maps/api/attribution?key=", 403, "The key is not valid for this map service.\n"},
        {"/maps/api/attribution", 403, "The key is not valid for this map service.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        const auto result = client_->Get(row.target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, row.status);
        EXPECT_EQ(result->body, row.body);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
    const auto lines = log();
    ASSERT_EQ(lines.size(), 4u);
    // The line holds the status and the route's name without the query, which is where the key
    // would show.
    EXPECT_EQ(lines[0], "200 attribution");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

TEST_F(MapServiceTest, AMalformedQueryGets400WithTheReason) {
    // The key, the centre and the size are acceptable here, so the reason in the answer can only
    // be about the zoom, and its exact text is checked.
    const auto result = get("center=48.8,2.3&zoom=30&size=512x512&key=" + std::string(key));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(result->body, "zoom: 30 is not between 0 and 21\n");
    // This fixture has no site, so a path outside the map routes finds nothing.
    const auto other = client_->Get("/elsewhere");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

// The service with the web app's site: the page and its maps on one origin.
class MapServiceSiteTest : public MapServiceTest {
protected:
    // Writes the site before returning, because the service checks its options when it is built.
    // Each file's content names the file, and each temporary stream closes, and so flushes, at the
    // end of its statement.
    MapServiceOptions options() override {
        std::filesystem::create_directories(site_.path() / "fonts");
        for (const char* name :
             {"index.html", "dovrel.wasm", "manifest.webmanifest", "fonts/DejaVuSans.woff2"}) {
            std::ofstream(site_.path() / name) << "contents of " << name;
        }
        std::ofstream(folder_.path() / "secret.txt") << "not served";
        return {key, site_.path().string(), {}, {}, {}};
    }
    test::TempDir site_;
};

TEST_F(MapServiceSiteTest, ServesTheSiteWithItsTypes) {
    struct Row {
        const char* path;
        const char* type;
    };
    // The root path must answer as index.html does, and the other rows cover types that a browser
    // needs to be exact, such as application/wasm for streaming compilation.
    const Row rows[] = {
        {"/", "text/html; charset=utf-8"},
        {"/index.html", "text/html; charset=utf-8"},
        {"/dovrel.wasm", "application/wasm"},
        {"/manifest.webmanifest", "application/manifest+json"},
        {"/fonts/DejaVuSans.woff2", "font/woff2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const auto result = client_->Get(row.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), row.type);
        // With no-cache a browser may keep the file but must ask the server again before it reuses
        // it, so a new build is seen at once.
        EXPECT_EQ(result->get_header_value("Cache-Control"), "no-cache");
    }
    // Three spellings of a path that climbs out of the site: plain, percent-encoded, and by way of
    // a directory that exists. The body is searched as well as the status, so an error answer may
    // not carry the file's text either.
    for (const char* outside :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/fonts/../../secret.txt"}) {
        SCOPED_TRACE(outside);
        const auto result = client_->Get(outside);
        ASSERT_TRUE(result);
        EXPECT_NE(result->status, 200);
        EXPECT_EQ(result->body.find("not served"), std::string::npos);
    }
}

// The build's brotli or gzip copy of a file goes out in its place to a browser that accepts its
// coding, brotli's first, as it is (never compressed again); otherwise, or when the copy is older
// or a range is asked, the file. gzip.js has a gzip copy only.
TEST_F(MapServiceSiteTest, SendsTheBuildsCopyOfAFileToBrowsersThatAcceptIt) {
    // The script and the two copies have different contents, so the body alone tells which file
    // was sent. The copies are plain text rather than compressed data, which also shows that the
    // service passes them on unread.
    const std::string script(20000, 'x');
    const std::map<std::string, std::string> copies = {{"gzip", "the gzip copy\x1f\x8b"},
                                                       {"br", "the brotli copy"}};
    for (const char* name : {"dovrel.js", "old.js", "gzip.js"}) {
        std::ofstream(site_.path() / name) << script;
        std::ofstream(site_.path() / (std::string(name) + ".gz")) << copies.at("gzip");
    }
    for (const char* name : {"dovrel.js", "old.js"}) {
        std::ofstream(site_.path() / (std::string(name) + ".br")) << copies.at("br");
    }
    // Sets the times explicitly instead of relying on the order of writing: both copies of old.js
    // become an hour older than the script, so neither may replace it. The copies of dovrel.js
    // keep their times, having been written after their script.
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const char* copy : {"old.js.gz", "old.js.br"}) {
        std::filesystem::last_write_time(site_.path() / copy, now - std::chrono::hours(1));
    }
    std::filesystem::last_write_time(site_.path() / "old.js", now);
    // The client would otherwise try to decompress these copies, which are not valid compressed
    // data, and the test could not see the bytes as sent.
    client_->set_decompress(false);
    struct Row {
        const char* path;
        httplib::Headers headers;
        std::string coding; // of the copy sent, empty for the file
    };
    // The rows cover how the header is read: "BR;q=0.5" matches without regard to case, "br;q=0"
    // rules brotli out and leaves gzip, "gzip;q=0.0" rules gzip out as well, and "brotli" is not
    // the coding's name, so the plain file goes out.
    const Row rows[] = {
        {"/dovrel.js", {{"Accept-Encoding", "gzip, deflate, br, zstd"}}, "br"},
        {"/dovrel.js", {{"Accept-Encoding", "BR;q=0.5"}}, "br"},
        {"/dovrel.js", {{"Accept-Encoding", "gzip, br;q=0"}}, "gzip"},
        {"/dovrel.js", {{"Accept-Encoding", "gzip"}}, "gzip"},
        {"/dovrel.js", {{"Accept-Encoding", "gzip;q=0.0, deflate"}}, ""},
        {"/dovrel.js", {}, ""},
        {"/dovrel.js", {{"Accept-Encoding", "deflate, brotli"}}, ""},
        {"/dovrel.js", {{"Accept-Encoding", "gzip, br"}, {"Range", "bytes=0-9"}}, ""},
        {"/gzip.js", {{"Accept-Encoding", "gzip, deflate, br"}}, "gzip"},
        {"/old.js", {{"Accept-Encoding", "gzip, br"}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " +
                     (row.headers.empty() ? "" : row.headers.begin()->second));
        const auto result = client_->Get(row.path, row.headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
        EXPECT_EQ(result->get_header_value_count("Content-Type"), 1u);
        // An absent header reads as an empty string, so a row with an empty coding checks that
        // none was announced.
        EXPECT_EQ(result->get_header_value("Content-Encoding"), row.coding);
        if (!row.coding.empty()) {
            EXPECT_EQ(result->status, 200);
            // Vary tells caches to keep the answers for different Accept-Encoding values apart;
            // without it a cache could hand the brotli copy to a browser that cannot read it.
            EXPECT_EQ(result->get_header_value("Vary"), "Accept-Encoding");
            EXPECT_EQ(result->body, copies.at(row.coding));
        } else if (!row.headers.count("Range")) {
            EXPECT_EQ(result->body, script);
        }
    }
}

TEST_F(MapServiceSiteTest, ThePagesMapsNeedNoKeyButAnotherKeyIsStillRefused) {
    struct Row {
        std::string query;
        int status;
    };
    // Ends in an empty "&key=", which the first row cuts off, so that a missing parameter and an
    // empty one are both tried.
    const std::string noKey = parisQuery(5, "");
    const Row rows[] = {
        {noKey.substr(0, noKey.rfind("&key=")), 200}, // no key at all
        {parisQuery(5, ""), 200},
        {parisQuery(5, key), 200},
        {parisQuery(5, "wrong-key"), 403},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        const auto result = get(row.query);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, row.status);
    }
}

TEST_F(MapServiceSiteTest, ThePageGetsTheAttributionWithoutAKey) {
    // The same two targets get 403 from the service without a site; configuring one is what opens
    // them, while a wrong key is still refused below.
    for (const char* target : {"/maps/api/attribution", "/maps/api/attribution?key="}) {
        SCOPED_TRACE(target);
        const auto result = client_->Get(target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, std::string(MapPainter::landAttribution) + "\n");
    }
    const auto refused = client_->Get("/maps/api/attribution?key=wrong-key");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
}

// The routes answer without a server: the most specific path decides, then the method.
TEST_F(MapServiceSiteTest, RoutesAnswerWithoutAServerByTheirMostSpecificPath) {
    struct Row {
        const char* method;
        const char* path;
        int status;
    };
    // The 400 shows that the map route was chosen and, as the service has a site, that no key was
    // asked for. A POST there gets 405 instead of falling through to the site, because the path is
    // settled before the method.
    const Row rows[] = {
        {"GET", "/maps/api/staticmap", 400}, // the map route, whose query lacks its values
        {"POST", "/maps/api/staticmap", 405},     {"HEAD", "/index.html", 200},
        {"GET", "/maps/api/staticmap/more", 404}, // under the site's prefix, no such file
        {"DELETE", "/index.html", 405},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.path);
        HttpRequest request;
        request.method = row.method;
        request.path = row.path;
        // Calls the router directly, with no socket or client in between, so the response can be
        // inspected before anything is sent.
        const HttpResponse response = service_->answer(request);
        EXPECT_EQ(response.status, row.status);
        // A successful answer for a site file carries the file to send, even for HEAD; the error
        // answers carry none.
        EXPECT_EQ(response.file.has_value(), row.status == 200);
    }
}

// The service over HTTPS, as a phone on the local network reaches it.
class MapServiceTlsTest : public MapServiceSiteTest {
protected:
    MapServiceOptions options() override {
        // Starts from the site's options, so the TLS service has the same pages and the same rule
        // about keys.
        MapServiceOptions tls = MapServiceSiteTest::options();
        tls.certificate = (folder_.path() / "cert.pem").string();
        tls.privateKey = (folder_.path() / "key.pem").string();
        const test::SelfSignedCertificate made;
        FILE* cert = std::fopen(tls.certificate.c_str(), "w");
        PEM_write_X509(cert, made.certificate());
        std::fclose(cert);
        FILE* privateKey = std::fopen(tls.privateKey.c_str(), "w");
        // The null cipher writes the key unencrypted, so it can be loaded without a passphrase.
        // Both files are closed before the options are returned, so their contents are complete
        // when the service reads them.
        PEM_write_PrivateKey(privateKey, made.key(), nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(privateKey);
        return tls;
    }
    std::unique_ptr<httplib::Client> client() override {
        auto secure =
            std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(port_));
        secure->enable_server_certificate_verification(false); // self-signed for the test
        return secure;
    }
};

TEST_F(MapServiceTlsTest, ServesThePageAndItsMapsOverHttps) {
    const auto page = client_->Get("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The empty key is enough because this fixture also has a site.
    const auto map = get(parisQuery(5, ""));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->status, 200);
    EXPECT_EQ(map->get_header_value("Content-Type"), "image/png");
}

// A stop made as the serving thread starts, before its server runs, still ends the service.
// Before the mend such a stop was lost and the serving thread never ended (a fixture whose test
// took no time hung in its tear-down).
TEST_F(MapServiceTest, AStopAsTheServiceStartsEndsIt) {
    using namespace std::chrono_literals;
    // The outcome depends on how the two threads interleave, so one round could pass by luck;
    // fifty new services give the stop many chances to come first.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        MapService service(*levels_, options(), [](const std::string&) {});
        ASSERT_GT(service.bind(0), 0);
        std::thread serving([&service] { service.serve(); });
        service.stop();
        // std::thread has no join with a time limit, so the join runs in a task whose future can
        // be waited on for five seconds.
        auto joined = std::async(std::launch::async, [&serving] { serving.join(); });
        if (joined.wait_for(5s) != std::future_status::ready) {
            service.stop(); // the server runs by now: lets the thread end
            // FAIL returns from the test, and the thread and the task still refer to the locals of
            // this round, so both must have ended first.
            joined.wait();
            FAIL() << "the stop was lost";
        }
    }
}

TEST_F(MapServiceTest, AnUnusableCertificateOrSiteIsReported) {
    const MapServiceOptions rows[] = {
        {key, {}, "/nonexistent/cert.pem", "/nonexistent/key.pem", {}},
        {key, "/nonexistent/site", {}, {}, {}},
    };
    for (const MapServiceOptions& row : rows) {
        // One of the two strings is empty in each row, so the trace shows just the path that is
        // unusable.
        SCOPED_TRACE(row.certificate + row.site);
        const MapService other(*levels_, row, [](const std::string&) {});
        // valid() already tells of the problem after construction, before any bind() or serve().
        EXPECT_FALSE(other.valid());
    }
}

} // namespace
} // namespace dovrel::mapd
