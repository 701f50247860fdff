#pragma once

#include "platform/Picture.hpp"

#include <map>

namespace dovrel {

// The pictures that stand for a live video element of the page (the camera's): their pixels
// are never copied into memory. The camera registers each feed's picture under the number of
// its video element; the canvas draws a registered picture straight from that element.
class WebVideoPictures {
public:
    static void add(const Picture* picture, int video);
    static void remove(const Picture* picture);
    // The video element's number, or 0 when the picture is an ordinary one.
    static int videoOf(const Picture* picture);

private:
    static std::map<const Picture*, int>& table();
};

} // namespace dovrel
