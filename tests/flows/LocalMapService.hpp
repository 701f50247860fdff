#pragma once

#include "TempDir.hpp"
#include "app/AppSession.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dovrel {
namespace mapd {
class MapComposer;
class MapLevels;
class MapService;
class TileSource;
} // namespace mapd

namespace test {

// The local map service on a loopback port of its own, in a thread of its own, drawing the map
// service tests' land: a square from 3.5 W to 6.5 E and 43.5 N to 50.5 N with a hole.
class LocalMapService {
public:
    static constexpr const char* key = "flow-map-key";

    // With `tiles` (which must outlive the service), maps composed from them over the land.
    explicit LocalMapService(mapd::TileSource* tiles = nullptr);
    ~LocalMapService();
    LocalMapService(const LocalMapService&) = delete;
    LocalMapService& operator=(const LocalMapService&) = delete;

    // A process start whose maps come from this service, with its key for every language.
    ProcessStart processStart() const;
    // The lines of its log that start with `start` (one a request).
    int logged(std::string_view start) const;

private:
    TempDir data_;
    std::unique_ptr<mapd::MapLevels> levels_;
    std::unique_ptr<mapd::MapComposer> composer_;
    std::unique_ptr<mapd::MapService> service_;
    int port_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::thread thread_;
};

} // namespace test
} // namespace dovrel
