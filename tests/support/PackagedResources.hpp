#pragma once

#include <filesystem>

namespace dovrel::test {

// The packaged resources folder, found from the test's executable as the application finds its
// own: $DOVREL_RESOURCES (CTest sets it for every test), else the source tree's.
std::filesystem::path packagedResources();

} // namespace dovrel::test
