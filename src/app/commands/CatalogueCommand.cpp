/*
 * Checks a satellite catalogue against orbital elements, or builds its text from a selection file.
 * Both actions take the same path: choose the files from the arguments, read them all, parse them
 * into one set of inputs, report faulty lines, then run the action. Results go to the output
 * stream and complaints to the error stream, so built text can be redirected to a file. The final
 * status combines the action's own result with whether the input had faulty lines.
 */
#include "app/commands/CatalogueCommand.hpp"

#include "catalogue/CatalogueBuild.hpp"
#include "catalogue/CatalogueCheck.hpp"
#include "catalogue/CatalogueSelection.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "catalogue/TleReader.hpp"

#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace dovrel {

namespace {

// Exit statuses. The last one also covers files that cannot be read.
constexpr int allOk = 0;
constexpr int notOk = 1;
constexpr int usageError = 2;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives
// nullopt, while an empty file gives an empty text.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes the problems of a file; true when there were none.
bool report(const std::vector<LineProblem>& problems, const std::filesystem::path& file,
            std::ostream& err) {
    for (const LineProblem& p : problems) {
        err << file.string() << " line " << p.line << ": " << p.message << '\n';
    }
    return problems.empty();
}

// The input files, read.
struct Inputs {
    // For build the catalogue text is empty, since only check uses it.
    ElementSet elements;
    Selection selection;
    std::string catalogue;
};

// Prints every entry and the summary even after a bad one; a single verdict other than Ok makes
// the status 1.
int check(const Inputs& in, std::ostream& out) {
    const std::vector<EntryCheck> checks = CatalogueCheck::check(
        SatelliteCatalogue::readEntries(in.catalogue), in.selection, in.elements.satellites);
    bool ok = true;
    for (const EntryCheck& c : checks) {
        out << CatalogueCheck::describe(c) << '\n';
        ok = ok && c.verdict == Verdict::Ok;
    }
    out << CatalogueCheck::summary(checks) << '\n';
    return ok ? allOk : notOk;
}

int build(const Inputs& in, std::ostream& out, std::ostream& err) {
    const BuiltCatalogue built = CatalogueBuild::build(in.selection, in.elements.satellites);
    for (const EntryCheck& c : built.refused) {
        err << "refused: " << CatalogueCheck::describe(c) << '\n';
    }
    out << built.text;
    return built.refused.empty() ? allOk : notOk;
}

} // namespace

// Only the file name changes, the directory stays. Without an extension "dir/list" gives
// "dir/list-selection".
std::filesystem::path CatalogueCommand::selectionBeside(const std::filesystem::path& catalogue) {
    std::filesystem::path selection = catalogue;
    selection.replace_filename(catalogue.stem().string() + "-selection" +
                               catalogue.extension().string());
    return selection;
}

int CatalogueCommand::run(std::span<const std::string_view> args,
                          const std::filesystem::path& packagedCatalogue, std::ostream& out,
                          std::ostream& err) {
    const auto usage = [&err](const std::string& why) {
        err << "usage: dovrel catalogue check ELEMENTS.tle [CATALOGUE]\n"
               "         (reads NAME-selection.txt beside the catalogue NAME.txt; the default\n"
               "          catalogue is the packaged one)\n"
               "       dovrel catalogue build ELEMENTS.tle SELECTION\n("
            << why << ")\n";
        return usageError;
    };
    const bool checking = !args.empty() && args[0] == "check";
    const bool building = !args.empty() && args[0] == "build";
    if (!checking && !building) {
        return usage(args.empty() ? "check or build expected"
                                  : "unknown action '" + std::string(args[0]) + "'");
    }
    // The counts include the action word: check takes one or two files, build exactly two. This
    // guards the indexing of args below.
    if ((checking && (args.size() < 2 || args.size() > 3)) || (building && args.size() != 3)) {
        return usage("wrong number of files");
    }
    const std::filesystem::path elementsFile(args[1]);
    const std::filesystem::path catalogueFile =
        checking && args.size() == 3 ? std::filesystem::path(args[2]) : packagedCatalogue;
    const std::filesystem::path selectionFile =
        building ? std::filesystem::path(args[2]) : selectionBeside(catalogueFile);

    const auto read = [&err](const std::filesystem::path& file, std::string_view what = {}) {
        std::optional<std::string> text = readFile(file);
        if (!text) {
            err << "dovrel catalogue: cannot read " << file.string() << what << '\n';
        }
        return text;
    };
    const std::optional<std::string> elementsText = read(elementsFile);
    const std::optional<std::string> selectionText =
        read(selectionFile, checking ? " (the selection beside the catalogue)" : "");
    // Build reads no catalogue; the empty string stands in as a successful read, so the test below
    // does not take it for a failure.
    const std::optional<std::string> catalogueText = checking ? read(catalogueFile) : std::string();
    // Tested only after all the reads, so one run names every file that cannot be read.
    if (!elementsText || !selectionText || !catalogueText) {
        return usageError;
    }
    const Inputs in{TleReader::read(*elementsText), CatalogueSelection::read(*selectionText),
                    *catalogueText};
    // Both files' faulty lines are reported, whichever has some.
    const bool elementsClean = report(in.elements.problems, elementsFile, err);
    // Without elements there is nothing to match the entries against, so neither action is
    // started.
    if (in.elements.satellites.empty()) {
        err << elementsFile.string() << ": no elements read\n";
        return notOk;
    }
    const bool selectionClean = report(in.selection.problems, selectionFile, err);
    const bool clean = elementsClean && selectionClean;
    // Build stops on faulty lines because its output would lack them; check goes on and still
    // prints its verdicts.
    if (building && !clean) {
        err << "dovrel catalogue: nothing written, the input has faulty lines\n";
        return notOk;
    }
    const int status = checking ? check(in, out) : build(in, out, err);
    // Faulty input lines give 1 even when every entry checked is ok.
    return clean ? status : notOk;
}

} // namespace dovrel
