/*
 * Starts a map screen against a small HTTP server on loopback and checks the static-map request it
 * sends, down to the single character, and what it does when the key is refused. A test passes
 * GoogleMap fields as layout text; prepare() writes them into a layout file, builds the screen and
 * points the map settings at MapPeer. begin() then starts the screen and runs the frames in which
 * requests go out and are answered. Preferences, zoom and flags that should shape the first
 * request must therefore be set between prepare() and begin(). The peer's records are shared
 * between the server's handler and the test, so they are read and written under a mutex.
 */
#include "LoopbackServer.hpp"
#include "MainScreen.hpp"
#include "SamplePicture.hpp"
#include "TempDir.hpp"
#include "core/PreferenceKeys.hpp"
#include "runtime/LayoutError.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using test::MainScreen;

// The static-map service on loopback: it records each request and answers a picture for the key
// it accepts, 403 for any other.
class MapPeer {
public:
    MapPeer()
        : server_([this](httplib::Server& s) {
              s.Get("/maps/api/staticmap",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        {
                            // The lock lives in a block of its own because accepted() below locks
                            // the same mutex, which is not recursive; holding it longer would
                            // deadlock. Recording comes before the key check, so refused requests
                            // are counted too.
                            const std::lock_guard lock(mutex_);
                            targets_.push_back(req.target);
                            // Takes the first markers parameter, or an empty string without one,
                            // so markers_ gets exactly one entry per request and its indexes match
                            // those of targets_.
                            markers_.push_back(req.get_param_value("markers"));
                        }
                        if (req.get_param_value("key") != accepted()) {
                            res.status = 403;
                            res.set_content("The key is not valid", "text/plain");
                            return;
                        }
                        res.set_content(png_, "image/png");
                    });
          }) {}

    std::string endpoint() const { return server_.url(""); }
    // Applies from the next request on; requests already answered stay as recorded.
    void accept(std::string key) {
        const std::lock_guard lock(mutex_);
        key_ = std::move(key);
    }
    // Returns a copy made under the lock, so the caller can read it while the handler adds more.
    // The entries are raw request targets, still percent-encoded.
    std::vector<std::string> targets() const {
        const std::lock_guard lock(mutex_);
        return targets_;
    }
    // The markers value of each request, as the service decodes it.
    std::vector<std::string> markers() const {
        const std::lock_guard lock(mutex_);
        return markers_;
    }

private:
    std::string accepted() const {
        const std::lock_guard lock(mutex_);
        return key_;
    }

    // The key the screen sends first in these tests, so by default the first request succeeds.
    std::string key_ = "key-en";
    std::string png_ = test::SamplePicture::pngBytes(test::SamplePicture::make());
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<std::string> markers_;
    // Declared last on purpose: the handler uses the mutex, key, picture and lists above, which
    // are thus built before the server starts and destroyed after it has gone.
    test::LoopbackServer server_;
};

// A screen with only the map, configured by the test: its GoogleMap fields as layout lines.
std::string mapLayout(const std::string& mapFields) {
    // mapFields is pasted unchanged among the GoogleMap fields, so it must be valid XML by itself.
    // Repeating a field such as markers adds one more overlay to the list. The object paths name
    // children of the Canvas further down the same layout.
    return R"(<screen index="1" name="Main">
  <object name="State"><controller class="ParametreScript"/></object>
  <object name="MapCamera" position="0 0 -10"><camera projection="orthographic" size="5"/></object>
  <object name="MapPlane" rotation="-90 0 0">
    <image touch="false"/><collider size="8.0109 8.0109"/>
    <controller class="GoogleMap">
      <field name="mapCamera" object="MapCamera"/>
      <field name="markerImage" object="Canvas/Pin"/>
      <field name="messageBox" object="Canvas/MessageGPS"/>
      <field name="m_CanvasHelp" object="Canvas/Help"/>
      <field name="m_CommentSatInfoHelp" object="Canvas/Bubble"/>
      <field name="m_CanvasMsgInternet" object="Canvas/InternetMsg"/>
      <field name="satInfoBtn" object="Canvas/SatInfoButton"/>
      <field name="satInfosCanvas" object="Canvas/SatInfos"/>
      )" + mapFields +
           R"(
    </controller>
  </object>
  <object name="Canvas" anchors="0 0 1 1">
    <object name="Pin" active="false" anchor="0.5 0.5" size="120 170" at="0 85"><image/></object>
    <object name="MessageGPS" active="false"/>
    <object name="Help" active="false"/>
    <object name="Bubble" active="false"/>
    <object name="InternetMsg" active="false"/>
    <object name="SatInfoButton" anchor="0 0" size="100 100"><image/><button/></object>
    <object name="SatInfos" active="false"/>
  </object>
