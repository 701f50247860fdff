/*
 * Exercises PNG and JPEG decoding, PNG saving and loading from a file, using pictures and encoded
 * bytes built by SamplePicture. Good input must come back with its size and pixels, exactly for
 * PNG and nearly for JPEG. Bad input must yield a null picture with a short reason, and an
 * allocation meter around the decode call bounds the memory spent before refusing. Decoding
 * reports its reason in DecodedImage, while savePng and loadImageFile answer just with false or
 * null.
 */
#include "backends/sdl/ImageCodec.hpp"

#include "AllocationMeter.hpp"
#include "SamplePicture.hpp"
#include "TempDir.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

using namespace std::string_view_literals;
using test::SamplePicture;

TEST(ImageCodecTest, ImageCodec_PngRoundTripKeepsEveryChannel) {
    const Picture sample = SamplePicture::make();
    const std::string png = SamplePicture::pngBytes(sample);
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"sv));

    const DecodedImage decoded = ImageCodec().decode(png);
    // Ends the test on a null picture, because the lines below dereference it, and prints the
    // decoder's reason.
    ASSERT_NE(decoded.picture, nullptr) << decoded.error;
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.picture->width, sample.width);
    EXPECT_EQ(decoded.picture->height, sample.height);
    EXPECT_EQ(decoded.picture->rgba, sample.rgba);

    // Takes the decoded picture through a file as well, so saving and loading are held to the same
    // exact pixels as decoding from memory.
    const test::TempDir dir;
    const std::string file = (dir / "again.png").string();
    ASSERT_TRUE(savePng(*decoded.picture, file));
    const PicturePtr loaded = loadImageFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->rgba, sample.rgba);
}

TEST(ImageCodecTest, ImageCodec_WidePictureKeepsItsRows) {
    // An odd width and several rows: a mix-up of row pitch and row length shows.
    Picture wide;
    // A row is 37 * 4 = 148 bytes. The red, green and blue values reach at most 252, 200 and 40,
    // so none wraps in a byte, and neighbouring pixels differ along both axes, so shifted or
    // swapped rows cannot compare equal.
    wide.width = 37;
    wide.height = 5;
    for (int y = 0; y < wide.height; ++y) {
        for (int x = 0; x < wide.width; ++x) {
            wide.rgba.insert(wide.rgba.end(),
                             {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 50),
                              static_cast<std::uint8_t>(x + y), 255});
        }
    }
    const DecodedImage decoded = ImageCodec().decode(SamplePicture::pngBytes(wide));
    ASSERT_NE(decoded.picture, nullptr) << decoded.error;
    EXPECT_EQ(decoded.picture->width, 37);
    EXPECT_EQ(decoded.picture->height, 5);
    EXPECT_EQ(decoded.picture->rgba, wide.rgba);
}

// A flat grey written by the image library decodes to nearly the same grey (JPEG is lossy).
TEST(ImageCodecTest, ImageCodec_DecodesJpeg) {
    const std::string jpeg = SamplePicture::greyJpegBytes();
    ASSERT_FALSE(jpeg.empty());
    const DecodedImage decoded = ImageCodec().decode(jpeg);
    ASSERT_NE(decoded.picture, nullptr) << decoded.error;
    const Picture& picture = *decoded.picture;
    EXPECT_EQ(picture.width, 16);
    EXPECT_EQ(picture.height, 8);
    // Must hold before the loop, which reads four bytes at each step.
    ASSERT_EQ(picture.rgba.size(), 16u * 8u * 4u);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        // The bytes are promoted to int before the subtraction, so a value below 120 gives a small
        // negative difference and does not wrap.
        ASSERT_LE(std::abs(picture.rgba[i] - 120), 3) << "pixel " << i / 4;
        ASSERT_LE(std::abs(picture.rgba[i + 1] - 120), 3) << "pixel " << i / 4;
        ASSERT_LE(std::abs(picture.rgba[i + 2] - 120), 3) << "pixel " << i / 4;
        // JPEG carries no alpha, so the decoder has to fill it in as fully opaque, with no
        // tolerance.
        ASSERT_EQ(picture.rgba[i + 3], 255) << "pixel " << i / 4;
    }
}

// The limit is inclusive: a side of exactly maxSide is accepted. A height of 2 keeps the picture
// small while its width sits on the limit.
TEST(ImageCodecTest, ImageCodec_TheLargestSideStillDecodes) {
    const Picture side = SamplePicture::gradient(ImageDecoder::maxSide, 2);
    const DecodedImage decoded = ImageCodec().decode(SamplePicture::pngBytes(side));
    ASSERT_NE(decoded.picture, nullptr) << decoded.error;
    EXPECT_EQ(decoded.picture->rgba, side.rgba);
}

