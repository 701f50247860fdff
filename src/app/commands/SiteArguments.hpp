#pragma once

#include <optional>
#include <string_view>

namespace dovrel {

// A site's coordinates as the command-line tools take them: strict decimal degrees, latitude
// north positive within [-90, 90], longitude east positive within [-180, 180]; anything else is
// none.
std::optional<double> readSiteLatitude(std::string_view text);
std::optional<double> readSiteLongitude(std::string_view text);

} // namespace dovrel
