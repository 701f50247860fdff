#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dovrel::test {

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace dovrel::test
