#pragma once

#include "core/SkyCorrectionState.hpp"
#include "geometry/SkyCalcul.hpp"
#include "runtime/Controller.hpp"

#include <optional>

namespace dovrel {

class Label;
class ViewCamera;

// The sky view's sighting of the sun and the moon, which sets the compass right: their markers
// where they stand; the SkySighting button, which takes the compass's error from the body held
// in the crosshair (refused, "That is not the sun", when the crosshair's elevation lies more
// than 3° from the body's); the correction in force with a button that clears it; and, where
// the camera gives pixels, a look once a second for the sun's disc in a small copy of the
// picture, offered as the correction in one tap (UseFoundSun).
//
// The headings the correction sets right are read by the rig (CInputManager), which follows the
// correction's state (SkyCorrectionState) each frame before this controller runs.
class SkySightingScript final : public Controller {
public:
    // Seconds between looks for the sun in the picture, and that a refusal stays shown.
    static constexpr double lookEvery = 1.0;
    static constexpr float messageSeconds = 3.0f;

    void bind(Binder& binder) override;
    void created() override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    void SkySighting();
    void ClearSkyCorrection();
    void UseFoundSun();

    // Layout objects.
    const Template* m_BodyPrefab = nullptr;
    SceneObject* m_BackGroundGO = nullptr;
    ViewCamera* m_camAR = nullptr;
    SceneObject* m_SightingButton = nullptr;
    Label* m_SightingText = nullptr;
    Label* m_SightingHint = nullptr;
    SceneObject* m_CorrectionPanel = nullptr;
    Label* m_CorrectionText = nullptr;
    SceneObject* m_Message = nullptr;
    Label* m_MessageText = nullptr;
    SceneObject* m_FoundOffer = nullptr;
    Label* m_FoundText = nullptr;

    // The compass's error the last look found, degrees; none when the sun was not found.
    std::optional<float> found;

private:
    struct Marker {
        SkyCalcul::Body body;
        SceneObject* object;
    };
    // The body's place at the site now; none without a site.
    std::optional<SkyPosition> place(SkyCalcul::Body body) const;
    void placeMarkers();
    void look();
    void showMessage(const char* key);
    Task hideMessage(unsigned generation);

    Marker markers_[2] = {{SkyCalcul::Body::Sun, nullptr}, {SkyCalcul::Body::Moon, nullptr}};
    double nextLook_ = 0.0;
    double nextPlacing_ = 0.0;
    unsigned messageGeneration_ = 0;
    // The correction whose text m_CorrectionText shows.
    std::optional<SkyCorrectionState::Correction> shownCorrection_;
};

} // namespace dovrel
