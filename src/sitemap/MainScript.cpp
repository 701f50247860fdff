#include "sitemap/MainScript.hpp"

#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

namespace {
constexpr int satelliteListScreen = 2;
} // namespace

void MainScript::bind(Binder& binder) {
    binder.operation("SelectSatScene", [this] { SelectSatScene(); });
}

void MainScript::SelectSatScene() {
    ParametreScript::isChoosingOneSatScene = true;
    SceneFadeInOut2::fadeTo(runtime(), satelliteListScreen);
}

} // namespace dovrel
