/*
 * Streams frames from a capture device through libv4l2 into one Picture that is reused for the
 * feed's whole life. Opening a feed agrees on a frame size, then maps the device's buffers and
 * queues them to be filled. Once started, each refresh drains the filled buffers, copies the
 * newest into the picture and hands buffers back to the device. The stride and picture size
 * settled during set-up govern each later copy, so set-up must succeed before a feed is handed
 * out.
 */
#include "backends/v4l2/V4l2Feed.hpp"

#include "backends/v4l2/V4l2Camera.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <optional>
#include <sys/mman.h>

namespace dovrel {

namespace {

constexpr unsigned bufferCount = 4;

// Repeats a request that a signal interrupted; any other failure, such as EAGAIN when no frame is
// ready, goes back to the caller through errno.
int control(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = v4l2_ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

v4l2_buffer mappedBuffer(std::uint32_t index) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = index;
    return b;
}

} // namespace

std::unique_ptr<V4l2Feed> V4l2Feed::open(V4l2Camera& camera, const std::string& path, int width,
                                         int height) {
    // Non-blocking mode lets refresh() drain the queue until it is empty without stalling the
    // caller.
    const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<V4l2Feed> feed(new V4l2Feed(camera, fd));
    if (!feed->setUp(std::max(width, 1), std::max(height, 1))) {
        return nullptr; // the destructor closes the device
    }
    return feed;
}

bool V4l2Feed::setUp(int width, int height) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(width);
    format.fmt.pix.height = static_cast<std::uint32_t>(height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24; // libv4l2 converts to it
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may change the requested size to one it supports and writes it back into format,
    // so the picture takes its size from there and not from the arguments.
    if (control(fd_, VIDIOC_S_FMT, &format) < 0 ||
        format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 || format.fmt.pix.width == 0 ||
        format.fmt.pix.height == 0) {
        return false;
    }
    picture_->width = static_cast<int>(format.fmt.pix.width);
    picture_->height = static_cast<int>(format.fmt.pix.height);
    picture_->live = true;
    // The screen's format, drawn without conversion; no pixels (nothing drawn) until the first
    // frame.
    picture_->format = PixelFormat::Bgrx;
    // Rows may be padded, and a reported length too short for RGB24 is raised: at width 640 the
    // stride is at least 1920.
    stride_ = std::max<std::size_t>(format.fmt.pix.bytesperline,
                                    static_cast<std::size_t>(picture_->width) * 3);

    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver may grant another number of buffers than asked, so the loop below runs to the
    // returned count.
    if (control(fd_, VIDIOC_REQBUFS, &request) < 0 || request.count < 2) {
        return false;
    }
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer b = mappedBuffer(i);
        if (control(fd_, VIDIOC_QUERYBUF, &b) < 0) {
            return false;
        }
        void* start = v4l2_mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                                static_cast<std::int64_t>(b.m.offset));
        if (start == MAP_FAILED) {
            return false;
        }
        // Recorded before the checks that follow, so that the destructor unmaps this buffer even
        // when they fail.
        buffers_.push_back({start, b.length});
        // A frame must hold every row the format promised.
        if (b.length < stride_ * static_cast<std::size_t>(picture_->height) ||
            control(fd_, VIDIOC_QBUF, &b) < 0) {
            return false;
        }
    }
    return true;
}

V4l2Feed::~V4l2Feed() {
    // Streaming ends before the buffers it fills are unmapped, and the descriptor closes last.
    stop();
    for (const Buffer& b : buffers_) {
        v4l2_munmap(b.start, b.length);
    }
    v4l2_close(fd_);
    camera_.detach(*this);
}

void V4l2Feed::start() {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    playing_ = control(fd_, VIDIOC_STREAMON, &type) == 0;
}

void V4l2Feed::stop() {
    if (!playing_) {
        return;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    control(fd_, VIDIOC_STREAMOFF, &type);
    playing_ = false;
}

void V4l2Feed::refresh() {
    if (!playing_) {
        return;
    }
    // Every frame that has arrived goes back to the device but the newest.
    std::optional<std::uint32_t> newest;
    v4l2_buffer b = mappedBuffer(0);
    // If buffers 1 and 2 are both filled, 1 is queued again when 2 arrives, and 2 is left to copy.
    while (control(fd_, VIDIOC_DQBUF, &b) == 0) {
        if (newest) {
            v4l2_buffer older = mappedBuffer(*newest);
            control(fd_, VIDIOC_QBUF, &older);
        }
        newest = b.index;
        b = mappedBuffer(0);
    }
    if (!newest || *newest >= buffers_.size()) {
        return;
    }
    picture_->rgba.resize(static_cast<std::size_t>(picture_->width) *
                          static_cast<std::size_t>(picture_->height) * 4);
    copyRgb24(static_cast<const std::uint8_t*>(buffers_[*newest].start), stride_, *picture_);
    ++picture_->revision;
    // Queued only after the copy, since the device may overwrite a buffer as soon as it has it
    // back.
    v4l2_buffer done = mappedBuffer(*newest);
    control(fd_, VIDIOC_QBUF, &done);
}

// The caller must have sized the pixels to width * height * 4 bytes. Each row starts from its own
// stride offset, so padding is skipped: with width 640 and stride 1928, the last 8 bytes of a row
// are never read.
void V4l2Feed::copyRgb24(const std::uint8_t* rgb, std::size_t stride, Picture& picture) {
    const auto [r, g, b] = rgbOffsets(picture.format);
    std::uint8_t* out = picture.rgba.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = rgb + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x, row += 3, out += 4) {
            out[r] = row[0];
            out[g] = row[1];
            out[b] = row[2];
            out[3] = 255;
        }
    }
}

} // namespace dovrel
