/*
 * Turns a GeoJSON land fixture into a map data file and serves it over loopback HTTP from a
 * background thread. The constructor builds each part on the one before: data file, levels,
 * composer, service, port, thread. processStart then hands a session the bound port and the key
 * the service was given, and logged counts the lines the service has reported.
 */
#include "LocalMapService.hpp"

#include "CellTiler.hpp"
#include "GeoJsonReader.hpp"
#include "MapComposer.hpp"
#include "MapDataWriter.hpp"
#include "MapLevels.hpp"
#include "MapService.hpp"

#include <algorithm>
#include <stdexcept>

namespace dovrel::test {

LocalMapService::LocalMapService(mapd::TileSource* tiles) {
    mapd::MapDataWriter::write(mapd::CellTiler::tile(mapd::readGeoJson(
                                   std::string(DOVREL_MAP_FIXTURES) + "/land.geo.json")),
                               (data_ / "world-110m.dmap").string());
    std::string error;
    levels_ = mapd::MapLevels::open(data_.path().string(), error);
    if (!levels_) {
        throw std::runtime_error("the map data cannot be opened: " + error);
    }
    composer_ = std::make_unique<mapd::MapComposer>(*levels_, tiles);
    mapd::MapServiceOptions options;
    options.key = key;
    options.composer = composer_.get();
    service_ =
        std::make_unique<mapd::MapService>(*levels_, options, [this](const std::string& line) {
            const std::lock_guard lock(logMutex_);
            log_.push_back(line);
        });
    port_ = service_->bind(0);
    if (port_ <= 0) {
        throw std::runtime_error("the map service cannot listen on loopback");
    }
    // Started last: a throw above leaves thread_ without a thread, whereas destroying a joinable
    // std::thread ends the process.
    thread_ = std::thread([this] { service_->serve(); });
}

LocalMapService::~LocalMapService() {
    // stop comes first, since join waits until serve returns.
    service_->stop();
    thread_.join();
}

ProcessStart LocalMapService::processStart() const {
    ProcessStart start;
    start.siteMap.staticMapEndpoint = "http://127.0.0.1:" + std::to_string(port_);
    start.siteMap.mapsKeyFr = start.siteMap.mapsKeyEs = start.siteMap.mapsKeyEn =
        start.siteMap.mapsKeyFallback = key;
    return start;
}

int LocalMapService::logged(std::string_view start) const {
    // The service may be appending lines from its own thread during the count.
    const std::lock_guard lock(logMutex_);
    return static_cast<int>(
        std::count_if(log_.begin(), log_.end(),
                      [start](const std::string& line) { return line.starts_with(start); }));
}

} // namespace dovrel::test
