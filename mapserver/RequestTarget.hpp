#pragma once

#include "HttpExchange.hpp"

#include <string_view>

namespace dovrel::mapd {

// A request target as sent ("/path?name=value&..."): its path and query, percent-decoded ("+"
// in the query is a space), into the request. False for a path that is not one: not from "/",
// or with control characters once decoded (NUL among them).
bool readTarget(std::string_view target, HttpRequest& request);

} // namespace dovrel::mapd
