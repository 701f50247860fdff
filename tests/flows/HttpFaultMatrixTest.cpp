#include "FlowSession.hpp"
#include "LogLines.hpp"
#include "RawResponseServer.hpp"
#include "SamplePicture.hpp"
#include "TempDir.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "backends/curl/CurlHttp.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "backends/sdl/ImageCodec.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Image.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "sitemap/GoogleMap.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace dovrel {
namespace {

using namespace std::chrono_literals;
using Answer = test::RawResponseServer::Answer;
using Pace = test::RawResponseServer::Pace;

// The client's limits in this test: the stall limit shortened from the application's 10 s, so
// that a peer that stalls is given up in a second; the whole time-out the application's, so that
// the limits counted in bytes and redirects are reached long before it however loaded the machine
// is. Each case then ends by the limit its error text names, which is what the test checks (not
// how long a frame took: before the mends a byte a second held a frame for the whole time-out,
// and its error said so).
constexpr std::chrono::milliseconds timeout = 30s;
constexpr std::chrono::seconds stallTime = 1s;
// The side of the map the packaged layout asks for (640 pixels at scale 2).
constexpr int mapSide = 1280;

// The image decoder of the application, counting the pictures it made that are still alive:
// every map image the application holds came from it.
class CountingImageDecoder final : public ImageDecoder {
public:
    DecodedImage decode(std::string_view bytes) const override {
        DecodedImage decoded = codec_.decode(bytes);
        if (decoded.picture) {
            ++*live_;
            decoded.picture =
                PicturePtr(new Picture(std::move(*decoded.picture)), [live = live_](Picture* p) {
                    --*live;
                    delete p;
                });
        }
        return decoded;
    }
    int live() const { return *live_; }

private:
    ImageCodec codec_;
    std::shared_ptr<std::atomic<int>> live_ = std::make_shared<std::atomic<int>>(0);
};

enum class Fault {
    None,
    Refused,
    Forbidden,
    NotFound,
    ServerError,
    Silent,
    ByteASecond,
    CutBody,
    NotAnImage,
    HugeBody,
    RedirectLoop
};

std::string response(const std::string& status, const std::string& type, const std::string& body,
                     const std::string& headers = "") {
    // The peer closes each connection after its answer.
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           headers + "\r\n" + body;
}

// What the peer sends for a request while it suffers the fault; the healthy answers are a map
// picture and the version "2.2".
Answer answerWith(Fault fault, const std::string& target) {
    static const std::string map =
        test::SamplePicture::pngBytes(test::SamplePicture::gradient(mapSide, mapSide));
    if (target.starts_with("/maps/api/attribution")) {
        // A static-map API that tells no credit of its own.
        return {response("404 Not Found", "text/html", "<html>gone</html>")};
    }
    const bool isMap = target.starts_with("/maps/api/staticmap");
    const std::string healthy =
        isMap ? response("200 OK", "image/png", map) : response("200 OK", "text/plain", "2.2\n");
    switch (fault) {
    case Fault::None:
    case Fault::Refused: // the peer does not listen
        return {healthy};
    case Fault::Forbidden:
        return {response("403 Forbidden", "text/plain", "bad key")};
    case Fault::NotFound:
        return {response("404 Not Found", "text/html", "<html>gone</html>")};
    case Fault::ServerError:
        return {response("500 Internal Server Error", "text/html", "<html>oops</html>")};
    case Fault::Silent:
        return {healthy, Pace::Silent};
    case Fault::ByteASecond:
        return {healthy, Pace::OneASecond};
    case Fault::CutBody: {
        // The whole header, then half the body it announces.
        const std::size_t body = healthy.find("\r\n\r\n") + 4;
        return {healthy.substr(0, body + (healthy.size() - body) / 2)};
    }
    case Fault::NotAnImage:
        return {response("200 OK", "text/html", "<html><body>Service busy</body></html>")};
    case Fault::HugeBody:
        return {response("200 OK", "image/png", std::string(20 * 1024 * 1024, 'x'))};
    case Fault::RedirectLoop:
        return {response("302 Found", "text/plain", "", "Location: " + target + "\r\n")};
    }
    return {healthy};
}

struct FaultCase {
    const char* name;
    Fault fault;
    const char* mapError;     // part of the map's error text
    const char* versionError; // part of the update check's error text; null: no error, no line
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// The application's yesterday: what the store holds before the run.
constexpr const char* yesterdaysFavourites = "Astra 1KR;19.2;E|Hot Bird 13E;13;E|";
constexpr float yesterdaysDishOffset = 22.5f;
constexpr std::string_view yesterdaysFlags[] = {PreferenceKeys::notFirstExecution,
                                                PreferenceKeys::isListSceneVisited,
                                                PreferenceKeys::isRASceneVisited};
void writeYesterday(Preferences& store) {
    for (const std::string_view flag : yesterdaysFlags) {
        store.setInt(flag, 0);
    }
    store.setString(PreferenceKeys::favorisSatellitesList, yesterdaysFavourites);
    store.setFloat(PreferenceKeys::dishOffset, yesterdaysDishOffset);
}

// The application from its start on the simulated phone, its maps and version from a loopback
// peer through libcurl, its preferences in a SQLite file, drawn on a headless screen once the
// main screen is up. The map arrives; then the peer suffers the fault while the update check
// asks and the user switches the map type twice (closing the missing-internet panel between);
// then the peer recovers and the user switches again. Before the mends a byte a second held a
// frame for the whole time-out, and the renderer kept the replaced map alive for a frame more
// (in the calls of the frame drawn before).
class HttpFaultMatrixTest : public ::testing::TestWithParam<FaultCase> {
protected:
    HttpFaultMatrixTest() {
        SqlitePreferences yesterday(storeFile(), storeLog_);
        writeYesterday(yesterday);
    }

