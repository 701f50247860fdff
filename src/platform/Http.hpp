#pragma once

#include "platform/Picture.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace dovrel {

// What the caller wants from the body of a successful answer.
enum class HttpBody {
    Text,  // the body as text, never decoded
    Image, // the body decoded as a picture; a body that is no image, or too large, is an error
};

// State of one HTTP GET. The client fills it in on the frame loop's thread when it completes;
// owners only read it.
struct HttpRequest {
    bool done = false;
    std::string error; // empty on success; otherwise one short line
    std::string text;  // body as text: a Text request's, or an error status's
    PicturePtr image;  // an Image request's decoded body, else null
    long status = 0;   // HTTP status, 0 when no answer came
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// HTTP GET client. get() never blocks; pump() is called once a frame by the frame loop and
// completes whatever has finished, so a request only ever becomes done inside pump(). A request
// that hangs ends with an error after a time-out; a body over the client's size limit ends with
// an error.
class Http {
public:
    virtual ~Http() = default;
    virtual HttpRequestPtr get(std::string_view url, HttpBody body) = 0;
    virtual void pump() = 0;
    // Requests started and not yet done.
    virtual int pending() const = 0;

    // text escaped for a query value: its UTF-8 bytes percent-encoded except A-Z a-z 0-9 - . _ ~,
    // each space written as "+" (so a literal "+" is encoded).
    virtual std::string escapeUrl(std::string_view text) const = 0;
    // Form-encoded text decoded: "+" becomes a space and "%XX" the byte XX; a "%" without two hex
    // digits after it stays as written.
    virtual std::string decodeForm(std::string_view text) const = 0;
};

} // namespace dovrel
