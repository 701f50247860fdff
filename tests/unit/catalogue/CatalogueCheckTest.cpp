/*
 * Checks the verdict given to each catalogue entry when its slot is compared with the satellite's
 * orbital elements. Entries are linked to elements through the NORAD number in a selection. Two
 * tests run whole catalogue files against the packaged element set; the other two start from one
 * real satellite in that set and alter its elements to reach chosen verdicts. Expected results for
 * the files therefore depend on the packaged elements, and replacing those can change them.
 */
#include "catalogue/CatalogueCheck.hpp"

#include "CatalogueFiles.hpp"
#include "SatellitePrint.hpp"
#include "catalogue/GeostationaryOrbit.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "catalogue/TleReader.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// For failure messages only. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new verdict; without a case of its own it would be printed as ok.
const char* verdictName(Verdict v) {
    switch (v) {
    case Verdict::Unselected:
        return "unselected";
    case Verdict::Absent:
        return "absent";
    case Verdict::Drifting:
        return "drifting";
    case Verdict::Off:
        return "off";
    case Verdict::Inclined:
        return "inclined";
    case Verdict::Ok:
        break;
    }
    return "ok";
}

const std::vector<OrbitalElements>& packagedElements() {
    static const ElementSet set =
        TleReader::read(test::readWhole(test::resourcesFolder() / "satellites.tle"));
    return set.satellites;
}

// The checks of a catalogue file against the packaged element set, through the selection file
// beside it.
std::vector<EntryCheck> checkFiles(const std::filesystem::path& catalogue,
                                   const std::filesystem::path& selection) {
    const Selection selected = CatalogueSelection::read(test::readWhole(selection));
    EXPECT_EQ(selected.problems, std::vector<LineProblem>{});
    return CatalogueCheck::check(SatelliteCatalogue::readEntries(test::readWhole(catalogue)),
                                 selected, packagedElements());
}

TEST(CatalogueCheck, PackagedCatalogueAgreesWithItsElementSet) {
    const std::vector<EntryCheck> checks =
        checkFiles(test::resourcesFolder() / "satellites.txt",
                   test::resourcesFolder() / "satellites-selection.txt");
    // Without a lower bound an empty or truncated catalogue would pass, since the loop would have
    // little or nothing to check.
    EXPECT_GE(checks.size(), 150u);
    for (const EntryCheck& c : checks) {
        EXPECT_EQ(c.verdict, Verdict::Ok) << CatalogueCheck::describe(c);
    }
}

// The catalogue as it was before it was ever checked: 9 retired satellites, 15 moved, one at
// the wrong slot, and 5 inclined ones that a fixed dish loses every day.
TEST(CatalogueCheck, UncheckedCatalogueShowsItsFaultyEntries) {
    const std::vector<EntryCheck> checks =
        checkFiles(test::catalogueTestData() / "unchecked" / "satellites.txt",
                   test::catalogueTestData() / "unchecked" / "satellites-selection.txt");
    // Thirty entries, grouped by cause rather than verdict: a moved satellite is Off if it has
    // settled elsewhere and Drifting if it is still under way.
    const std::map<std::string, Verdict> faulty{
        // retired
        {"Ciel-2", Verdict::Absent},
        {"Eutelsat 113 West A", Verdict::Absent},
        {"AMC-18", Verdict::Absent},
        {"Intelsat 901", Verdict::Absent},
        {"Hot Bird 13E", Verdict::Absent},
        {"Eutelsat 33E", Verdict::Absent},
        {"BSAT-3a", Verdict::Absent},
        {"ChinaSat 6B", Verdict::Absent},
        {"Optus D2", Verdict::Absent},
        // moved
        {"Galaxy 28", Verdict::Off},
        {"Star One C2", Verdict::Off},
        {"Intelsat 11", Verdict::Drifting},
        {"Amos 3", Verdict::Drifting},
        {"Astra 1L", Verdict::Off},
        {"Astra 5B", Verdict::Off},
        {"Eutelsat 36B", Verdict::Off},
        {"Express AT1", Verdict::Drifting},
        {"Express AT2", Verdict::Off},
        {"Measat 3a", Verdict::Off},
        {"ChinaSat 10", Verdict::Off},
        {"Koreasat 6", Verdict::Off},
        {"Superbird-C2", Verdict::Off},
        {"Optus D1", Verdict::Off},
        {"Optus 10", Verdict::Off},
        // 28.5 E, not 28.2 E
        {"Astra 2E", Verdict::Off},
        // inclined
        {"Anik F2", Verdict::Inclined},
        {"Anik F1R", Verdict::Inclined},
        {"Galaxy 3C", Verdict::Inclined},
        {"Express AM44", Verdict::Inclined},
        {"Optus C1", Verdict::Inclined},
    };
    ASSERT_EQ(checks.size(), 168u);
    std::map<std::string, Verdict> found;
    for (const EntryCheck& c : checks) {
        if (c.verdict != Verdict::Ok) {
            found[c.entry.name] = c.verdict;
        }
    }
    // Equal sizes, together with each expected name being found below, mean that no other entry
    // was faulted.
    EXPECT_EQ(found.size(), faulty.size());
    for (const auto& [name, verdict] : faulty) {
        const auto f = found.find(name);
        EXPECT_TRUE(f != found.end() && f->second == verdict)
            << name << ": " << verdictName(verdict) << " expected, "
            << (f != found.end() ? verdictName(f->second) : "ok") << " found";
    }
    // The counts follow from the table: 12 of the moved satellites and Astra 2E make 13 off, and
    // 168 less the 30 faulty leaves 138 ok.
    EXPECT_EQ(CatalogueCheck::summary(checks), "168 entries: 138 ok, 13 off, 3 drifting, "
                                               "5 inclined, 9 absent, 0 without a NORAD number");
}