    std::filesystem::path storeFile() const { return storeDir_ / "prefs.sqlite"; }

    void startSession() {
        ProcessStart start;
        start.siteMap.staticMapEndpoint = peer_.url("");
        start.siteMap.versionEndpoint = peer_.url("");
        start.siteMap.mapsKeyFr = start.siteMap.mapsKeyEs = start.siteMap.mapsKeyEn = "key-main";
        start.siteMap.mapsKeyFallback = "key-spare";
        store_ = std::make_unique<SqlitePreferences>(storeFile(), storeLog_);
        flow_ = std::make_unique<test::FlowSession>(
            test::FlowOptions{.start = start, .store = store_.get(), .http = &http_});
        flow_->device().phone().location().setInitialisingTime(3600.0f); // no fix
    }

    Runtime& runtime() { return flow_->runtime(); }
    GoogleMap* map() {
        SceneObject* plane = flow_->find("MapPlane");
        return plane != nullptr ? plane->get<GoogleMap>() : nullptr;
    }

    // One frame, with the missing-internet panel's showings counted.
    void frame() {
        runtime().step();
        const GoogleMap* m = map();
        const bool shown = m != nullptr && m->m_CanvasMsgInternet->activeInHierarchy();
        panelShowings_ += shown && !panelShown_ ? 1 : 0;
        panelShown_ = shown;
        // While a map arrives the one shown lives beside it; between requests only one may.
        if (http_.pending() == 0) {
            mostLiveImages_ = std::max(mostLiveImages_, decoder_.live());
        }
    }
    void runFor(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    // A finger on the shown button of the operation, as a user's.
    void tap(std::string_view operation) {
        SceneObject* button = ScreenQuery::buttonWithOperation(runtime(), operation);
        ASSERT_NE(button, nullptr) << operation << " is not shown";
        TouchQueue& input = flow_->device().phone().input();
        input.press(0, runtime().screenRect(*button).center());
        frame();
        input.release(0);
        frame();
    }
    void switchMapType() {
        const GoogleMap::MapType before = map()->mapType;
        tap("SwitchMapType");
        EXPECT_NE(map()->mapType, before) << "the tap reached the map-type button";
    }
    int logged(std::string_view start) const {
        int n = 0;
        for (const StreamLog::Line& line : flow_->device().log().lines()) {
            n += line.text.starts_with(start) ? 1 : 0;
        }
        return n;
    }
    std::string linesStarting(std::string_view start) const {
        std::string out;
        for (const StreamLog::Line& line : flow_->device().log().lines()) {
            if (line.text.starts_with(start)) {
                out += line.text + "\n";
            }
        }
        return out;
    }
    void suffer(Fault fault) {
        fault_ = fault;
        peer_.refuseConnections(fault == Fault::Refused);
    }

    std::atomic<Fault> fault_ = Fault::None;
    test::RawResponseServer peer_{
        [this](const std::string& target) { return answerWith(fault_, target); }};
    CountingImageDecoder decoder_;
    CurlHttp http_{"2.2", decoder_, timeout, stallTime};
    test::TempDir storeDir_;
    StreamLog storeLog_{nullptr};
    std::unique_ptr<SqlitePreferences> store_;
    HeadlessScreen screen_{1080, 1920};
    ScreenRenderer renderer_{screen_.canvas()};
    std::unique_ptr<test::FlowSession> flow_;

    int panelShowings_ = 0;
    bool panelShown_ = false;
    int mostLiveImages_ = 0;
};

TEST_P(HttpFaultMatrixTest, TheAppRunsOnKeepsItsMapAndItsPreferences) {
    const FaultCase& c = GetParam();
    startSession();
    for (int i = 0; i < 600 && !(map() != nullptr && map()->mapTexture); ++i) {
        frame();
    }
    ASSERT_NE(map(), nullptr) << "the main screen never came";
    ASSERT_NE(map()->mapTexture, nullptr) << linesStarting("WWW");
    runtime().setRenderer(&renderer_);
    // The test holds no reference, so every image alive is the application's.
    const Picture* const first = map()->mapTexture.get();
    const std::weak_ptr<Picture> firstSeen = map()->mapTexture;
    EXPECT_EQ(decoder_.live(), 1);

    // The fault: the update check asks after its second, and the user switches the map type.
    suffer(c.fault);
    switchMapType();
    runFor(2.5);
    EXPECT_EQ(panelShowings_, 1) << linesStarting("WWW");
    EXPECT_FALSE(map()->isConnected);
    EXPECT_EQ(map()->mapTexture.get(), first) << "the previous image stays";
    EXPECT_EQ(flow_->find("MapPlane")->get<Image>()->picture.get(), first);
    EXPECT_EQ(decoder_.live(), 1);
    EXPECT_EQ(flow_->find("VersionMsg"), nullptr) << "no update is offered";
    const std::string mapErrors = linesStarting("WWW.ERROR=");
    EXPECT_NE(mapErrors.find(c.mapError), std::string::npos) << mapErrors;
    const std::string versionErrors = linesStarting("Erreur de connexion pour vérifier la version");
    if (c.versionError != nullptr) {
        EXPECT_NE(versionErrors.find(c.versionError), std::string::npos) << versionErrors;
    } else {
        EXPECT_EQ(versionErrors, "");
        EXPECT_EQ(logged("Version actuel"), 0);
    }

    // Closed, the panel does not come back however often the map fails in this run.
    tap("CloseInternetMsg");
    switchMapType();
    runFor(1.0);
    EXPECT_EQ(panelShowings_, 1);
    EXPECT_EQ(map()->mapTexture.get(), first);

    // Recovered: the next map replaces the first, which is gone.
    suffer(Fault::None);
    switchMapType();
    runFor(0.5);
    EXPECT_TRUE(map()->isConnected) << linesStarting("WWW");
    EXPECT_NE(map()->mapTexture.get(), first);
    EXPECT_EQ(decoder_.live(), 1);
    EXPECT_TRUE(firstSeen.expired()) << "the replaced image is still held";
    EXPECT_EQ(panelShowings_, 1);

    EXPECT_EQ(mostLiveImages_, 1) << "map images alive at once between requests";
    EXPECT_EQ(http_.pending(), 0);
    // Its 404 for the credit: nothing shown, one line, and not asked again.
    EXPECT_EQ(flow_->find("MapAttribution"), nullptr);
    EXPECT_EQ(logged("The map service tells no attribution"), 1)
        << linesStarting("Map attribution");

    // Nothing stored is lost.
    flow_->session().quit();
    flow_.reset();
    store_.reset();
    EXPECT_TRUE(test::errorLines(storeLog_).empty());
    StreamLog quiet(nullptr);
    SqlitePreferences reopened(storeFile(), quiet);
    for (const std::string_view flag : yesterdaysFlags) {
        EXPECT_EQ(reopened.getInt(flag, -1), 0) << flag;
    }
    EXPECT_EQ(reopened.getString(PreferenceKeys::favorisSatellitesList, ""), yesterdaysFavourites);
    EXPECT_EQ(reopened.getFloat(PreferenceKeys::dishOffset, -1.0f), yesterdaysDishOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpFaultMatrixTest,
    ::testing::Values(
        FaultCase{"RefusedConnection", Fault::Refused, "Couldn't connect", "Couldn't connect"},
        FaultCase{"Forbidden", Fault::Forbidden, "HTTP/1.1 403 Forbidden", "403"},
        FaultCase{"NotFound", Fault::NotFound, "HTTP/1.1 404 Not Found", "404"},
        FaultCase{"ServerError", Fault::ServerError, "HTTP/1.1 500", "500"},
        FaultCase{"NeverAnswers", Fault::Silent, "too slow", "too slow"},
        FaultCase{"OneByteASecond", Fault::ByteASecond, "too slow", "too slow"},
        FaultCase{"BodyCutInTheMiddle", Fault::CutBody, "transfer closed", "transfer closed"},
        FaultCase{"BodyNotAnImage", Fault::NotAnImage, "not a PNG or JPEG image", nullptr},
        FaultCase{"TwentyMegabyteBody", Fault::HugeBody, "larger than 8 MB", "larger than 8 MB"},
        FaultCase{"RedirectLoop", Fault::RedirectLoop, "redirects followed", "redirects followed"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel
