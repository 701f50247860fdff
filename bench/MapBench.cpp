// Local map service: one 512 x 512 image of Paris with its pin and path, at zoom 5 and 18, and
// the same of open sea as the reference; the same map of Paris at zoom 18 composed from cached
// street tiles (generated, about as busy as street tiles: roads, blocks, names).
// Needs the converted data in build/map-data (scripts/map-data.sh) or DOVREL_MAP_DATA.
#include "MapComposer.hpp"
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "PngCodec.hpp"
#include "RemoteTileSource.hpp"
#include "StaticMapRequest.hpp"
#include "WebMercator.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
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

void paintParis(benchmark::State& state) {
    if (levels() == nullptr) {
        state.SkipWithError("no map data: run scripts/map-data.sh");
        return;
    }
    dovrel::mapd::StaticMapRequest request;
    request.center = {2.295202, 48.858258};
    request.zoom = static_cast<int>(state.range(0));
    request.width = request.height = 512;
    request.markers.push_back({dovrel::mapd::PinSize::Mid, 0xe02020ff, "S", {request.center}});
    request.paths.push_back(
        {5, 0xe02020ff, std::nullopt, true, {request.center, {19.200001, 0.0}}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(dovrel::mapd::MapPainter::paintPng(request, *levels()));
    }
}
BENCHMARK(paintParis)->Arg(5)->Arg(18)->Unit(benchmark::kMillisecond);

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
