#pragma once

#include "math/Vector.hpp"
#include "runtime/Controller.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Label;
class Shapes;
class WebcamTextureScript;

// The sky view without the camera picture: a polar chart of the sky at the site stands in its
// place (SkyChartProjection), north up, the zenith at the centre and the horizon on the outer
// ring, elevation rings every 15 degrees, azimuth ticks and the four compass points, the
// geostationary arc, and every catalogue satellite above the horizon as a dot: the chosen one
// highlighted and named, the favourites ringed. A tap on a dot shows its three angles; of dots
// at the same place (satellites sharing a slot) the chosen one, then a favourite, is taken.
//
// The chart shows when the camera gives no picture (no camera, one that cannot be opened, or a
// feed that has not played for noPictureSeconds, as when the permission is refused), or when
// the user prefers it: the toggle switches between the picture and the chart, and the choice
// is kept under "skyChart". While the chart is preferred the camera stays closed. The chart is
// built the first time it shows, before it is first drawn.
class SkyChartScript final : public Controller {
public:
    static constexpr float ringStep = 15.0f;        // degrees of elevation between rings
    static constexpr float noPictureSeconds = 3.0f; // a feed silent this long gives no picture
    static constexpr float tapReach = 70.0f;        // reference pixels from a dot

    void bind(Binder& binder) override;
    void created() override;
    void beforeFirstFrame() override;
    void everyFrame() override;

    // The toggle: the chart or the camera picture.
    void ToggleSkyChart();
    // A tap on the chart: the nearest dot within tapReach shows its angles, elsewhere the hint.
    void SkyChartTapped();

    // One satellite of the chart.
    struct Dot {
        std::string label; // "name longitude side"
        float azimuth = 0.0f;
        float elevation = 0.0f;
        float skew = 0.0f;
        Vec2 at; // reference pixels from the chart's centre
        bool chosen = false;
        bool favourite = false;
    };

    // Layout objects.
    SceneObject* m_Chart = nullptr;           // the chart's layer, over the camera's
    Shapes* m_Face = nullptr;                 // rings, arc and dots, about the chart's centre
    const Template* m_CardinalText = nullptr; // a compass point's letter
    const Template* m_RingText = nullptr;     // an elevation ring's number
    Label* m_ChosenName = nullptr;            // the chosen satellite's name beside its dot
    Label* m_Hint = nullptr;                  // shown until a satellite is tapped
    SceneObject* m_Angles = nullptr;          // the tapped satellite's name and angles
    Label* m_TappedName = nullptr;
    std::vector<SceneObject*> m_AngleCaptions; // azimuth, elevation, skew: their captions
    std::vector<SceneObject*> m_AngleValues;   // and their values
    Shapes* m_Legend = nullptr;                // the legend's three marks
    std::vector<SceneObject*> m_LegendEntries; // chosen, favourite, visible: marks at their left
    SceneObject* m_Toggle = nullptr;
    Label* m_ToggleText = nullptr;
    SceneObject* m_NoCamera = nullptr;    // says why the chart shows without a camera
    SceneObject* m_CameraLayer = nullptr; // the camera picture's object
    std::string m_SatellitesFile;         // resource path of the catalogue text
    float chartRadius = 430.0f;           // reference pixels from the zenith to the horizon

    bool preferred = false; // the user chose the chart
    bool noPicture = false; // the camera gives no picture
    std::vector<Dot> dots;
    std::optional<std::size_t> tapped;

private:
    WebcamTextureScript* camera() const;
    // Follows the camera's state and shows the chart, the toggle and the note accordingly.
    void refresh(float elapsed);
    void build();
    void loadDots();
    void placeTexts();
    // The face's shapes: grid, arc and dots, the tapped one ringed.
    void drawFace();
    void drawLegend();
    void showInfo();

    bool built_ = false;
    float silentFor_ = 0.0f; // seconds the open feed has not played
    std::vector<Vec2> arc_;
    struct Texts {
        std::string chart, camera, north, east, south, west;
    } texts_;
};

} // namespace dovrel
