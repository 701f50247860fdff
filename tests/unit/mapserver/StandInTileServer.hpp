#pragma once

#include "PngCodec.hpp"
#include "TileSource.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <jpeglib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dovrel::test {

// The colour of a stand-in tile, 0xRRGGBB: red from its zoom (6 more for a 512-pixel tile),
// green from its column and blue from its row, each times an odd factor modulo 256 (one colour
// per value, neighbours far apart on the screen).
inline std::uint32_t tileColour(const mapd::TileKey& key, bool highDensity) {
    const auto spread = [](int value, int factor) {
        return static_cast<std::uint32_t>((value * factor) & 0xff);
    };
    return spread(key.z * 12 + (highDensity ? 6 : 0), 1) << 16 | spread(key.x, 67) << 8 |
           spread(key.y, 101);
}

// A JPEG of one colour (0xRRGGBB), `side` pixels square, at quality 95.
inline std::string solidJpeg(std::uint32_t colour, int side) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr error{};
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &out, &size);
    jpeg.image_width = jpeg.image_height = static_cast<JDIMENSION>(side);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < side; ++x) {
        row.insert(row.end(),
                   {static_cast<unsigned char>(colour >> 16),
                    static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour)});
    }
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&jpeg, &line, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

inline std::string tilePng(const mapd::TileKey& key, bool highDensity, int side = 0) {
    side = side > 0 ? side : highDensity ? 512 : 256;
    const mapd::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side));
    cairo_t* cr = cairo_create(surface.get());
    const std::uint32_t c = tileColour(key, highDensity);
    cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                         (c & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return mapd::encodePng(surface.get());
}

// A tile server on a free loopback port: /Z/X/Y.png and /Z/X/Y@2x.png, with an ETag and a
// Cache-Control header; counts what it is asked, and fails or stalls the tiles it is told to.
class StandInTileServer {
public:
    StandInTileServer() {
        server_.Get(R"(/(\d+)/(\d+)/(\d+)(@2x)?\.png)", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
            const mapd::TileKey key{std::stoi(request.matches[1]), std::stoi(request.matches[2]),
                                    std::stoi(request.matches[3])};
            const bool highDensity = request.matches[4].length() > 0;
            const int inFlight = ++inFlight_;
            for (int seen = maxInFlight_; inFlight > seen;) {
                maxInFlight_.compare_exchange_weak(seen, inFlight);
            }
            {
                const std::lock_guard lock(mutex_);
                userAgent_ = request.get_header_value("User-Agent");
            }
            ++requests_;
            std::this_thread::sleep_for(delay_.load());
            answer(key, highDensity, request, response);
            --inFlight_;
        });
        server_.set_keep_alive_max_count(1000);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StandInTileServer() { stop(); }
    StandInTileServer(const StandInTileServer&) = delete;
    StandInTileServer& operator=(const StandInTileServer&) = delete;

    void stop() {
        if (thread_.joinable()) {
            while (!server_.is_running()) { // a stop before the loop runs would be lost
                std::this_thread::yield();
            }
            server_.stop();
            thread_.join();
        }
    }

    std::string urlTemplate(bool highDensity = false) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/{z}/{x}/{y}" +
               (highDensity ? "{r}" : "") + ".png";
    }
    int requests() const { return requests_; }
    int notModified() const { return notModified_; }
    int maxInFlight() const { return maxInFlight_; }
    std::string userAgent() {
        const std::lock_guard lock(mutex_);
        return userAgent_;
    }

    // Tiles of this column answer 503 the next `times` times they are asked.
    void failColumn(int x, int times) {
        const std::lock_guard lock(mutex_);
        failing_[x] = times;
    }
    // Tiles of this column are answered only after `stall`.
    void stallColumn(int x, std::chrono::milliseconds stall) {
        const std::lock_guard lock(mutex_);
        stalled_[x] = stall;
    }
    void delayEach(std::chrono::milliseconds delay) { delay_ = delay; }
    // "no-cache": each use revalidates (the ETag answers 304); otherwise an hour of freshness.
    void revalidateEachTime(bool on) { noCache_ = on; }
    // Tiles as JPEG, or PNG tiles of another side than their source's.
    void serveJpeg(bool on) { jpeg_ = on; }
    void serveSide(int side) { side_ = side; }

private:
    void answer(const mapd::TileKey& key, bool highDensity, const httplib::Request& request,
                httplib::Response& response) {
        std::chrono::milliseconds stall{0};
        {
            const std::lock_guard lock(mutex_);
            if (auto failing = failing_.find(key.x);
                failing != failing_.end() && failing->second > 0) {
                --failing->second;
                response.status = 503;
                return;
            }
            if (auto stalled = stalled_.find(key.x); stalled != stalled_.end()) {
                stall = stalled->second;
            }
        }
        std::this_thread::sleep_for(stall);
        const std::string etag = "\"" + std::to_string(tileColour(key, highDensity)) + "\"";
        response.set_header("ETag", etag);
        response.set_header("Cache-Control", noCache_ ? "no-cache" : "max-age=3600");
        if (request.get_header_value("If-None-Match") == etag) {
            ++notModified_;
            response.status = 304;
            return;
        }
        if (jpeg_) {
            response.set_content(solidJpeg(tileColour(key, highDensity), highDensity ? 512 : 256),
                                 "image/jpeg");
        } else {
            response.set_content(tilePng(key, highDensity, side_), "image/png");
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string userAgent_;
    std::map<int, int> failing_;
    std::map<int, std::chrono::milliseconds> stalled_;
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
    std::atomic<bool> noCache_ = false;
    std::atomic<bool> jpeg_ = false;
    std::atomic<int> side_ = 0;
    std::atomic<int> requests_ = 0;
    std::atomic<int> notModified_ = 0;
    std::atomic<int> inFlight_ = 0;
    std::atomic<int> maxInFlight_ = 0;
};

} // namespace dovrel::test
