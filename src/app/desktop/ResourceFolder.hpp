#pragma once

#include <filesystem>
#include <string>

namespace dovrel {

struct Settings;

// The resources folder of a run: DOVREL_RESOURCES when set, else the one found beside the
// executable. error is empty when the folder holds the first screen's layout, else one line
// that names the folder searched and where it came from.
std::filesystem::path resourceFolder(const Settings& settings,
                                     const std::filesystem::path& executable, std::string& error);

} // namespace dovrel
