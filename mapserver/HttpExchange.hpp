#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovrel::mapd {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// A request as the service's routes see it, whatever reads it from the network.
struct HttpRequest {
    std::string method;
    std::string path;   // percent-decoded, free of control characters
    HttpFields query;   // decoded, in their order
    HttpFields headers; // as sent
    std::string body;   // at most the server's body limit

    // The first header of that name (in any case), or nullptr.
    const std::string* header(std::string_view name) const;
    // The first query parameter of that name, or nullptr.
    const std::string* parameter(std::string_view name) const;
};

// An open file descriptor, closed with its last owner.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Bytes of an open file, sent from it without being read into memory.
struct FilePart {
    FileDescriptor file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct HttpResponse {
    int status = 200;
    HttpFields headers; // Content-Type among them
    std::string body;
    std::optional<FilePart> file; // sent instead of body when set
};

// A plain-text answer of one line: its control characters escaped, a line break added.
HttpResponse textResponse(int status, std::string_view line);

} // namespace dovrel::mapd
