/*
 * Checks how the chosen satellite is read from, judged by and deleted from three preference keys:
 * name, longitude and side. The tests mostly write the keys out as strings, which pins the names
 * under which the data is stored. A full record needs both name and longitude, whereas the
 * question of whether a satellite is chosen looks at the name alone. The last test covers the
 * visited flags, which pair a bool in memory with a stored key.
 */
#include "core/ChosenSatellite.hpp"

#include "MemoryPreferences.hpp"
#include "core/PreferenceKeys.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// A preference store in memory.
class StoredSatellite : public ::testing::Test {
protected:
    test::MemoryPreferences prefs_;
};

TEST_F(StoredSatellite, OnlyExactlyWestNegatesTheLongitude) {
    struct Case {
        std::optional<std::string> side; // none: no "satEW" key
        float expected;
    };
    const std::vector<Case> cases = {
        {"W", -19.2f}, {"E", 19.2f},  {"w", 19.2f},    {"", 19.2f},
        {" W", 19.2f}, {"WW", 19.2f}, {"West", 19.2f}, {std::nullopt, 19.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side ? '"' + *c.side + '"' : std::string("no side"));
        prefs_.setString("satName", "Astra 1KR");
        prefs_.setFloat("satLongitude", 19.2f);
        // The store is shared by all the cases, so the side of the case before must go; otherwise
        // the case without a side would read "West".
        prefs_.deleteKey("satEW");
        if (c.side) {
            prefs_.setString("satEW", *c.side);
        }
        EXPECT_EQ(ChosenSatellite::signedLongitude(prefs_), c.expected);
        // The free function has to agree with the stored reading, with a missing side passed as an
        // empty one.
        EXPECT_EQ(signedLongitude(19.2f, c.side.value_or("")), c.expected);
    }
}

TEST_F(StoredSatellite, TheRecordNeedsTheNameAndTheLongitude) {
    EXPECT_EQ(ChosenSatellite::read(prefs_), std::nullopt);

    prefs_.setFloat("satLongitude", 19.2f);
    prefs_.setString("satEW", "W");
    // Longitude and side are both there, but without a name there is no record and no signed
    // longitude.
    EXPECT_EQ(ChosenSatellite::read(prefs_), std::nullopt);
    EXPECT_EQ(ChosenSatellite::signedLongitude(prefs_), std::nullopt);

    prefs_.setString("satName", "Astra 1KR");
    EXPECT_EQ(ChosenSatellite::read(prefs_), (Satellite{"Astra 1KR", 19.2f, "W"}));
    EXPECT_EQ(ChosenSatellite::signedLongitude(prefs_), -19.2f);

    // The name and side stay, so this shows that the longitude is required by itself. It is not
    // taken as 0.
    prefs_.deleteKey("satLongitude");
    EXPECT_EQ(ChosenSatellite::read(prefs_), std::nullopt);
    EXPECT_EQ(ChosenSatellite::signedLongitude(prefs_), std::nullopt);
}

TEST_F(StoredSatellite, ForgettingDeletesTheThreeKeysOnly) {
    prefs_.setString("satName", "Astra 1KR");
    prefs_.setFloat("satLongitude", 19.2f);
    prefs_.setString("satEW", "E");
    prefs_.setString("favorisSatellitesList", "Astra 1KR;19.2;E|");
    prefs_.setInt("isListSceneVisited", 0);
    ASSERT_TRUE(ChosenSatellite::isChosen(prefs_));

    ChosenSatellite::forget(prefs_);
    EXPECT_FALSE(ChosenSatellite::isChosen(prefs_));
    EXPECT_FALSE(prefs_.hasKey("satLongitude"));
    EXPECT_FALSE(prefs_.hasKey("satEW"));
    EXPECT_TRUE(prefs_.hasKey("favorisSatellitesList"));
    EXPECT_TRUE(prefs_.hasKey("isListSceneVisited"));

    ChosenSatellite::forget(prefs_); // nothing left to delete
    EXPECT_FALSE(ChosenSatellite::isChosen(prefs_));
}

TEST_F(StoredSatellite, AChosenSatelliteIsOneWithAName) {
    prefs_.setFloat("satLongitude", 19.2f);
    EXPECT_FALSE(ChosenSatellite::isChosen(prefs_));
    // The presence of the key decides, not its text, so an empty name still counts as a choice.
    prefs_.setString("satName", "");
    EXPECT_TRUE(ChosenSatellite::isChosen(prefs_));
}

TEST_F(StoredSatellite, AVisitedFlagIsStoredOnceAsTheIntZero) {
    bool flag = false;
    PreferenceKeys::markVisited(flag, prefs_, PreferenceKeys::isRASceneVisited);
    EXPECT_TRUE(flag);
    // The fallback of -1 keeps a stored 0 apart from a missing key.
    EXPECT_EQ(prefs_.getInt("isRASceneVisited", -1), 0);
    EXPECT_EQ(prefs_.getFloat("isRASceneVisited", -1.0f), -1.0f) << "stored as an int";

    // Already set in this run: the store is not written again.
    prefs_.deleteKey("isRASceneVisited");
    // With the key deleted, a second write would bring it back; the flag already being true must
    // prevent that.
    PreferenceKeys::markVisited(flag, prefs_, PreferenceKeys::isRASceneVisited);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(prefs_.hasKey("isRASceneVisited"));
}

} // namespace
} // namespace dovrel
