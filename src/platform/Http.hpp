#pragma once

#include "platform/Picture.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace dovrel {

// State of one HTTP GET. The client fills it in when it completes; owners only read it.
struct HttpRequest {
    bool done = false;
    std::string error; // empty on success; otherwise a one-line reason
    std::string text;  // body as text
    PicturePtr image;  // body decoded as a picture when it is one, else null
    long status = 0;   // HTTP status, 0 when no answer came
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// HTTP GET client. get() never blocks; pump() is called once a frame by the frame loop and
// completes whatever has finished. A request that hangs ends with an error after a time-out.
class Http {
public:
    virtual ~Http() = default;
    virtual HttpRequestPtr get(std::string_view url) = 0;
    virtual void pump() = 0;
    // Requests started and not yet done.
    virtual int pending() const = 0;
};

} // namespace dovrel
