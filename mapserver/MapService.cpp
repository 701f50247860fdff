/*
 * Answers HTTP requests for static maps and their credit, and optionally serves a site's files,
 * through one table of routes. The server hands each request to answer, which picks a route by
 * path and then by method; the map handlers check the key before any other work. A map is then
 * parsed, drawn by the composer if one is set or else by MapPainter, and logged with the time it
 * took. The constructor fills the table and loads the TLS files, recording failures in valid_
 * instead of throwing them.
 */
#include "MapService.hpp"

#include "ControlEscape.hpp"
#include "MapComposer.hpp"
#include "MapPainter.hpp"
#include "SiteFiles.hpp"
#include "StaticMapRequest.hpp"
#include "text/NumberWriter.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>

namespace dovrel::mapd {

namespace {

// Latitude comes first in the text, in spite of the function's name.
std::string lonLatText(const LonLat& p) {
    return writeFixed(p.lat, 6) + "," + writeFixed(p.lon, 6);
}

// The request in one line; each path by its ends.
std::string summary(const StaticMapRequest& r) {
    std::string text = "center=" + lonLatText(r.center) + " zoom=" + std::to_string(r.zoom) +
                       " size=" + std::to_string(r.width) + "x" + std::to_string(r.height) +
                       " scale=" + std::to_string(r.scale) +
                       " markers=" + std::to_string(r.markers.size()) +
                       " paths=" + std::to_string(r.paths.size());
    for (const PathLine& path : r.paths) {
        if (!path.locations.empty()) {
            text += " path=" + lonLatText(path.locations.front()) + ">" +
                    lonLatText(path.locations.back());
        }
    }
    return text;
}

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed, which gives false. An empty file
    // gives true, so the caller tests for that itself.
    return in.good() || in.eof();
}

// A route path ending in a slash covers everything below it, any other only itself: "/a/" matches
// "/a/b" but not "/a".
bool routeMatches(const HttpRoute& route, const std::string& path) {
    return route.path.ends_with('/') ? path.starts_with(route.path) : path == route.path;
}

// An exact path ranks above every prefix, and a longer prefix above a shorter one. The result is
// at least 1, which leaves 0 free to mean that nothing matched.
std::size_t specificity(const HttpRoute& route) {
    return route.path.ends_with('/') ? route.path.size() : std::numeric_limits<std::size_t>::max();
}

// A GET route also takes HEAD requests.
bool methodMatches(const HttpRoute& route, const std::string& method) {
    return method == route.method || (route.method == "GET" && method == "HEAD");
}

} // namespace

MapService::MapService(const MapLevels& levels, std::string key, LogLine log)
    : MapService(levels, MapServiceOptions{std::move(key), {}, {}, {}, {}}, std::move(log)) {}

// The server's callbacks hold `this`, so the service must stay at its address while they can run.
// The limits are read from options_ because the parameter has been moved from, which relies on
// options_ being declared before server_. The log callback writes this->log because the parameter
// `log` hides the method.
MapService::MapService(const MapLevels& levels, MapServiceOptions options, LogLine log)
    : levels_(levels), options_(std::move(options)), log_(std::move(log)),
      server_([this](const HttpRequest& request) { return answer(request); }, options_.limits,
              [this](const std::string& line) { this->log(line); }) {
    routes_.push_back({"GET", "/maps/api/staticmap",
                       [this](const HttpRequest& request) { return staticMap(request); }});
    routes_.push_back({"GET", "/maps/api/attribution",
                       [this](const HttpRequest& request) { return attribution(request); }});
    if (!options_.site.empty()) {
        site_ = std::make_unique<SiteFiles>(options_.site);
        valid_ = site_->valid();
        // "/" matches every path that starts with a slash but ranks lowest, so the site gets only
        // what no other route covers.
        routes_.push_back(
            {"GET", "/", [this](const HttpRequest& request) { return site_->answer(request); }});
    }
    if (!options_.certificate.empty() && !options_.privateKey.empty()) {
        std::string certificate;
        std::string privateKey;
        // Testing valid_ first keeps an earlier failure of the site from being overwritten by good
        // TLS files.
        valid_ = valid_ && readText(options_.certificate, certificate) &&
                 readText(options_.privateKey, privateKey) && !certificate.empty() &&
                 !privateKey.empty();
        server_.useTls(std::move(certificate), std::move(privateKey),
                       options_.certificate + " and " + options_.privateKey);
    }
}

