#include "RenderFixture.hpp"
#include "SdlLogLines.hpp"
#include "backends/sdl/ImageCodec.hpp"
#include "runtime/Image.hpp"
#include "runtime/ScrollArea.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dovrel::test {
namespace {

constexpr Rgba red{255, 0, 0};
constexpr Rgba green{0, 255, 0};
constexpr Rgba blue{0, 0, 255};

using PanelTest = RenderFixture;

TEST_F(PanelTest, DrawsInTreeOrderAndSkipsHiddenAndDisabledImages) {
    show(R"(<object name="Red" anchor="0 1" size="200 200" at="200 -200"><image color="#FF0000"/>
              <object name="Green" anchors="0.5 0 1 1"><image color="#00FF00"/></object>
            </object>
            <object name="Blue" anchor="0 1" size="200 200" at="300 -300"><image color="#0000FF"/></object>
            <object name="Hidden" active="false" anchor="0 1" size="100 100" at="700 -700">
              <image color="#FFFFFF"/></object>
            <object name="Off" anchor="0 1" size="100 100" at="900 -700">
              <image color="#FFFFFF" enabled="false"/></object>)");
    const Picture frame = screen_.capture();
    const struct {
        int x, y;
        Rgba expected;
    } cases[] = {
        {60, 60, red},    // the parent
        {120, 60, green}, // its child, over it
        {120, 120, blue}, // a later sibling, over the earlier one's child
        {60, 140, red},   // outside both
        {180, 180, blue}, // the later sibling alone
        {10, 10, background},   {350, 350, background}, // inactive object
        {450, 350, background},                         // disabled image
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(pixel(frame, c.x, c.y), c.expected))
            << "at " << c.x << ", " << c.y << ": " << pixel(frame, c.x, c.y);
    }
}

TEST_F(PanelTest, ColourAlphaAndDisplayOpacityBothBlend) {
    show(R"(<object name="Dark" anchor="0 1" size="400 400" at="300 -300"><image color="#000000"/>
              <object name="Half" anchors="0 0 1 1"><image color="#FFFFFF80"/></object>
            </object>)");
    EXPECT_TRUE(near(pixel(150, 150), {128, 128, 128})) << pixel(150, 150);
    object("Half").get<Image>()->crossFadeAlpha(0.5f, 0.0f);
    step();
    EXPECT_TRUE(near(pixel(150, 150), {64, 64, 64})) << pixel(150, 150);
    object("Half").get<Image>()->crossFadeAlpha(0.0f, 0.0f);
    step();
    EXPECT_TRUE(near(pixel(150, 150), {0, 0, 0})) << pixel(150, 150);
}

TEST_F(PanelTest, ButtonsTintTheirImageAndDimWhenNotInteractable) {
    show(R"(<object name="Black" anchors="0 0 1 1"><image color="#000000"/></object>
            <object name="On" anchor="0 1" size="200 200" at="200 -200">
              <image color="#FFFFFF"/><button color="#00FF00"/></object>
            <object name="Off" anchor="0 1" size="200 200" at="600 -200">
              <image color="#FFFFFF"/><button interactable="false"/></object>)");
    EXPECT_TRUE(near(pixel(100, 100), green)) << pixel(100, 100);
    // 0.78 white at half opacity over black.
    EXPECT_TRUE(near(pixel(300, 100), {100, 100, 100})) << pixel(300, 100);
}

TEST_F(PanelTest, RotatedPictureTurnsAboutItsCentre) {
    // A 200 x 100 box centred at (270, 480): red left half, blue right half.
    const struct {
        const char* rotation;
        Rgba top;
        Rgba bottom;
    } cases[] = {
        {"0 0 90", blue, red},  // counter-clockwise: the right half goes up
        {"0 0 -90", red, blue}, // clockwise
    };
    for (const auto& c : cases) {
        RuntimeHarness harness;
        show(harness,
             std::string(
                 R"(<object name="Needle" anchor="0 0" size="400 200" at="540 960" rotation=")") +
                 c.rotation + R"("><image/></object>)");
        Runtime& runtime = harness.runtime();
        runtime.scene().find("Needle")->get<Image>()->picture = picture(40, 20, red, blue, 'x');
        runtime.step();
        const Picture frame = screen_.capture();
        SCOPED_TRACE(c.rotation);
        EXPECT_TRUE(near(pixel(frame, 270, 400), c.top)) << pixel(frame, 270, 400);
        EXPECT_TRUE(near(pixel(frame, 270, 560), c.bottom)) << pixel(frame, 270, 560);
        // Corners of the turned box are covered, those of the unturned box are not.
        EXPECT_FALSE(near(pixel(frame, 224, 384), background));
        EXPECT_FALSE(near(pixel(frame, 316, 576), background));
        EXPECT_TRUE(near(pixel(frame, 175, 435), background)) << pixel(frame, 175, 435);
        EXPECT_TRUE(near(pixel(frame, 365, 525), background)) << pixel(frame, 365, 525);
    }
}

