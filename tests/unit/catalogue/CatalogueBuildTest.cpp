/*
 * Checks that a catalogue text is built from a selection and the packaged orbital elements. The
 * local build helper reads the selection, expects no line problems and passes it on with the
 * elements; the tests then compare the text and the refused entries.
 */
#include "catalogue/CatalogueBuild.hpp"

#include "CatalogueFiles.hpp"
#include "SatellitePrint.hpp"
#include "catalogue/TleReader.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// Read once, on first use; the static set keeps the returned reference valid for later calls.
const std::vector<OrbitalElements>& packagedElements() {
    static const ElementSet set =
        TleReader::read(test::readWhole(test::resourcesFolder() / "satellites.tle"));
    return set.satellites;
}

BuiltCatalogue build(const std::string& selection) {
    const Selection read = CatalogueSelection::read(selection);
    EXPECT_EQ(read.problems, std::vector<LineProblem>{});
    return CatalogueBuild::build(read, packagedElements());
}

// The packaged catalogue is exactly what its selection and element set make: an entry edited
// by hand, or a selection line not built, fails here.
TEST(CatalogueBuild, PackagedCatalogueIsBuiltFromItsSelection) {
    const BuiltCatalogue built =
        build(test::readWhole(test::resourcesFolder() / "satellites-selection.txt"));
    for (const EntryCheck& refused : built.refused) {
        ADD_FAILURE() << "refused: " << CatalogueCheck::describe(refused);
    }
    EXPECT_EQ(built.text, test::readWhole(test::resourcesFolder() / "satellites.txt"));
}

// West counts as negative, so 125 W comes first and 180 E last. Thor 7 stays ahead of Thor 5
// because its line comes first, not because of its number or name.
TEST(CatalogueBuild, WritesWestToEastKeepingTheSelectionOrderWithinASlot) {
    const BuiltCatalogue built = build("37834; Intelsat 18; 180.0E\n"
                                       "40613; Thor 7; 0.8W\n"
                                       "39285; Astra 2E; 28.5E\n"
                                       "32487; Thor 5; 0.8W\n"
                                       "46114; Galaxy 30; 125.0W\n");
    EXPECT_TRUE(built.refused.empty());
    EXPECT_EQ(built.text, "Galaxy 30;125;W|\n"
                          "Thor 7;0.8;W|\n"
                          "Thor 5;0.8;W|\n"
                          "Astra 2E;28.5;E|\n"
                          "Intelsat 18;180;E|\n");
}

TEST(CatalogueBuild, WritesNothingWhenASatelliteIsRefused) {
    const BuiltCatalogue built = build("46114; Galaxy 30; 125.0W\n"
                                       "39285; Astra 2E; 28.2E\n"   // at 28.5 E
                                       "33453; Ciel-2; 129.0W\n"    // retired
                                       "32794; Amos 3; 4.0W\n"      // drifting
                                       "28378; Anik F2; 111.1W\n"); // inclined
    EXPECT_EQ(built.text, "");
    std::vector<std::string> refused;
    for (const EntryCheck& c : built.refused) {
        refused.push_back(c.entry.name);
    }
    EXPECT_EQ(refused, (std::vector<std::string>{"Ciel-2", "Anik F2", "Amos 3", "Astra 2E"}))
        << "west to east";
}

} // namespace
} // namespace dovrel
