/*
 * Holds the one process-wide set of service settings and builds full addresses from a configured
 * endpoint and a fixed path, whether or not the endpoint ends in "/".
 */
#include "sitemap/SiteMapSettings.hpp"

#include "core/ProcessState.hpp"

#include <string_view>

namespace dovrel {

SiteMapSettings SiteMapSettings::installed;

void SiteMapSettings::restoreStartValues() {
    installed = SiteMapSettings{};
}

namespace {
// Runs during static initialisation; standing after installed in this file, it is constructed
// after it.
const ProcessState::Registration registration(&SiteMapSettings::restoreStartValues);

// endpoint without a trailing "/", then path.
std::string joined(std::string_view endpoint, std::string_view path) {
    if (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.remove_suffix(1);
    }
    return std::string(endpoint) + std::string(path);
}
} // namespace

std::string SiteMapSettings::staticMapAddress() const {
    return joined(staticMapEndpoint, "/maps/api/staticmap");
}

std::string SiteMapSettings::attributionAddress() const {
    return joined(staticMapEndpoint, "/maps/api/attribution");
}

std::string SiteMapSettings::versionAddress() const {
    // Joining an empty endpoint would give the bare path, which a caller could not tell from a
    // configured address.
    if (versionEndpoint.empty()) {
        return {};
    }
    return joined(versionEndpoint, "/dovrel/version/android/");
}

} // namespace dovrel
