// Local map service: one 512 x 512 image of Paris with its pin and path, at zoom 5 and 18, and
// the same of open sea as the reference; the same map of Paris at zoom 18 composed from cached
// street tiles (generated, about as busy as street tiles: roads, blocks, names).
// The service's answer over HTTP on loopback, with 1 and 8 clients, beside its own painting and
// encoding of the same request with as many threads at once; a cairo fill of the same size
// encoded by cairo's writer as the reference of a bare program.
// Needs the converted data in build/map-data (scripts/map-data.sh) or DOVREL_MAP_DATA.
#include "MapComposer.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "MapService.hpp"
#include "PngCodec.hpp"
#include "RemoteTileSource.hpp"
#include "StaticMapRequest.hpp"
#include "WebMercator.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <curl/curl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

const dovrel::mapd::MapLevels* levels() {
    static const std::unique_ptr<dovrel::mapd::MapLevels> loaded = [] {
        const char* folder = std::getenv("DOVREL_MAP_DATA");
        std::string error;
        return dovrel::mapd::MapLevels::open(folder ? folder : DOVREL_MAP_DATA_DIR, error);
    }();
    return loaded.get();
}

// The default site with its pin and the path to 19.2 E, as the application asks for it.
dovrel::mapd::StaticMapRequest parisRequest(int zoom) {
    dovrel::mapd::StaticMapRequest request;
    request.center = {2.295202, 48.858258};
    request.zoom = zoom;
    request.width = request.height = 512;
    request.markers.push_back({dovrel::mapd::PinSize::Mid, 0xe02020ff, "S", {request.center}});
    request.paths.push_back(
        {5, 0xe02020ff, std::nullopt, true, {request.center, {19.200001, 0.0}}});
    return request;
}

const char* const parisQuery =
    "/maps/api/staticmap?center=48.858258,2.295202&zoom=18&size=512x512&scale=1"
    "&maptype=roadmap&markers=icon:%7Csize:mid%7Ccolor:red%7Clabel:S%7C48.858258,2.295202"
    "&path=weight:5%7Ccolor:red%7Cgeodesic:true%7C48.858258,2.295202%7C0.000000,19.200001"
    "&key=bench-key";

