#pragma once

#include "TempDir.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace dovrel::fuzz {

// A resources folder for one fuzz process: the packaged resources reached through links, except
// one file that the target rewrites with each input. The folder goes when the process ends
// normally (a crashed run leaves it in the temporary folder).
class ResourceMirror {
public:
    // replaced: a file's path inside the resources folder ("layouts/0.xml").
    explicit ResourceMirror(const std::filesystem::path& replaced);

    const std::filesystem::path& root() const { return root_; }
    // Writes the input as the replaced file.
    void write(const std::uint8_t* data, std::size_t size) const;

private:
    test::TempDir dir_;
    std::filesystem::path root_;
    std::filesystem::path replaced_;
};

// The packaged resources: $DOVREL_RESOURCES, else found from the executable as the application
// finds them.
std::filesystem::path packagedResources();

} // namespace dovrel::fuzz
