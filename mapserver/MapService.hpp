#pragma once

#include "HttpExchange.hpp"
#include "HttpServer.hpp"
#include "MapLevels.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dovrel::mapd {

class MapComposer;
class SiteFiles;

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
    HttpLimits limits;
    // Makes the maps (street tiles, a pack); null: the land map.
    const MapComposer* composer = nullptr;
};

// One route: the requests of a method ("GET" takes HEAD too) at a path, or under it when the
// path ends with "/". A request goes to the routes of the most specific path that holds it (an
// exact path, then the longest prefix), whatever their order; 405 when none takes its method.
struct HttpRoute {
    std::string method;
    std::string path;
    std::function<HttpResponse(const HttpRequest&)> answer;
};

// The static-map service: "/maps/api/staticmap" answers a PNG, 403 for a key other than its
// own, 400 with the reason for a malformed query; "/maps/api/attribution" the maps' credit as
// one line of text, under the same key check (clients that crop the image show it themselves);
// with a site, the site's files. Each request is logged in one line, never with its key, its
// control characters escaped.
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
    // Binds 127.0.0.1, or address, at `port` (0 for any free one) and starts answering; the
    // port bound, or -1 with error() saying why in one line.
    int bind(int port);
    int bind(const std::string& address, int port);
    const std::string& error() const { return server_.error(); }
    // Serves until stop() is called from another thread, also when stop() came first.
    void serve();
    void stop();

    // The answer of the route the request is for, whatever server carried it.
    HttpResponse answer(const HttpRequest& request) const;
    // More routes of the same table (the receiver relay); before bind().
    void addRoutes(std::vector<HttpRoute> routes);

private:
    HttpResponse staticMap(const HttpRequest& request) const;
    HttpResponse attribution(const HttpRequest& request) const;
    bool keyAccepted(const std::string* given) const;
    void log(const std::string& line) const;

    const MapLevels& levels_;
    MapServiceOptions options_;
    bool valid_ = true;
    LogLine log_;
    std::unique_ptr<SiteFiles> site_;
    std::vector<HttpRoute> routes_;
    HttpServer server_;
};

} // namespace dovrel::mapd
