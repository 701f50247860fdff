/*
 * Checks how marker and path overlays are read from text made of segments parted by "|", each
 * either a "key:value" style or a location. The good texts are compared field by field with the
 * overlay that read() returns, including the defaults for keys left out. The bad ones run through
 * two parameterised suites that share BadText and expect a result that tests false, so one bad
 * segment refuses the whole text.
 */
#include "sitemap/GoogleMapMarker.hpp"
#include "sitemap/GoogleMapPath.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

TEST(OverlayText, AMarkerTakesItsStyleAndLocationsInAnyOrder) {
    // A location may come before, between or after styles. "0,0" gives coordinates with an empty
    // name, "address:Paris" a name with both coordinates at zero, and the locations keep their
    // order in the text.
    const auto marker = GoogleMapMarker::read("0,0|label:S|color:red|address:Paris|size:mid");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->size, GoogleMapMarkerSize::Mid);
    EXPECT_EQ(marker->color, GoogleMapColor::red);
    EXPECT_EQ(marker->label, "S");
    EXPECT_EQ(marker->iconeURL, "");
    ASSERT_EQ(marker->locations.size(), 2u);
    EXPECT_EQ(marker->locations[0], (GoogleMapLocation{"", 0.0, 0.0}));
    EXPECT_EQ(marker->locations[1], (GoogleMapLocation{"Paris", 0.0, 0.0}));
}

TEST(OverlayText, DefaultsStandForWhatIsLeftOut) {
    // Empty text is a valid marker with no locations, whereas an empty segment between two bars is
    // refused, as EmptySegment below shows.
    const auto marker = GoogleMapMarker::read("");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->size, GoogleMapMarkerSize::Tiny);
    EXPECT_EQ(marker->color, GoogleMapColor::black);
    EXPECT_TRUE(marker->locations.empty());
    const auto path = GoogleMapPath::read("-33.5,151.25");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->weight, 5);
    EXPECT_EQ(path->color, GoogleMapColor::black);
    EXPECT_FALSE(path->fill);
    EXPECT_EQ(path->fillColor, GoogleMapColor::black);
    EXPECT_EQ(path->locations, (std::vector<GoogleMapLocation>{{"", -33.5, 151.25}}));
}

TEST(OverlayText, APathTakesItsFill) {
    const auto path = GoogleMapPath::read("weight:12|fill:true|fillcolor:white|color:gray|1,2|3,4");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->weight, 12);
    EXPECT_TRUE(path->fill);
    EXPECT_EQ(path->fillColor, GoogleMapColor::white);
    EXPECT_EQ(path->color, GoogleMapColor::gray);
    EXPECT_EQ(path->locations.size(), 2u);
}

struct BadText {
    const char* name;
    const char* text;
};

class BadMarkerText : public ::testing::TestWithParam<BadText> {};

TEST_P(BadMarkerText, IsRefused) {
    EXPECT_FALSE(GoogleMapMarker::read(GetParam().text));
}

// The last argument turns each name into part of the test's name, so names must be unique within a
// suite and hold no spaces or punctuation. PathStyle is refused only because of its kind: weight
// is a key that paths accept.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadMarkerText,
    ::testing::Values(BadText{"UnknownSize", "size:large"}, BadText{"SizeInCapitals", "size:Mid"},
                      BadText{"UnknownColour", "color:pink"},
                      BadText{"HexColour", "color:0xff0000"}, BadText{"UnknownKey", "shadow:true"},
                      BadText{"KeyTwice", "label:A|label:B"},
                      BadText{"EmptySegment", "size:mid||0,0"}, BadText{"TrailingBar", "0,0|"},
                      BadText{"OneNumber", "48.8"}, BadText{"LatitudeBeyond90", "90.5,0"},
                      BadText{"LongitudeBeyond180", "0,180.5"}, BadText{"Blank", "48.8, 2.3"},
                      BadText{"CommaDecimal", "48,8,2,3"}, BadText{"NotANumber", "nan,0"},
                      BadText{"EmptyAddress", "address:"}, BadText{"PathStyle", "weight:5"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadPathText : public ::testing::TestWithParam<BadText> {};

TEST_P(BadPathText, IsRefused) {
    EXPECT_FALSE(GoogleMapPath::read(GetParam().text));
}

// Weights 0 and 101 are both refused, while 5 and 12 are accepted above. "label:S" is good in a
// marker but not in a path.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadPathText,
    ::testing::Values(BadText{"ZeroWeight", "weight:0"}, BadText{"HeavyWeight", "weight:101"},
                      BadText{"FractionalWeight", "weight:2.5"}, BadText{"FillYes", "fill:yes"},
                      BadText{"UnknownFillColour", "fillcolor:teal"},
                      BadText{"MarkerStyle", "label:S"}, BadText{"BadLocation", "1,x"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel
