#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

// The help bubble beside the main screen's satellite-information button. Each load of the main
// screen with a chosen satellite shows it for a few seconds while the stored showing count
// ("num_CommentSatBrnInfo_show", from 0) is below m_NumberMaxShowingHelpBul: four times in all,
// and never once the user has opened the satellite information (the count is then 100).
class SatInfoBtnrScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void beforeFirstFrame() override;

    SceneObject* m_CommentSatBrnInfo = nullptr; // the bubble, an object with an image
    float m_NumberMaxShowingHelpBul = 3.0f;     // showing-count limit

private:
    Task show();
};

} // namespace dovrel
