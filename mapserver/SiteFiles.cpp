/*
 * Answers a request path with a file of one folder, or with 404. The path is first resolved to a
 * real file inside the folder; then a compressed copy beside it is tried, and failing that the
 * file itself is sent, whole or in part. Files are handed over as open descriptors with an offset
 * and a length, so their contents are not read here.
 */
#include "SiteFiles.hpp"

#include "ByteRange.hpp"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace dovrel::mapd {

namespace fs = std::filesystem;

namespace {

// The extension is compared as written, so ".PNG" gets the fallback type.
std::string typeOf(const fs::path& name) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".woff2", "font/woff2"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const std::string extension = name.extension().string();
    for (const auto& [known, type] : types) {
        if (extension == known) {
            return type;
        }
    }
    return "application/octet-stream";
}

struct OpenFile {
    FileDescriptor fd;
    std::uint64_t size = 0;
};

std::optional<OpenFile> openFile(const fs::path& path) {
    OpenFile file{FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), 0};
    struct stat status {};
    // Checked on the open descriptor, so that type and size belong to the very file that is sent,
    // even if the name is replaced meanwhile.
    if (file.fd.get() < 0 || fstat(file.fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    file.size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

HttpResponse notFound() {
    return textResponse(404, "Not found.");
}

// Whether an Accept-Encoding header lists the coding without refusing it ("q=0"). Written here
// because the HTTP library keeps its own reading of the header to itself.
bool accepts(std::string_view header, std::string_view coding) {
    const auto trimmed = [](std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t");
        return first == std::string_view::npos
                   ? std::string_view()
                   : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    const auto sameLetters = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    // The first item naming the coding decides: with "gzip;q=0, br" gzip is refused and br
    // accepted. A "*" is not taken as a match, and the plain file then goes out.
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        if (!sameLetters(trimmed(item.substr(0, semicolon)), coding)) {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        std::string_view weight = trimmed(item.substr(semicolon + 1));
        if (!weight.starts_with("q=") && !weight.starts_with("Q=")) {
            return true;
        }
        weight.remove_prefix(2);
        // A weight of zero holds nothing but zeros and dots: "0.000" refuses, "0.5" accepts
        // because of the 5.
        return weight.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

} // namespace

SiteFiles::SiteFiles(const std::string& folder) {
    std::error_code error;
    // Symbolic links are resolved here once, as inside() compares real paths. On failure root_
    // stays empty and valid() is false.
    const fs::path real = fs::canonical(folder, error);
    if (!error && fs::is_directory(real, error)) {
        root_ = real;
    }
}

fs::path SiteFiles::inside(const fs::path& name) const {
    std::error_code error;
    // A name with its leading "/" would replace root_ in the join, so relative_path() drops it.
    // canonical() resolves ".." and links before the comparison, and fails for a missing file.
    const fs::path real = fs::canonical(root_ / name.relative_path(), error);
    if (error || !fs::is_regular_file(real, error)) {
        return {};
    }
    // Compared by whole path components: with the root "/srv/site", "/srv/site2/a" differs at
    // "site2" and is refused, though the text begins alike.
    const auto [rootEnd, realAt] =
        std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    return rootEnd == root_.end() ? real : fs::path();
}

HttpResponse SiteFiles::answer(const HttpRequest& request) const {
    const fs::path name = request.path.ends_with('/') ? request.path + "index.html" : request.path;
    const fs::path plain = inside(name);
    if (plain.empty()) {
        return notFound();
    }
    HttpResponse response;
    // The type comes from the name asked for, so a compressed copy keeps its original's type.
    response.headers = {{"Content-Type", typeOf(name)}, {"Cache-Control", "no-cache"}};
    const std::string* range = request.header("Range");
    const std::string* encodings = request.header("Accept-Encoding");

    // A copy made at build time (NAME.br, NAME.gz, not older than NAME) goes out as it is to a
    // browser that accepts its coding, for whole requests: brotli's, the smaller, first.
    static const std::pair<const char*, const char*> copies[] = {{".br", "br"}, {".gz", "gzip"}};
    bool varies = false;
    for (const auto& [suffix, coding] : copies) {
        const fs::path packed = inside(name.string() + suffix);
        std::error_code error;
        if (packed.empty() ||
            fs::last_write_time(packed, error) < fs::last_write_time(plain, error) || error) {
            continue;
        }
        // Set once a usable copy exists, even if the plain file is sent, since caches must know
        // that the answer depends on the header.
        if (!varies) {
            response.headers.emplace_back("Vary", "Accept-Encoding");
            varies = true;
        }
        // Offsets in a range count bytes of the plain file, so a range request gets no compressed
        // copy.
        if (range != nullptr || encodings == nullptr || !accepts(*encodings, coding)) {
            continue;
        }
        // If the copy cannot be opened, the loop goes on to the next coding and then to the plain
        // file; the coding is announced after the opening for that reason.
        if (auto file = openFile(packed)) {
            response.headers.emplace_back("Content-Encoding", coding);
            response.file = FilePart{std::move(file->fd), 0, file->size};
            return response;
        }
    }
    auto file = openFile(plain);
    if (!file) {
        return notFound();
    }
    response.headers.emplace_back("Accept-Ranges", "bytes");
    ByteRange part{0, file->size};
    const RangeAnswer asked =
        range != nullptr ? readRange(*range, file->size, part) : RangeAnswer::Whole;
    const std::string size = std::to_string(file->size);
    if (asked == RangeAnswer::Unsatisfiable) {
        HttpResponse refused = textResponse(416, "The range is outside the file.");
        refused.headers.emplace_back("Content-Range", "bytes */" + size);
        return refused;
    }
    if (asked == RangeAnswer::Part) {
        response.status = 206;
        // The last position is inclusive: offset 100 and length 50 give "100-149".
        response.headers.emplace_back(
            "Content-Range", "bytes " + std::to_string(part.offset) + "-" +
                                 std::to_string(part.offset + part.length - 1) + "/" + size);
    }
    response.file = FilePart{std::move(file->fd), part.offset, part.length};
    return response;
}

} // namespace dovrel::mapd
