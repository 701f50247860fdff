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
    // The picture encoded as PNG file bytes; empty when it cannot be encoded.
    static std::string pngBytes(const Picture& picture);
};

} // namespace dovrel::test
