/*
 * Passes the clock and the current site to CompassTrust on each update, and touches the scene
 * object just when the verdict differs from the one last shown.
 */
#include "core/CompassWarning.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void CompassWarning::setText(Runtime& runtime, Label& text) {
    text.text = InstallerTexts::text(runtime.services(), "CompassDisturbed");
}

bool CompassWarning::update(Runtime& runtime, SceneObject& warning) {
    // Stays empty while ParametreScript has no centre location, so the judge must accept a missing
    // site.
    std::optional<CompassTrust::Place> site;
    if (const auto& c = ParametreScript::centerLocation) {
        site = CompassTrust::Place{c->latitude, c->longitude};
    }
    const bool disturbed =
        trust_.update(runtime.services(), runtime.clock().timeSinceStart(), site);
    if (disturbed == shown_) {
        return false;
    }
    shown_ = disturbed;
    warning.setActive(disturbed);
    return true;
}

} // namespace dovrel
