/*
 * Draws a polar chart of the satellites above the site's horizon, shown in place of the camera
 * picture when the user prefers it or when the camera gives no picture. Each frame refresh weighs
 * the stored preference against the state of the feed and switches the chart, the toggle and the
 * note. The first showing builds the contents: loadDots fills the dots and the arc, and the texts,
 * the face and the legend are made from them. A tap picks a dot, after which the face is redrawn
 * and the angles take the hint's place.
 */
#include "skyview/SkyChartScript.hpp"

#include "catalogue/FavouriteSatellites.hpp"
#include "catalogue/SatelliteCatalogue.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/NumberText.hpp"
#include "geometry/SatCalcul.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Shapes.hpp"
#include "skyview/RASatScript.hpp"
#include "skyview/SatelliteLabel.hpp"
#include "skyview/SkyChartProjection.hpp"
#include "skyview/WebcamTextureScript.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dovrel {

namespace {

// Unpacks a colour written as 0xRRGGBBAA into parts from 0 to 1: for 0xFFFFFF38 the shifts 24, 16
// and 8 each give 255, so 1.0, and shift 0 gives 0x38 = 56, an alpha of about 0.22.
constexpr Color rgba(unsigned hex) {
    const auto part = [hex](int shift) {
        return static_cast<float>((hex >> shift) & 0xFFu) / 255.0f;
    };
    return {part(24), part(16), part(8), part(0)};
}

// The screen's palette: the sky a shade lighter than the screen's navy, white lines, the sky
// view's yellow for the chosen satellite and its star's gold for the favourites.
constexpr Color skyColour = rgba(0x173A5EFF);
constexpr Color gridColour = rgba(0xFFFFFF38);
constexpr Color horizonColour = rgba(0xFFFFFFD0);
constexpr Color tickColour = rgba(0xFFFFFF99);
constexpr Color arcColour = rgba(0x5AA9E6E6);
constexpr Color outlineColour = rgba(0x0B1F3AFF);
constexpr Color dotColour = rgba(0xE8F1FAFF);
constexpr Color favouriteColour = rgba(0xFFD23FFF);
constexpr Color chosenColour = RASatScript::selectedColor;
constexpr Color chosenHalo = rgba(0xFFEB0470);
constexpr Color tappedColour = rgba(0xFFFFFFFF);

constexpr float dotRadius = 8.0f;
constexpr float chosenRadius = 15.0f;
constexpr float outline = 3.0f;
// The compass points stand this far below the horizon, outside the outer ring.
constexpr float cardinalDepth = -9.0f;
// The chosen satellite's name stands this far from its dot, towards the zenith.
constexpr float nameRise = 100.0f;
// The ring numbers stand right of the meridian, just outside their ring.
constexpr Vec2 ringTextOffset{34.0f, 16.0f};

// Centres the object at a point of its parent's rectangle, reference pixels from its centre.
void place(SceneObject& object, Vec2 at) {
    RectTransform& r = object.rect;
    // Half the size is taken before the offsets are overwritten. Offsets of (-30, -10) and (30,
    // 10) give a half of (30, 10); placed at (100, 0) they become (70, -10) and (130, 10), the
    // same size around the new point.
    const Vec2 half = (r.offsetMax - r.offsetMin) * 0.5f;
    r.anchorMin = r.anchorMax = Vec2{0.5f, 0.5f};
    r.offsetMin = at - half;
    r.offsetMax = at + half;
}

void drawOther(Shapes& shapes, Vec2 at) {
    // The dark disc of radius 11 goes down first, so the light one of radius 8 leaves a rim 3 wide
    // that sets the dot off from the arc and its neighbours.
    shapes.disc(at, dotRadius + outline, outlineColour);
    shapes.disc(at, dotRadius, dotColour);
}

void drawFavourite(Shapes& shapes, Vec2 at) {
    drawOther(shapes, at);
    // The ring's radius of 14 lies beyond the dot's rim, which ends at 11.
    shapes.ring(at, dotRadius + 6.0f, 4.0f, favouriteColour);
}

void drawChosen(Shapes& shapes, Vec2 at) {
    // The translucent halo has a radius of 26, outside the rim at 18.
    shapes.ring(at, chosenRadius + 11.0f, 5.0f, chosenHalo);
    shapes.disc(at, chosenRadius + outline, outlineColour);
    shapes.disc(at, chosenRadius, chosenColour);
}

} // namespace