</screen>)";
}

// The map screen of a layout in a resources folder of its own, against the peer.
class MapRequestTest : public ::testing::Test {
protected:
    // The screen of the layout, not started yet; the language is "En".
    void prepare(const std::string& mapFields, const std::string& fallbackKey = "key-fallback") {
        std::filesystem::create_directories(resources_ / "layouts");
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the screen is built from the folder.
        std::ofstream(resources_ / "layouts" / "1.xml") << mapLayout(mapFields);
        screen_ = std::make_unique<MainScreen>("En", MainScreen::Network::Real, resources_.path());
        SiteMapSettings::installed.staticMapEndpoint = peer_.endpoint();
        SiteMapSettings::installed.mapsKeyFallback = fallbackKey;
        // An hour of initialising keeps the location service from becoming ready during a test, so
        // the map centre stays at the starting site.
        screen_->location().setInitialisingTime(3600.0f);
    }
    // Starts it and runs a few frames; each request is answered before the next frame.
    void begin() {
        screen_->start();
        // Three frames leave room for a refused request and the one retry that may follow it.
        screen_->step(3);
    }
    // For tests that need nothing changed between building the screen and starting it.
    void start(const std::string& mapFields, const std::string& fallbackKey = "key-fallback") {
        prepare(mapFields, fallbackKey);
        begin();
    }
    void chooseSatellite() {
        screen_->preferences().setString(PreferenceKeys::satName, "N1");
        screen_->preferences().setFloat(PreferenceKeys::satLongitude, 19.2f);
        screen_->preferences().setString(PreferenceKeys::satEW, "E");
    }
    // A request that was never sent reads as "(none)", so the comparison fails with a readable
    // message instead of reading past the end.
    std::string query(std::size_t request = 0) const {
        const auto targets = peer_.targets();
        return request < targets.size() ? targets[request] : std::string("(none)");
    }
    // Counts lines equal to the whole text, so a test can demand that something was logged exactly
    // once or not at all.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : screen_->device().log().lines()) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }

    // The screen is declared after the peer and the folder and so is destroyed first, while the
    // server it talks to and its resources still exist.
    MapPeer peer_;
    test::TempDir resources_;
    std::unique_ptr<MainScreen> screen_;
};

// The two 0,0 locations are filled in by the screen: the first becomes the site, the second the
// point on the equator below the chosen satellite.
constexpr const char* pathToSatellite =
    R"(<field name="paths" value="weight:5|color:red|0,0|0,0"/>)";
// Its 0,0 is likewise replaced by the site before the request is built.
constexpr const char* siteMarker =
    R"(<field name="markers" value="size:mid|color:red|label:S|0,0"/>)";

