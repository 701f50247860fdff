#include "ResourceMirror.hpp"

#include "backends/host/FileResources.hpp"

#include <fstream>

namespace dovrel::fuzz {

namespace {

namespace fs = std::filesystem;

// Links every entry of from into to, except the one on the way to the replaced file, which
// becomes a real folder mirrored the same way (or, at the end of the way, is left out).
void mirror(const fs::path& from, const fs::path& to, fs::path::iterator step,
            fs::path::iterator last) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name != *step) {
            fs::create_symlink(fs::absolute(entry.path()), to / name);
        } else if (std::next(step) != last) {
            mirror(entry.path(), to / name, std::next(step), last);
        }
    }
}

} // namespace

ResourceMirror::ResourceMirror(const fs::path& replaced)
    : root_(dir_ / "resources"), replaced_(root_ / replaced) {
    mirror(packagedResources(), root_, replaced.begin(), replaced.end());
    fs::create_directories(replaced_.parent_path());
}

void ResourceMirror::write(const std::uint8_t* data, std::size_t size) const {
    std::ofstream(replaced_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

fs::path packagedResources() {
    return findResourceRoot(fs::read_symlink("/proc/self/exe"));
}

} // namespace dovrel::fuzz