void SkyChartScript::bind(Binder& binder) {
    binder.field("m_Chart", m_Chart);
    binder.field("m_Face", m_Face);
    binder.field("m_CardinalText", m_CardinalText);
    binder.field("m_RingText", m_RingText);
    binder.field("m_ChosenName", m_ChosenName);
    binder.field("m_Hint", m_Hint);
    binder.field("m_Angles", m_Angles);
    binder.field("m_TappedName", m_TappedName);
    binder.field("m_AngleCaptions", m_AngleCaptions, Need::Required);
    binder.field("m_AngleValues", m_AngleValues, Need::Required);
    binder.field("m_Legend", m_Legend);
    binder.field("m_LegendEntries", m_LegendEntries, Need::Required);
    binder.field("m_Toggle", m_Toggle);
    binder.field("m_ToggleText", m_ToggleText);
    binder.field("m_NoCamera", m_NoCamera);
    binder.field("m_CameraLayer", m_CameraLayer);
    binder.value("m_SatellitesFile", m_SatellitesFile, Need::Required);
    binder.value("chartRadius", chartRadius);
    binder.operation("ToggleSkyChart", [this] { ToggleSkyChart(); });
    binder.operation("SkyChartTapped", [this] { SkyChartTapped(); });
}

void SkyChartScript::created() {
    const Services& services = runtime().services();
    const auto text = [&](const char* key) { return InstallerTexts::text(services, key); };
    // The texts are given by position, so their order must stay that of the members: the chart's
    // and the camera's toggle texts, then north, east, south and west.
    texts_ = {text("SkyChart"), text("SkyChartCamera"), text("North"),
              text("East"),     text("South"),          text("West")};
    m_Hint->text = text("SkyChartHint");
    static constexpr const char* captions[] = {"SkyChartAzimuth", "SkyChartElevation",
                                               "SkyChartSkew"};
    // Runs to the shorter of the layout's list and the captions. The order azimuth, elevation,
    // skew must match the angles in showInfo, or values would stand under the wrong captions.
    for (std::size_t i = 0; i < m_AngleCaptions.size() && i < std::size(captions); ++i) {
        if (Label* caption = m_AngleCaptions[i]->get<Label>()) {
            caption->text = text(captions[i]);
        }
    }
    if (Label* note = m_NoCamera->getInChildren<Label>()) {
        note->text = text("SkyChartNoCamera");
    }
    // With nothing stored the default of 0 selects the camera.
    preferred = services.preferences.getInt(PreferenceKeys::skyChart, 0) == 1;
    // Before the camera layer's activation: a preferred chart keeps the camera closed.
    if (WebcamTextureScript* feed = camera()) {
        feed->startOnActivation = !preferred;
    }
}

void SkyChartScript::beforeFirstFrame() {
    // No time has passed yet, so this sets the objects' first state without adding to the camera's
    // silence.
    refresh(0.0f);
}

void SkyChartScript::everyFrame() {
    refresh(runtime().clock().deltaTime());
}

WebcamTextureScript* SkyChartScript::camera() const {
    return m_CameraLayer->get<WebcamTextureScript>();
}

void SkyChartScript::refresh(float elapsed) {
    WebcamTextureScript* feed = camera();
    // While the chart is preferred the feed is not examined, so a camera closed on purpose does
    // not count as one without a picture, and noPicture keeps its last value.
    if (!preferred && feed != nullptr) {
        if (!feed->webcamTexture) {
            // Without a texture there is nothing to wait for, so the chart shows at once; a
            // texture that is not playing yet is given noPictureSeconds first.
            noPicture = true;
        } else if (feed->webcamTexture->isPlaying()) {
            // A playing frame restarts the count, so only an unbroken silence brings up the chart,
            // and a picture that arrives late takes it away again.
            silentFor_ = 0.0f;
            noPicture = false;
        } else {
            silentFor_ += elapsed;
            noPicture = silentFor_ >= noPictureSeconds;
        }
    }
    const bool shown = preferred || noPicture;
    if (shown && !built_) {
        // Built on the first showing, so a visit that stays with the camera never loads the
        // catalogue. It must not run twice: placeTexts would instantiate a second set of texts.
        build();
    }
    // This runs every frame, so the objects and the toggle's text are written only when their
    // state differs.
    if (m_Chart->activeSelf() != shown) {
        m_Chart->setActive(shown);
    }
    // With no picture there is nothing to switch to; the note says why the chart shows.
    if (m_Toggle->activeSelf() == noPicture) {
        m_Toggle->setActive(!noPicture);
    }
    if (m_NoCamera->activeSelf() != noPicture) {
        m_NoCamera->setActive(noPicture);
    }
    const std::string& toggle = shown ? texts_.camera : texts_.chart;
    if (m_ToggleText->text != toggle) {
        m_ToggleText->text = toggle;
    }
}