TEST_F(MapRequestTest, TheExampleQueryCharacterForCharacter) {
    prepare(std::string(R"(<field name="mapType" value="hybrid"/>)") + siteMarker +
            pathToSatellite);
    chooseSatellite();
    ParametreScript::zoom = 18;
    ParametreScript::isUserCorrection = true; // the site was set by hand
    begin();
    ASSERT_EQ(peer_.targets().size(), 1u);
    // The separators travel as %7C. The icon entry comes first even when empty, and geodesic:true
    // is added although the layout does not name it. The satellite's 19.2 is a float, which prints
    // as 19.200001 with six decimals.
    EXPECT_EQ(query(),
              "/maps/api/staticmap?"
              "center=48.858258,2.295202&zoom=18&size=512x512&scale=1&maptype=hybrid&markers=icon:"
              "%7Csize:mid%7Ccolor:red%7Clabel:S%7C48.858258,2.295202&path=weight:5%7Ccolor:red%"
              "7Cgeodesic:true%7C48.858258,2.295202%7C0.000000,19.200001&key=key-en");
    EXPECT_TRUE(screen_->map().isConnected);
}

TEST_F(MapRequestTest, OverlaysWithoutLocationsAddNoSegment) {
    // The first marker and the green path have no location and vanish from the query. The others
    // keep their own places, written with six decimals. doubleResolution changes scale to 2 and
    // leaves size at 320.
    start(R"(<field name="markers" value="size:mid|color:red|label:S"/>
      <field name="markers" value="size:tiny|color:blue|icon:http://icons.test/a.png|10,-20.5"/>
      <field name="paths" value="weight:3|color:green"/>
      <field name="paths" value="weight:2|color:purple|fill:true|fillcolor:yellow|1,2|3,4"/>
      <field name="size" value="320"/><field name="doubleResolution" value="true"/>)");
    EXPECT_EQ(query(),
              "/maps/api/staticmap?center=48.858258,2.295202&zoom=5&size=320x320&scale=2"
              "&maptype=roadmap&markers=icon:http://icons.test/a.png%7Csize:tiny%7Ccolor:blue%7C"
              "label:%7C10.000000,-20.500000&path=weight:2%7Ccolor:purple%7Cgeodesic:true%7C"
              "fillcolor:yellow%7C1.000000,2.000000%7C3.000000,4.000000&key=key-en");
}

TEST_F(MapRequestTest, AnAddressIsSentDecodedAndCannotEndItsValue) {
    start(
        R"(<field name="markers" value="size:small|color:green|address:Caf%C3%A9+%26+Flore%2C+Paris"/>)");
    // The layout holds the address already encoded. A bare ampersand would end the markers value,
    // so it must leave as %26, and encoding it twice would show up as %2526. The decoded value
    // recorded by the peer confirms one round trip.
    EXPECT_NE(query().find("label:%7CCaf%C3%A9+%26+Flore%2C+Paris&key=key-en"), std::string::npos)
        << query();
    ASSERT_EQ(peer_.markers().size(), 1u);
    EXPECT_EQ(peer_.markers()[0], "icon:|size:small|color:green|label:|Café & Flore, Paris");
}

TEST_F(MapRequestTest, AnAcceptedKeyNeedsNoFallback) {
    start(siteMarker);
    EXPECT_EQ(peer_.targets().size(), 1u);
    EXPECT_EQ(logged("Solution de googleMapsKeySecours"), 0);
    EXPECT_TRUE(screen_->map().isConnected);
}

TEST_F(MapRequestTest, APathWithOneLocationAndAChosenSatelliteStartsTheScreen) {
    prepare(std::string(siteMarker) + R"(<field name="paths" value="weight:5|color:red|0,0"/>)");
    chooseSatellite();
    begin();
    ASSERT_EQ(peer_.targets().size(), 1u);
    // The key follows the site directly, so the path went out with its single location: the
    // satellite has no second place to fill and none is added.
    EXPECT_NE(query().find("geodesic:true%7C48.858258,2.295202&key="), std::string::npos)
        << query();
    EXPECT_TRUE(screen_->map().isSatSelected);
}

