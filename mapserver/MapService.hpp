#pragma once

#include "MapLevels.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace dovrel::mapd {

// How the service is reached and what else it serves.
struct MapServiceOptions {
    std::string key; // the key map requests must carry; empty: none is accepted
    // A folder served at "/" (the web app's site), empty for none. The page and its maps then
    // share one origin and the page holds no key: a map request without a key, or with an empty
    // one, is answered; another key is still refused.
    std::string site;
    // PEM files of the certificate and its private key: HTTPS when both are set.
    std::string certificate;
    std::string privateKey;
    // More routes on the same server (the receiver relay), added before the map's.
    std::function<void(httplib::Server&)> routes;
};

// The static-map service: "/maps/api/staticmap" answers a PNG, 403 for a key other than its
// own, 400 with the reason for a malformed query; with a site, the site's files. Each request is
// logged in one line, never with its key.
class MapService {
public:
    using LogLine = std::function<void(const std::string&)>;

    MapService(const MapLevels& levels, std::string key, LogLine log);
    MapService(const MapLevels& levels, MapServiceOptions options, LogLine log);
    ~MapService();
    MapService(const MapService&) = delete;
    MapService& operator=(const MapService&) = delete;

    // False when the certificate or the site folder cannot be used.
    bool valid() const { return valid_; }
    // Binds 127.0.0.1, or address, at `port` (0 for any free one); the port bound, or -1.
    int bind(int port);
    int bind(const std::string& address, int port);
    // Serves until stop() is called from another thread, also when stop() came first.
    void serve();
    // Ends serve(), waiting for its server to run when serve() has begun to start it (a stop
    // before the server runs would be lost).
    void stop();

private:
    bool keyAccepted(const std::string* given) const;

    const MapLevels& levels_;
    MapServiceOptions options_;
    bool valid_ = true;
    LogLine log_;
    std::unique_ptr<httplib::Server> server_;
    // stop() and serve() each set their flag, then look at the other's.
    std::atomic<bool> stopAsked_ = false;
    std::atomic<bool> serving_ = false;
    std::atomic<bool> served_ = false;
};

} // namespace dovrel::mapd
