#include "backends/curl/CurlUrl.hpp"

#include <algorithm>
#include <climits>
#include <curl/curl.h>
#include <memory>
#include <new>
#include <stdexcept>

namespace dovrel {
namespace {

struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlFree>;

// libcurl takes lengths as int, and reads a length of 0 as "up to the first NUL".
int curlLength(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long for libcurl's escaping");
    }
    return static_cast<int>(text.size());
}

} // namespace

std::string curlEscapeUrl(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Since libcurl 7.82 the handle argument is ignored and may be null.
    const CurlText escaped(curl_easy_escape(nullptr, text.data(), curlLength(text)));
    if (!escaped) {
        throw std::bad_alloc();
    }
    // A literal "%" comes out as "%25", so every "%20" is a space.
    const std::string_view percent(escaped.get());
    std::string out;
    out.reserve(percent.size());
    for (std::size_t i = 0; i < percent.size(); ++i) {
        if (percent.substr(i, 3) == "%20") {
            out += '+';
            i += 2;
        } else {
            out += percent[i];
        }
    }
    return out;
}

std::string curlDecodeForm(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Plus signs become spaces before the percent sequences are decoded, so "%2B" stays a "+".
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    int length = 0;
    const CurlText decoded(curl_easy_unescape(nullptr, spaced.data(), curlLength(spaced), &length));
    if (!decoded) {
        throw std::bad_alloc();
    }
    return {decoded.get(), static_cast<std::size_t>(length)};
}

} // namespace dovrel
