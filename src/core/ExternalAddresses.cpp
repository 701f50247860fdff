/*
 * Holds the process-wide store host and support address, set from the build's values through
 * ProcessState, and builds store links from whatever host is set at the time of the call.
 */
#include "core/ExternalAddresses.hpp"

#include "core/BuildSettings.hpp"
#include "core/ProcessState.hpp"

namespace dovrel {

std::string ExternalAddresses::storeHost;
std::string ExternalAddresses::supportMail;

void ExternalAddresses::restoreStartValues() {
    storeHost = build::storeHost;
    supportMail = build::supportMail;
}

namespace {
const ProcessState::Registration registration(&ExternalAddresses::restoreStartValues);

std::string_view packageOf(std::string_view language) {
    if (language == "Fr") {
        return "com.Quintarro.Dovrel";
    }
    if (language == "En") {
        return "com.Quintarro.DovrelEn";
    }
    if (language == "Po") {
        return "com.Quintarro.DovrelPo";
    }
    return "com.Quintarro.DovrelEs";
}
} // namespace

std::string ExternalAddresses::storePage(std::string_view language) {
    std::string_view host = storeHost;
    if (!host.empty() && host.back() == '/') {
        host.remove_suffix(1);
    }
    return std::string(host) + "/store/apps/details?id=" + std::string(packageOf(language));
}

} // namespace dovrel