TEST_F(PanelTest, MapPlaneIsDrawnThroughTheOrthographicCamera) {
    // Ten world units over the 960 pixels: the 2 x 2 plane covers 192 x 192 pixels.
    show(
        R"(<object name="MapCamera" position="0 0 -10"><camera projection="orthographic" size="5"/></object>
            <object name="Plane" rotation="-90 0 0"><image/><collider size="2 2"/></object>)");
    object("Plane").get<Image>()->picture = picture(64, 64, red, blue, 'y');
    step();
    const Picture frame = screen_.capture();
    EXPECT_TRUE(near(pixel(frame, 270, 390), red)) << pixel(frame, 270, 390);
    EXPECT_TRUE(near(pixel(frame, 270, 570), blue)) << pixel(frame, 270, 570);
    for (auto [x, y] : {std::pair{170, 480}, {370, 480}, {270, 380}, {270, 580}}) {
        EXPECT_TRUE(near(pixel(frame, x, y), background)) << x << ", " << y;
    }
    object("Plane").localPosition = {1.0f, 0.0f, 0.0f}; // one unit right
    step();
    EXPECT_TRUE(near(pixel(270 + 96, 390), red));
    EXPECT_TRUE(near(pixel(200, 390), background));
}

TEST_F(PanelTest, ScrollAreaClipsItsContent) {
    show(
        R"(<object name="View" anchor="0 1" size="400 400" at="300 -300"><scroll content="Content"/>
              <object name="Content" anchors="0 0 1 1">
                <object name="Tall" anchors="0 -1 1 1"><image color="#FF0000"/></object>
              </object>
            </object>
            <object name="After" anchor="0 1" size="100 100" at="300 -700"><image color="#00FF00"/></object>)");
    EXPECT_TRUE(near(pixel(150, 240), red));
    EXPECT_TRUE(near(pixel(150, 300), background)) << pixel(150, 300);
    EXPECT_TRUE(near(pixel(150, 350), green)) << "clip is lifted after the scroll area";
}

// The rows a scroll area draws come from its layout of the rows, measured again frame by frame
// as rows are added, shown, or moved in place and the move told.
TEST_F(PanelTest, ScrollAreaDrawsTheRowsInViewAsTheyChange) {
    show(
        R"(<object name="View" anchor="0 1" size="400 400" at="300 -300"><scroll content="Content"/>
              <object name="Content" anchors="0 0 1 1">
                <object name="Top" anchors="0 0.5 1 1"><image color="#FF0000"/></object>
                <object name="Far" anchors="0 -5 1 -4.5"><image color="#0000FF"/></object>
              </object>
            </object>)");
    EXPECT_TRUE(near(pixel(150, 100), red));
    EXPECT_TRUE(near(pixel(150, 200), background)) << pixel(150, 200);

    SceneObject& added = harness_.runtime().scene().create("Added", &object("Content"));
    added.rect.anchorMin = {0.0f, 0.0f};
    added.rect.anchorMax = {1.0f, 0.5f};
    added.add<Image>().color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    step();
    EXPECT_TRUE(near(pixel(150, 200), green)) << "a row added: " << pixel(150, 200);

    added.setActive(false);
    step();
    EXPECT_TRUE(near(pixel(150, 200), background)) << "hidden: " << pixel(150, 200);

    SceneObject& far = object("Far");
    far.rect.anchorMin.y = 0.0f;
    far.rect.anchorMax.y = 0.5f;
    harness_.runtime().scene().find("View")->get<ScrollArea>()->contentMoved();
    step();
    EXPECT_TRUE(near(pixel(150, 200), blue)) << "a row moved into view: " << pixel(150, 200);
}

