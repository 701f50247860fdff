/*
 * Fills in and carries out the two ways on without a compass, for both the orientation screen and
 * the compass guide, which pass in their own labels and message.
 */
#include "tools/CompassFallback.hpp"

#include "core/InstallerTexts.hpp"
#include "core/MagneticAzimuthText.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "platform/Services.hpp"
#include "platform/System.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/PointingInputs.hpp"

namespace dovrel {

void CompassFallback::describe(Runtime& runtime, Label* handCompass, Label* mapLine) {
    Services& services = runtime.services();
    if (handCompass != nullptr) {
        // Stays empty when no inputs are chosen, since the line needs both the azimuth and the
        // site's coordinates.
        std::optional<std::string> magnetic;
        if (const auto inputs = PointingInputs::chosen(services.preferences)) {
            magnetic = MagneticAzimuthText::line(services, inputs->azimuth(), inputs->siteLatitude,
                                                 inputs->siteLongitude, services.system.today());
        }
        // The advice is written in either case; the line break comes only with the magnetic line,
        // so the text never ends in a blank one.
        handCompass->text = InstallerTexts::text(services, "HandCompass") +
                            (magnetic ? "\n" + *magnetic : std::string());
    }
    if (mapLine != nullptr) {
        mapLine->text = InstallerTexts::text(services, "MapLine");
    }
}

void CompassFallback::showMapLine(Runtime& runtime, SceneObject& message) {
    message.setActive(false);
    SceneFadeInOut2::fadeTo(runtime, Screens::main.index);
}

} // namespace dovrel
