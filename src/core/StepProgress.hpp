#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

// The installation's progress bar of one screen: a segment per step of InstallationSteps, those
// up to this screen's step filled, built under the bar when it is created. Outside the
// installation the bar hides itself. A step not in the table stops the load with a layout error.
class StepProgress final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;

    static constexpr float margin = 40.0f;  // reference pixels at each end of the bar
    static constexpr float inset = 10.0f;   // above and below the segments
    static constexpr float spacing = 10.0f; // between two segments

    std::string step; // this screen's step
};

} // namespace dovrel
