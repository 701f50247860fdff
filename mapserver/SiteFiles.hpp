#pragma once

#include "HttpExchange.hpp"

#include <filesystem>
#include <string>

namespace dovrel::mapd {

// A folder's files served at "/": by extension's type, revalidated on each load (the page's
// service worker keeps them for offline use), a build's gzip copy beside a file sent in its
// place, one byte range at most. Only files whose real path is inside the folder are served.
class SiteFiles {
public:
    explicit SiteFiles(const std::string& folder);

    // False when the folder cannot be served.
    bool valid() const { return !root_.empty(); }
    HttpResponse answer(const HttpRequest& request) const;

private:
    // The real path of the regular file at `name` inside the folder, or empty.
    std::filesystem::path inside(const std::filesystem::path& name) const;

    std::filesystem::path root_; // its real path
};

} // namespace dovrel::mapd
