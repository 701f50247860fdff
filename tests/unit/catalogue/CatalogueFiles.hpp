#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace dovrel::test {

// The packaged resources folder.
inline std::filesystem::path resourcesFolder() {
    const char* folder = std::getenv("DOVREL_RESOURCES");
    return folder != nullptr ? folder : "resources";
}

// This folder's data files.
inline std::filesystem::path catalogueTestData() {
    return DOVREL_CATALOGUE_TEST_DATA;
}

// A file read whole; an empty text, with a failure, when it cannot be read.
inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace dovrel::test
