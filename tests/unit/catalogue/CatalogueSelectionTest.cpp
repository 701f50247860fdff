/*
 * Checks the reader of the selection list, whose lines give a NORAD number, a name and a slot such
 * as 28.5E. CatalogueSelection::read collects accepted lines in satellites and refused ones in
 * problems, so one bad line does not stop the reading. Both carry line numbers of the source text,
 * and find looks an entry up again by its name, longitude and side.
 */
#include "catalogue/CatalogueSelection.hpp"

#include "SatellitePrint.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

TEST(CatalogueSelection, ReadsLinesWithCommentsBlanksAndAlignedFields) {
    const Selection read = CatalogueSelection::read("# NORAD; name; slot\n"
                                                    "\n"
                                                    "39285; Astra 2E;   28.5E\r\n"
                                                    "  37834;Intelsat 18;180W  \n"
                                                    "40613 ;\tThor 7 ; 0.8W\n"
                                                    "1;A;0E");
    EXPECT_EQ(read.problems, std::vector<LineProblem>{});
    // Fatal because the loop and the lookups below index up to element 3.
    ASSERT_EQ(read.satellites.size(), 4u);
    const struct {
        int norad;
        Satellite entry;
        int line;
    } expected[] = {{39285, {"Astra 2E", 28.5f, "E"}, 3},
                    {37834, {"Intelsat 18", 180.0f, "W"}, 4},
                    {40613, {"Thor 7", 0.8f, "W"}, 5},
                    {1, {"A", 0.0f, "E"}, 6}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.satellites[i].noradNumber, expected[i].norad);
        EXPECT_EQ(read.satellites[i].entry, expected[i].entry);
        EXPECT_EQ(read.satellites[i].line, expected[i].line);
    }
    // The result is the address of the element inside read.satellites, not of a copy, so it is
    // valid no longer than that vector.
    EXPECT_EQ(read.find({"Thor 7", 0.8f, "W"}), &read.satellites[2]);
    EXPECT_EQ(read.find({"Thor 7", 0.8f, "E"}), nullptr) << "the side counts";
    EXPECT_EQ(read.find({"Thor 7", 0.9f, "W"}), nullptr) << "the longitude counts";
}

// Each bad line follows a good one: it is refused with its line number, the good one stays.
TEST(CatalogueSelection, BadLinesAreRefusedByNumber) {
    // Blanks around a field are dropped but not those inside a slot, hence "28.2 E" is refused.
    // The last two rows show the two kinds of duplicate: the same number under another name, and
    // the same name and slot under another number.
    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"39286; Astra 2F", "2 fields where a line has 3 (NORAD number; name; slot)"},
        {"39286; Astra;2F; 28.2E", "4 fields where a line has 3 (NORAD number; name; slot)"},
        {"39x86; Astra 2F; 28.2E", "NORAD number '39x86' is not a positive whole number"},
        {"3928.6; Astra 2F; 28.2E", "NORAD number '3928.6' is not a positive whole number"},
        {"0; Astra 2F; 28.2E", "NORAD number '0' is not a positive whole number"},
        {"; Astra 2F; 28.2E", "NORAD number '' is not a positive whole number"},
        {"39286; ; 28.2E", "name '' is empty or holds '|'"},
        {"39286; Astra|2F; 28.2E", "name 'Astra|2F' is empty or holds '|'"},
        {"39286; Astra 2F; 28.2", "slot '28.2' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; 28.2e", "slot '28.2e' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; -28.2E", "slot '-28.2E' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; 180.5W", "slot '180.5W' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; 28,2E", "slot '28,2E' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; E", "slot 'E' is not degrees up to 180 and E or W"},
        {"39286; Astra 2F; 28.2 E", "slot '28.2 E' is not degrees up to 180 and E or W"},
        {"39285; Astra 2F; 28.2E", "NORAD number 39285 is already on line 1"},
        {"39286; Astra 2E; 28.5E", "'Astra 2E' at this slot is already on line 1"},
    };
    for (const auto& row : rows) {
        const Selection read =
            CatalogueSelection::read(std::string("39285; Astra 2E; 28.5E\n") + row.line + "\n");
        // Comparing the whole vector also proves that a line yields a single problem, even though
        // the text has other lines.
        EXPECT_EQ(read.problems, (std::vector<LineProblem>{{2, row.problem}})) << row.line;
        ASSERT_EQ(read.satellites.size(), 1u) << row.line;
        EXPECT_EQ(read.satellites[0].noradNumber, 39285);
    }
}

} // namespace
} // namespace dovrel
