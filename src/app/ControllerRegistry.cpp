/*
 * Builds controllers from class names: a map holds one maker function per name, application()
 * fills it, and create() looks a name up and runs its maker. The key is a plain string beside the
 * type, so the compiler does not check that the two agree, and a lookup succeeds only when the
 * spelling matches exactly, case included. A class joins the set with its include and one add
 * line, and must be constructible without arguments.
 */
#include "app/ControllerRegistry.hpp"

#include "catalogue/CatalogueDateScript.hpp"
#include "catalogue/LoadSatListScript.hpp"
#include "catalogue/SelectSatScript.hpp"
#include "core/AutoFadeInOutScript.hpp"
#include "core/CompassCalibrationScript.hpp"
#include "core/MessageBoxScript.hpp"
#include "core/ObstacleTableScript.hpp"
#include "core/ParametreScript.hpp"
#include "core/SatInfoBtnrScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Splash.hpp"
#include "core/StepProgress.hpp"
#include "dialogs/ToolsMessagesScript.hpp"
#include "sitemap/GoogleMap.hpp"
#include "sitemap/MainScript.hpp"
#include "sitemap/SatInfosScript.hpp"
#include "skyview/CInputManager.hpp"
#include "skyview/FieldOfViewScript.hpp"
#include "skyview/RAAnimationScript.hpp"
#include "skyview/RASatDirectionScript.hpp"
#include "skyview/RASatScript.hpp"
#include "skyview/SkyChartScript.hpp"
#include "skyview/SkySightingScript.hpp"
#include "skyview/WebcamTextureScript.hpp"
#include "tools/AnimationScript.hpp"
#include "tools/CompassScript.hpp"
#include "tools/DishTiltScript.hpp"
#include "tools/ElevationScript.hpp"
#include "tools/FilAPlombScript.hpp"
#include "tools/FinalisationScript.hpp"
#include "tools/PolarisationScript.hpp"
#include "tools/SignalScript.hpp"
#include "tools/SignalSettingsScript.hpp"
#include "tools/ToolsScript.hpp"

namespace dovrel {

// Each call runs the maker and hands the caller a new controller to own, so two requests for the
// same name get separate objects. An unregistered name gives null, which the caller has to handle.
// The map's transparent comparison lets find take the string_view without first building a
// std::string.
std::unique_ptr<Controller> ControllerRegistry::create(std::string_view className) const {
    auto it = makers_.find(className);
    return it != makers_.end() ? it->second() : nullptr;
}

// Returns a fresh registry by value on each call. The order of the lines has no effect on lookups,
// but a name added twice keeps only the later class, since add assigns over the entry.
ControllerRegistry ControllerRegistry::application() {
    ControllerRegistry registry;
    registry.add<ParametreScript>("ParametreScript");
    registry.add<SceneFadeInOut2>("SceneFadeInOut2");
    registry.add<Splash>("Splash");
    registry.add<AutoFadeInOutScript>("AutoFadeInOutScript");
    registry.add<CompassCalibrationScript>("CompassCalibrationScript");
    registry.add<SatInfoBtnrScript>("SatInfoBtnrScript");
    registry.add<MessageBoxScript>("MessageBoxScript");
    registry.add<ObstacleTableScript>("ObstacleTableScript");
    registry.add<StepProgress>("StepProgress");
    registry.add<MainScript>("MainScript");
    registry.add<GoogleMap>("GoogleMap");
    registry.add<SatInfosScript>("SatInfosScript");
    registry.add<LoadSatListScript>("LoadSatListScript");
    registry.add<SelectSatScript>("SelectSatScript");
    registry.add<ToolsScript>("ToolsScript");
    registry.add<FilAPlombScript>("FilAPlombScript");
    registry.add<PolarisationScript>("PolarisationScript");
    registry.add<ElevationScript>("ElevationScript");
    registry.add<DishTiltScript>("DishTiltScript");
    registry.add<FinalisationScript>("FinalisationScript");
    registry.add<CompassScript>("CompassScript");
    registry.add<SignalScript>("SignalScript");
    registry.add<SignalSettingsScript>("SignalSettingsScript");
    registry.add<AnimationScript>("AnimationScript");
    registry.add<ToolsMessagesScript>("ToolsMessagesScript");
    registry.add<CatalogueDateScript>("CatalogueDateScript");
    registry.add<RASatScript>("RASatScript");
    registry.add<RASatDirectionScript>("RASatDirectionScript");
    registry.add<SkySightingScript>("SkySightingScript");
    registry.add<SkyChartScript>("SkyChartScript");
    registry.add<CInputManager>("CInputManager");
    registry.add<WebcamTextureScript>("WebcamTextureScript");
    registry.add<RAAnimationScript>("RAAnimationScript");
    registry.add<FieldOfViewScript>("FieldOfViewScript");
    return registry;
}

} // namespace dovrel
