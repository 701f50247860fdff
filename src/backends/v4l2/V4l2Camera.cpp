/*
 * Scans a folder once for videoN nodes, keeps those that can capture by streaming, and opens feeds
 * on them. The constructor does the probing, so open() accepts a path from that list and refuses
 * others without touching the device. An opened feed belongs to the caller; feeds_ holds a plain
 * pointer to it for update(), which the feed's destructor takes out through detach().
 */
#include "backends/v4l2/V4l2Camera.hpp"

#include "backends/v4l2/V4l2Feed.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <optional>
#include <string_view>
#include <utility>

namespace dovrel {

namespace {

// N of a file named "videoN", or nothing.
std::optional<int> videoNumber(std::string_view name) {
    constexpr std::string_view prefix = "video";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    int n = 0;
    for (const char c : name.substr(prefix.size())) {
        // Testing n before each further digit keeps the int from overflowing: video99999 passes,
        // while a sixth significant digit finds n above 9999 and is refused.
        if (c < '0' || c > '9' || n > 9999) {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

bool capturesByStreaming(const std::string& path) {
    const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    v4l2_capability caps{};
    int result = 0;
    do {
        result = v4l2_ioctl(fd, VIDIOC_QUERYCAP, &caps);
    } while (result < 0 && errno == EINTR);
    v4l2_close(fd);
    if (result < 0) {
        return false;
    }
    // capabilities covers the whole physical device, device_caps just the node opened; without
    // this choice a webcam's metadata node could pass as a capturing one.
    const std::uint32_t own =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    return (own & V4L2_CAP_VIDEO_CAPTURE) != 0 && (own & V4L2_CAP_STREAMING) != 0;
}

} // namespace

V4l2Camera::V4l2Camera(std::filesystem::path folder) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (const auto n = videoNumber(entry.path().filename().string())) {
            found.emplace_back(*n, entry.path().string());
        }
    }
    // Pairs compare by number first, so video2 comes before video10, which a sort of the paths
    // would reverse.
    std::sort(found.begin(), found.end());
    for (const auto& [n, path] : found) {
        if (capturesByStreaming(path)) {
            devices_.push_back(path);
        }
    }
}

void V4l2Camera::update() {
    for (V4l2Feed* feed : feeds_) {
        feed->refresh();
    }
}

std::unique_ptr<CameraFeed> V4l2Camera::open(const std::string& device, int width, int height) {
    if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) {
        return nullptr;
    }
    std::unique_ptr<V4l2Feed> feed = V4l2Feed::open(*this, device, width, height);
    if (feed) {
        feeds_.push_back(feed.get());
    }
    return feed;
}

void V4l2Camera::detach(V4l2Feed& feed) {
    std::erase(feeds_, &feed);
}

} // namespace dovrel
