#pragma once

#include "platform/Resources.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dovrel {

// Resources from a folder on disk. Pictures are decoded by the function handed in and shared:
// a picture asked for again while still referenced is not decoded twice. A folder that fills
// while the application runs says when it is complete (arrived); any other is from the start.
class FileResources final : public Resources {
public:
    using Decoder = std::function<PicturePtr(const std::string& file)>;

    FileResources(std::filesystem::path root, Decoder decoder,
                  std::function<bool()> arrived = nullptr);

    std::optional<std::string> text(std::string_view path) override;
    PicturePtr picture(std::string_view path) override;
    std::string filePath(std::string_view pathWithExtension) override;
    bool complete() override { return !arrived_ || arrived_(); }

    // Forgets pictures that nothing references any more.
    void releaseUnused();
    const std::filesystem::path& root() const { return root_; }

private:
    // The file for path under the root, trying the extensions in order; empty when none.
    std::filesystem::path locate(std::string_view path,
                                 std::initializer_list<const char*> extensions) const;

    std::filesystem::path root_;
    Decoder decoder_;
    std::function<bool()> arrived_;
    std::map<std::string, std::weak_ptr<Picture>, std::less<>> pictures_;
};

// The packaged resources folder: resources/ beside the executable or up to three folders above
// it, else the source tree's.
std::filesystem::path findResourceRoot(const std::filesystem::path& executable);

} // namespace dovrel