MapService::~MapService() = default;

// Added routes are ranked like the built-in ones. For the same path and method the earlier entry
// wins, so a built-in route cannot be replaced this way. answer reads the table without a lock, so
// routes must be added before requests are served.
void MapService::addRoutes(std::vector<HttpRoute> routes) {
    std::move(routes.begin(), routes.end(), std::back_inserter(routes_));
}

HttpResponse MapService::answer(const HttpRequest& request) const {
    // The routes of the most specific path win, in any order of the table: an exact path, then
    // the longest prefix.
    std::size_t best = 0;
    // The path is settled before the method is looked at. A POST to /maps/api/staticmap therefore
    // gets 405 and does not fall through to the site's "/" route.
    for (const HttpRoute& route : routes_) {
        if (routeMatches(route, request.path)) {
            best = std::max(best, specificity(route));
        }
    }
    for (const HttpRoute& route : routes_) {
        if (specificity(route) == best && routeMatches(route, request.path) &&
            methodMatches(route, request.method)) {
            return route.answer(request);
        }
    }
    // Some route knows the path, but none of the best ones takes the method.
    if (best > 0) {
        log("405 " + request.method + " " + request.path.substr(0, 80));
        return textResponse(405, "This method is not allowed here.");
    }
    log("404 " + request.path.substr(0, 80));
    return textResponse(404, "Not found.");
}

HttpResponse MapService::staticMap(const HttpRequest& request) const {
    const auto start = std::chrono::steady_clock::now();
    if (!keyAccepted(request.parameter("key"))) {
        log("403 staticmap: wrong or missing key");
        return textResponse(403, "The key is not valid for this map service.");
    }
    QueryParameters query;
    for (const auto& [name, value] : request.query) {
        query.values.emplace(name, value);
    }
    std::string reason;
    // On failure `reason` holds the parser's message, which goes both to the log and to the
    // client.
    const auto parsed = StaticMapRequestParser::parse(query, reason);
    if (!parsed) {
        log("400 staticmap: " + reason);
        return textResponse(400, reason);
    }
    HttpResponse response;
    response.headers.emplace_back("Content-Type", "image/png");
    response.body = options_.composer ? options_.composer->compose(*parsed)
                                      : MapPainter::paintPng(*parsed, levels_);
    // Covers parsing, drawing and encoding, but not sending the response. The steady clock keeps
    // the figure right when the system time is changed.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    log("200 staticmap " + summary(*parsed) + " in " + std::to_string(ms) + " ms");
    return response;
}

HttpResponse MapService::attribution(const HttpRequest& request) const {
    if (!keyAccepted(request.parameter("key"))) {
        log("403 attribution: wrong or missing key");
        return textResponse(403, "The key is not valid for this map service.");
    }
    log("200 attribution");
    return textResponse(200, options_.composer ? options_.composer->attribution()
                                               : std::string(MapPainter::landAttribution));
}

// `given` is null when the request has no key parameter. The configured key is accepted if it is
// not empty. With a site configured, a missing or empty key is accepted too, but a wrong one is
// still refused. Without a site, an empty configured key means that every request is refused.
bool MapService::keyAccepted(const std::string* given) const {
    if (given != nullptr && !options_.key.empty() && *given == options_.key) {
        return true;
    }
    return !options_.site.empty() && (given == nullptr || given->empty());
}

void MapService::log(const std::string& line) const {
    // The server's own lines come through here as well, so control characters in a request path
    // reach log_ only in escaped form.
    log_(escapeControls(line));
}

int MapService::bind(int port) {
    // The loopback address: without an explicit address the service can be reached only from the
    // same machine.
    return bind("127.0.0.1", port);
}

int MapService::bind(const std::string& address, int port) {
    return server_.bind(address, port);
}

void MapService::serve() {
    server_.serve();
}

void MapService::stop() {
    server_.stop();
}

} // namespace dovrel::mapd
