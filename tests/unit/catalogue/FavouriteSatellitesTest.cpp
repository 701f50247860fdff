/*
 * Checks how the favourite satellites are stored, read back and filled with a default list. The
 * list lives under one preference key as text, with semicolons between fields and a bar after each
 * satellite. The default list depends on two inputs, the visible satellites passed in and the
 * chosen satellite read from the same store, so tests that need a choice must store it before the
 * call.
 */
#include "catalogue/FavouriteSatellites.hpp"

#include "MemoryPreferences.hpp"
#include "SatellitePrint.hpp"
#include "core/PreferenceKeys.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using Sats = std::vector<Satellite>;

// A fresh preference store.
class FavouriteSatellitesTest : public ::testing::Test {
protected:
    test::MemoryPreferences preferences_;

    // Stores the three keys that together describe the chosen satellite, as FavorisDefaukltList
    // takes the choice from the store and not from an argument.
    void choose(const Satellite& satellite) {
        preferences_.setString(PreferenceKeys::satName, satellite.name);
        preferences_.setFloat(PreferenceKeys::satLongitude, satellite.longitude);
        preferences_.setString(PreferenceKeys::satEW, satellite.orientation);
    }
    // The fallback text tells a missing key from a stored empty list, which would both read as ""
    // otherwise.
    std::string storedFavoris() {
        return preferences_.getString(PreferenceKeys::favorisSatellitesList, "<absent>");
    }
};

TEST_F(FavouriteSatellitesTest, NeverStoredFavouritesAreAbsentNotEmpty) {
    EXPECT_EQ(FavouriteSatellites::FindFavorisSat(preferences_), std::nullopt);

    preferences_.setString(PreferenceKeys::favorisSatellitesList, "");
    const std::optional<Sats> empty = FavouriteSatellites::FindFavorisSat(preferences_);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(FavouriteSatellitesTest, StoredFavouritesReadWithTheCatalogueRules) {
    preferences_.setString(PreferenceKeys::favorisSatellitesList,
                           "Alpha;19.2;E|Bad;1|Gamma; 5;w|;;|");
    // "Bad;1" lacks its third field and is dropped. " 5" reads as 5 despite the space, and "w"
    // keeps its case. ";;" has three fields, all empty, so it counts as a nameless satellite at
    // longitude 0, while the empty piece after the last bar gives nothing.
    EXPECT_EQ(FavouriteSatellites::FindFavorisSat(preferences_),
              (Sats{{"Alpha", 19.2f, "E"}, {"Gamma", 5.0f, "w"}, {"", 0.0f, ""}}));
}

TEST_F(FavouriteSatellitesTest, SavedFavouritesReadBackEqual) {
    const Sats favourites{
        {"Astra 1KR", 19.2f, "E"}, {"Thor 5", 0.8f, "W"}, {"Optus D3", 156.0f, "E"}};
    FavouriteSatellites::saveFavourites(preferences_, favourites);
    // The last satellite ends with a bar too, and a whole longitude is written without decimals:
    // 156, not 156.0.
    EXPECT_EQ(storedFavoris(), "Astra 1KR;19.2;E|Thor 5;0.8;W|Optus D3;156;E|");
    EXPECT_EQ(FavouriteSatellites::FindFavorisSat(preferences_), favourites);

    FavouriteSatellites::saveFavourites(preferences_, {});
    EXPECT_EQ(storedFavoris(), "");
    EXPECT_EQ(FavouriteSatellites::FindFavorisSat(preferences_), Sats{});
}

// Six visible satellites: the candidates are 13 E at position 0 and 13 W at position 5.
const Sats sixVisible{{"Near", 13.0f, "E"}, {"A", 40.0f, "E"}, {"B", 41.0f, "E"},
                      {"C", 42.0f, "E"},    {"D", 43.0f, "E"}, {"OtherSide", 13.0f, "W"}};

TEST_F(FavouriteSatellitesTest, DefaultListExcludesNearTheChosenSatellite) {
    preferences_.setString(PreferenceKeys::favorisSatellitesList, "Edited;1;E|");
    // The candidate at 13 E is 7 degrees from the choice and is dropped; the one at 13 W is 33
    // degrees away and stays. The edited list stored before is replaced, not extended.
    choose({"Chosen", 20.0f, "E"});
    FavouriteSatellites::FavorisDefaukltList(preferences_, sixVisible);
    EXPECT_EQ(storedFavoris(), "OtherSide;13;W|");
}

TEST_F(FavouriteSatellitesTest, DefaultListWithoutChoiceTakesEveryFifth) {
    // Longitude and side left over without a name are not a choice.
    preferences_.setFloat(PreferenceKeys::satLongitude, 13.0f);
    preferences_.setString(PreferenceKeys::satEW, "E");
    FavouriteSatellites::FavorisDefaukltList(preferences_, sixVisible);
    // 13 E stays in the list although it equals the left-over longitude, as nothing is excluded
    // without a name.
    EXPECT_EQ(storedFavoris(), "Near;13;E|OtherSide;13;W|");
}

TEST_F(FavouriteSatellitesTest, DefaultListIsStoredEvenWhenEmpty) {
    preferences_.setString(PreferenceKeys::favorisSatellitesList, "Edited;1;E|");
    choose({"Chosen", 15.0f, "E"});
    // The only candidate is 2 degrees from the choice, so nothing remains, yet the empty list must
    // still overwrite the edited one.
    FavouriteSatellites::FavorisDefaukltList(preferences_, {{"Near", 13.0f, "E"}});
    EXPECT_EQ(storedFavoris(), "");
    EXPECT_EQ(FavouriteSatellites::FindFavorisSat(preferences_), Sats{});

    FavouriteSatellites::FavorisDefaukltList(preferences_, {});
    EXPECT_TRUE(preferences_.hasKey(PreferenceKeys::favorisSatellitesList));
    EXPECT_EQ(storedFavoris(), "");
}

} // namespace
} // namespace dovrel
