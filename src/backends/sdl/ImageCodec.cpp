/*
 * Turns PNG or JPEG bytes into RGBA pictures and writes pixels out as PNG files. decode chooses a
 * decoder by the leading bytes, and both decoders check the size in the header before they
 * allocate the pixels. A failed decode comes back as a null picture with a text, a failed write as
 * false. libjpeg and the PNG writer report fatal errors by a long jump, so the functions using
 * them set a return point first and release the library's structures on both ways out.
 */
#include "backends/sdl/ImageCodec.hpp"

#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE and size_t without including them
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <png.h>

namespace dovrel {
namespace {

constexpr std::string_view pngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view jpegStart = "\xFF\xD8\xFF";

DecodedImage failure(std::string error) {
    return {nullptr, std::move(error)};
}

bool tooLarge(unsigned long width, unsigned long height) {
    constexpr auto side = static_cast<unsigned long>(ImageDecoder::maxSide);
    return width > side || height > side;
}

DecodedImage tooLargeFailure(unsigned long width, unsigned long height) {
    const std::string side = std::to_string(ImageDecoder::maxSide);
    return failure("the image is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than " + side + " x " + side);
}

DecodedImage decodePng(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure libpng releases the image itself and leaves the reason in image.message.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return failure(std::string("damaged PNG image: ") + image.message);
    }
    if (tooLarge(image.width, image.height)) {
        DecodedImage refused = tooLargeFailure(image.width, image.height);
        // The read has begun but will not be finished, so libpng's state must be released here.
        png_image_free(&image);
        return refused;
    }
    // Set before the size is taken: PNG_IMAGE_SIZE counts the channels of this format, so a 3 x 2
    // image needs 3 * 4 * 2 = 24 bytes. A PNG of another kind is converted to it by the read.
    image.format = PNG_FORMAT_RGBA;
    auto picture = std::make_shared<Picture>();
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr) == 0) {
        return failure(std::string("damaged PNG image: ") + image.message);
    }
    return {std::move(picture), {}};
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// decodeJpeg. Everything the jump crosses is libjpeg's own C code.
struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf fatal{};
};

// client_data leads from libjpeg's structure back to the JpegReader that holds the jump buffer;
// decodeJpeg sets it before the first call that can fail.
[[noreturn]] void jumpOnFatalError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegReader*>(info->client_data)->fatal, 1);
}

void keepQuiet(j_common_ptr) {}

std::string jpegMessage(JpegReader& reader) {
    char text[JMSG_LENGTH_MAX] = {};
    reader.errors.format_message(reinterpret_cast<j_common_ptr>(&reader.info), text);
    return std::string("damaged JPEG image: ") + text;
}

DecodedImage decodeJpeg(std::string_view bytes) {
    // Held through pointers that do not change after setjmp, so the jump leaves them valid.
    const auto reader = std::make_unique<JpegReader>();
    const auto picture = std::make_shared<Picture>();
    jpeg_decompress_struct& info = reader->info;
    info.err = jpeg_std_error(&reader->errors);
    reader->errors.error_exit = jumpOnFatalError;
    reader->errors.output_message = keepQuiet; // warnings are counted and refused below
    info.client_data = reader.get();
    // setjmp returns 0 when first passed and 1 after a jump, so this branch is the shared exit for
    // the fatal errors below. Destroying a structure that is only partly built is allowed, as info
    // started zeroed.
    if (setjmp(reader->fatal) != 0) {
        DecodedImage failed = failure(jpegMessage(*reader));
        jpeg_destroy_decompress(&info);
        return failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height)) {
        const DecodedImage failed = tooLargeFailure(info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return failed;
    }
    // Must follow jpeg_read_header, which puts its own default here. The fourth byte is filled
    // with 255; colours libjpeg cannot convert to this, such as CMYK, end in the fatal error
    // branch.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    picture->width = static_cast<int>(info.output_width);
    picture->height = static_cast<int>(info.output_height);
    const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 4;
    picture->rgba.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines moves output_scanline on, so the address is worked out anew each
        // time: with 100 pixels a row, row 3 starts at byte 1200.
        JSAMPROW row = picture->rgba.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // A warning means damaged data that libjpeg filled in (a truncated file reads as grey).
    const bool damaged = reader->errors.num_warnings > 0;
    DecodedImage result = damaged ? failure(jpegMessage(*reader)) : DecodedImage{picture, {}};
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace

DecodedImage ImageCodec::decode(std::string_view bytes) const {
    if (bytes.starts_with(pngSignature)) {
        return decodePng(bytes);
    }
    if (bytes.starts_with(jpegStart)) {
        return decodeJpeg(bytes);
    }
    return failure("not a PNG or JPEG image");
}

PicturePtr loadImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The decoder's error text is dropped, so a missing file and a damaged one look the same to
    // the caller.
    return ImageCodec().decode(bytes).picture;
}

bool savePng(const Picture& picture, const std::string& path) {
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    // The buffer must match the size exactly, 16 bytes for 2 x 2, because the writer below goes by
    // the dimensions and would read past a shorter one.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != rowBytes * static_cast<std::size_t>(picture.height)) {
        return false;
    }
    return savePng(picture.rgba.data(), picture.width, picture.height, rowBytes,
                   picture.format == PixelFormat::Bgrx ? PixelBytes::Bgrx : PixelBytes::Rgba, path);
}

bool savePng(const std::uint8_t* pixels, int width, int height, std::size_t pitch, PixelBytes order,
             const std::string& path) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports a fatal error by jumping back here; the jump crosses only libpng's C code.
    volatile bool written = false;
    // info is null when either structure could not be made; the jump buffer is then not touched
    // and written stays false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, order == PixelBytes::Rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The unused byte of a pixel without alpha is left out of the file.
        if (order == PixelBytes::Bgrx) {
            // Both calls come after png_write_info, which has already declared three channels: B,
            // G, R, x in memory is written as R, G, B.
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else if (order == PixelBytes::Xrgb) {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
        for (int y = 0; y < height; ++y) {
            png_write_row(png, pixels + pitch * static_cast<std::size_t>(y));
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose flushes what is still buffered, so a full disk may show only here. After a failure
    // the file stays behind as far as it was written.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace dovrel