// The time of each request from its start to its end, reported as latency_ms: the mean over
// every thread's requests (the benchmark's own time, with threads, is the run's over them all).
class RequestClock {
public:
    void begin() { start_ = std::chrono::steady_clock::now(); }
    void end() { total_ += std::chrono::steady_clock::now() - start_; }
    void report(benchmark::State& state) const {
        state.counters["latency_ms"] =
            benchmark::Counter(std::chrono::duration<double, std::milli>(total_).count(),
                               benchmark::Counter::kAvgIterations);
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::duration total_{};
};

void paintParis(benchmark::State& state) {
    if (levels() == nullptr) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    const dovrel::mapd::StaticMapRequest request = parisRequest(static_cast<int>(state.range(0)));
    RequestClock clock;
    for (auto _ : state) {
        clock.begin();
        benchmark::DoNotOptimize(dovrel::mapd::MapPainter::paintPng(request, *levels()));
        clock.end();
    }
    clock.report(state);
}
BENCHMARK(paintParis)->Arg(5)->Arg(18)->Unit(benchmark::kMillisecond);
// The reference of serveParis: the same work on as many threads at once as it has clients.
BENCHMARK(paintParis)
    ->Arg(18)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The service on loopback, started by the first thread and stopped by it at the end.
class LoopbackService {
public:
    LoopbackService() : service_(*levels(), "bench-key", [](const std::string&) {}) {
        port_ = service_.bind(0);
        if (port_ > 0) {
            thread_ = std::thread([this] { service_.serve(); });
        }
    }
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;
    ~LoopbackService() {
        if (thread_.joinable()) {
            service_.stop();
            thread_.join();
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + parisQuery; }
    bool running() const { return thread_.joinable(); }

private:
    dovrel::mapd::MapService service_;
    int port_ = -1;
    std::thread thread_;
};

std::unique_ptr<LoopbackService> loopback;

std::size_t keepBody(char*, std::size_t size, std::size_t count, void* received) {
    *static_cast<std::size_t*>(received) += size * count;
    return size * count;
}

// The Paris map at zoom 18 over HTTP, each client (thread) on its own kept-alive connection by
// libcurl, the application's client: the time from asking to the last byte of the answer.
void serveParis(benchmark::State& state) {
    if (levels() == nullptr) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    if (state.thread_index() == 0) {
        loopback = std::make_unique<LoopbackService>();
    }
    CURL* curl = curl_easy_init();
    std::size_t received = 0;
    long status = 0;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    std::string url;
    RequestClock clock;
    // The loop begins when every thread is there, the service started by the first.
    for (auto _ : state) {
        if (url.empty()) {
            if (!loopback->running()) {
                state.SkipWithError("the service did not start");
                break;
            }
            url = loopback->url();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        }
        clock.begin();
        const CURLcode done = curl_easy_perform(curl);
        clock.end();
        if (done != CURLE_OK) {
            state.SkipWithError("request failed");
            break;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            state.SkipWithError("not answered 200");
            break;
        }
    }
    curl_easy_cleanup(curl);
    clock.report(state);
    state.counters["png_bytes"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kAvgIterations);
    if (state.thread_index() == 0) {
        loopback.reset();
    }
}
BENCHMARK(serveParis)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

cairo_status_t appendBytes(void* png, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(png)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The reference of a bare program: a 512 x 512 picture filled with the sea's colour by cairo and
// encoded by cairo's own writer.
void cairoFillAndEncode(benchmark::State& state) {
    for (auto _ : state) {
        const dovrel::mapd::Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, 512, 512));
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_source_rgb(cr, 0.67, 0.83, 0.87);
        cairo_paint(cr);
        cairo_destroy(cr);
        std::string png;
        cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(cairoFillAndEncode)->Unit(benchmark::kMillisecond);

// The reference: the same image of open sea, with no land, pin or path to draw.
void paintOpenSea(benchmark::State& state) {
    if (levels() == nullptr) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    dovrel::mapd::StaticMapRequest request;
    request.center = {-30.0, 0.0};
    request.zoom = static_cast<int>(state.range(0));
    request.width = request.height = 512;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dovrel::mapd::MapPainter::paintPng(request, *levels()));
    }
}
BENCHMARK(paintOpenSea)->Arg(18)->Unit(benchmark::kMillisecond);

// A street tile's look: blocks, roads of three widths and a few names, from the tile's own seed.
std::string streetTile(const dovrel::mapd::TileKey& key) {
    const dovrel::mapd::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 256, 256));
    cairo_t* cr = cairo_create(surface.get());
    std::mt19937 random(static_cast<unsigned>(key.x * 7919 + key.y));
    std::uniform_real_distribution<double> at(0.0, 256.0);
    cairo_set_source_rgb(cr, 0.95, 0.94, 0.91);
    cairo_paint(cr);
    for (int i = 0; i < 40; ++i) {
        cairo_rectangle(cr, at(random), at(random), at(random) / 6, at(random) / 6);
        cairo_set_source_rgb(cr, 0.85, 0.82, 0.80);
        cairo_fill(cr);
    }
    for (const double width : {9.0, 5.0, 2.5}) {
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, at(random), at(random));
            cairo_curve_to(cr, at(random), at(random), at(random), at(random), at(random),
                           at(random));
            cairo_set_source_rgb(cr, 0.75, 0.72, 0.70);
            cairo_set_line_width(cr, width + 1.5);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 1.0, width > 6 ? 0.85 : 1.0, width > 6 ? 0.6 : 1.0);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        }
    }
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_font_size(cr, 11.0);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, at(random), at(random));
        cairo_show_text(cr, "Rue de l'Université");
    }
    cairo_destroy(cr);
    return dovrel::mapd::encodePng(surface.get());
}

// The map of paintParis at zoom 18, its tiles all in the cache and fresh (the source, on a port
// nothing listens on, is never asked).
void composeFromCachedTiles(benchmark::State& state) {
    if (levels() == nullptr) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    namespace mapd = dovrel::mapd;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("dovrel-bench-tiles-" + std::to_string(getpid()) + ".sqlite");
    std::string error;
    auto cache = mapd::TileCache::open(file.string(), mapd::TileCache::defaultCapBytes, error);
    const auto url = mapd::TileUrlTemplate::parse("http://127.0.0.1:9/{z}/{x}/{y}.png", error);
    if (!cache || !url) {
        state.SkipWithError(error.c_str());
        return;
    }
    mapd::StaticMapRequest request;
    request.center = {2.295202, 48.858258};
    request.zoom = 18;
    request.width = request.height = 512;
    request.markers.push_back({mapd::PinSize::Mid, 0xe02020ff, "S", {request.center}});
    request.paths.push_back(
        {5, 0xe02020ff, std::nullopt, true, {request.center, {19.200001, 0.0}}});
    const double world = mapd::WebMercator::worldSize(18);
    const int cx = static_cast<int>(mapd::WebMercator::x(request.center.lon, world) / 256);
    const int cy = static_cast<int>(mapd::WebMercator::y(request.center.lat, world) / 256);
    std::int64_t bytes = 0;
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const mapd::TileKey key{18, x, y};
            const std::string png = streetTile(key);
            bytes += static_cast<std::int64_t>(png.size());
            cache->store(url->url(key, false), {png, "", std::time(nullptr) + 3600});
        }
    }
    mapd::RemoteTileOptions options;
    mapd::RemoteTileSource source(*url, options, cache.get(), [](const std::string&) {});
    const mapd::MapComposer composer(*levels(), &source);
    std::size_t mapBytes = 0;
    for (auto _ : state) {
        mapBytes = composer.compose(request).size();
    }
    state.counters["tile_bytes"] = static_cast<double>(bytes) / 25.0;
    state.counters["map_bytes"] = static_cast<double>(mapBytes);
    cache.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}
BENCHMARK(composeFromCachedTiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