void SkyChartScript::ToggleSkyChart() {
    preferred = !preferred;
    // Stored at once as 1 or 0, the form created() reads back on the next visit.
    runtime().services().preferences.setInt(PreferenceKeys::skyChart, preferred ? 1 : 0);
    WebcamTextureScript* feed = camera();
    if (feed != nullptr) {
        // Kept in step with the preference, so that a later activation of the camera layer does
        // not open a camera the user has switched away from.
        feed->startOnActivation = !preferred;
        if (!preferred) {
            // The camera gets the full waiting time again; silence counted before the switch would
            // otherwise shorten it.
            silentFor_ = 0.0f;
            feed->StartCamera();
        } else if (feed->webcamTexture && feed->webcamTexture->isPlaying()) {
            feed->StopCamera();
        } else {
            // A feed still waiting for its first picture (a permission not yet given) is
            // dropped, which closes it.
            feed->webcamTexture.reset();
        }
    }
    // Shows the result of the switch within this call and adds nothing to the silence count.
    refresh(0.0f);
}

void SkyChartScript::SkyChartTapped() {
    const SceneObject& face = m_Face->object();
    const ScreenRect rect = runtime().screenRect(face);
    const float scale = runtime().uiScale();
    for (const Touch& touch : runtime().services().input.touches()) {
        // Only a finger lifted inside the face counts as a tap, and the first such touch ends the
        // search.
        if (touch.phase != TouchPhase::Ended || !rect.contains(touch.position)) {
            continue;
        }
        // Brings the touch into the dots' own measure, reference pixels from the chart's centre:
        // at a scale of 2, a touch 60 screen pixels right of the centre becomes 30.
        const Vec2 at = (touch.position - rect.center()) * (1.0f / scale);
        // Nearest first; at the same distance, within a pixel, the chosen one, then a
        // favourite, then the first.
        const auto rank = [](const Dot& d) { return d.chosen ? 0 : d.favourite ? 1 : 2; };
        std::optional<std::size_t> nearest;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const float d = distance(dots[i].at, at);
            if (d > tapReach) {
                continue;
            }
            // While nothing is found yet this value does not matter, since the first test below
            // already accepts the dot.
            const float e = nearest ? distance(dots[*nearest].at, at) : tapReach;
            // Against a plain dot at distance 20, a dot at 18.5 wins whatever its rank, while one
            // at 20.5 wins only as a favourite or the chosen one. Equal ranks within the pixel
            // keep the earlier dot.
            if (!nearest || d < e - 1.0f ||
                (d <= e + 1.0f && rank(dots[i]) < rank(dots[*nearest]))) {
                nearest = i;
            }
        }
        // Stays empty when no dot is within tapReach, so a tap on empty sky clears the earlier
        // pick and brings back the hint.
        tapped = nearest;
        drawFace();
        showInfo();
        return;
    }
}

void SkyChartScript::build() {
    built_ = true;
    // Comes first, because the chosen name's place, the face and the tap search all work from the
    // dots it fills.
    loadDots();
    placeTexts();
    drawFace();
    drawLegend();
    showInfo();
}

