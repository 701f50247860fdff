#pragma once

#include "platform/Picture.hpp"

#include <string>

namespace dovrel::test {

// Small pictures for codec and HTTP tests.
class SamplePicture {
public:
    // A 3x2 picture with distinct channels and partial alpha, so any channel swap,
    // premultiplication or row flip shows.
    static Picture make();
    // A picture of the size whose rows run through the greys, for tests of large images.
    static Picture gradient(int width, int height);
    // The picture encoded as PNG file bytes; empty when it cannot be encoded.
    static std::string pngBytes(const Picture& picture);
    // A 16 x 8 flat grey (120, 120, 120) as JPEG file bytes, written by the image library.
    static std::string greyJpegBytes();
    // PNG or JPEG bytes whose header claims width x height while the pixel data stays as it was:
    // a hostile header in an otherwise valid file (the PNG header's checksum is made right).
    static std::string claimingSize(std::string bytes, int width, int height);
};

} // namespace dovrel::test
