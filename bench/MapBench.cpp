// Local map service: one 512 x 512 image of Paris with its pin and path, at zoom 5 and 18, and
// the same of open sea as the reference.
// Needs the converted data in build/map-data (scripts/map-data.sh) or DOVREL_MAP_DATA.
#include "MapLevels.hpp"
#include "MapPainter.hpp"
#include "StaticMapRequest.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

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

} // namespace

BENCHMARK_MAIN();
