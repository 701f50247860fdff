/*
 * Runs the catalogue command's two actions on small files in a temporary folder: check compares a
 * catalogue with orbital elements, and build prints a new catalogue from elements and a selection.
 * The fixture's write() makes the input files and run() calls the command with satellites.txt in
 * that folder as the default catalogue, so a test must write that file and its selection before a
 * check that relies on them. Status 0 means agreement, 1 a fault found in the data, 2 wrong usage
 * or a file that can't be read.
 */
#include "app/commands/CatalogueCommand.hpp"

#include "CommandOutcome.hpp"
#include "PackagedResources.hpp"
#include "TempDir.hpp"
#include "app/CommandLine.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using Outcome = test::CommandOutcome;

const std::string astraSet =
    "ASTRA 2E                \n"
    "1 39285U 13056A   26150.50875811  .00000163  00000+0  00000+0 0  9999\n"
    "2 39285   0.0639 326.2629 0002580 101.4438  31.9738  1.00270302 46245\n";
const std::string thorSet =
    "THOR 7                  \n"
    "1 40613U 15022A   26150.28908522  .00000004  00000+0  00000+0 0  9996\n"
    "2 40613   0.0456 124.6866 0002851 302.5401 283.9954  1.00272190 40630\n";

// The command run on files written in a temporary folder.
class CatalogueCommandTest : public ::testing::Test {
protected:
    // Returns the full path, ready to be used as an argument. The stream is a temporary, closed at
    // the end of its statement, so the text is on disk before the command reads it. An existing
    // file of that name is replaced.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    Outcome run(const std::vector<std::string>& args) {
        // The views point into args, which outlives the call.
        const std::vector<std::string_view> views(args.begin(), args.end());
        return test::outcomeOf([&](std::ostream& out, std::ostream& err) {
            return CatalogueCommand::run(views, folder_ / "satellites.txt", out, err);
        });
    }
    static std::filesystem::path packaged(const char* name) {
        return test::packagedResources() / name;
    }

    // The test framework builds a new fixture object for each test, so each one starts with an
    // empty folder.
    test::TempDir folder_;
};

TEST_F(CatalogueCommandTest, CheckPrintsEachEntryAndTheCounts) {
    const std::string elements = write("geo.tle", astraSet + thorSet);
    // The two formats differ: the selection has NORAD number, name and slot, the catalogue has
    // name, degrees and E or W. The number ties an entry to its element set, whose own name is
    // spelled differently (THOR 7 for Thor 7).
    write("satellites-selection.txt", "39285; Astra 2E; 28.5E\n40613; Thor 7; 0.8W\n");
    write("satellites.txt", "Thor 7;0.8;W|\nAstra 2E;28.5;E|\n");
    const Outcome ok = run({"check", elements});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    // The drift comes from the mean motion against the Earth's 1.0027379 turns a day: (1.0027030 -
    // 1.0027379) x 360 is about -0.013° a day for Astra 2E. Thor 7 is listed first, as in the
    // catalogue, although the selection and the elements start with the other one.
    EXPECT_EQ(ok.out, "Thor 7 0.8W: 40613 THOR 7, at 0.656W, drift -0.006°/day, inclination "
                      "0.05°: ok\n"
                      "Astra 2E 28.5E: 39285 ASTRA 2E, at 28.504E, drift -0.013°/day, "
                      "inclination 0.06°: ok\n"
                      "2 entries: 2 ok, 0 off, 0 drifting, 0 inclined, 0 absent, 0 without a "
                      "NORAD number\n");

    // Another catalogue, with its own selection beside it.
    std::filesystem::create_directory(folder_ / "old");
    // The selection is looked up beside the catalogue named on the command line, so this one is
    // used and not the one in the parent folder.
    write("old/satellites-selection.txt", "39285; Astra 2E; 28.2E\n");
    const std::string old = write("old/satellites.txt", "Astra 2E;28.2;E|\nThor 7;0.8;W|\n");
    const Outcome faulty = run({"check", elements, old});
    EXPECT_EQ(faulty.status, 1);
    EXPECT_NE(faulty.out.find("Astra 2E 28.2E: 39285 ASTRA 2E"), std::string::npos);
    EXPECT_NE(faulty.out.find("Thor 7 0.8W: no NORAD number in the selection\n"),
              std::string::npos);
    // At 28.504E against a slot of 28.2E the first entry is 0.304° off. The one without a number
    // in the selection has its own count and isn't among the ok ones.
    EXPECT_NE(faulty.out.find("2 entries: 0 ok, 1 off, "), std::string::npos) << faulty.out;
}

