#include "MapService.hpp"

#include "MapPainter.hpp"
#include "StaticMapRequest.hpp"

#include <chrono>
#include <httplib.h>

namespace dovrel::mapd {

namespace {

std::string summary(const StaticMapRequest& r) {
    return "center=" + std::to_string(r.center.lat) + "," + std::to_string(r.center.lon) +
           " zoom=" + std::to_string(r.zoom) + " size=" + std::to_string(r.width) + "x" +
           std::to_string(r.height) + " scale=" + std::to_string(r.scale) +
           " markers=" + std::to_string(r.markers.size()) +
           " paths=" + std::to_string(r.paths.size());
}

} // namespace

MapService::MapService(const MapLevels& levels, std::string key, LogLine log)
    : levels_(levels), key_(std::move(key)), log_(std::move(log)),
      server_(std::make_unique<httplib::Server>()) {
    server_->Get("/maps/api/staticmap", [this](const httplib::Request& request,
                                               httplib::Response& response) {
        const auto start = std::chrono::steady_clock::now();
        if (!request.has_param("key") || request.get_param_value("key") != key_) {
            response.status = 403;
            response.set_content("The key is not valid for this map service.\n", "text/plain");
            log_("403 staticmap: wrong or missing key");
            return;
        }
        QueryParameters query;
        for (const auto& [name, value] : request.params) {
            query.values.emplace(name, value);
        }
        std::string reason;
        const auto parsed = StaticMapRequestParser::parse(query, reason);
        if (!parsed) {
            response.status = 400;
            response.set_content(reason + "\n", "text/plain");
            log_("400 staticmap: " + reason);
            return;
        }
        response.set_content(MapPainter::paintPng(*parsed, levels_), "image/png");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        log_("200 staticmap " + summary(*parsed) + " in " + std::to_string(ms) + " ms");
    });
    server_->set_error_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (response.status == 404) {
                response.set_content("Not found.\n", "text/plain");
                log_("404 " + request.path.substr(0, 80));
            }
        });
}

MapService::~MapService() = default;

int MapService::bind(int port) {
    if (port == 0) {
        return server_->bind_to_any_port("127.0.0.1");
    }
    return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

void MapService::serve() {
    server_->listen_after_bind();
}

void MapService::stop() {
    server_->stop();
}

} // namespace dovrel::mapd