// A translucent fill is blended over what was drawn before it, only inside the clip, and may
// reach past the screen's edges.
TEST_F(PanelTest, TranslucentFillBlendsOverWhatLiesUnderItInsideTheClip) {
    show(
        R"(<object name="View" anchor="0 1" size="400 400" at="300 -300"><scroll content="Content"/>
              <object name="Content" anchors="0 0 1 1">
                <object name="Red" anchors="0 0.5 1 1"><image color="#FF0000"/></object>
                <object name="Shade" anchors="0 -1 1 1"><image color="#00000080"/></object>
              </object>
            </object>
            <object name="Wide" anchor="0 1" size="2400 100" at="200 -900"><image color="#FFFFFF40"/></object>)");
    const struct {
        int x, y;
        Rgba expected;
        const char* where;
    } cases[] = {
        {150, 100, {128, 0, 0}, "over the red, inside the clip"},
        {150, 200, {8, 16, 24}, "over the background, inside the clip"},
        {150, 300, background, "below the clip"},
        {5, 450, {76, 88, 100}, "a fill reaching past both edges"},
        {535, 450, {76, 88, 100}, "a fill reaching past both edges"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(pixel(c.x, c.y), c.expected, 2)) << c.where << ": " << pixel(c.x, c.y);
    }
}

