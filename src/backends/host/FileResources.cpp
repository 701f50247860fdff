/*
 * Finds resources by a relative path under one root folder, trying a list of extensions until a
 * regular file matches. text() and picture() both go through locate(), which turns down paths that
 * could leave the root. Pictures are remembered by weak pointer only, so the map never keeps one
 * alive.
 */
#include "backends/host/FileResources.hpp"

#include <fstream>
#include <sstream>

namespace dovrel {

namespace {
// Only relative paths inside the root are served.
bool safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    const std::filesystem::path p{std::string(path)};
    for (const auto& part : p) {
        // Whole components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
        if (part == "..") {
            return false;
        }
    }
    return true;
}
} // namespace

FileResources::FileResources(std::filesystem::path root, Decoder decoder,
                             std::function<bool()> arrived)
    : root_(std::move(root)), decoder_(std::move(decoder)), arrived_(std::move(arrived)) {}

std::filesystem::path FileResources::locate(std::string_view path,
                                            std::initializer_list<const char*> extensions) const {
    if (!safeRelative(path)) {
        return {};
    }
    std::error_code ec;
    // The order decides when several files match: text("a/b") takes a/b.xml before a/b.txt, and
    // a/b itself last.
    for (const char* ext : extensions) {
        std::filesystem::path candidate = root_ / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

std::optional<std::string> FileResources::text(std::string_view path) {
    const std::filesystem::path file = locate(path, {".xml", ".txt", ""});
    if (file.empty()) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // Tests the file and not content: inserting an empty file sets the fail bit on content, yet
    // its text is a valid empty string.
    if (!in) {
        return std::nullopt;
    }
    return content.str();
}

PicturePtr FileResources::picture(std::string_view path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) {
        if (PicturePtr shared = it->second.lock()) {
            return shared;
        }
    }
    const std::filesystem::path file = locate(path, {".png", ".jpg", ""});
    if (file.empty() || !decoder_) {
        return nullptr;
    }
    PicturePtr decoded = decoder_(file.string());
    // A failed decode is not remembered, so the next request tries again.
    if (decoded) {
        pictures_[std::string(path)] = decoded;
    }
    return decoded;
}

std::string FileResources::filePath(std::string_view pathWithExtension) {
    const std::filesystem::path file = locate(pathWithExtension, {""});
    return file.empty() ? std::string() : file.string();
}

void FileResources::releaseUnused() {
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.expired(); });
}

std::filesystem::path findResourceRoot(const std::filesystem::path& executable) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(executable, ec).parent_path();
    // The count is what ends the search at the top of the file system, where parent_path() of "/"
    // is "/" again.
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "resources" / "layouts", ec)) {
            return dir / "resources";
        }
    }
    return DOVREL_SOURCE_RESOURCES;
}

} // namespace dovrel
