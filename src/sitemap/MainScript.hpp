#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

// The main screen's controller. For now it carries the satellite button only.
class MainScript final : public Controller {
public:
    void bind(Binder& binder) override;

    // Opens the satellite list screen to choose the satellite to install.
    void SelectSatScene();
};

} // namespace dovrel
