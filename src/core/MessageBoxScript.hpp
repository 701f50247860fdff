#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

// A plain message box: its OK control hides the box's own object.
class MessageBoxScript final : public Controller {
public:
    void bind(Binder& binder) override;

    void OnOkPressed();
};

} // namespace dovrel
