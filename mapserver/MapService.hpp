#pragma once

#include "MapLevels.hpp"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace dovrel::mapd {

// The static-map service on 127.0.0.1: "/maps/api/staticmap" answers a PNG, 403 for a key other
// than its own, 400 with the reason for a malformed query. Each request is logged in one line,
// never with its key.
class MapService {
public:
    using LogLine = std::function<void(const std::string&)>;

    MapService(const MapLevels& levels, std::string key, LogLine log);
    ~MapService();
    MapService(const MapService&) = delete;
    MapService& operator=(const MapService&) = delete;

    // Binds 127.0.0.1 at `port` (0 for any free one); the port bound, or -1.
    int bind(int port);
    // Serves until stop() is called from another thread.
    void serve();
    void stop();

private:
    const MapLevels& levels_;
    std::string key_;
    LogLine log_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace dovrel::mapd
