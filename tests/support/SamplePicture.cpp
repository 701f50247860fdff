#include "SamplePicture.hpp"

#include "TempDir.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <fstream>
#include <iterator>

namespace dovrel::test {

Picture SamplePicture::make() {
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                    10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
    return picture;
}

std::string SamplePicture::pngBytes(const Picture& picture) {
    const TempDir dir;
    const auto path = (dir / "sample.png").string();
    if (!savePng(picture, path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace dovrel::test
