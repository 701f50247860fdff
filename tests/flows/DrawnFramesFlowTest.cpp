#include "FlowSession.hpp"
#include "PackagedResources.hpp"
#include "RecordingCanvas.hpp"
#include "TempDir.hpp"
#include "backends/sdl/HeadlessScreen.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "core/Screens.hpp"
#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScreenRenderer.hpp"
#include "runtime/ScrollArea.hpp"
#include "sitemap/MainScript.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace dovrel {
namespace {

constexpr int enoughFrames = 20000;

bool faderShown(Runtime& runtime) {
    SceneObject* fader = runtime.scene().findWithTag("Fader");
    return fader != nullptr && fader->get<Image>()->enabled;
}

// The packaged resources with a catalogue of `count` generated satellites, all above the horizon
// of the default site (longitudes 40 W to 40 E, a few hundredths of a degree apart).
class GeneratedCatalogue {
public:
    explicit GeneratedCatalogue(int count) {
        for (const auto& entry : std::filesystem::directory_iterator(test::packagedResources())) {
            if (entry.path().filename() != "satellites.txt") {
                std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename());
            }
        }
        std::ofstream out(dir_ / "satellites.txt");
        for (int i = 0; i < count; ++i) {
            const int hundredths = i * 8000 / count - 4000;
            const int size = hundredths < 0 ? -hundredths : hundredths;
            out << "Generated " << i << ';' << size / 100 << '.' << (size % 100 < 10 ? "0" : "")
                << size % 100 << ';' << (hundredths < 0 ? 'W' : 'E') << "|\n";
        }
    }
    std::filesystem::path path() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

// The application from its start, drawn on a canvas the test looks at.
class DrawnFramesFlowTest : public ::testing::Test {
protected:
    explicit DrawnFramesFlowTest(const std::filesystem::path& resources = test::packagedResources())
        : flow_({.resources = resources}) {
        flow_.runtime().setRenderer(&renderer_);
    }

    Runtime& runtime() { return flow_.runtime(); }
    int framesUntil(const std::function<bool()>& done) {
        return flow_.framesUntil(done, enoughFrames);
    }
    // The frames drawn while the application runs this many frames.
    std::size_t drawnIn(int frames) {
        const std::size_t before = renderer_.framesDrawn();
        for (int i = 0; i < frames; ++i) {
            runtime().step();
        }
        return renderer_.framesDrawn() - before;
    }
    void openList() {
        ASSERT_GT(framesUntil([&] { return runtime().activeScreenIndex() == Screens::main.index; }),
                  0);
        runtime().scene().find("Canvas")->get<MainScript>()->SelectSatScene();
        ASSERT_GT(framesUntil([&] {
                      return runtime().activeScreenIndex() == Screens::satelliteList.index;
                  }),
                  0);
    }
    std::size_t buttons() { return runtime().scene().findAllWithTag("satButton").size(); }

    test::FlowSession flow_;
    test::RecordingCanvas canvas_{1080, 1920};
    ScreenRenderer renderer_{canvas_};
};

TEST_F(DrawnFramesFlowTest, StillScreensAreNotDrawnAndFadesAreDrawnEveryFrame) {
    // No fix: one would move the site, whose position the main screen shows until a map comes.
    flow_.device().phone().location().setInitialisingTime(3600.0f);
    // The splash screen moves all along: the fader clears while the picture fades. Each step of
    // an opacity is drawn; a step too small to change a pixel's alpha is not.
    const int splash =
        framesUntil([&] { return runtime().activeScreenIndex() == Screens::main.index; });
    ASSERT_GT(splash, 100);
    EXPECT_GE(renderer_.framesDrawn(), static_cast<std::size_t>(splash) / 2);
    EXPECT_EQ(canvas_.frames, static_cast<int>(renderer_.framesDrawn()));
    ASSERT_GT(framesUntil([&] { return !faderShown(runtime()); }), 10);
    runtime().step();
    EXPECT_EQ(drawnIn(600), 0u) << "ten seconds of the still main screen";

    // The satellite button: the fade to black is drawn as it darkens.
    runtime().scene().find("Canvas")->get<MainScript>()->SelectSatScene();
    const std::size_t before = renderer_.framesDrawn();
    const int fadeOut =
        framesUntil([&] { return runtime().activeScreenIndex() == Screens::satelliteList.index; });
    ASSERT_GT(fadeOut, 5);
    EXPECT_GE(renderer_.framesDrawn() - before, static_cast<std::size_t>(fadeOut) / 2);
}

TEST_F(DrawnFramesFlowTest, TheBuiltListIsNotDrawnAgainUntilItScrolls) {
    openList();
    auto* list = LoadSatListScript::find(runtime());
    ASSERT_GT(framesUntil([&] { return buttons() == list->allSatVsbl.size(); }), 0);
    ASSERT_GT(list->allSatVsbl.size(), 50u);
    framesUntil([&] { return !faderShown(runtime()); });
    runtime().step();
    EXPECT_EQ(drawnIn(300), 0u);
    runtime().scene().find("SatList")->get<ScrollArea>()->scrollBy(40.0f);
    EXPECT_EQ(drawnIn(10), 1u);
}

class LongListTest : public DrawnFramesFlowTest {
protected:
    static constexpr int satellites = 5000;
    LongListTest() : DrawnFramesFlowTest(catalogue().path()) {}