// Astra 2E moved in longitude, drift and inclination around the limits, at the slot 28.5 E.
TEST(CatalogueCheck, LimitsOfEachVerdict) {
    OrbitalElements base;
    for (const OrbitalElements& e : packagedElements()) {
        if (e.noradNumber == 39285) {
            base = e;
        }
    }
    const Satellite slot{"Astra 2E", 28.5f, "E"};
    const Selection selection{{{39285, slot, 1}}, {}};
    // Pairs of rows bracket the limits: between 0.29 and 0.31 degrees for the offset, between
    // 0.049 and 0.051 degrees a day for the drift. An inclination of exactly 1.5 still passes. The
    // last two rows fix the precedence when several limits are broken: Drifting wins over Off, and
    // Off over Inclined.
    const struct {
        const char* what;
        double offset;      // degrees east of the slot
        double drift;       // degrees a day
        double inclination; // degrees
        Verdict verdict;
    } rows[] = {
        {"on its slot", 0.0, 0.0, 0.05, Verdict::Ok},
        {"0.29 east", 0.29, 0.0, 0.05, Verdict::Ok},
        {"0.29 west", -0.29, 0.0, 0.05, Verdict::Ok},
        {"0.31 east", 0.31, 0.0, 0.05, Verdict::Off},
        {"0.31 west", -0.31, 0.0, 0.05, Verdict::Off},
        {"drift 0.049 east", 0.0, 0.049, 0.05, Verdict::Ok},
        {"drift 0.051 east", 0.0, 0.051, 0.05, Verdict::Drifting},
        {"drift 0.051 west", 0.0, -0.051, 0.05, Verdict::Drifting},
        {"inclined 1.5", 0.0, 0.0, 1.5, Verdict::Ok},
        {"inclined 1.51", 0.0, 0.0, 1.51, Verdict::Inclined},
        {"drifting away from its slot", 5.0, 0.7, 0.05, Verdict::Drifting},
        {"off and inclined", 5.0, 0.0, 3.0, Verdict::Off},
    };
    for (const auto& row : rows) {
        OrbitalElements e = base;
        // Mean longitude moves degree for degree with mean anomaly, so adding the difference puts
        // the satellite exactly at the wanted place. From a mean longitude of 28.504, the 0.31 row
        // would add 0.306 and land on 28.81.
        e.meanAnomaly += 28.5 + row.offset - GeostationaryOrbit::meanLongitude(base);
        // Mean motion is in revolutions a day, hence the division: a drift of 0.7 degrees a day
        // adds about 0.00194 revolutions to the synchronous rate.
        e.meanMotion = GeostationaryOrbit::synchronousMeanMotion + row.drift / 360.0;
        e.inclination = row.inclination;
        const std::vector<EntryCheck> checks = CatalogueCheck::check({slot}, selection, {e});
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0].verdict, row.verdict)
            << row.what << ": " << CatalogueCheck::describe(checks[0]);
        // The distance has no sign: 0.31 west and 0.31 east both give 0.31.
        EXPECT_NEAR(checks[0].offBy, std::abs(row.offset), 1e-9) << row.what;
    }
}

TEST(CatalogueCheck, EntriesWithoutNumberOrSatelliteAndTheLaterOfTwoSets) {
    OrbitalElements older;
    for (const OrbitalElements& e : packagedElements()) {
        if (e.noradNumber == 39285) {
            older = e;
        }
    }
    OrbitalElements later = older;
    later.epochDay += 0.001;
    later.meanAnomaly += 5.0; // moved away since: the later set counts
    const Selection selection{
        {{39285, {"Astra 2E", 28.5f, "E"}, 1}, {99999, {"Gone", 10.0f, "W"}, 2}}, {}};
    // The later set is passed first, so a check that simply kept the last one it met would use the
    // older and fail. Gone has a number that no element set carries, while Stranger has no
    // selection line at all. The checks come back in the order of the entries.
    const std::vector<EntryCheck> checks = CatalogueCheck::check(
        {{"Astra 2E", 28.5f, "E"}, {"Gone", 10.0f, "W"}, {"Stranger", 1.0f, "E"}}, selection,
        {later, older});
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].verdict, Verdict::Off);
    // The Earth turns about 0.36 degrees in the 0.001 day added to the epoch, which takes the five
    // degrees down to roughly 4.6.
    EXPECT_GT(checks[0].offBy, 4.5);
    EXPECT_EQ(checks[1].verdict, Verdict::Absent);
    EXPECT_EQ(checks[2].verdict, Verdict::Unselected);
    EXPECT_EQ(CatalogueCheck::describe(checks[1]),
              "Gone 10.0W: 99999: absent from the element set (retired or renamed)");
    EXPECT_EQ(CatalogueCheck::describe(checks[2]),
              "Stranger 1.0E: no NORAD number in the selection");

    // With the older set alone the satellite is 0.004 degrees from its slot, well within the
    // limit. The text below quotes the packaged elements, so it has to change when they do.
    const std::vector<EntryCheck> ok =
        CatalogueCheck::check({{"Astra 2E", 28.5f, "E"}}, selection, {older});
    EXPECT_EQ(CatalogueCheck::describe(ok[0]),
              "Astra 2E 28.5E: 39285 ASTRA 2E, at 28.504E, drift -0.013°/day, inclination 0.06°: "
              "ok");
}

} // namespace
} // namespace dovrel