// An opaque picture over the whole canvas stands for the clear, and so do opaque fills over the
// whole canvas drawn before anything else (the panel "Back", then "Under" where there is one):
// the last fill's colour shows wherever nothing covers it, and under what is drawn faded over it.
TEST_F(PanelTest, OpaquePicturesAndFirstFillsOverTheWholeCanvasStandForTheClear) {
    const Rgba under{32, 64, 96};
    const struct {
        const char* objects;
        Rgba fill;
    } cases[] = {
        {"", background},
        {R"(<object name="Under" anchors="0 0 1 1"><image color="#204060FF"/></object>)", under},
    };
    for (const auto& c : cases) {
        show(std::string(c.objects) +
             R"(<object name="Photo" anchors="0 0 1 1"><image/></object>)");
        Image& photo = *object("Photo").get<Image>();
        photo.picture = picture(54, 96, red, red, 'x');
        step();
        EXPECT_TRUE(near(pixel(20, 480), red)) << pixel(20, 480);

        photo.crossFadeAlpha(0.5f, 0.0f);
        step();
        const Rgba half{(255 + c.fill.r + 1) / 2, (c.fill.g + 1) / 2, (c.fill.b + 1) / 2};
        EXPECT_TRUE(near(pixel(20, 480), half)) << "half over the fill: " << pixel(20, 480);

        photo.crossFadeAlpha(1.0f, 0.0f);
        object("Photo").rect.offsetMin.x = 200.0f; // 100 pixels of the screen's left uncovered
        step();
        EXPECT_TRUE(near(pixel(20, 480), c.fill)) << pixel(20, 480);
        EXPECT_TRUE(near(pixel(300, 480), red)) << pixel(300, 480);
    }
    // No longer over the whole canvas, the second fill is drawn over the first.
    object("Photo").get<Image>()->enabled = false;
    object("Under").rect.offsetMin.x = 200.0f;
    step();
    EXPECT_TRUE(near(pixel(20, 480), background)) << pixel(20, 480);
    EXPECT_TRUE(near(pixel(300, 480), under)) << pixel(300, 480);
}

// A picture that replaces one of the same size (the next map) is written over the texture of
// the one that is gone: the new pixels show, of either kind, whatever was there before.
TEST_F(PanelTest, APictureReplacingAnotherOfTheSameSizeShowsItsOwnPixels) {
    show(R"(<object name="Map" anchor="0 1" size="400 400" at="300 -300"><image/></object>)");
    Image& map = *object("Map").get<Image>();
    const Rgba half{0, 0, 255, 128}; // blue at half opacity, over the background
    const struct {
        Rgba left, right, shownLeft, shownRight;
    } maps[] = {{red, green, red, green},
                {green, blue, green, blue},
                {half, red, {8, 16, 152}, red},
                {blue, green, blue, green}};
    for (const auto& m : maps) {
        map.picture = picture(100, 100, m.left, m.right, 'x'); // the one before is let go
        step();
        EXPECT_TRUE(near(pixel(80, 150), m.shownLeft)) << pixel(80, 150);
        EXPECT_TRUE(near(pixel(220, 150), m.shownRight)) << pixel(220, 150);
    }
}

TEST_F(PanelTest, PicturesAreScaledOnceUntilTheirRevisionChanges) {
    show(R"(<object name="Photo" anchors="0 0 1 1"><image/></object>)");
    const PicturePtr photo = picture(100, 100, red, green, 'y');
    object("Photo").get<Image>()->picture = photo;
    const std::size_t before = screen_.pictureConversions();
    for (int i = 0; i < 3; ++i) {
        step();
    }
    EXPECT_EQ(screen_.pictureConversions(), before + 1);
    EXPECT_TRUE(near(pixel(270, 200), red));
    photo->rgba.assign(photo->rgba.size(), 255); // all white
    ++photo->revision;
    step();
    step();
    EXPECT_EQ(screen_.pictureConversions(), before + 2);
    EXPECT_TRUE(near(pixel(270, 200), {255, 255, 255}));
}

// A packaged picture the next screen shows too, at the same size, keeps its texture across the
// load: the new screen's first drawn frame converts only its own new pictures, and shows both.
TEST_F(PanelTest, PictureTheNextScreenShowsTooKeepsItsTexture) {
    harness_.copyPictures({"power", "pin"});
    // At a quarter of the screen's width from its top left (reference pixels, drawn at half).
    const std::string power = R"(<object name="Power" anchor="0 1" size="128 128" at="100 -100">
                                   <image picture="images/power"/></object>)";
    harness_.writeLayout(1, R"(<screen index="1" name="Next">
        <object name="Back" anchors="0 0 1 1"><image color="#102030"/></object>)" +
                                power +
                                R"(<object name="Pin" anchor="0 1" size="120 170" at="300 -300">
                                     <image picture="images/pin"/></object></screen>)");
    const auto region = [](const Picture& p, Box box) {
        std::vector<std::uint8_t> pixels;
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const Rgba c = pixel(p, x, y);
                pixels.insert(pixels.end(),
                              {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
            }
        }
        return pixels;
    };
    const Box powerBox{18, 18, 82, 82};
    const Box pinBox{120, 108, 180, 192};
    show(power);
    const std::size_t before = screen_.pictureConversions();
    const auto shown = region(screen_.capture(), powerBox);
    const Box ink = inked();
    ASSERT_TRUE(ink.x1 > ink.x0 && ink.x0 >= powerBox.x0 && ink.y0 >= powerBox.y0 &&
                ink.x1 <= powerBox.x1 && ink.y1 <= powerBox.y1)
        << "the power picture is drawn, in its box";
    harness_.runtime().loadScreen(1);
    step(); // the load
    step(); // the first drawn frame
    EXPECT_EQ(screen_.pictureConversions(), before + 1) << "the pin's, not the power's again";
    EXPECT_EQ(region(screen_.capture(), powerBox), shown);
    EXPECT_NE(region(screen_.capture(), pinBox), region(screen_.capture(), {0, 300, 60, 384}))
        << "the pin is drawn";
}

// A cover picture fills its rectangle at its own aspect; what overflows is cut, and the clip is
// lifted for what follows.
TEST_F(PanelTest, CoverPictureFillsItsRectangleAndCutsTheRest) {
    show(
        R"(<object name="Photo" anchor="0 1" size="800 400" at="500 -500"><image cover="true"/></object>
            <object name="After" anchor="0 1" size="100 100" at="500 -900"><image color="#0000FF"/></object>)");
    object("Photo").get<Image>()->picture = picture(100, 100, red, green, 'y');
    step();
    EXPECT_TRUE(near(pixel(250, 200), red)) << pixel(250, 200);
    EXPECT_TRUE(near(pixel(250, 300), green)) << pixel(250, 300);
    EXPECT_TRUE(near(pixel(250, 140), background)) << "above the rectangle: cut";
    EXPECT_TRUE(near(pixel(250, 360), background)) << "below the rectangle: cut";
    EXPECT_TRUE(near(pixel(250, 450), blue)) << "the next object is not clipped";
    EXPECT_EQ(inked().x0, 50);
    EXPECT_EQ(inked().x1, 450);
}

