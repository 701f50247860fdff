/*
 * Looks up request fields by linear search, closes or hands over descriptors that have a single
 * owner, and builds one-line text answers.
 */
#include "HttpExchange.hpp"

#include "ControlEscape.hpp"

#include <strings.h>
#include <unistd.h>

namespace dovrel::mapd {

namespace {

const std::string* find(const HttpFields& fields, std::string_view name, bool anyCase) {
    for (const auto& [key, value] : fields) {
        // Sizes are compared first: strncasecmp is given only name's length, so a longer key
        // starting with name would match too.
        if (key.size() == name.size() &&
            (anyCase ? strncasecmp(key.data(), name.data(), name.size()) == 0 : key == name)) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

const std::string* HttpRequest::header(std::string_view name) const {
    return find(headers, name, true);
}

const std::string* HttpRequest::parameter(std::string_view name) const {
    return find(query, name, false);
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The old descriptor moves into a temporary, whose destructor closes it after this object
        // already holds the new one.
        FileDescriptor old(std::exchange(fd_, other.release()));
    }
    return *this;
}

HttpResponse textResponse(int status, std::string_view line) {
    HttpResponse response;
    response.status = status;
    response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    response.body = escapeControls(line) + "\n";
    return response;
}

} // namespace dovrel::mapd
