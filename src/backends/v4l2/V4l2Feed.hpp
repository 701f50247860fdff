#pragma once

#include "platform/Camera.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dovrel {

class V4l2Camera;

// One open capture device streaming RGB24 frames through memory-mapped buffers. refresh()
// takes the newest frame that has arrived, without waiting; the picture object stays the same
// while the frame size does, and is marked live.
class V4l2Feed final : public CameraFeed {
public:
    // The feed of an open device, or null (and the device closed) when it cannot stream.
    static std::unique_ptr<V4l2Feed> open(V4l2Camera& camera, const std::string& path, int width,
                                          int height);
    ~V4l2Feed() override;
    V4l2Feed(const V4l2Feed&) = delete;
    V4l2Feed& operator=(const V4l2Feed&) = delete;

    void start() override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    PicturePtr frame() const override { return picture_; }

    void refresh();

    // RGB24 rows (stride bytes apart) into the picture's pixels in its format, opaque (the
    // feed's pictures are Bgrx, the screen's).
    static void copyRgb24(const std::uint8_t* rgb, std::size_t stride, Picture& picture);

private:
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };

    V4l2Feed(V4l2Camera& camera, int fd) : camera_(camera), fd_(fd) {}
    bool setUp(int width, int height);

    V4l2Camera& camera_;
    int fd_;
    std::vector<Buffer> buffers_;
    std::size_t stride_ = 0;
    PicturePtr picture_ = std::make_shared<Picture>();
    bool playing_ = false;
};

} // namespace dovrel
