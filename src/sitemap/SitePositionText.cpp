/*
 * Writes latitude before longitude, both through formatFixed with the same six decimals.
 */
#include "sitemap/SitePositionText.hpp"

#include "geometry/NumberText.hpp"

namespace dovrel {

std::string sitePositionText(const GoogleMapLocation& site) {
    return formatFixed(site.latitude, 6) + " , " + formatFixed(site.longitude, 6);
}

} // namespace dovrel
