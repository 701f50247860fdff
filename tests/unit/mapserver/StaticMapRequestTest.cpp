/*
 * Feeds decoded query parameters to the static map parser and checks the request it returns or the
 * reason it gives for refusing. One complete, valid query serves as the base; the tests for errors
 * replace, remove or repeat a single parameter in it, so the reason can come only from that
 * change. A refused query gives an empty result and fills the reason string.
 */
#include "StaticMapRequest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace dovrel::mapd {
namespace {

// The application's own request, as the service receives it decoded.
QueryParameters applicationQuery() {
    QueryParameters q;
    // The values are already decoded, so the parts are separated by plain bars. The container can
    // hold a name more than once, which the test for repeated parameters relies on.
    q.values = {
        {"center", "48.858258,2.295202"},
        {"zoom", "18"},
        {"size", "512x512"},
        {"scale", "1"},
        {"maptype", "hybrid"},
        {"markers", "icon:|size:mid|color:red|label:S|48.858258,2.295202"},
        {"path", "weight:5|color:red|geodesic:true|48.858258,2.295202|0.000000,19.200001"},
        {"key", "K"},
    };
    return q;
}

TEST(StaticMapRequest_Parse, ReadsTheApplicationsQuery) {
    std::string reason;
    const auto r = StaticMapRequestParser::parse(applicationQuery(), reason);
    ASSERT_TRUE(r) << reason;
    EXPECT_DOUBLE_EQ(r->center.lat, 48.858258);
    EXPECT_DOUBLE_EQ(r->center.lon, 2.295202);
    EXPECT_EQ(r->zoom, 18);
    EXPECT_EQ(r->width, 512);
    EXPECT_EQ(r->height, 512);
    EXPECT_EQ(r->style, MapStyle::Hybrid);
    ASSERT_EQ(r->markers.size(), 1u);
    EXPECT_EQ(r->markers[0].size, PinSize::Mid);
    EXPECT_EQ(r->markers[0].label, "S");
    // The digits are red, green, blue and then opacity. The name "red" gives the service's own
    // shade, e02020 with full opacity ff, and not ff0000.
    EXPECT_EQ(r->markers[0].color, 0xe02020ffu);
    ASSERT_EQ(r->markers[0].locations.size(), 1u);
    ASSERT_EQ(r->paths.size(), 1u);
    EXPECT_EQ(r->paths[0].weight, 5);
    EXPECT_TRUE(r->paths[0].geodesic);
    // Parts such as "weight:5" are read as styles; the two coordinate pairs that follow them are
    // the locations.
    ASSERT_EQ(r->paths[0].locations.size(), 2u);
    EXPECT_DOUBLE_EQ(r->paths[0].locations[1].lon, 19.200001);
}

TEST(StaticMapRequest_Parse, OptionalPartsTakeTheirDefaults) {
    QueryParameters q;
    // Also the smallest values allowed: zoom 0 and an image of one pixel.
    q.values = {{"center", "0,0"}, {"zoom", "0"}, {"size", "1x1"}};
    std::string reason;
    const auto r = StaticMapRequestParser::parse(q, reason);
    ASSERT_TRUE(r) << reason;
    EXPECT_EQ(r->scale, 1);
    EXPECT_EQ(r->style, MapStyle::Roadmap);
    EXPECT_TRUE(r->markers.empty());
    EXPECT_TRUE(r->paths.empty());
}

struct MalformedRow {
    const char* name;
    const char* value; // replaces the parameter; null removes it
    const char* reason;
};

TEST(StaticMapRequest_Parse, RefusesMalformedQueriesWithTheReason) {
    // The table keeps a pointer into this string, so it must live as long as the rows do.
    const std::string longText(5000, '9');
    // Where a number is out of range the reason gives the limits. Note that "0x512" is read as
    // width 0 and height 512, not as a hexadecimal number, and so fails on the range.
    const MalformedRow rows[] = {
        {"center", nullptr, "center is missing"},
        {"center", "Paris", "is not latitude,longitude"},
        {"center", "48.8,abc", "is not latitude,longitude"},
        {"center", "nan,2", "is not latitude,longitude"},
        {"center", "91,2", "out of range"},
        {"center", "48,181", "out of range"},
        {"zoom", "22", "zoom: 22 is not between 0 and 21"},
        {"zoom", "-1", "is not between 0 and 21"},
        {"zoom", "5.5", "is not a whole number"},
        {"zoom", "", "is not a whole number"},
        {"zoom", longText.c_str(), "...\""}, // a long value is cut in the reason
        {"size", "2049x512", "2049 is not between 1 and 2048"},
        {"size", "512", "is not WIDTHxHEIGHT"},
        {"size", "0x512", "is not between 1 and 2048"},
        {"size", "512x", "is not a whole number"},
        {"scale", "3", "scale: 3 is not between 1 and 2"},
        {"maptype", "mars", "is not roadmap, satellite, hybrid or terrain"},
        {"markers", "size:huge|1,1", "size \"huge\""},
        {"markers", "color:pink|1,1", "is not a colour"},
        {"markers", "color:0x12345|1,1", "is not a colour"},
        {"markers", "label:AB|1,1", "longer than one character"},
        {"markers", "shape:round|1,1", "unknown style"},
        {"markers", "Eiffel Tower", "is not latitude,longitude"},
        {"path", "weight:-1|1,1", "is not between 0 and 64"},
        {"path", "geodesic:yes|1,1", "is not true or false"},
        {"path", "1,1|2", "is not latitude,longitude"},
    };
    for (const MalformedRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << "=" << (row.value ? row.value : "(none)"));
        QueryParameters q = applicationQuery();
        // The valid value has to go first. Adding a second one beside it would be refused as a
        // repeat, and the row's own reason would never be reached.
        q.values.erase(row.name);
        if (row.value != nullptr) {
            q.values.emplace(row.name, row.value);
        }
        std::string reason;
        EXPECT_FALSE(StaticMapRequestParser::parse(q, reason));
        EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
        // Holds for the 5000-digit zoom too, so a caller cannot make the service send back or log
        // its long input.
        EXPECT_LT(reason.size(), 200u);
    }
}

TEST(StaticMapRequest_Parse, RefusesARepeatedCentreAndTooManyLocations) {
    QueryParameters repeated = applicationQuery();
    // The base query already has zoom 18, so the name now occurs twice.
    repeated.values.emplace("zoom", "3");
    std::string reason;
    EXPECT_FALSE(StaticMapRequestParser::parse(repeated, reason));
    EXPECT_EQ(reason, "zoom is given more than once");

    QueryParameters crowded = applicationQuery();
    std::string path = "weight:1";
    // The loop includes the limit itself and so adds one location too many, which makes this path
    // alone exceed it. A second path is no error in itself: the reason is the number of locations,
    // not the repeat.
    for (std::size_t i = 0; i <= maxLocations; ++i) {
        path += "|1,1";
    }
    crowded.values.emplace("path", path);
    EXPECT_FALSE(StaticMapRequestParser::parse(crowded, reason));
    EXPECT_NE(reason.find("too many locations"), std::string::npos) << reason;
}

} // namespace
} // namespace dovrel::mapd
