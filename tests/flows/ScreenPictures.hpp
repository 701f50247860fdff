#pragma once

#include <string>

namespace dovrel {
class Runtime;
namespace test {

// With DOVREL_SCREENSHOTS set to a folder, writes the runtime's screen there at half size as
// NAME.png, to be looked at; without it, does nothing. False when the picture could not be written.
bool writeScreenPicture(const Runtime& runtime, const std::string& name);

} // namespace test
} // namespace dovrel