// A live picture (a camera feed), opaque and untinted, is stretched straight into the headless
// screen's surface each time it is drawn, with no texture of its drawn size held: one stretch
// for each place it is drawn at in each frame drawn.
TEST_F(PanelTest, LivePictureIsStretchedIntoTheScreenWhereverItIsDrawn) {
    show(R"(<object name="Big" anchors="0 0 1 1"><image/></object>
            <object name="Small" anchor="0 1" size="200 200" at="150 -150"><image/></object>)");
    const PicturePtr feed = picture(72, 72, red, green, 'x');
    feed->live = true;
    object("Big").get<Image>()->picture = feed;
    object("Small").get<Image>()->picture = feed;
    const std::size_t before = screen_.pictureConversions();
    for (int i = 0; i < 3; ++i) {
        ++feed->revision;
        step();
        renderer_.invalidate(); // drawn again unchanged
        step();
    }
    EXPECT_EQ(screen_.pictureConversions(), before + 12);
    EXPECT_TRUE(near(pixel(100, 500), red));
    EXPECT_TRUE(near(pixel(440, 500), green));
}

// A smooth picture with detail in both directions, like a camera's.
PicturePtr sky(int w, int h) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = &p->rgba[static_cast<std::size_t>((y * w + x) * 4)];
            q[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            q[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            q[2] = static_cast<std::uint8_t>((x / 6 + y / 6) % 2 == 0 ? 220 : 40);
            q[3] = 255;
        }
    }
    return p;
}

struct StretchCase {
    const char* name;
    const char* object; // an object "Photo" with an image
    SDL_Rect drawn;     // where the picture is stretched to, in canvas pixels
    float alpha;
};

std::ostream& operator<<(std::ostream& os, const StretchCase& c) {
    return os << c.name;
}

// The frame SDL's own linear stretch gives: the picture stretched over the drawn rectangle, at
// the opacity, over the background.
Picture sdlStretched(const Picture& p, const SDL_Rect& drawn, float alpha, int width, int height,
                     Rgba background) {
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                           p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* stretched =
        SDL_CreateRGBSurfaceWithFormat(0, drawn.w, drawn.h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(SDL_SoftStretchLinear(source, nullptr, stretched, nullptr), 0) << SDL_GetError();
    Picture out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width * height * 4));
    const auto* in = static_cast<const std::uint8_t*>(stretched->pixels);
    const int bg[3] = {background.r, background.g, background.b};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = x - drawn.x;
            const int sy = y - drawn.y;
            const bool inside = sx >= 0 && sy >= 0 && sx < drawn.w && sy < drawn.h;
            for (int k = 0; k < 3; ++k) {
                const float under = static_cast<float>(bg[k]);
                const float v =
                    inside ? in[sy * stretched->pitch + sx * 4 + k] * alpha + under * (1.0f - alpha)
                           : under;
                out.rgba[static_cast<std::size_t>((y * width + x) * 4 + k)] =
                    static_cast<std::uint8_t>(std::lround(v));
            }
            out.rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)] = 255;
        }
    }
    SDL_FreeSurface(stretched);
    SDL_FreeSurface(source);
    return out;
}

// The largest difference of a channel between two frames, and its mean over the frame.
std::pair<int, double> difference(const Picture& a, const Picture& b) {
    int worst = 0;
    long total = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            d = std::max(d, std::abs(int{a.rgba[i + k]} - int{b.rgba[i + k]}));
        }
        worst = std::max(worst, d);
        total += d;
    }
    return {worst, static_cast<double>(total) / static_cast<double>(a.rgba.size() / 4)};
}

class StretchTest : public RenderFixture, public testing::WithParamInterface<StretchCase> {};

// The same pixels in the screen's byte order, as a camera delivers them.
Picture bgrx(const Picture& p) {
    Picture out = p;
    out.format = PixelFormat::Bgrx;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        std::swap(out.rgba[i], out.rgba[i + 2]);
    }
    return out;
}