void SkyChartScript::loadDots() {
    dots.clear();
    arc_.clear();
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    if (!site) {
        // Without a site the chart is still drawn, with its grid, compass points and legend but no
        // arc or dots.
        return;
    }
    for (const Vec2 p : SkyChartProjection::geostationaryArc(site->latitude, site->longitude)) {
        arc_.push_back(p * chartRadius);
    }
    Services& services = runtime().services();
    Preferences& preferences = services.preferences;
    // A missing favourites list counts as an empty one.
    const std::vector<Satellite> favourites =
        FavouriteSatellites::FindFavorisSat(preferences).value_or(std::vector<Satellite>{});
    const std::optional<Satellite> chosen = ChosenSatellite::read(preferences);
    std::vector<Satellite> visible;
    if (const std::optional<std::string> catalogue = services.resources.text(m_SatellitesFile)) {
        visible = SatelliteCatalogue::LoadAllVisiblesSatellittes(*catalogue, site);
    } else {
        // The chart goes on without the catalogue; the chosen satellite can still be added below.
        services.log.error("SkyChartScript: the satellite catalogue '" + m_SatellitesFile +
                           "' cannot be read");
    }
    // The chosen satellite is drawn even when the catalogue no longer lists it.
    if (chosen && std::find(visible.begin(), visible.end(), *chosen) == visible.end() &&
        SatelliteCatalogue::isVisible(*chosen, *site)) {
        visible.push_back(*chosen);
    }
    for (const Satellite& s : visible) {
        const double longitude = static_cast<double>(signedLongitude(s));
        Dot dot;
        dot.label = SatelliteLabel::label(s);
        dot.azimuth = SatCalcul::getAzimuth(site->latitude, site->longitude, longitude);
        dot.elevation = SatCalcul::getElevation(site->latitude, site->longitude, longitude);
        dot.skew = SatCalcul::getSkew(site->latitude, site->longitude, longitude);
        dot.at = SkyChartProjection::toChart(dot.azimuth, dot.elevation) * chartRadius;
        // One dot can be both chosen and favourite. The drawing passes and the tap ranking test
        // chosen first, so it appears and ranks as the chosen one.
        dot.chosen = chosen && s == *chosen;
        dot.favourite = std::find(favourites.begin(), favourites.end(), s) != favourites.end();
        dots.push_back(std::move(dot));
    }
}

void SkyChartScript::placeTexts() {
    SceneObject& face = m_Face->object();
    const struct {
        const std::string& text;
        float azimuth;
    } cardinals[] = {
        {texts_.north, 0.0f}, {texts_.east, 90.0f}, {texts_.south, 180.0f}, {texts_.west, 270.0f}};
    for (const auto& c : cardinals) {
        SceneObject& o = runtime().instantiate(*m_CardinalText, &face);
        o.getInChildren<Label>()->text = c.text;
        // The negative elevation puts the letter beyond the horizon: (90 + 9) / 90 = 1.1 times the
        // chart's radius.
        place(o, SkyChartProjection::toChart(c.azimuth, cardinalDepth) * chartRadius);
    }
    // The ring numbers stand on the side of the sky away from the arc: north of a northern
    // site, south of a southern one.
    const std::optional<GoogleMapLocation>& site = ParametreScript::centerLocation;
    const float away = site && site->latitude < 0.0 ? 180.0f : 0.0f;
    // Starts one step up and stops short of 90, since the horizon has its own ring and no number
    // and the zenith is a point.
    for (float elevation = ringStep; elevation < 90.0f; elevation += ringStep) {
        SceneObject& o = runtime().instantiate(*m_RingText, &face);
        o.getInChildren<Label>()->text = formatFixed(elevation, 0) + "°";
        // North is up on the chart, so outwards means up for numbers on the north side and down
        // for those on the south side.
        const Vec2 outwards{ringTextOffset.x, away == 0.0f ? ringTextOffset.y : -ringTextOffset.y};
        place(o, SkyChartProjection::toChart(away, elevation) * chartRadius + outwards);
    }
    const auto chosen =
        std::find_if(dots.begin(), dots.end(), [](const Dot& d) { return d.chosen; });
    // No dot is marked when no satellite is chosen or the chosen one is below the horizon; the
    // name is then hidden.
    m_ChosenName->object().setActive(chosen != dots.end());
    if (chosen != dots.end()) {
        m_ChosenName->text = chosen->label;
        // Towards the zenith, clear of the arc on either side of the dot.
        const float r = length(chosen->at);
        // The unit vector from the dot to the centre: a dot at (0, -300) gives (0, 1), which puts
        // the name at (0, -200). Within a pixel of the zenith the direction is undefined and the
        // division could be by zero, so up is taken instead.
        const Vec2 inward = r > 1.0f ? chosen->at * (-1.0f / r) : Vec2{0.0f, 1.0f};
        place(m_ChosenName->object(), chosen->at + inward * nameRise);
    }
}