TEST_F(MapRequestTest, AMisspeltOverlayStopsTheLoadNamingIt) {
    prepare(R"(<field name="markers" value="size:mid|colour:red|0,0"/>)");
    try {
        // prepare() only writes the file and builds the screen; the layout error is expected from
        // the start. ADD_FAILURE catches the case in which nothing is thrown.
        begin();
        ADD_FAILURE() << "the layout was loaded";
    } catch (const LayoutError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("1.xml"), std::string::npos) << message;
        // The message has to carry the file, the field and the whole rejected value, so that the
        // author of a layout can find the entry.
        EXPECT_NE(message.find("GoogleMap.markers cannot take 'size:mid|colour:red|0,0'"),
                  std::string::npos)
            << message;
    }
}

// A service that takes only the fallback key.
class RefusedKeyTest : public MapRequestTest {
protected:
    // Runs after the base fixture has built the peer and before any request, so the language's own
    // key is refused from the start.
    RefusedKeyTest() { peer_.accept("key-fallback"); }
};

TEST_F(RefusedKeyTest, TheFallbackKeyIsTriedOnceAfterA403) {
    start(siteMarker);
    // Stops the test here if the retry is missing, before the two requests are compared by index.
    ASSERT_EQ(peer_.targets().size(), 2u);
    EXPECT_NE(query(0).find("&key=key-en"), std::string::npos);
    EXPECT_NE(query(1).find("&key=key-fallback"), std::string::npos);
    EXPECT_EQ(logged("WWW.ERROR=HTTP/1.1 403 Forbidden"), 1);
    EXPECT_EQ(logged("Solution de googleMapsKeySecours"), 1);
    EXPECT_TRUE(screen_->map().isConnected);
    EXPECT_FALSE(screen_->shown("InternetMsg"));
    // The keys never reach the log.
    for (const auto& line : screen_->device().log().lines()) {
        // Both keys used here begin with "key-", so one search covers the refused and the accepted
        // one.
        EXPECT_EQ(line.text.find("key-"), std::string::npos) << line.text;
    }
}

TEST_F(RefusedKeyTest, ARetryThatFailsTooShowsThePanel) {
    // Now neither key is accepted: the first request and its retry both get 403, and the fallback
    // is not tried again.
    peer_.accept("another-key");
    start(siteMarker);
    EXPECT_EQ(peer_.targets().size(), 2u);
    EXPECT_EQ(logged("Solution de googleMapsKeySecours"), 1);
    EXPECT_TRUE(screen_->shown("InternetMsg"));
}

TEST_F(RefusedKeyTest, NoRetryWhenTheKeysAreEqualAndThePanelOncePerRun) {
    // With the fallback equal to the first key a retry could only repeat the refusal, so one
    // request is sent and the panel opens at once.
    start(siteMarker, "key-en");
    EXPECT_EQ(peer_.targets().size(), 1u);
    EXPECT_EQ(logged("Solution de googleMapsKeySecours"), 0);
    EXPECT_TRUE(screen_->shown("InternetMsg"));
    EXPECT_FALSE(ParametreScript::showInternetMsg);
    screen_->map().CloseInternetMsg();
    // Three refreshes bring the count from 1 to 4, each refused and logged. The panel stays closed
    // because showInternetMsg became false when it was first shown.
    for (int i = 0; i < 3; ++i) {
        screen_->map().Refresh();
        screen_->step(2);
    }
    EXPECT_EQ(peer_.targets().size(), 4u);
    EXPECT_EQ(logged("WWW.ERROR=HTTP/1.1 403 Forbidden"), 4);
    EXPECT_FALSE(screen_->shown("InternetMsg"));
    // Nor when the screen starts again in the same run.
    screen_->runtime().loadScreen(1);
    screen_->runFor(2.5);
    EXPECT_EQ(peer_.targets().size(), 5u);
    EXPECT_FALSE(screen_->shown("InternetMsg"));
}

} // namespace
} // namespace dovrel