TEST_F(CatalogueCommandTest, FaultyElementLinesAreReportedByFileAndLine) {
    const std::string astraTwo =
        "2 39285   0.0639 326.2629 0002580 101.4438  31.9738  1.00270302 46245\n";
    // Three sets with a broken first line each, then a good one: reading has to go on after a
    // fault. In the third the final digit was adapted to the letter (129 less the lost 8 is 121,
    // so 1), which leaves the epoch as the only fault.
    const std::string elements = write(
        "bad.tle",
        "ASTRA 2E\n"
        "1 39285U 13056A   26150.50875811  .0000016\n" + // truncated
            astraTwo +
            "ASTRA 2E\n"
            "1 39285U 13056A   26150.50875811  .00000163  00000+0  00000+0 0  9993\n" + // checksum
            astraTwo +
            "ASTRA 2E\n"
            "1 39285U 13056A   26150.50X75811  .00000163  00000+0  00000+0 0  9991\n" + // letter
            astraTwo +
            thorSet);
    write("satellites-selection.txt", "40613; Thor 7; 0.8W\n");
    write("satellites.txt", "Thor 7;0.8;W|\n");
    // The local variable hides the member function of the same name, even in its own initializer,
    // so the call needs this->.
    const Outcome run = this->run({"check", elements});
    EXPECT_EQ(run.status, 1) << "every entry is ok, but the element set has faulty lines";
    // Each set takes three lines, which puts the broken ones at 2, 5 and 8. The second lines that
    // follow them are sound and bring no message of their own.
    EXPECT_EQ(run.err, elements + " line 2: 42 characters where a line has 69\n" + elements +
                           " line 5: checksum 3 where the line sums to 9\n" + elements +
                           " line 8: epoch day '150.50X75811' is not a number\n");
    EXPECT_NE(run.out.find("1 entries: 1 ok"), std::string::npos) << run.out;
}

TEST_F(CatalogueCommandTest, BuildPrintsTheCatalogueOrRefusesItWhole) {
    const std::string elements = write("geo.tle", astraSet + thorSet);
    const std::string selection =
        write("selection.txt", "39285; Astra 2E; 28.5E\n40613; Thor 7; 0.8W\n");
    const Outcome built = run({"build", elements, selection});
    EXPECT_EQ(built.status, 0) << built.err;
    // The output runs from west to east, so 0.8W comes before 28.5E although the selection lists
    // them the other way round.
    EXPECT_EQ(built.out, "Thor 7;0.8;W|\nAstra 2E;28.5;E|\n");
    EXPECT_EQ(built.err, "");

    // One slot is off and one number has no element set; the remaining entry is good.
    const std::string wrong =
        write("wrong.txt", "39285; Astra 2E; 28.2E\n40613; Thor 7; 0.8W\n1; Gone; 3E\n");
    const Outcome refused = run({"build", elements, wrong});
    EXPECT_EQ(refused.status, 1);
    // A single refused entry holds back the whole catalogue, the good entry included, so output
    // redirected to a file is never a partial catalogue.
    EXPECT_EQ(refused.out, "");
    // Every refusal is listed, not just the first, and in order of slot: 3.0E comes before 28.2E
    // although it is last in the file.
    EXPECT_EQ(refused.err,
              "refused: Gone 3.0E: 1: absent from the element set (retired or renamed)\n"
              "refused: Astra 2E 28.2E: 39285 ASTRA 2E, at 28.504E, drift -0.013°/day, "
              "inclination 0.06°: off by 0.304°\n");

    // Here the second line lacks its number. That is a fault of form, reported by file and line
    // before any slot is judged.
    const std::string faulty = write("faulty.txt", "39285; Astra 2E; 28.5E\nThor 7; 0.8W\n");
    const Outcome notRead = run({"build", elements, faulty});
    EXPECT_EQ(notRead.status, 1);
    EXPECT_EQ(notRead.out, "");
    EXPECT_EQ(notRead.err, faulty + " line 2: 2 fields where a line has 3 (NORAD number; name; "
                                    "slot)\ndovrel catalogue: nothing written, the input has "
                                    "faulty lines\n");
}

