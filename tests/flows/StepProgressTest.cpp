// The installation's progress bars: every screen of the guided installation shows the same
// steps, the same count, filled up to its own step.
#include "core/StepProgress.hpp"

#include "ToolsFlow.hpp"
#include "core/InstallationSteps.hpp"
#include "core/ParametreScript.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Image.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/Runtime.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// The shown progress bar of the screen: its step and how many segments are filled.
struct Bar {
    std::string step;
    std::size_t segments = 0;
    std::size_t filled = 0;
};

// Walks the whole scene and yields one entry per visible bar, so the tests can check both that
// exactly one shows and that none does.
std::vector<Bar> shownBars(Runtime& runtime) {
    std::vector<Bar> bars;
    for (SceneObject* o : runtime.scene().all()) {
        const auto* progress = o->get<StepProgress>();
        // A bar under an inactive ancestor counts as hidden, even if it is active itself.
        if (progress == nullptr || !o->activeInHierarchy()) {
            continue;
        }
        Bar bar{progress->step};
        // A shown bar must have a "Steps" child whose direct children are the segments, each
        // carrying an Image.
        const SceneObject* steps = o->findChild("Steps");
        for (const auto& segment : steps->children()) {
            ++bar.segments;
            // Filled means an alpha of exactly 1; a segment at any other alpha adds to the count
            // of segments only.
            bar.filled += segment->get<Image>()->color.a == 1.0f ? 1 : 0;
        }
        bars.push_back(bar);
    }
    return bars;
}

TEST(StepProgressTest, EveryInstallationScreenCountsTheSameStepsUpToItsOwn) {
    // Rows must stand in the order of InstallationSteps, since the row number is the expected
    // index: plumbLine is row 2, so three segments must be filled.
    const struct {
        const char* step;
        std::function<void(test::ToolsFlow&)> open;
    } screens[] = {
        {"siteCheck", [](test::ToolsFlow& f) { f.open(Screens::siteCheck.index); }},
        {"skyView", [](test::ToolsFlow& f) { f.open(Screens::skyView.index); }},
        {"plumbLine", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::plumbLine, true); }},
        {"polarisation", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::polarisation, true); }},
        {"elevation", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::elevation, true); }},
        {"orientation", [](test::ToolsFlow& f) { f.openOrientation(true); }},
        {"compassGuide", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::compass, true); }},
        {"summary", [](test::ToolsFlow& f) { f.openTools(ToolToLoad::summary, true); }},
    };
    ASSERT_EQ(std::size(screens), InstallationSteps::count()) << "a screen for every step";
    for (std::size_t i = 0; i < std::size(screens); ++i) {
        SCOPED_TRACE(screens[i].step);
        // A new flow for each row keeps one screen's scene out of the next row's count.
        test::ToolsFlow flow;
        flow.choose("Astra 1KR", 19.2f, "E");
        // The first two rows open by screen index and pass no installation flag, so it is set here
        // before any screen opens.
        ParametreScript::isInstallation = true;
        screens[i].open(flow);
        const std::vector<Bar> bars = shownBars(flow.runtime());
        // Stops the test here on a wrong count, as the checks below read bars[0].
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_EQ(bars[0].step, screens[i].step);
        // The index is an optional, so a step missing from the table fails the comparison, even
        // for row 0.
        EXPECT_EQ(InstallationSteps::index(bars[0].step), i) << "the table's order";
        EXPECT_EQ(bars[0].segments, InstallationSteps::count());
        EXPECT_EQ(bars[0].filled, i + 1);
    }
}

TEST(StepProgressTest, OutsideTheInstallationNoBarShows) {
    test::ToolsFlow flow;
    flow.choose("Astra 1KR", 19.2f, "E");
    flow.openOrientation(false);
    EXPECT_TRUE(shownBars(flow.runtime()).empty());
    flow.openTools(ToolToLoad::summary, false);
    EXPECT_TRUE(shownBars(flow.runtime()).empty());
}

TEST(StepProgressTest, AStepNotInTheTableIsRefused) {
    test::ToolsFlow flow;
    SceneObject& bar = flow.runtime().scene().create("Bar");
    auto& progress = bar.add<StepProgress>();
    progress.step = "signalMeter";
    // Called directly once the step is set, so that the name is checked inside the expectation.
    EXPECT_THROW(progress.created(), LayoutError);
    EXPECT_EQ(InstallationSteps::index("signalMeter"), std::nullopt);
}

} // namespace
} // namespace dovrel
