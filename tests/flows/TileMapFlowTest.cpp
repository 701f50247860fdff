#include "FlowSession.hpp"
#include "LocalMapService.hpp"
#include "RemoteTileSource.hpp"
#include "ScreenPictures.hpp"
#include "StandInTileServer.hpp"
#include "WebMercator.hpp"
#include "core/ParametreScript.hpp"
#include "sitemap/GoogleMap.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

constexpr int enoughFrames = 900;

// The main screen on a fix at the default site, its maps composed by the local map service
// from a stand-in tile server's tiles (colours that encode each tile's place).
class TileMapFlowTest : public ::testing::Test {
protected:
    TileMapFlowTest() {
        std::string error;
        cache_ = mapd::TileCache::open((folder_ / "tiles.sqlite").string(),
                                       mapd::TileCache::defaultCapBytes, error);
        mapd::RemoteTileOptions options;
        options.fetch.userAgent = "Dovrel/test";
        tiles_ = std::make_unique<mapd::RemoteTileSource>(
            *mapd::TileUrlTemplate::parse(stand_.urlTemplate(), error), options, cache_.get(),
            [](const std::string&) {});
        maps_ = std::make_unique<test::LocalMapService>(tiles_.get());
        flow_ =
            std::make_unique<test::FlowSession>(test::FlowOptions{.start = maps_->processStart()});
        flow_->device().phone().location().setFix(48.858258, 2.295202);
    }

    // Looked up afresh on each call, and null while the scene has no MapPlane, so a wait can poll
    // it before the screen is ready.
    GoogleMap* map() {
        SceneObject* plane = flow_->find("MapPlane");
        return plane != nullptr ? plane->get<GoogleMap>() : nullptr;
    }

    // The order of these members matters: tiles_ holds a raw pointer to cache_, and maps_ is given
    // one to tiles_. Destruction runs in reverse, so flow_ goes first and the folder with the
    // cache file goes after its users.
    test::TempDir folder_;
    test::StandInTileServer stand_;
    std::unique_ptr<mapd::TileCache> cache_;
    std::unique_ptr<mapd::RemoteTileSource> tiles_;
    std::unique_ptr<test::LocalMapService> maps_;
    std::unique_ptr<test::FlowSession> flow_;
};

TEST_F(TileMapFlowTest, TheMainScreenAtZoom18ShowsTheStreetTilesUnderThePin) {
    ASSERT_GT(flow_->framesUntil([this] { return map() != nullptr && ParametreScript::zoom == 18; },
                                 enoughFrames),
              0);
    // Captured once zoom 18 is reached, so the next wait ends on a different picture and not on
    // the one already there.
    const PicturePtr before = map()->mapTexture;
    ASSERT_GT(flow_->framesUntil([&] { return map()->mapTexture != before; }, enoughFrames), 0);
    ASSERT_EQ(map()->mapTexture->width, 1280); // 640 pixels at scale 2: tiles of zoom 19
    const Picture& image = *map()->mapTexture;
    const GoogleMapLocation& site = *ParametreScript::centerLocation;
    const double world = mapd::WebMercator::worldSize(19);
    // World pixel of the picture's left edge: the site lies at the centre, 640 of the 1280 pixels
    // in.
    const long left = std::lround(mapd::WebMercator::x(site.longitude, world) - 640.0);
    const long top = std::lround(mapd::WebMercator::y(site.latitude, world) - 640.0);
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{1100, 300}, std::pair{300, 1100}}) {
        const mapd::TileKey key{19, static_cast<int>((left + x) / 256),
                                static_cast<int>((top + y) / 256)};
        // Four bytes a pixel, row by row: (100, 100) starts at (100 * 1280 + 100) * 4 = 512400.
        const std::size_t at =
            (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
        const std::uint32_t colour = static_cast<std::uint32_t>(
            image.rgba[at] << 16 | image.rgba[at + 1] << 8 | image.rgba[at + 2]);
        EXPECT_EQ(colour, test::tileColour(key, false)) << x << "," << y;
    }
    EXPECT_TRUE(test::writeScreenPicture(flow_->runtime(), "main-zoom18-stand-in-tiles"));
}

} // namespace
} // namespace dovrel