// Bytes that must give no picture, each with the reason in one short line. A hostile header
// is refused from the header alone: before the mend, 65535 x 65535 allocated 16 GB.
TEST(ImageCodecTest, ImageCodec_RefusesWhatIsNoImageOrTooLarge) {
    const std::string png = SamplePicture::pngBytes(SamplePicture::make());
    const std::string jpeg = SamplePicture::greyJpegBytes();
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    // What the decoder may ask of operator new: a header it refuses costs no pixel memory, and
    // one it takes at most the picture it claims. Before the mend a 65535 x 65535 claim took 16 GB.
    constexpr std::size_t noPixels = 64 * 1024;
    constexpr auto side = static_cast<std::size_t>(ImageDecoder::maxSide);
    // Four bytes a pixel at the largest size, 4096 * 4096 * 4 = 67108864, plus the same 64 KiB
    // allowance that refused headers get for small allocations.
    constexpr std::size_t largestPicture = side * side * 4 + noPixels;
    // One refused input: the label shown on failure, the bytes, the text the error must contain
    // and the most memory decoding may request.
    struct BytesCase {
        const char* why;
        std::string bytes;
        std::string error; // a part of the error text
        std::size_t mostBytes;
    };
    // In a PNG the signature (8 bytes), the first chunk's length and type (4 + 4) and its data
    // (13) put that chunk's checksum at bytes 29 to 32, which the checksum case replaces. The size
    // cases go over the limit on one side at a time too: 65500 x 16 has far fewer pixels than 4096
    // x 4096 and is still refused, so the limit applies to each side and not to the area.
    const BytesCase cases[] = {
        {"empty", "", "not a PNG or JPEG image", noPixels},
        {"text", "2.2", "not a PNG or JPEG image", noPixels},
        {"html error page", "<html><body>403 Forbidden</body></html>", "not a PNG or JPEG image",
         noPixels},
        {"zero bytes", std::string(64, '\0'), "not a PNG or JPEG image", noPixels},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "not a PNG or JPEG image", noPixels},
        {"png signature only", png.substr(0, 8), "damaged PNG image", noPixels},
        {"png truncated", png.substr(0, png.size() / 2), "damaged PNG image", noPixels},
        {"png header checksum wrong", png.substr(0, 29) + "\xDE\xAD\xBE\xEF" + png.substr(33),
         "damaged PNG image", noPixels},
        {"png claims 65535 x 65535", SamplePicture::claimingSize(png, 65535, 65535),
         "the image is 65535 x 65535 pixels, more than 4096 x 4096", noPixels},
        {"png one column too wide", SamplePicture::claimingSize(png, 4097, 2), "4097 x 2 pixels",
         noPixels},
        {"png one row too tall", SamplePicture::claimingSize(png, 3, 4097), "3 x 4097 pixels",
         noPixels},
        // Passes the size check, then lacks the pixel data.
        {"png claims the largest side", SamplePicture::claimingSize(png, 4096, 4096),
         "damaged PNG image", largestPicture},
        {"jpeg start only", jpeg.substr(0, 3), "damaged JPEG image", noPixels},
        {"jpeg truncated", jpeg.substr(0, jpeg.size() - 40), "damaged JPEG image", noPixels},
        {"jpeg claims 5000 x 5000", SamplePicture::claimingSize(jpeg, 5000, 5000),
         "the image is 5000 x 5000 pixels, more than 4096 x 4096", noPixels},
        {"jpeg claims 65500 x 16", SamplePicture::claimingSize(jpeg, 65500, 16),
         "65500 x 16 pixels", noPixels},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Created afresh for each case and right before decoding, so neither the table's strings
        // nor the trace message count towards the total.
        const test::AllocationMeter meter;
        const DecodedImage decoded = ImageCodec().decode(c.bytes);
        EXPECT_LE(meter.total(), c.mostBytes);
        EXPECT_EQ(decoded.picture, nullptr);
        // Looks for a part of the message, so the wording around it may change without breaking
        // the case.
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
        EXPECT_EQ(decoded.error.find('\n'), std::string::npos) << decoded.error;
    }
    // The meter sees the pixels of a picture the decoder takes.
    const test::AllocationMeter meter;
    // Guards the upper bounds above: a meter that counted nothing would satisfy all of them. Here
    // one single allocation has to be at least as large as the decoded pixels.
    const DecodedImage decoded = ImageCodec().decode(png);
    ASSERT_NE(decoded.picture, nullptr);
    EXPECT_GE(meter.largest(), decoded.picture->rgba.size());
}

TEST(ImageCodecTest, ImageCodec_SaveRefusesBadPicturesAndPaths) {
    const test::TempDir dir;
    const std::string file = (dir / "out.png").string();
    Picture empty;
    EXPECT_FALSE(savePng(empty, file));
    Picture shortRows = SamplePicture::make();
    // One byte fewer than width * height * 4. Saving has to compare the buffer with the stated
    // size, or it would read past the end of the last row.
    shortRows.rgba.pop_back();
    EXPECT_FALSE(savePng(shortRows, file));
    // Checked after both refusals, so neither may leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
    // A valid picture this time, so the failure comes from the path: saving does not create the
    // absent folder.
    EXPECT_FALSE(savePng(SamplePicture::make(), (dir / "missing" / "out.png").string()));
    EXPECT_EQ(loadImageFile((dir / "missing.png").string()), nullptr);
}

} // namespace
} // namespace dovrel
