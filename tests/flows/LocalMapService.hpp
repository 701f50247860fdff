#pragma once

#include "TempDir.hpp"
#include "app/AppSession.hpp"

#include <memory>
#include <string>
#include <thread>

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

private:
    TempDir data_;
    std::unique_ptr<mapd::MapLevels> levels_;
    std::unique_ptr<mapd::MapComposer> composer_;
    std::unique_ptr<mapd::MapService> service_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace test
} // namespace dovrel
