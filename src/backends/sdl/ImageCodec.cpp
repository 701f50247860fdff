#include "backends/sdl/ImageCodec.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cstring>
#include <memory>

namespace dovrel {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies a decoded surface into a picture, converting it to RGBA bytes first. Takes ownership.
PicturePtr toPicture(SDL_Surface* decoded) {
    const SurfacePtr source(decoded);
    if (!source) {
        return nullptr;
    }
    const SurfacePtr rgba(SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = rgba->w;
    picture->height = rgba->h;
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    picture->rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(picture->rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
    }
    return picture;
}

} // namespace

PicturePtr decodeImage(const void* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) {
        return nullptr;
    }
    return toPicture(IMG_Load_RW(stream, 1));
}

PicturePtr loadImageFile(const std::string& path) {
    return toPicture(IMG_Load(path.c_str()));
}

bool savePng(const Picture& picture, const std::string& path) {
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != rowBytes * static_cast<std::size_t>(picture.height)) {
        return false;
    }
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                            SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return false;
    }
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    picture.rgba.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

} // namespace dovrel
