/*
 * Builds a screen's installation progress bar as child images once its object is created, and
 * switches the bar off when it becomes active outside an installation. The step name bound from
 * the layout decides how many segments are filled. It is looked up before anything is built, so an
 * unknown name throws with no segment created.
 */
#include "core/StepProgress.hpp"

#include "core/InstallationSteps.hpp"
#include "core/ParametreScript.hpp"
#include "runtime/Image.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

namespace {

constexpr Color done{245.0f / 255.0f, 158.0f / 255.0f, 27.0f / 255.0f, 1.0f};
constexpr Color ahead{1.0f, 1.0f, 1.0f, 0.22f};

} // namespace

void StepProgress::bind(Binder& binder) {
    binder.value("step", step, Need::Required);
}

void StepProgress::created() {
    const std::optional<std::size_t> at = InstallationSteps::index(step);
    if (!at) {
        throw LayoutError("StepProgress on " + object().name() + ": no installation step \"" +
                          step + "\"");
    }
    Scene& scene = runtime().scene();
    SceneObject& segments = scene.create("Steps", &object());
    segments.rect.anchorMin = {0.0f, 0.0f};
    segments.rect.anchorMax = {1.0f, 1.0f};
    segments.rect.offsetMin = {margin, inset};
    segments.rect.offsetMax = {-margin, -inset};
    const auto n = static_cast<float>(InstallationSteps::count());
    for (std::size_t i = 0; i < InstallationSteps::count(); ++i) {
        SceneObject& segment = scene.create("Step" + std::to_string(i + 1), &segments);
        const auto k = static_cast<float>(i);
        segment.rect.anchorMin = {k / n, 0.0f};
        segment.rect.anchorMax = {(k + 1.0f) / n, 1.0f};
        // Half the spacing comes off each side of a segment, 5 and 5 making the gap of 10 between
        // neighbours. The outermost segments thus begin 45 from the bar's ends, margin included.
        segment.rect.offsetMin = {spacing * 0.5f, 0.0f};
        segment.rect.offsetMax = {-spacing * 0.5f, 0.0f};
        auto& fill = segment.add<Image>();
        fill.color = i <= *at ? done : ahead;
        fill.blocksTouches = false;
    }
}

void StepProgress::becameActive() {
    if (!ParametreScript::isInstallation) {
        object().setActive(false);
    }
}

} // namespace dovrel
