#pragma once

#include "runtime/Controller.hpp"

#include <vector>

namespace dovrel {

// A timed help overlay: each time its object becomes active it fades its elements in (once
// the message box it waits for has closed, or after 10 seconds), keeps them for
// m_TimeActivation x showingNum seconds, fades them out and hides its object.
class AutoFadeInOutScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void becameActive() override;

    // The overlay's elements, in layout order.
    std::vector<SceneObject*> m_GameObjects;
    SceneObject* m_MessageBoxWaitingFor = nullptr; // the overlay waits while it is active
    int m_TimeActivation = 0;                      // base display time, seconds
    bool m_ProgressTimeActivation = false;         // completed showings raise showingNum

    // Multiplier of every overlay's display time: 1 + the progressive showings completed in
    // this run.
    static int showingNum;
    static void restoreStartValues();

private:
    Task show();
};

} // namespace dovrel
