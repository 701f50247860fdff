/*
 * Checks the data of the packaged catalogue rather than the parser: its layout, the values of its
 * entries, its spread around the world and what can be seen from Paris. The suite loads
 * satellites.txt once, keeping both the raw text and the entries read from it. The tests then
 * compare the two, or pass the text on to SatelliteCatalogue. They do not change the shared data,
 * so they can run in any order.
 */
#include "PackagedResources.hpp"
#include "SatellitePrint.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "text/Trim.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dovrel {
namespace {

using Sats = std::vector<Satellite>;

// The packaged catalogue, read whole from the resources folder.
class PackagedCatalogueTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, which is why the members it fills are static.
    // The binary mode keeps line ends as they are in the file.
    static void SetUpTestSuite() {
        const std::filesystem::path folder = test::packagedResources();
        std::ifstream in(folder / "satellites.txt", std::ios::binary);
        ASSERT_TRUE(in) << "no satellites.txt in " << folder;
        std::ostringstream content;
        content << in.rdbuf();
        text_ = content.str();
        catalogue_ = SatelliteCatalogue::readEntries(text_);
    }

    // Cuts the text at the separator and keeps the trimmed pieces that are not empty. A last piece
    // without a separator ends at the text's size; for "a|b|" the last round starts at 4, the
    // size, finds an empty piece and ends the loop. The pieces are views, so the text must outlive
    // them.
    static std::vector<std::string_view> nonBlank(std::string_view text, char separator) {
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(separator, start), text.size());
            if (const std::string_view piece = trimWhiteSpace(text.substr(start, end - start));
                !piece.empty()) {
                pieces.push_back(piece);
            }
            start = end + 1;
        }
        return pieces;
    }

    static inline std::string text_;
    static inline Sats catalogue_;
};

TEST_F(PackagedCatalogueTest, EveryEntryAndEveryLineIsRead) {
    // readEntries silently skips an entry that does not have three fields, so a malformed one
    // would show here as a difference in the counts.
    EXPECT_EQ(catalogue_.size(), nonBlank(text_, '|').size());
    // One entry a line, each closed by its separator.
    const std::vector<std::string_view> lines = nonBlank(text_, '\n');
    EXPECT_EQ(catalogue_.size(), lines.size());
    for (const std::string_view line : lines) {
        // The first separator must be the last character, which rules out both a second entry on
        // the line and a missing separator.
        EXPECT_EQ(line.find('|'), line.size() - 1) << line;
    }
}

TEST_F(PackagedCatalogueTest, EntriesAreCleanNamesWithReadableLongitudes) {
    for (const Satellite& satellite : catalogue_) {
        EXPECT_FALSE(satellite.name.empty());
        EXPECT_EQ(trimWhiteSpace(satellite.name), satellite.name) << satellite.name;
        EXPECT_TRUE(satellite.orientation == "E" || satellite.orientation == "W") << satellite.name;
        // An unreadable longitude is read as 0, so demanding more than 0 catches it.
        EXPECT_GT(satellite.longitude, 0.0f) << satellite.name;
        EXPECT_LE(satellite.longitude, 180.0f) << satellite.name;
    }
}

TEST_F(PackagedCatalogueTest, ManySatellitesAtManyPositionsAroundTheWorld) {
    // Satellites at the same position collapse into one element. The set is sorted, so its first
    // element is the westernmost position and its last the easternmost.
    std::set<float> positions;
    for (const Satellite& satellite : catalogue_) {
        positions.insert(signedLongitude(satellite));
    }
    EXPECT_GE(catalogue_.size(), 80u);
    EXPECT_GE(positions.size(), 50u);
    // From the Americas to Asia and Oceania.
    EXPECT_LE(*positions.begin(), -120.0f);
    EXPECT_GE(*positions.rbegin(), 150.0f);
    for (const float known :
         {19.2f, 13.0f, 28.2f, 23.5f, 7.0f, 9.0f, -5.0f, -7.0f, -30.0f, -101.0f, 156.0f}) {
        EXPECT_EQ(positions.count(known), 1u) << known;
    }
}

TEST_F(PackagedCatalogueTest, WholeCatalogueSurvivesTheFavouritesText) {
    EXPECT_EQ(SatelliteCatalogue::readEntries(SatelliteCatalogue::writeFavourites(catalogue_)),
              catalogue_);
}

TEST_F(PackagedCatalogueTest, DefaultSiteListsOnlySatellitesAboveItsHorizon) {
    const GoogleMapLocation paris{"", 48.858258, 2.295202};
    Sats above;
    for (const Satellite& satellite : catalogue_) {
        // The expected list is built from the elevation alone, in catalogue order, and the
        // comparison below therefore checks the order as well.
        if (SatCalcul::getElevation(paris.latitude, paris.longitude, signedLongitude(satellite)) >
            0.0f) {
            above.push_back(satellite);
        }
    }
    const Sats visible = SatelliteCatalogue::LoadAllVisiblesSatellittes(text_, paris);
    EXPECT_EQ(visible, above);
    EXPECT_GT(visible.size(), 0u);
    // Without these two bounds, a filter that dropped or kept everything could agree with an
    // equally wrong elevation.
    EXPECT_LT(visible.size(), catalogue_.size());

    const auto listed = [&](std::string_view name) {
        return std::any_of(visible.begin(), visible.end(),
                           [&](const Satellite& s) { return s.name == name; });
    };
    EXPECT_TRUE(listed("Astra 1KR"));
    EXPECT_TRUE(listed("Hotbird 13G"));
    EXPECT_TRUE(listed("Hispasat 30W-6"));
    EXPECT_FALSE(listed("SES-1"));
    EXPECT_FALSE(listed("Optus D3"));
}

} // namespace
} // namespace dovrel
