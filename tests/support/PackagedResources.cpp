#include "PackagedResources.hpp"

#include "backends/host/FileResources.hpp"

#include <system_error>

namespace dovrel::test {

std::filesystem::path packagedResources() {
    std::error_code ignored; // without /proc, the search starts from the working folder
    return findResourceRoot(std::filesystem::read_symlink("/proc/self/exe", ignored));
}

} // namespace dovrel::test
