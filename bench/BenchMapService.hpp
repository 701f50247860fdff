#pragma once

// The local map service on loopback for benchmarks of the main screen's map, on the converted
// data in build/map-data (scripts/map-data.sh) or DOVREL_MAP_DATA.
#include "MapLevels.hpp"
#include "MapService.hpp"
#include "app/AppSession.hpp"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace dovrel::bench {

class BenchMapService {
public:
    BenchMapService() {
        const char* folder = std::getenv("DOVREL_MAP_DATA");
        std::string error;
        levels_ = mapd::MapLevels::open(folder != nullptr ? folder : DOVREL_MAP_DATA_DIR, error);
        if (!levels_) {
            return;
        }
        service_ = std::make_unique<mapd::MapService>(*levels_, key, [](const std::string&) {});
        port_ = service_->bind(0);
        if (port_ > 0) {
            thread_ = std::thread([this] { service_->serve(); });
        }
    }
    BenchMapService(const BenchMapService&) = delete;
    BenchMapService& operator=(const BenchMapService&) = delete;
    ~BenchMapService() {
        if (thread_.joinable()) {
            service_->stop();
            thread_.join();
        }
    }

    bool running() const { return thread_.joinable(); }
    // A process that asks this service for its maps.
    ProcessStart start() const {
        ProcessStart s;
        s.siteMap.staticMapEndpoint = "http://127.0.0.1:" + std::to_string(port_);
        s.siteMap.mapsKeyFr = s.siteMap.mapsKeyEs = s.siteMap.mapsKeyEn =
            s.siteMap.mapsKeyFallback = key;
        return s;
    }

private:
    static constexpr const char* key = "bench-map-key";
    std::unique_ptr<mapd::MapLevels> levels_;
    std::unique_ptr<mapd::MapService> service_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace dovrel::bench
