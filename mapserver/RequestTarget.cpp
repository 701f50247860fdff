/*
 * Splits a raw request target at the first "?" and the query at "&" and "=", and decodes the
 * pieces afterwards. Splitting first keeps an encoded separator inside its value: "n=a%26b" gives
 * n the value "a&b".
 */
#include "RequestTarget.hpp"

#include <algorithm>
#include <microhttpd.h>

namespace dovrel::mapd {

namespace {

// The server library's decoder works in place and returns the length, NUL bytes included.
std::string decoded(std::string_view text, bool plusIsSpace) {
    std::string out(text);
    // Done before percent-decoding, so that "%2B" stays a plus: "a+b%2Bc" gives "a b+c".
    if (plusIsSpace) {
        std::replace(out.begin(), out.end(), '+', ' ');
    }
    out.resize(MHD_http_unescape(out.data()));
    return out;
}

bool hasControls(std::string_view text) {
    // The cast keeps UTF-8 bytes, negative where char is signed, from counting as below 0x20.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

bool readTarget(std::string_view target, HttpRequest& request) {
    const auto mark = target.find('?');
    request.path = decoded(target.substr(0, mark), false);
    if (!request.path.starts_with('/') || hasControls(request.path)) {
        return false;
    }
    std::string_view query = mark == std::string_view::npos ? "" : target.substr(mark + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // Empty pairs, as in "a=1&&b=2", are skipped; a name without "=" gets an empty value.
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            request.query.emplace_back(
                decoded(pair.substr(0, equals), true),
                equals == std::string_view::npos ? "" : decoded(pair.substr(equals + 1), true));
        }
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
    }
    return true;
}

} // namespace dovrel::mapd
