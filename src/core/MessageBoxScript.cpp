/*
 * Hides the message box when its bound OnOkPressed operation runs, by deactivating the
 * controller's own object.
 */
#include "core/MessageBoxScript.hpp"

#include "runtime/SceneObject.hpp"

namespace dovrel {

void MessageBoxScript::bind(Binder& binder) {
    binder.operation("OnOkPressed", [this] { OnOkPressed(); });
}

void MessageBoxScript::OnOkPressed() {
    object().setActive(false);
}

} // namespace dovrel