TEST_F(CatalogueCommandTest, PackagedFilesAgree) {
    std::vector<std::string_view> args{"check"};
    const std::string elements = packaged("satellites.tle").string();
    args.push_back(elements);
    // Calls the command directly because the fixture's run() would set the catalogue in the
    // temporary folder as the default.
    const Outcome o = test::outcomeOf([&](std::ostream& out, std::ostream& err) {
        return CatalogueCommand::run(args, packaged("satellites.txt"), out, err);
    });
    // The report on standard output names the entry that disagrees, so it is shown on failure.
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(o.err, "");
}

TEST_F(CatalogueCommandTest, UsageErrorsAndUnreadableFiles) {
    // Only the element file is written, so the plain check finds no selection beside its default
    // catalogue.
    const std::string elements = write("geo.tle", astraSet);
    const struct {
        std::vector<std::string> args;
        std::string why;
    } rows[] = {
        {{}, "(check or build expected)"},
        {{"verify", elements}, "(unknown action 'verify')"},
        {{"check"}, "(wrong number of files)"},
        {{"check", elements, "a", "b"}, "(wrong number of files)"},
        {{"build", elements}, "(wrong number of files)"},
        {{"check", elements},
         "cannot read " + (folder_ / "satellites-selection.txt").string() +
             " (the selection beside the catalogue)"},
        {{}, "reads NAME-selection.txt beside the catalogue"},
        {{"check", (folder_ / "none.tle").string(), elements}, "cannot read"},
    };
    for (const auto& row : rows) {
        const Outcome outcome = run(row.args);
        EXPECT_EQ(outcome.status, 2) << row.why;
        // A substring is enough, because the error text holds both the reason and the usage; the
        // row without arguments appears twice to look for a part of each.
        EXPECT_NE(outcome.err.find(row.why), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// A file of no element set (empty, or text of another kind) is a failure, in both actions.
TEST_F(CatalogueCommandTest, AnElementFileWithNoElementFails) {
    // The selection and the catalogue are valid, which leaves the element file as the only cause
    // of failure.
    write("satellites-selection.txt", "39285; Astra 2E; 28.5E\n");
    write("satellites.txt", "Astra 2E;28.5;E|\n");
    const std::string selection = (folder_ / "satellites-selection.txt").string();
    for (const std::string& text : {std::string(), std::string("<html>not found</html>\n")}) {
        // The same file is overwritten on each pass, first with nothing and then with a line of
        // HTML.
        const std::string elements = write("geo.tle", text);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", elements},
              std::vector<std::string>{"build", elements, selection}}) {
            const Outcome outcome = run(args);
            EXPECT_EQ(outcome.status, 1) << args[0];
            EXPECT_NE(outcome.err.find(elements + ": no elements read"), std::string::npos)
                << outcome.err;
            EXPECT_EQ(outcome.out, "") << args[0];
        }
    }
}

TEST(CatalogueCommand, SelectionFileBesideTheCatalogue) {
    // The suffix goes between the stem and the extension, and the folder is kept.
    EXPECT_EQ(CatalogueCommand::selectionBeside("resources/satellites.txt"),
              std::filesystem::path("resources/satellites-selection.txt"));
    EXPECT_EQ(CatalogueCommand::selectionBeside("old.cat"),
              std::filesystem::path("old-selection.cat"));
    std::string error;
    const std::vector<std::string_view> args{"catalogue", "check", "geo.tle"};
    const CommandLine line = CommandLine::parse(args, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(line.mode, CommandLine::Mode::Catalogue);
    // The word that picks the mode is dropped; the rest is handed on as written for the command to
    // judge.
    EXPECT_EQ(line.catalogue, (std::vector<std::string_view>{"check", "geo.tle"}));
}

} // namespace
} // namespace dovrel
