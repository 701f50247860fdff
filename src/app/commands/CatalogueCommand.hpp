#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

namespace dovrel {

// The catalogue tool, for whoever maintains the packaged catalogue:
//   dovrel catalogue check ELEMENTS.tle [CATALOGUE]
//     prints, per catalogue entry, the satellite it matched by NORAD number, where the element
//     set puts it and the verdict, then the counts;
//   dovrel catalogue build ELEMENTS.tle SELECTION
//     prints the catalogue text of a selection file, or nothing when an entry is refused.
// The NORAD numbers of a catalogue are in the selection file beside it (selectionBeside).
// Faulty lines of the input files are reported on the error stream as "FILE line N: ...".
class CatalogueCommand {
public:
    CatalogueCommand() = delete;

    // "dir/satellites.txt" gives "dir/satellites-selection.txt".
    static std::filesystem::path selectionBeside(const std::filesystem::path& catalogue);

    // args: check or build and its files; packagedCatalogue is check's default catalogue.
    // Returns 0 when every entry is ok (check) or the text is written (build); 1 when an entry
    // is not ok, is refused or an input line is faulty; 2 for a usage error or a file that
    // cannot be read.
    static int run(std::span<const std::string_view> args,
                   const std::filesystem::path& packagedCatalogue, std::ostream& out,
                   std::ostream& err);
};

} // namespace dovrel
