#pragma once

#include <filesystem>

namespace dovrel::test {

// A fresh folder under the system's temporary folder, removed with everything in it on scope exit.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& leaf) const {
        return path_ / leaf;
    }

private:
    std::filesystem::path path_;
};

} // namespace dovrel::test
