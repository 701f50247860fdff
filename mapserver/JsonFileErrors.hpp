#pragma once

#include <simdjson.h>
#include <stdexcept>
#include <string>

namespace dovrel::mapd {

// What read() returns; a read or syntax error leaves as std::runtime_error naming the file.
template <class Read> auto namingFileOnError(const std::string& path, Read read) {
    try {
        return read();
    } catch (const simdjson::simdjson_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

} // namespace dovrel::mapd