    static const GeneratedCatalogue& catalogue() {
        static const GeneratedCatalogue generated(satellites);
        return generated;
    }

    // Rows of the list that meet its viewport.
    std::size_t rowsInView() {
        SceneObject* view = runtime().scene().find("SatList");
        const ScreenRect viewport = runtime().screenRect(*view);
        std::size_t shown = 0;

        for (SceneObject* o : runtime().scene().findAllWithTag("satButton")) {
            const ScreenRect r = runtime().screenRect(*o).intersect(viewport);
            shown += r.width > 0.0f && r.height > 0.0f ? 1 : 0;
        }
        return shown;
    }

    HeadlessScreen screen_{1080, 1920};
    ScreenRenderer headless_{screen_.canvas()};
};

// However long the catalogue, each row keeps a band of at least 160 reference pixels, its
// template margins taking 12: 148 tall, 9 mm at a phone's width.
TEST_F(LongListTest, EveryRowKeepsItsHeight) {
    openList();
    ASSERT_GT(framesUntil([&] { return buttons() == 50; }), 0);
    const float scale = runtime().uiScale();
    for (SceneObject* o : runtime().scene().findAllWithTag("satButton")) {
        EXPECT_NEAR(runtime().screenRect(*o).height / scale, 160.0f - 12.0f, 0.5f) << o->name();
    }
}

// Rows are rasterised only once they show: the texts of rows never shown cost nothing.
TEST_F(LongListTest, OnlyTheRowsInViewAreRasterised) {
    openList();
    ASSERT_EQ(LoadSatListScript::find(runtime())->allSatVsbl.size(),
              static_cast<std::size_t>(satellites));
    // Built undrawn, as headless runs do between screenshots, then drawn.
    ASSERT_GT(framesUntil([&] { return buttons() == 300; }), 0);
    // Rows sharing a text (the same angles) share its rasterised copy: what is rasterised is
    // each distinct text drawn so far, once.
    std::set<std::string> drawn;
    const auto drawnTexts = [&] {
        test::RecordingCanvas recording(1080, 1920);
        ScreenRenderer(recording).render(runtime());
        std::size_t rows = 0;
        for (const auto& t : recording.texts) {
            rows += t.text.find("Generated") != std::string::npos ? 1 : 0;
            drawn.insert(t.text);
        }
        return rows;
    };
    runtime().setRenderer(&headless_);
    runtime().step();
    const std::size_t rows = drawnTexts();
    EXPECT_EQ(rows, rowsInView());
    ASSERT_GT(rows, 5u);
    ASSERT_LT(rows, 100u);
    EXPECT_EQ(screen_.textRenders(), drawn.size()) << "what the frame draws, no more";

    // Scrolled a screen down: the rows that come into view are rasterised, no others.
    runtime().scene().find("SatList")->get<ScrollArea>()->scrollBy(1920.0f);
    runtime().step();
    EXPECT_EQ(drawnTexts(), rowsInView());
    EXPECT_EQ(screen_.textRenders(), drawn.size());
}

} // namespace
} // namespace dovrel
