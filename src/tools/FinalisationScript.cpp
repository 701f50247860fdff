#include "tools/FinalisationScript.hpp"

#include "core/MagneticAzimuthText.hpp"
#include "core/ParametreScript.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/SunAzimuthTimeText.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/PointingInputs.hpp"

namespace dovrel {

void FinalisationScript::bind(Binder& binder) {
    binder.field("m_AzimutText", m_AzimutText);
    binder.field("m_ElevationText", m_ElevationText);
    binder.field("m_PolarisationText", m_PolarisationText);
    binder.field("m_MainCanvas", m_MainCanvas);
    binder.field("m_TitleBarProgression", m_TitleBarProgression);
    binder.field("m_MagneticText", m_MagneticText);
    binder.field("m_SunTimeText", m_SunTimeText);
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("HomeBtnPressed", [this] { HomeBtnPressed(); });
}

void FinalisationScript::becameActive() {
    Services& services = runtime().services();
    std::optional<std::string> magnetic;
    std::optional<std::string> sunTime;
    if (const auto inputs = PointingInputs::chosen(services.preferences)) {
        const float azimuth = inputs->azimuth();
        const float elevation = inputs->elevation();
        const float skew = inputs->skew();
        m_AzimutText->text = formatDegrees(azimuth);
        m_ElevationText->text = formatDegrees(elevation);
        m_PolarisationText->text = formatDegrees(skew);
        magnetic = MagneticAzimuthText::line(services, azimuth, inputs->siteLatitude,
                                             inputs->siteLongitude, services.system.today());
        sunTime = SunAzimuthTimeText::line(services, azimuth, inputs->siteLatitude,
                                           inputs->siteLongitude);
    }
    m_MagneticText->text = magnetic.value_or("");
    m_MagneticText->object().setActive(magnetic.has_value());
    m_SunTimeText->text = sunTime.value_or("");
    m_SunTimeText->object().setActive(sunTime.has_value());
    if (!ParametreScript::isInstallation) {
        m_TitleBarProgression->setActive(false);
    }
}

void FinalisationScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
    }
}

void FinalisationScript::BackBtnPressed() {
    if (ParametreScript::isInstallation) {
        SceneFadeInOut2::fadeTo(runtime(), Screens::orientation.index);
        return;
    }
    m_MainCanvas->setActive(true);
    object().setActive(false);
}

void FinalisationScript::HomeBtnPressed() {
    SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
}

} // namespace dovrel
