/*
 * Starts the application on a copy of the packaged resources with one thing broken, opens the list
 * screen and counts the error lines that name the breakage. Each case gets its own folder and
 * session, so neither damage nor log lines carry over to the next. The damage has to be in place
 * before the session starts, since the resources folder is handed over at construction.
 */
#include "FileText.hpp"
#include "FlowSession.hpp"
#include "LogLines.hpp"
#include "TempDir.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

constexpr int listScreen = 2;
// At 60 frames a second, 200 frames are about 3.3 s.
constexpr int startFrames = 200; // past the splash's 2.5 s
constexpr int listFrames = 30;

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first occurrence only. If `from` is absent, the assertion records a failure and
// returns from this helper alone: the file stays as it was and the caller carries on.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string text = test::fileText(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    writeFile(file, text.replace(at, from.size(), to));
}

// A packaged resource damaged, and the one line that must say so.
struct Damage {
    std::string name;
    std::function<void(const std::filesystem::path& resources)> apply;
    std::string logged;
};

// The application started on the damaged copy of the packaged resources, then the list screen
// opened: each damage is named by one error line, once.
TEST(DamagedResources, EachIsNamedInOneLine) {
    const Damage cases[] = {
        {"catalogue missing",
         [](const std::filesystem::path& r) { std::filesystem::remove(r / "satellites.txt"); },
         "LoadSatListScript: the satellite catalogue 'satellites' cannot be read"},
        {"list without its content area",
         [](const std::filesystem::path& r) {
             replaceIn(r / "layouts/2.xml", R"( tag="content")", "");
         },
         "LoadSatListScript: no shown object carries the tag \"content\""},
        {"main screen's layout cut short",
         [](const std::filesystem::path& r) {
             const std::string text = test::fileText(r / "layouts/1.xml");
             writeFile(r / "layouts/1.xml", text.substr(0, text.size() / 2));
         },
         "layouts/1.xml: not well-formed XML: "},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        std::filesystem::copy(test::packagedResources(), folder.path(),
                              std::filesystem::copy_options::recursive);
        c.apply(folder.path());
        // Declared after the folder, so it is destroyed first and its resources outlast it.
        test::FlowSession flow({.resources = folder.path()});
        // The condition is never true, so the full number of frames runs.
        flow.framesUntil([] { return false; }, startFrames);
        flow.runtime().loadScreen(listScreen);
        flow.framesUntil([] { return false; }, listFrames);
        ASSERT_EQ(flow.runtime().activeScreenIndex(), listScreen);

        const std::vector<std::string> lines = test::errorLines(flow.device().log());
        // Matches part of a line, so the XML case can leave out the detail after its colon. A
        // missing report gives 0 and a repeated one 2 or more; both fail.
        const auto naming = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(c.logged) != std::string::npos;
        });
        EXPECT_EQ(naming, 1) << testing::PrintToString(lines);
    }
}

} // namespace
} // namespace dovrel
