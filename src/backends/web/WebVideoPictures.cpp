/*
 * Keeps one map, shared by the whole program and built on first use, from a picture's address to
 * its video number; adding a picture again replaces its number.
 */
#include "backends/web/WebVideoPictures.hpp"

namespace dovrel {

std::map<const Picture*, int>& WebVideoPictures::table() {
    static std::map<const Picture*, int> videos;
    return videos;
}

void WebVideoPictures::add(const Picture* picture, int video) {
    table()[picture] = video;
}

void WebVideoPictures::remove(const Picture* picture) {
    table().erase(picture);
}

int WebVideoPictures::videoOf(const Picture* picture) {
    const auto it = table().find(picture);
    return it == table().end() ? 0 : it->second;
}

} // namespace dovrel
