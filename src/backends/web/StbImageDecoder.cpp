/*
 * Decodes PNG and JPEG bytes to four-channel pictures, or gives the reason in words when it can't.
 * decode() reads the header for the size, refuses sides above maxSide and then decodes;
 * decodeFile() reads a file whole and passes it through the same checks, dropping the reason.
 */
#include "backends/web/StbImageDecoder.hpp"

#include <climits>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace dovrel {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

DecodedImage StbImageDecoder::decode(std::string_view bytes) const {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return {nullptr, "the body is no image"};
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        return {nullptr, "the body is no PNG or JPEG image"};
    }
    if (width > maxSide || height > maxSide) {
        return {nullptr, "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels, above " + std::to_string(maxSide) + " a side"};
    }
    // The 4 asks for RGBA whatever the file holds, so a grey image also gives four bytes a pixel;
    // channels still receives the file's own count. stb_image allocated the pixels, so StbFree has
    // to release them.
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!pixels) {
        return {nullptr, std::string("the image is damaged: ") + stbi_failure_reason()};
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) *
                                                          static_cast<std::size_t>(height) * 4);
    return {std::move(picture), {}};
}

PicturePtr StbImageDecoder::decodeFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes).picture;
}

} // namespace dovrel
