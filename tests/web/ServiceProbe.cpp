// The browser tests' window on the web back ends: each exported function works one service and
// answers what it sees as a JSON object, for tests/web/browser.test.mjs, which drives the page
// (probe.html) through puppeteer and the DevTools protocol.
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/web/StbImageDecoder.hpp"
#include "backends/web/WebAudio.hpp"
#include "backends/web/WebCamera.hpp"
#include "backends/web/WebCanvas.hpp"
#include "backends/web/WebHttp.hpp"
#include "backends/web/WebLocation.hpp"
#include "backends/web/WebMotion.hpp"
#include "backends/web/WebPermissions.hpp"
#include "backends/web/WebPreferences.hpp"
#include "backends/web/WebSystem.hpp"
#include "text/NumberWriter.hpp"

#include <cstdint>
#include <emscripten.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace dovrel;

namespace {

// The value is narrowed to float first, and nine significant digits are enough to tell any two
// floats apart.
std::string number(double value) {
    return writeGeneral(static_cast<float>(value), 9);
}

// A JSON string of UTF-8 text, control characters (NUL included) escaped as JSON writes them.
std::string jsonText(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string vector(Vec3 v) {
    return "[" + number(v.x) + "," + number(v.y) + "," + number(v.z) + "]";
}

// The answer handed back to the page; valid until the next call.
const char* answer(std::string json) {
    // Static, so that the pointer outlives the call. All probes share this one string, so the page
    // has to copy an answer before it calls any of them again.
    static std::string kept;
    kept = std::move(json);
    return kept.c_str();
}

std::string logLines(const StreamLog& log) {
    std::string out = "[";
    for (const StreamLog::Line& line : log.lines()) {
        // The text holds only the bracket before the first line, so a size above 1 means that a
        // comma is due.
        out += (out.size() > 1 ? "," : "") + jsonText(line.text);
    }
    return out + "]";
}

// Made on first use and kept, so the lines are still there for later calls. Only a new store
// clears them.
StreamLog& probeLog() {
    static StreamLog log(nullptr);
    return log;
}

// Indexed by the number of the location status, so the order has to follow the values of that
// enum.
const char* const statusNames[] = {"stopped", "initialising", "running", "failed"};

// The preference store the probe keeps across calls; with fresh set, a new one that reads every
// item the page has.
WebPreferences& probeStore(int fresh) {
    static std::unique_ptr<WebPreferences> kept;
    if (fresh != 0 || !kept) {
        probeLog().clear();
        kept = std::make_unique<WebPreferences>(probeLog());
    }
    return *kept;
}

// What the store reads for the probe's keys, its waiting writes and its log.
const char* preferencesAnswer(WebPreferences& store) {
    std::string read = "{\"read\":{";
    const char* separator = "";
    for (const char* key : {"count", "ratio", "name", "gone"}) {
        read += separator + jsonText(key) + ":{\"has\":" + (store.hasKey(key) ? "true" : "false") +
                ",\"int\":" + std::to_string(store.getInt(key, -1)) +
                ",\"float\":" + number(store.getFloat(key, -1.0f)) +
                ",\"string\":" + jsonText(store.getString(key, "-")) + "}";
        separator = ",";
    }
    return answer(read + "},\"waiting\":" + std::to_string(store.waitingWrites()) +
                  ",\"log\":" + logLines(probeLog()) + "}");
}

} // namespace

extern "C" {

// Preferences: with fresh set, a new store that reads every item the page has; then the writes
// given as "TYPE KEY VALUE" lines (i, f, s; d deletes the key).
EMSCRIPTEN_KEEPALIVE const char* probePreferences(const char* writes, int fresh) {
    WebPreferences& store = probeStore(fresh);
    store.pump();
    std::istringstream lines(writes);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        const std::string type = line.substr(0, first);
        const std::string key = line.substr(first + 1, second - first - 1);
        const std::string value = second == std::string::npos ? "" : line.substr(second + 1);
        if (type == "i") {
            store.setInt(key, std::stoi(value));
        } else if (type == "f") {
            store.setFloat(key, std::stof(value));
        } else if (type == "s") {
            store.setString(key, value);
        } else {
            store.deleteKey(key);
        }
    }
    return preferencesAnswer(store);
}

// Preferences: the text of size bytes (any byte, NUL included: the page hands it as an array)
// written under key in the kept store; then the same answer as probePreferences.
EMSCRIPTEN_KEEPALIVE const char* probePreferenceBytes(const char* key, const char* bytes,
                                                      int size) {
    WebPreferences& store = probeStore(0);
    store.setString(key, std::string_view(bytes, static_cast<std::size_t>(size)));
    return preferencesAnswer(store);
}

// Location: "start", "stop" or "read"; the service lives across calls and is pumped on each.
EMSCRIPTEN_KEEPALIVE const char* probeLocation(const char* action) {
    static WebLocation location;
    // Pumped first, so the answer includes what the browser reported since the last call.
    location.pump();
    const std::string what = action;
    if (what == "start") {
        location.start();
    } else if (what == "stop") {
        location.stop();
    }
    const LocationFix fix = location.lastFix();
    return answer(
        std::string("{\"enabledByUser\":") + (location.isEnabledByUser() ? "true" : "false") +
        ",\"status\":" + jsonText(statusNames[static_cast<int>(location.status())]) +
        ",\"latitude\":" + number(fix.latitude) + ",\"longitude\":" + number(fix.longitude) +
        ",\"accuracy\":" + number(fix.horizontalAccuracy) + "}");
}

// Motion: gyroscope, compass (its field set as at the given declination) and accelerometer.
EMSCRIPTEN_KEEPALIVE const char* probeMotion(float declination) {
    static WebMotion motion;
    static WebGyroscope gyroscope(motion);
    static WebCompass compass(motion);
    static WebAccelerometer accelerometer(motion);
    static WebDeviceOrientation orientation(motion);
    motion.pump(declination);
    gyroscope.setEnabled(true);
    compass.setEnabled(true);
    compass.setField({declination, 60.0f, 48.0f});
    const Quat a = gyroscope.attitude();
    return answer(std::string("{\"present\":") + (gyroscope.present() ? "true" : "false") +
                  ",\"northKnown\":" + (gyroscope.northKnown() ? "true" : "false") +
                  ",\"attitude\":[" + number(a.x) + "," + number(a.y) + "," + number(a.z) + "," +
                  number(a.w) + "],\"gravity\":" + vector(gyroscope.gravity()) +
                  ",\"acceleration\":" + vector(accelerometer.acceleration()) +
                  ",\"compass\":" + (compass.enabled() ? "true" : "false") +
                  ",\"magneticHeading\":" + number(compass.magneticHeading()) +
                  ",\"trueHeading\":" + number(compass.trueHeading()) +
                  ",\"rawVector\":" + vector(compass.rawVector()) + ",\"orientation\":" +
                  std::to_string(static_cast<int>(orientation.orientation())) +
                  ",\"permission\":" + jsonText(WebPermissions::motionState()) + "}");
}

// The expected attitude for a pose of the simulated phone, to compare with probeMotion's.
EMSCRIPTEN_KEEPALIVE const char* probePose(float yaw, float pitch, float roll) {
    const Quat a = PhonePose(yaw, pitch, roll).attitude();
    return answer("[" + number(a.x) + "," + number(a.y) + "," + number(a.z) + "," + number(a.w) +
                  "]");
}

EMSCRIPTEN_KEEPALIVE void probeAskPermissions() {
    // Gives the page no answer. The motion permission is read through probeMotion.
    WebPermissions::askOnFirstTap();
}

// Camera: "open" (and start), "frame" (draws the feed over the whole canvas) or "close".
EMSCRIPTEN_KEEPALIVE const char* probeCamera(const char* action) {
    // Camera, feed and canvas live across calls, so a feed opened by one call can be drawn and
    // closed by later ones.
    static WebCamera camera;
    static std::unique_ptr<CameraFeed> feed;
    static std::unique_ptr<WebCanvas> canvas;
    const std::string what = action;
    if (what == "open") {
        feed = camera.open(WebCamera::backCameraName, 640, 480);
        // Open may give no feed. The answer is then the short one below, the same as after "close"
        // or before the first "open".
        if (feed) {
            feed->start();
        }
    } else if (what == "close") {
        feed.reset();
    }
    if (!feed) {
        return answer(std::string("{\"devices\":") + std::to_string(camera.devices().size()) +
                      ",\"playing\":false}");
    }
    // Taken for each action while a feed is open, not just for "frame", because the answer reports
    // the picture's size and revision.
    const PicturePtr frame = feed->frame();
    if (what == "frame") {
        // Made by the first "frame" and then kept, so its upload count can be compared from call
        // to call. Until then the answer says 0.
        if (!canvas) {
            canvas = std::make_unique<WebCanvas>();
        }
        canvas->begin({0, 0, 0, 255});
        canvas->drawPicture(
            frame,
            {0.0f, 0.0f, static_cast<float>(canvas->width()), static_cast<float>(canvas->height())},
            {255, 255, 255, 255}, 0.0f, false);
        canvas->finish();
    }
    return answer(std::string("{\"devices\":") + std::to_string(camera.devices().size()) +
                  ",\"playing\":" + (feed->isPlaying() ? "true" : "false") + ",\"width\":" +
                  std::to_string(frame->width) + ",\"height\":" + std::to_string(frame->height) +
                  ",\"revision\":" + std::to_string(frame->revision) +
                  ",\"bytes\":" + std::to_string(frame->rgba.size()) +
                  ",\"uploads\":" + std::to_string(canvas ? canvas->pictureUploads() : 0) + "}");
}

// Sound: "load" writes a short tone as a WAV file and loads it, then "loop", "once", "stop" or
// "read".
EMSCRIPTEN_KEEPALIVE const char* probeSound(const char* action) {
    // The sound comes from the audio, which is built on the resources, so they are declared in
    // that order and destroyed in the opposite one.
    static std::unique_ptr<FileResources> resources;
    static std::unique_ptr<WebAudio> audio;
    static std::unique_ptr<Sound> sound;
    const std::string what = action;
    if (what == "load") {
        std::filesystem::create_directories("/probe/sounds");
        const int rate = 8000;
        // A fifth of a second: 8000 / 5 = 1600 samples.
        const int samples = rate / 5;
        std::vector<std::int16_t> tone(samples);
        for (int i = 0; i < samples; ++i) {
            // A square wave: ten samples low, then ten high. One wave takes 20 samples, which at
            // 8000 a second makes 400 Hz.
            tone[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>((i / 10) % 2 ? 8000 : -8000);
        }
        std::ofstream wav("/probe/sounds/tone.wav", std::ios::binary);
        // Writes a number with its lowest byte first, as WAV wants it: 3236 in four bytes is A4 0C
        // 00 00.
        const auto put = [&wav](std::uint32_t value, int bytes) {
            for (int b = 0; b < bytes; ++b) {
                wav.put(static_cast<char>((value >> (8 * b)) & 0xFF));
            }
        };
        // Two bytes a sample: 1600 * 2 = 3200.
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples * 2);
        wav.write("RIFF", 4);
        // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk and 8
        // for the data chunk's head make 36, and then come the samples.
        put(36 + dataBytes, 4);
        wav.write("WAVEfmt ", 8);
        // The format chunk: its length of 16, then PCM, one channel, the sample rate, the bytes a
        // second, the bytes a sample and the bits a sample. The rate, sample size and tone data
        // have to agree, or the tone plays at the wrong speed or as noise.
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(rate, 4);
        put(rate * 2, 4);
        put(2, 2);
        put(16, 2);
        wav.write("data", 4);
        put(dataBytes, 4);
        // The samples go out as they lie in memory, which fits because WebAssembly is
        // little-endian like WAV.
        wav.write(reinterpret_cast<const char*>(tone.data()), dataBytes);
        // Closed before the load below, so that no bytes are left in the stream's buffer when the
        // file is read.
        wav.close();
        // No pictures are needed here, so the decoder just returns an empty one.
        resources = std::make_unique<FileResources>(
            "/probe", [](const std::string&) { return PicturePtr(); });
        audio = std::make_unique<WebAudio>(*resources);
        sound = audio->load("sounds/tone");
    } else if (sound && what == "loop") {
        sound->play(true);
    } else if (sound && what == "once") {
        sound->play(false);
    } else if (sound && what == "stop") {
        sound->stop();
    }
    // Before "load" there is no sound: the other actions then do nothing and the answer is false.
    return answer(std::string("{\"playing\":") + (sound && sound->isPlaying() ? "true" : "false") +
                  "}");
}

EMSCRIPTEN_KEEPALIVE void probeVibrate() {
    WebVibration().vibrate();
}

// HTTP: "get URL BODY" starts a request (BODY text or image); "pump" completes what arrived and
// answers every request so far.
EMSCRIPTEN_KEEPALIVE const char* probeHttp(const char* command) {
    // The client is built on the decoder, so the decoder comes first. The list only grows, so a
    // request keeps its place in the answer for as long as the page lives.
    static StbImageDecoder decoder;
    static WebHttp http(decoder, std::chrono::seconds(5));
    static std::vector<HttpRequestPtr> requests;
    const std::string what = command;
    if (what.rfind("get ", 0) == 0) {
        // The last space ends the URL: in "get /a.png image" it is at 10, so the URL is the 6
        // characters from 4 on.
        const std::size_t space = what.rfind(' ');
        const bool image = what.substr(space + 1) == "image";
        requests.push_back(
            http.get(what.substr(4, space - 4), image ? HttpBody::Image : HttpBody::Text));
    } else {
        // Any command that is not a get pumps. A get does not, so its own answer shows the
        // requests as the last pump left them.
        http.pump();
    }
    std::string out = "{\"pending\":" + std::to_string(http.pending()) + ",\"requests\":[";
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const HttpRequest& r = *requests[i];
        out += std::string(i ? "," : "") + "{\"done\":" + (r.done ? "true" : "false") +
               ",\"status\":" + std::to_string(r.status) + ",\"error\":" + jsonText(r.error) +
               ",\"textBytes\":" + std::to_string(r.text.size()) + ",\"image\":" +
               (r.image ? "[" + std::to_string(r.image->width) + "," +
                              std::to_string(r.image->height) + "]"
                        : std::string("null")) +
               "}";
    }
    // Two fixed samples go with each answer, whatever the command. The second mixes a plus sign
    // and whole escapes, %2B for + and %3D for =, with %zz and %4, which are no complete hex
    // escapes.
    out += "],\"escaped\":" + jsonText(http.escapeUrl("Astra 1KR+19.2°E/ä~")) +
           ",\"decoded\":" + jsonText(http.decodeForm("a+b%2Bc%3D%zz%4")) + "}";
    return answer(out);
}

} // extern "C"

// Does nothing itself: the page calls the exported functions. They have C linkage so that their
// names stay as written, and the keepalive mark stops the linker from dropping functions that no
// C++ code calls.
int main() {
    return 0;
}
