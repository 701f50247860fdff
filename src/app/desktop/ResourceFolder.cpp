/*
 * Takes the folder from the setting or from a search that starts at the executable, then probes it
 * for the splash screen's layout. The folder is returned either way, so only error tells a caller
 * whether it can be used.
 */
#include "app/desktop/ResourceFolder.hpp"

#include "app/Settings.hpp"
#include "backends/host/FileResources.hpp"
#include "core/Screens.hpp"
#include "runtime/LayoutLoader.hpp"

namespace dovrel {

std::filesystem::path resourceFolder(const Settings& settings,
                                     const std::filesystem::path& executable, std::string& error) {
    const bool fromSetting = !settings.resourcesPath.empty();
    const std::filesystem::path folder =
        fromSetting ? std::filesystem::path(settings.resourcesPath) : findResourceRoot(executable);
    const std::string firstLayout = LayoutLoader::layoutPath(Screens::splash.index) + ".xml";
    // With ec passed, a folder that is missing or cannot be read makes the test false instead of
    // throwing, and so ends in one of the messages below.
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / firstLayout, ec)) {
        error.clear();
    } else if (fromSetting) {
        error = "DOVREL_RESOURCES is '" + folder.string() + "': no resources there (" +
                firstLayout + " not found)";
    } else {
        error = "no resources found: '" + folder.string() + "' has no " + firstLayout +
                "; set DOVREL_RESOURCES to the resources folder";
    }
    return folder;
}

} // namespace dovrel