// A picture is stretched as SDL's own linear stretch does it, still (scaled once per drawn size)
// and live (its visible part stretched once per frame of its own), in straight RGBA or in the
// screen's format: every pixel within a few levels, rounding of the blend aside
// (nearest-neighbour scaling would be 45 to 90 levels off at the squares' edges, 0.8 to 15 on
// average; red and blue swapped, up to 180).
TEST_P(StretchTest, PicturesAreStretchedAsSdlStretchesThem) {
    const StretchCase& c = GetParam();
    show(c.object);
    Image& image = *object("Photo").get<Image>();
    const PicturePtr still = sky(72, 48);
    const Picture expected = sdlStretched(*still, c.drawn, c.alpha, width, height, background);
    image.crossFadeAlpha(c.alpha, 0.0f);
    const struct {
        const char* name;
        bool live;
        Picture picture;
    } kinds[] = {{"still", false, *still},
                 {"live", true, *still},
                 {"live Bgrx", true, bgrx(*still)},
                 {"still Bgrx", false, bgrx(*still)}};
    for (const auto& kind : kinds) {
        auto p = std::make_shared<Picture>(kind.picture);
        p->live = kind.live;
        image.picture = p;
        step();
        const auto [worst, mean] = difference(screen_.capture(), expected);
        EXPECT_LE(worst, 4) << kind.name;
        EXPECT_LT(mean, 0.5) << kind.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchTest,
    testing::Values(
        StretchCase{"CoverOverTheScreen",
                    R"(<object name="Photo" anchors="0 0 1 1"><image cover="true"/></object>)",
                    {-450, 0, 1440, 960},
                    1.0f},
        StretchCase{
            "PartlyOffTheScreen",
            R"(<object name="Photo" anchor="0 1" size="900 500" at="-200 -300"><image/></object>)",
            {-325, 25, 450, 250},
            1.0f},
        StretchCase{"Faded",
                    R"(<object name="Photo" anchors="0.1 0.1 0.9 0.6"><image/></object>)",
                    {54, 384, 432, 480},
                    0.5f},
        StretchCase{
            "MostlyAboveTheScreen",
            R"(<object name="Photo" anchor="0 1" size="600 900" at="300 300"><image/></object>)",
            {0, -375, 300, 450},
            1.0f},
        StretchCase{
            "Shrunk",
            R"(<object name="Photo" anchor="0 1" size="100 80" at="100 -100"><image/></object>)",
            {25, 30, 50, 40},
            1.0f}),
    [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

TEST_F(PanelTest, ShapesTurnedByANonFiniteAngleAreNotDrawnAndSaidOnce) {
    // A site right under the satellite gives a NaN skew: a needle turned by it.
    show(
        R"(<object name="Panel" anchor="0 1" size="200 200" at="200 -200"><image color="#FF0000"/></object>
            <object name="Picture" anchor="0 1" size="200 200" at="500 -200"><image/></object>
            <object name="Caption" anchor="0 1" size="200 200" at="800 -200">
              <label text="N" size="150" color="#FFFFFF" align="center"/></object>
            <object name="Steady" anchor="0 1" size="200 200" at="200 -600"><image color="#00FF00"/></object>)");
    object("Picture").get<Image>()->picture = picture(20, 20, blue, blue, 'x');
    SdlLogLines log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    object("Panel").localRotation = {nan, nan, nan, nan};
    object("Picture").localRotation = {0.0f, 0.0f, infinity, 1.0f};
    object("Caption").localRotation = {nan, 0.0f, 0.0f, 1.0f};
    step();
    step();
    const Picture frame = screen_.capture();
    for (const int x : {100, 250, 400}) {
        int brightest = 0;
        for (int y = 50; y < 150; ++y) {
            const Rgba p = pixel(frame, x, y);
            brightest = std::max({brightest, p.r, p.g, p.b});
        }
        EXPECT_LE(brightest, background.b) << "something drawn at x = " << x;
    }
    EXPECT_TRUE(near(pixel(frame, 100, 300), green)) << "the rest of the screen is drawn";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not a finite number"), std::string::npos) << log.lines[0];
}

TEST_F(PanelTest, SavedPngHoldsTheFrame) {
    show(
        R"(<object name="Red" anchor="0 1" size="200 200" at="200 -200"><image color="#FF0000"/></object>)");
    const std::string file = (files_ / "frame.png").string();
    ASSERT_TRUE(screen_.savePng(file));
    const PicturePtr saved = loadImageFile(file);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width, width);
    EXPECT_EQ(saved->height, height);
    EXPECT_TRUE(near(pixel(*saved, 100, 100), red));
    EXPECT_TRUE(near(pixel(*saved, 300, 300), background));
}

} // namespace
} // namespace dovrel::test
