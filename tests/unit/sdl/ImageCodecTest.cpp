#include "backends/sdl/ImageCodec.hpp"

#include "SamplePicture.hpp"
#include "TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

using namespace std::string_view_literals;

TEST(ImageCodecTest, ImageCodec_PngRoundTripKeepsEveryChannel) {
    const Picture sample = test::SamplePicture::make();
    const std::string png = test::SamplePicture::pngBytes(sample);
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"sv));

    const PicturePtr decoded = decodeImage(png.data(), png.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, sample.width);
    EXPECT_EQ(decoded->height, sample.height);
    EXPECT_EQ(decoded->rgba, sample.rgba);

    const test::TempDir dir;
    const std::string file = (dir / "again.png").string();
    ASSERT_TRUE(savePng(*decoded, file));
    const PicturePtr loaded = loadImageFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->rgba, sample.rgba);
}

TEST(ImageCodecTest, ImageCodec_WidePictureKeepsItsRows) {
    // An odd width and several rows: a mix-up of row pitch and row length shows.
    Picture wide;
    wide.width = 37;
    wide.height = 5;
    for (int y = 0; y < wide.height; ++y) {
        for (int x = 0; x < wide.width; ++x) {
            wide.rgba.insert(wide.rgba.end(),
                             {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 50),
                              static_cast<std::uint8_t>(x + y), 255});
        }
    }
    const std::string png = test::SamplePicture::pngBytes(wide);
    const PicturePtr decoded = decodeImage(png.data(), png.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 37);
    EXPECT_EQ(decoded->height, 5);
    EXPECT_EQ(decoded->rgba, wide.rgba);
}

// Map images may come as JPEG: a flat grey written by the image library decodes to nearly the
// same grey (the format is lossy).
TEST(ImageCodecTest, ImageCodec_DecodesJpeg) {
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(grey, nullptr);
    SDL_FillRect(grey, nullptr, SDL_MapRGBA(grey->format, 120, 120, 120, 255));
    const test::TempDir dir;
    const std::string file = (dir / "grey.jpg").string();
    const int saved = IMG_SaveJPG(grey, file.c_str(), 90);
    SDL_FreeSurface(grey);
    ASSERT_EQ(saved, 0) << IMG_GetError();
    std::ifstream in(file, std::ios::binary);
    const std::string jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    const PicturePtr decoded = decodeImage(jpeg.data(), jpeg.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 8);
    ASSERT_EQ(decoded->rgba.size(), 16u * 8u * 4u);
    for (std::size_t i = 0; i < decoded->rgba.size(); i += 4) {
        ASSERT_LE(std::abs(decoded->rgba[i] - 120), 3) << "pixel " << i / 4;
        ASSERT_LE(std::abs(decoded->rgba[i + 1] - 120), 3) << "pixel " << i / 4;
        ASSERT_LE(std::abs(decoded->rgba[i + 2] - 120), 3) << "pixel " << i / 4;
        ASSERT_EQ(decoded->rgba[i + 3], 255) << "pixel " << i / 4;
    }
}

TEST(ImageCodecTest, ImageCodec_BytesThatAreNoImageGiveNull) {
    const std::string png = test::SamplePicture::pngBytes(test::SamplePicture::make());
    ASSERT_FALSE(png.empty());
    struct BytesCase {
        const char* why;
        std::string bytes;
    };
    const BytesCase cases[] = {
        {"text", "2.2"},
        {"html error page", "<html><body>403 Forbidden</body></html>"},
        {"signature only", png.substr(0, 8)},
        {"truncated", png.substr(0, png.size() / 2)},
        {"zero bytes", std::string(64, '\0')},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(decodeImage(c.bytes.data(), c.bytes.size()), nullptr);
    }
    EXPECT_EQ(decodeImage(nullptr, 10), nullptr);
    EXPECT_EQ(decodeImage(png.data(), 0), nullptr);
}

TEST(ImageCodecTest, ImageCodec_SaveRefusesBadPicturesAndPaths) {
    const test::TempDir dir;
    const std::string file = (dir / "out.png").string();
    Picture empty;
    EXPECT_FALSE(savePng(empty, file));
    Picture shortRows = test::SamplePicture::make();
    shortRows.rgba.pop_back();
    EXPECT_FALSE(savePng(shortRows, file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(savePng(test::SamplePicture::make(), (dir / "missing" / "out.png").string()));
    EXPECT_EQ(loadImageFile((dir / "missing.png").string()), nullptr);
}

} // namespace
} // namespace dovrel
