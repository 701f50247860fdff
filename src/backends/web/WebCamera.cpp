/*
 * Drives the browser's camera through numbered video elements held in a JavaScript map, with the
 * C++ feed keeping only the number. A feed creates its element and registers its picture with
 * WebVideoPictures on construction; start asks for a stream, which arrives later through a
 * promise, and stop withdraws the wish and ends the tracks. The wanted flag on the element joins
 * the two across that delay. isPlaying, frame and reducedFrame all poll cameraState, which also
 * advances the frame counter. The refusal flag is one for the whole page, not one per feed.
 */
#include "backends/web/WebCamera.hpp"

#include "backends/web/WebVideoPictures.hpp"

#include <algorithm>
#include <emscripten.h>

namespace dovrel {

namespace {

// clang-format off
EM_JS(int, cameraReachable, (), {
    return navigator.mediaDevices && navigator.mediaDevices.getUserMedia ? 1 : 0;
});

// Videos by number in Module.dovrelVideos; each keeps its stream and whether it was refused.
EM_JS(int, cameraCreate, (), {
    Module.dovrelVideos = Module.dovrelVideos || new Map();
    Module.dovrelNextVideo = (Module.dovrelNextVideo || 0) + 1;
    const video = document.createElement("video");
    video.muted = true;
    video.playsInline = true;
    video.setAttribute("playsinline", "");
    video.frames = 0;
    Module.dovrelVideos.set(Module.dovrelNextVideo, video);
    return Module.dovrelNextVideo;
});

// Repeated starts ask the browser once, since a wanted element is left alone. Nothing plays yet on
// return; a failed request shows only as wanted falling back to false, which lets a later start
// ask again. The sizes are ideals, so the browser may deliver others.
EM_JS(void, cameraStart, (int id, int width, int height), {
    const video = Module.dovrelVideos.get(id);
    if (!video || video.wanted) {
        return;
    }
    video.wanted = true;
    navigator.mediaDevices
        .getUserMedia({audio : false, video : {facingMode : {ideal : "environment"}, width : {ideal : width}, height : {ideal : height}}})
        .then((stream) => {
            if (!video.wanted) {
                // The permission prompt can be answered after stop has run. Without ending the
                // tracks here the camera would stay on, with no element holding the stream for a
                // later stop to find.
                stream.getTracks().forEach((t) => t.stop());
                return;
            }
            Module.dovrelCameraRefused = false;
            video.srcObject = stream;
            return video.play();
        })
        .catch((e) => {
            video.wanted = false;
            Module.dovrelCameraRefused = !!e && (e.name === "NotAllowedError" || e.name === "SecurityError");
            console.log("camera: " + (e && e.name ? e.name : e));
        });
});

EM_JS(void, cameraStop, (int id), {
    const video = Module.dovrelVideos.get(id);
    if (!video) {
        return;
    }
    video.wanted = false;
    if (video.srcObject) {
        // Clearing srcObject alone does not end the capture; the tracks must be stopped for the
        // camera to be released.
        video.srcObject.getTracks().forEach((t) => t.stop());
        video.srcObject = null;
    }
});

EM_JS(int, cameraRefused, (), { return Module.dovrelCameraRefused ? 1 : 0; });

// Drops only the map's reference, so cameraStop has to come first: afterwards the number no longer
// leads to the stream.
EM_JS(void, cameraDestroy, (int id), {
    Module.dovrelVideos.delete(id);
});

// [playing, width, height, frame count]: a new frame shows as a new playback time.
EM_JS(void, cameraState, (int id, double* out), {
    const video = Module.dovrelVideos.get(id);
    const playing = video && video.wanted && video.srcObject && video.readyState >= 2 && !video.paused;
    if (playing && video.currentTime !== video.lastTime) {
        // Polls that fall within one video frame see the same time and leave the counter alone, so
        // the number of callers does not matter.
        video.lastTime = video.currentTime;
        video.frames++;
    }
    HEAPF64.set([ playing ? 1 : 0, playing ? video.videoWidth : 0, playing ? video.videoHeight : 0, video ? video.frames : 0 ], out >> 3);
});
// The video drawn at width x height onto a canvas of its own, its RGBA pixels copied to out.
EM_JS(int, cameraReduce, (int id, int width, int height, unsigned char* out), {
    const video = Module.dovrelVideos.get(id);
    if (!video || video.readyState < 2 || !video.videoWidth) {
        return 0;
    }
    const canvas = video.reduced = video.reduced || document.createElement("canvas");
    if (canvas.width !== width || canvas.height !== height) {
        // Setting a canvas's size clears and reallocates it, so it is done only on a change.
        canvas.width = width;
        canvas.height = height;
    }
    const context = canvas.getContext("2d", {willReadFrequently : true});
    context.drawImage(video, 0, 0, width, height);
    HEAPU8.set(context.getImageData(0, 0, width, height).data, out);
    return 1;
});
// clang-format on

} // namespace

std::vector<std::string> WebCamera::devices() const {
    if (cameraReachable() == 0) {
        return {};
    }
    return {backCameraName};
}

// Null for a name other than the one devices lists, or when the browser offers no camera access.
// Permission is not asked here but at the feed's start.
std::unique_ptr<CameraFeed> WebCamera::open(const std::string& device, int width, int height) {
    if (device != backCameraName || cameraReachable() == 0) {
        return nullptr;
    }
    return std::make_unique<WebCameraFeed>(std::max(width, 1), std::max(height, 1));
}

WebCameraFeed::WebCameraFeed(int width, int height)
    : video_(cameraCreate()), width_(width), height_(height),
      picture_(std::make_shared<Picture>()) {
    picture_->width = width;
    picture_->height = height;
    WebVideoPictures::add(picture_.get(), video_);
}

WebCameraFeed::~WebCameraFeed() {
    // The picture is unregistered while its address and the video number are both still valid.
    WebVideoPictures::remove(picture_.get());
    cameraStop(video_);
    cameraDestroy(video_);
}

void WebCameraFeed::start() {
    cameraStart(video_, width_, height_);
}

void WebCameraFeed::stop() {
    cameraStop(video_);
}

bool WebCameraFeed::isPlaying() const {
    double state[4] = {};
    cameraState(video_, state);
    return state[0] != 0.0;
}

// The same shared picture is changed in place and returned each time, so earlier holders see the
// new size and revision too. While nothing plays it keeps its last values, at first the size asked
// for.
PicturePtr WebCameraFeed::frame() const {
    double state[4] = {};
    cameraState(video_, state);
    if (state[0] != 0.0) {
        picture_->width = static_cast<int>(state[1]);
        picture_->height = static_cast<int>(state[2]);
        picture_->revision = static_cast<std::uint64_t>(state[3]);
    }
    return picture_;
}

bool WebCamera::permissionRefused() const {
    return cameraRefused() != 0;
}

std::optional<Picture> WebCameraFeed::reducedFrame(int width, int height) const {
    double state[4] = {};
    cameraState(video_, state);
    if (state[0] == 0.0 || state[1] <= 0.0 || state[2] <= 0.0 || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // The smaller ratio fits the whole video into the box with its proportions kept: 1280 x 720
    // into 320 x 320 gives 0.25 and 0.444, so the result is 320 x 180. Very long shapes could
    // truncate to 0, hence the minimum of 1 below.
    const double scale = std::min(width / state[1], height / state[2]);
    Picture reduced;
    reduced.width = std::max(1, static_cast<int>(state[1] * scale));
    reduced.height = std::max(1, static_cast<int>(state[2] * scale));
    reduced.rgba.resize(static_cast<std::size_t>(reduced.width) *
                        static_cast<std::size_t>(reduced.height) * 4);
    if (cameraReduce(video_, reduced.width, reduced.height, reduced.rgba.data()) == 0) {
        return std::nullopt;
    }
    return reduced;
}

} // namespace dovrel