void SkyChartScript::drawFace() {
    Shapes& s = *m_Face;
    const float r = chartRadius;
    // The whole face is drawn anew each time, since the tapped mark shares its shapes with the
    // rest. The order matters: sky, grid and arc go down before the dots, so that the dots stay
    // visible on top.
    s.clear();
    s.disc({}, r, skyColour);
    for (float elevation = ringStep; elevation < 90.0f; elevation += ringStep) {
        // At azimuth 0 the chart point lies straight up, so its y is the ring's share of the
        // radius: elevation 30 gives (90 - 30) / 90, two thirds.
        s.ring({}, r * SkyChartProjection::toChart(0.0f, elevation).y, 2.0f, gridColour);
    }
    s.line({{0.0f, -r}, {0.0f, r}}, 2.0f, gridColour);
    s.line({{-r, 0.0f}, {r, 0.0f}}, 2.0f, gridColour);
    s.ring({}, r, 4.0f, horizonColour);
    // Azimuth ticks outside the horizon every 10 degrees, longer every 30 and at the compass
    // points.
    for (int azimuth = 0; azimuth < 360; azimuth += 10) {
        // The multiples of 90 are tested first because they are multiples of 30 too and would
        // otherwise get the shorter tick.
        const float length = azimuth % 90 == 0 ? 26.0f : azimuth % 30 == 0 ? 18.0f : 10.0f;
        // Elevation 0 lies on the unit circle, so u is a unit vector and its multiples are plain
        // distances from the centre.
        const Vec2 u = SkyChartProjection::toChart(static_cast<float>(azimuth), 0.0f);
        s.line({u * (r + 2.0f), u * (r + 2.0f + length)}, azimuth % 30 == 0 ? 3.0f : 2.0f,
               tickColour);
    }
    s.disc({}, 5.0f, gridColour);
    if (arc_.size() > 1) {
        s.line(arc_, 6.0f, arcColour);
    }
    // Three passes from plain to favourite to chosen, so that where dots crowd together the more
    // important one covers the others.
    for (const Dot& d : dots) {
        if (!d.chosen && !d.favourite) {
            drawOther(s, d.at);
        }
    }
    for (const Dot& d : dots) {
        if (!d.chosen && d.favourite) {
            drawFavourite(s, d.at);
        }
    }
    for (const Dot& d : dots) {
        if (d.chosen) {
            drawChosen(s, d.at);
        }
    }
    if (tapped) {
        // The index stays valid because the dots are loaded once, in build, and tapped is set only
        // from a search through them.
        const Dot& d = dots[*tapped];
        s.ring(d.at, (d.chosen ? chosenRadius : dotRadius) + 14.0f, 4.0f, tappedColour);
    }
}

void SkyChartScript::drawLegend() {
    static constexpr const char* keys[] = {"SkyChartChosen", "SkyChartFavourite",
                                           "SkyChartVisible"};
    // The marks are the face's own drawing functions, so the legend follows any change to the
    // dots. Keys, marks and the layout's entries must keep the same order.
    static constexpr void (*marks[])(Shapes&, Vec2) = {drawChosen, drawFavourite, drawOther};
    const ScreenRect legend = runtime().screenRect(m_Legend->object());
    const float scale = runtime().uiScale();
    m_Legend->clear();
    for (std::size_t i = 0; i < m_LegendEntries.size() && i < std::size(keys); ++i) {
        SceneObject& entry = *m_LegendEntries[i];
        if (Label* label = entry.getInChildren<Label>()) {
            label->text = InstallerTexts::text(runtime().services(), keys[i]);
        }
        // The mark stands at the entry's left, its label beside it.
        const ScreenRect rect = runtime().screenRect(entry);
        // The centre of a square as high as the entry at its left edge: an entry at x = 100 with a
        // height of 40 has its mark at x = 120.
        const Vec2 left{rect.x + rect.height * 0.5f, rect.y + rect.height * 0.5f};
        // Turns the screen position into the legend's reference pixels from its centre, as
        // SkyChartTapped does for a touch.
        marks[i](*m_Legend, (left - legend.center()) * (1.0f / scale));
    }
}

void SkyChartScript::showInfo() {
    // The hint and the angles take turns: exactly one of them is active, depending on whether a
    // dot is tapped.
    m_Hint->object().setActive(!tapped);
    m_Angles->setActive(tapped.has_value());
    if (!tapped) {
        return;
    }
    const Dot& d = dots[*tapped];
    m_TappedName->text = d.label;
    const float angles[] = {d.azimuth, d.elevation, d.skew};
    for (std::size_t i = 0; i < m_AngleValues.size() && i < std::size(angles); ++i) {
        if (Label* value = m_AngleValues[i]->get<Label>()) {
            value->text = formatDegrees(angles[i]);
        }
    }
}

} // namespace dovrel
