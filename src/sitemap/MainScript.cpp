#include "sitemap/MainScript.hpp"

#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void MainScript::bind(Binder& binder) {
    binder.operation("SelectSatScene", [this] { SelectSatScene(); });
}

void MainScript::SelectSatScene() {
    ParametreScript::isChoosingOneSatScene = true;
    SceneFadeInOut2::fadeTo(runtime(), Screens::satelliteList.index);
}

} // namespace dovrel
