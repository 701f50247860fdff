#include "MapService.hpp"

#include "MapPainter.hpp"
#include "StaticMapRequest.hpp"
#include "text/NumberWriter.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <iterator>
#include <thread>

namespace dovrel::mapd {

namespace {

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

// A site file with a gzip copy made at build time beside it (NAME.gz, not older than NAME) goes
// out as that copy to a browser that accepts gzip, whole requests only. The server's own
// compression would otherwise pack large scripts again on every request, at brotli's slowest
// level: 0.4 s for the module's script.
void sendPacked(const std::string& folder, const httplib::Request& request,
                httplib::Response& response) {
    namespace fs = std::filesystem;
    if (request.has_header("Range") ||
        request.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
        return;
    }
    const std::string name =
        request.path.ends_with('/') ? request.path + "index.html" : request.path;
    const fs::path plain = fs::path(folder) / fs::path(name).relative_path();
    const fs::path packed = fs::path(plain.string() + ".gz");
    std::error_code error;
    const auto packedTime = fs::last_write_time(packed, error);
    if (error || packedTime < fs::last_write_time(plain, error) || error) {
        return;
    }
    std::ifstream in(packed, std::ios::binary);
    if (!in) {
        return;
    }
    auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>());
    const std::string type = response.get_header_value("Content-Type");
    response.headers.erase("Content-Type");
    response.body.clear();
    response.set_header("Content-Encoding", "gzip");
    response.set_header("Vary", "Accept-Encoding");
    // A body with a known length is sent as it is, never compressed again.
    response.set_content_provider(
        body->size(), type,
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            sink.write(body->data() + offset, length);
            return true;
        });
}

// The site's files by extension, and revalidated on each load: the page's service worker keeps
// them for offline use.
void serveSite(httplib::Server& server, const std::string& folder, bool& valid) {
    const std::pair<const char*, const char*> types[] = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"webmanifest", "application/manifest+json"},
        {"json", "application/json"},
        {"png", "image/png"},
        {"woff2", "font/woff2"},
    };
    for (const auto& [extension, type] : types) {
        server.set_file_extension_and_mimetype_mapping(extension, type);
    }
    valid = valid && server.set_mount_point("/", folder, {{"Cache-Control", "no-cache"}});
    server.set_file_request_handler(
        [folder](const httplib::Request& request, httplib::Response& response) {
            sendPacked(folder, request, response);
        });
}

std::unique_ptr<httplib::Server> makeServer(const MapServiceOptions& options) {
    if (!options.certificate.empty() && !options.privateKey.empty()) {
        return std::make_unique<httplib::SSLServer>(options.certificate.c_str(),
                                                    options.privateKey.c_str());
    }
    return std::make_unique<httplib::Server>();
}

} // namespace

MapService::MapService(const MapLevels& levels, std::string key, LogLine log)
    : MapService(levels, MapServiceOptions{std::move(key), {}, {}, {}}, std::move(log)) {}

MapService::MapService(const MapLevels& levels, MapServiceOptions options, LogLine log)
    : levels_(levels), options_(std::move(options)), log_(std::move(log)),
      server_(makeServer(options_)) {
    valid_ = server_->is_valid();
    if (!options_.site.empty()) {
        serveSite(*server_, options_.site, valid_);
    }
    if (options_.routes) {
        options_.routes(*server_);
    }
    server_->Get("/maps/api/staticmap", [this](const httplib::Request& request,
                                               httplib::Response& response) {
        const auto start = std::chrono::steady_clock::now();
        const std::string given = request.get_param_value("key");
        if (!keyAccepted(request.has_param("key") ? &given : nullptr)) {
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

bool MapService::keyAccepted(const std::string* given) const {
    if (given != nullptr && !options_.key.empty() && *given == options_.key) {
        return true;
    }
    return !options_.site.empty() && (given == nullptr || given->empty());
}

int MapService::bind(int port) {
    return bind("127.0.0.1", port);
}

int MapService::bind(const std::string& address, int port) {
    if (port == 0) {
        return server_->bind_to_any_port(address);
    }
    return server_->bind_to_port(address, port) ? port : -1;
}

void MapService::serve() {
    serving_ = true;
    if (!stopAsked_) {
        server_->listen_after_bind();
    }
    served_ = true;
}

void MapService::stop() {
    stopAsked_ = true;
    while (serving_ && !served_ && !server_->is_running()) {
        std::this_thread::yield();
    }
    server_->stop();
}

} // namespace dovrel::mapd
