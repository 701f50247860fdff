/*
 * Drives a static-map image on a plane: touches, zoom and location fixes change the site or the
 * zoom, and each change ends in a refresh task that builds an address, waits for the image and
 * applies it. Site, zoom and the flags for user correction, running location and internet message
 * live in ParametreScript, outside this object, so the site must exist before the first frame. The
 * per-frame code glides the plane, and the refresh task waits for that glide before it swaps the
 * picture. Location start, connection check and credit run as tasks of their own.
 */
#include "sitemap/GoogleMap.hpp"

#include "core/ChosenSatellite.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/MapsCalcul.hpp"
#include "geometry/NumberText.hpp"
#include "platform/Http.hpp"
#include "platform/Location.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/System.hpp"
#include "runtime/Button.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/TextParse.hpp"
#include "runtime/ViewCamera.hpp"
#include "sitemap/MapAttribution.hpp"
#include "sitemap/SitePositionText.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace dovrel {

namespace {

// Indexed by the enum's value in both directions, so the order must follow MapType: a name
// inserted out of step would make the layout and the request use a different type than the code.
constexpr std::array<std::string_view, 4> mapTypeNames{"roadmap", "satellite", "terrain", "hybrid"};

constexpr int lowestZoom = 5;
constexpr int highestZoom = 21;
constexpr int fixZoom = 18; // at least this zoom when the map centres on a fix

// Compared with a squared length, so 0.01 stands for a speed of 0.1 world units per second.
constexpr float restSpeedSquared = 0.01f; // the plane is at rest below this squared velocity
constexpr float rayLength = 100.0f;       // world units
constexpr float pinAreaHalfWidth = 0.5f;  // world units either side of the centre
constexpr float pinAreaHeight = 1.0f;     // world units above the centre
constexpr float dropMinPixels = 10.0f;    // a drop moves further than this...
constexpr float dropSurePixels = 150.0f;  // ...and further than this, or for long enough
constexpr float dropPointRaise = 0.66f; // the dropped point: this much of the pin above the finger
constexpr float pixelsPerUnit = 100.0f; // map-grid pixels per world unit of the plane

constexpr int gpsWaits = 20; // one-second waits for the location service

constexpr float attributionMargin = 20.0f; // reference pixels kept left of the credit's plate

constexpr std::string_view gpsTimedOut = "Timed out 20 seconds d'attente mais GPS ne démarre pas";

// Gives a reference to the shared location itself: what _Refresh and ReloadMapWith write through
// it is the site for every later reader. Throws when no site has been set up, before anything is
// dereferenced.
GoogleMapLocation& site() {
    if (!ParametreScript::centerLocation) {
        throw std::logic_error("GoogleMap: no site; the screen's state holder must come first");
    }
    return *ParametreScript::centerLocation;
}

std::optional<GoogleMap::MapType> mapTypeNamed(std::string_view name) {
    for (std::size_t i = 0; i < mapTypeNames.size(); ++i) {
        if (mapTypeNames[i] == name) {
            return static_cast<GoogleMap::MapType>(i);
        }
    }
    return std::nullopt;
}

// A reader of layout texts into a list of overlays.
template <class Overlay> Binder::ValueSlot appending(std::vector<Overlay>& list) {
    // The slot keeps a reference to the list, so it must not be used after the map that owns the
    // list is gone. A text that cannot be read returns false and leaves the list as it was.
    return [&list](std::string_view text) {
        auto overlay = Overlay::read(text);
        if (!overlay) {
            return false;
        }
        list.push_back(std::move(*overlay));
        return true;
    };
}

// latitude "," longitude with six decimals each ("n6").
std::string coordinatesText(const GoogleMapLocation& location) {
    return formatFixed(location.latitude, 6) + "," + formatFixed(location.longitude, 6);
}

// One location of a marker or path in the query.
std::string locationText(const GoogleMapLocation& location, const Http& http) {
    // A written address takes precedence over the coordinates. Decoding before escaping keeps an
    // already escaped text from being escaped twice: "a%26b" becomes "a&b" and goes out as
    // "a%26b", not "a%2526b".
    if (!location.address.empty()) {
        return http.escapeUrl(http.decodeForm(location.address));
    }
    return http.decodeForm(coordinatesText(location));
}

float squaredLength(Vec3 v) {
    return dot(v, v);
}

} // namespace

std::string_view GoogleMap::mapTypeName(MapType type) {
    return mapTypeNames[static_cast<std::size_t>(type)];
}

float GoogleMap::planeUnitsFor(int size) {
    // One unit is 100 pixel units of the grid, whose half-width at zoom 21 is GOOGLEOFFSET
    // where the 256-pixel tiles' is 2^28.
    constexpr double imagePixelsPerUnit = pixelsPerUnit * 268435456.0 / MapsCalcul::GOOGLEOFFSET;
    return static_cast<float>(size / imagePixelsPerUnit);
}

void GoogleMap::bind(Binder& binder) {
    binder.field("mapCamera", mapCamera);
    binder.field("markerImage", markerImage);
    binder.field("messageBox", messageBox);
    binder.field("m_CanvasHelp", m_CanvasHelp);
    binder.field("m_CommentSatInfoHelp", m_CommentSatInfoHelp);
    binder.field("m_CanvasMsgInternet", m_CanvasMsgInternet);
    binder.field("satInfoBtn", satInfoBtn);
    binder.field("satInfosCanvas", satInfosCanvas);
    binder.field("m_SiteCoordinates", m_SiteCoordinates, Need::Optional);
    binder.field("siteCoordinatesText", siteCoordinatesText, Need::Optional);
    binder.field("attributionPlate", attributionPlate, Need::Optional);
    binder.field("attributionText", attributionText, Need::Optional);
    binder.value("loadOnStart", loadOnStart);
    binder.value("markerValidTime", markerValidTime);
    binder.value("smoothTime", smoothTime);
    // Names are matched exactly, so "satellite" is accepted and "Satellite" is refused. A refused
    // text leaves mapType at its former value.
    binder.value("mapType", [this](std::string_view text) {
        const auto type = mapTypeNamed(text);
        if (!type) {
            return false;
        }
        mapType = *type;
        return true;
    });
    binder.value("size", [this](std::string_view text) {
        constexpr int largest = 2048; // pixels
        const auto value = parseInt(text);
        // Accepts 1 to 2048; "0", "2049" or a text that is not a whole number is refused and the
        // former size stays.
        if (!value || *value < 1 || *value > largest) {
            return false;
        }
        size = *value;
        return true;
    });
    binder.value("doubleResolution", doubleResolution);
    binder.valueList("markers", appending(markers));
    binder.valueList("paths", appending(paths));
    binder.operation("ZoomIn", [this] { ZoomIn(); });
    binder.operation("ZoomOut", [this] { ZoomOut(); });
    binder.operation("ShowSatInfos", [this] { ShowSatInfos(); });
    binder.operation("HideSatInfos", [this] { HideSatInfos(); });
    binder.operation("CloseInternetMsg", [this] { CloseInternetMsg(); });
    binder.operation("MessageBoxOK", [this] { MessageBoxOK(); });
    binder.operation("GeolocaliseMe", [this] { GeolocaliseMe(); });
    binder.operation("SwitchMapType", [this] { SwitchMapType(); });
    binder.operation("Refresh", [this] { Refresh(); });
}

// Fetches both components of the plane once and refuses the layout when one is absent; the other
// methods use the two pointers without testing them.
void GoogleMap::created() {
    plane_ = object().get<Image>();
    collider_ = object().get<PlaneCollider>();
    if (plane_ == nullptr || collider_ == nullptr) {
        throw LayoutError("GoogleMap on object '" + object().name() +
                          "': the map plane needs an image and a collider");
    }
}

void GoogleMap::beforeFirstFrame() {
    // Comes before any request, since the refresh and the credit both send googleMapsKey.
    chooseKeyByLanguage();
    startTask(CheckConnection());
    newMapPostion = object().position();
    markerImagePositionOrig = pinPosition();
    mapsOrigPosition = object().position();
    // Writes the site into both ends of the path. It has to precede the satellite's position
    // below, which then replaces the second end; in the other order the line to the satellite
    // would shrink to a point.
    InitMarkerAndPath();

    Preferences& preferences = runtime().services().preferences;
    isSatSelected = preferences.hasKey(PreferenceKeys::satLongitude);
    if (isSatSelected) {
        // A layout whose path has no second location has no sub-satellite point to set.
        if (!paths.empty() && paths[0].locations.size() >= 2) {
            GoogleMapLocation& subSatellite = paths[0].locations[1];
            subSatellite.latitude = 0.0;
            subSatellite.longitude = ChosenSatellite::signedLongitude(preferences).value_or(0.0f);
        }
        satInfoBtn->normalColor = Color{0.0f, 1.0f, 0.0f, 1.0f};
    } else {
        satInfoBtn->normalColor = Color::white();
    }
    if (loadOnStart) {
        startTask(StartGPS());
        Refresh();
    }
}

// "Fr" keeps the key the member was initialized with, "Es" and "Po" share one key, and every other
// language, an empty one included, takes the English key.
void GoogleMap::chooseKeyByLanguage() {
    const std::string& language = ParametreScript::language;
    if (language == "Fr") {
        return;
    }
    googleMapsKey = language == "Es" || language == "Po" ? googleMapsKeyEs : googleMapsKeyEn;
}

void GoogleMap::everyFrame() {
    // Stands before the connection test because the pin and the coordinates are needed precisely
    // while there is no map. Once an image has been applied mapTexture stays set, so a later
    // failed request does not bring this display back.
    if (!mapTexture) {
        showSiteWithoutMap();
    }
    if (!isConnected) {
        return;
    }
    const float dt = runtime().clock().deltaTime();
    object().setPosition(smoothDamp(object().position(), newMapPostion, velocity, smoothTime, dt));
    const Vec2 screen = runtime().screenSize();
    // The rest place puts the bottom edge of the pin at the middle of the screen: with a screen
    // 1000 pixels high and a pin of 100, the pin's centre rests at 550 and its lower edge at 500.
    const Vec3 pinRest{screen.x * 0.5f, (screen.y + pinHeight()) * 0.5f, 0.0f};
    placePin(smoothDamp(pinPosition(), pinRest, velocityMarker, smoothTime, dt));

    const std::vector<Touch>& touches = runtime().services().input.touches();
    const bool atRest = squaredLength(velocity) < restSpeedSquared;
    if (!atRest) {
        for (const Touch& touch : touches) {
            if (touch.phase == TouchPhase::Began) {
                ignoredFinger_ = touch.id;
            }
        }
    }
    if (atRest) {
        // An empty ignoredFinger_ differs from every id, so a single finger passes when none is
        // ignored. With no finger, several, or an ignored one, the branch below hides the pin and
        // puts it back, which also ends a drag when a second finger comes down.
        if (touches.size() == 1 && touches.front().id != ignoredFinger_) {
            const Touch& touch = touches.front();
            switch (touch.phase) {
            case TouchPhase::Began:
                touchBegan(touch);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (pinShown()) {
                    // Overrides the glide applied earlier in the same frame, so the pin follows
                    // the finger and does not drift back to rest. Its centre is held one pin
                    // height above the finger.
                    placePin({touch.position.x, touch.position.y + pinHeight(), 0.0f});
                }
                break;
            case TouchPhase::Ended:
                if (pinShown()) {
                    touchEnded(touch);
                }
                break;
            case TouchPhase::Canceled:
                break;
            }
            MouseClicked(touch.id);
        } else if (pinShown()) {
            markerImage->object().setActive(false);
            placePin(markerImagePositionOrig);
        }
    }
    // A finger that went down while the plane glided stays ignored until it is lifted.
    if (ignoredFinger_ && std::none_of(touches.begin(), touches.end(), [this](const Touch& touch) {
            return touch.id == *ignoredFinger_ && touch.phase != TouchPhase::Ended &&
                   touch.phase != TouchPhase::Canceled;
        })) {
        ignoredFinger_.reset();
    }

    // Fires once when the service is first seen running, because the flag is then set. _Refresh
    // sets the same flag when it uses a fix, so a location that already ran at the first request
    // does not cause a second one here.
    if (!ParametreScript::isGPSRunning &&
        runtime().services().location.status() == LocationStatus::Running) {
        ParametreScript::isGPSRunning = true;
        raiseZoomForFix();
        Refresh();
    }
}

void GoogleMap::touchBegan(const Touch& touch) {
    // A finger on a control or a panel is not on the map.
    const bool onMap = runtime().touches().hitTest(touch.position) == nullptr;
    // The pin is picked up only when the finger meets the plane in a box one unit wide and one
    // unit high, standing on the centre. An offset of (0.4, 0.7) picks it up, (0.4, -0.1) does
    // not. The start point and time below are recorded either way.
    if (const auto offset = planeOffsetAt(touch.position);
        onMap && offset && std::fabs(offset->x) <= pinAreaHalfWidth && offset->y >= 0.0f &&
        offset->y <= pinAreaHeight) {
        markerImage->object().setActive(true);
        m_CanvasHelp->setActive(false);
    }
    mouseOnClickPosition = {touch.position.x, touch.position.y, 0.0f};
    markerTime = static_cast<float>(runtime().clock().timeSinceStart());
}

void GoogleMap::touchEnded(const Touch& touch) {
    const float moved =
        distance(touch.position, Vec2{mouseOnClickPosition.x, mouseOnClickPosition.y});
    const float held = static_cast<float>(runtime().clock().timeSinceStart()) - markerTime;
    // With markerValidTime at 0.2, a move of 50 pixels counts after 0.3 seconds but not after 0.1;
    // 200 pixels count however short the touch; 5 pixels never count. This separates a drop from a
    // tap or a brief slip of the finger.
    const bool drop = moved > dropMinPixels && (moved > dropSurePixels || held > markerValidTime);
    if (drop) {
        // For a finger at height 300 and a pin of 100 pixels the dropped point is at 366.
        const Vec2 point{touch.position.x, touch.position.y + dropPointRaise * pinHeight()};
        if (const auto offset = planeOffsetAt(point)) {
            // The plane moves against the offset so that the dropped point arrives at the centre.
            // An offset of (0.25, -0.5) moves the plane by (-0.25, 0.5) and passes (0.25, 0.5) on,
            // since ReloadMapWith counts y to the south.
            newMapPostion = object().position() - Vec3{offset->x, offset->y, 0.0f};
            // Must be set before the reload: the refresh reads this flag, and without it a running
            // location would replace the site just chosen with its own fix.
            ParametreScript::isUserCorrection = true;
            ReloadMapWith({offset->x, -offset->y});
            return;
        }
    }
    plane_->picture = mapTexture;
}

// Returns nothing when the ray misses the collider or meets it beyond rayLength. The offset is
// measured from the plane's present position along the world axes, so it can be subtracted from
// that position directly.
std::optional<Vec2> GoogleMap::planeOffsetAt(Vec2 screenPoint) const {
    const Ray ray = mapCamera->screenPointToRay(screenPoint, runtime().screenSize());
    const auto hit = collider_->raycast(ray);
    if (!hit || hit->distance > rayLength) {
        return std::nullopt;
    }
    const Vec3 offset = hit->point - object().position();
    return Vec2{offset.x, offset.y};
}

void GoogleMap::MouseClicked(int /*touchId*/) {
    m_CommentSatInfoHelp->setActive(false);
}

void GoogleMap::ReloadMapWith(Vec2 deltaPosition) {
    // With an offset of (0.25, 0.5) the site moves 25 pixels east and 50 south at the current
    // zoom. The zoom must still be the one the visible image was requested with for the distance
    // to match.
    const int px = static_cast<int>(deltaPosition.x * pixelsPerUnit);
    const int py = static_cast<int>(deltaPosition.y * pixelsPerUnit);
    GoogleMapLocation& s = site();
    s.latitude = MapsCalcul::adjustLatByPixels(s.latitude, py, ParametreScript::zoom);
    s.longitude = MapsCalcul::adjustLonByPixels(s.longitude, px, ParametreScript::zoom);
    // A chosen satellite keeps its own point at the second end of the path; without one both ends
    // follow the site, leaving a line of no length.
    siteIntoOverlays(!isSatSelected);
    Refresh();
}

void GoogleMap::InitMarkerAndPath() {
    siteIntoOverlays(true);
}

void GoogleMap::siteIntoOverlays(bool alsoPathEnd) {
    const GoogleMapLocation& s = site();
    const auto copySite = [&s](GoogleMapLocation& location) {
        location.latitude = s.latitude;
        location.longitude = s.longitude;
    };
    // Each level is tested because the layout may declare no markers, no paths or an overlay
    // without locations; what is absent is skipped.
    if (!markers.empty() && !markers[0].locations.empty()) {
        copySite(markers[0].locations[0]);
    }
    if (!paths.empty() && !paths[0].locations.empty()) {
        copySite(paths[0].locations[0]);
        if (alsoPathEnd && paths[0].locations.size() >= 2) {
            copySite(paths[0].locations[1]);
        }
    }
}

// Only ever raises the zoom: 12 becomes 18, while 20 stays as the user set it.
void GoogleMap::raiseZoomForFix() {
    if (ParametreScript::zoom < fixZoom) {
        ParametreScript::zoom = fixZoom;
    }
}

void GoogleMap::showSiteWithoutMap() {
    // Runs every frame until the first image, so the pin is placed only on the change from hidden
    // to shown, and the label below is written only when its text differs.
    if (!markerImage->object().activeSelf()) {
        placePin(markerImagePositionOrig);
        markerImage->object().setActive(true);
    }
    if (m_SiteCoordinates != nullptr) {
        m_SiteCoordinates->setActive(true);
    }
    if (siteCoordinatesText != nullptr) {
        if (std::string text = sitePositionText(site()); siteCoordinatesText->text != text) {
            siteCoordinatesText->text = std::move(text);
        }
    }
}

void GoogleMap::hideSiteWithoutMap() {
    markerImage->object().setActive(false);
    // Puts the hidden pin back at its start, so that the next pick-up does not begin from wherever
    // it was left.
    placePin(markerImagePositionOrig);
    if (m_SiteCoordinates != nullptr) {
        m_SiteCoordinates->setActive(false);
    }
}

void GoogleMap::ZoomIn() {
    if (isConnected) {
        // At the limit no request is sent, but the help overlay is still hidden. The new zoom is
        // set before Refresh because query reads it when the address is built.
        if (ParametreScript::zoom < highestZoom) {
            ++ParametreScript::zoom;
            Refresh();
        }
    } else {
        m_CanvasMsgInternet->setActive(true);
    }
    m_CanvasHelp->setActive(false);
}

void GoogleMap::ZoomOut() {
    if (isConnected) {
        if (ParametreScript::zoom > lowestZoom) {
            --ParametreScript::zoom;
            Refresh();
        }
    } else {
        m_CanvasMsgInternet->setActive(true);
    }
    m_CanvasHelp->setActive(false);
}

void GoogleMap::ShowSatInfos() {
    if (isSatSelected) {
        satInfosCanvas->setActive(true);
        runtime().services().preferences.setFloat(PreferenceKeys::num_CommentSatBrnInfo_show,
                                                  100.0f);
    } else {
        m_CanvasHelp->setActive(!m_CanvasHelp->activeSelf());
    }
}

void GoogleMap::HideSatInfos() {
    satInfosCanvas->setActive(false);
}

void GoogleMap::CloseInternetMsg() {
    m_CanvasMsgInternet->setActive(false);
}

void GoogleMap::MessageBoxOK() {
    messageBox->setActive(false);
}

void GoogleMap::SwitchMapType() {
    // A layout that starts with terrain or hybrid goes to satellite on the first call; after that
    // the two types alternate and the starting one does not return.
    mapType = mapType == MapType::Satellite ? MapType::RoadMap : MapType::Satellite;
    Refresh();
}

void GoogleMap::Refresh() {
    startTask(_Refresh());
}

Task GoogleMap::_Refresh(bool sameAgain) {
    Services& services = runtime().services();
    std::string center;
    // The stored site is used when no fix can be had or the user has placed the pin by hand.
    // Otherwise the fix becomes the site, which discards the former position.
    if (services.location.status() != LocationStatus::Running ||
        ParametreScript::isUserCorrection) {
        center = coordinatesText(site());
    } else {
        const LocationFix fix = services.location.lastFix();
        center = formatGeneral(fix.latitude) + "," + formatGeneral(fix.longitude);
        site().latitude = fix.latitude;
        site().longitude = fix.longitude;
        // Has to happen before query is called, which reads the overlays; later, the image would
        // be centred on the fix with its marker at the former site.
        siteIntoOverlays(!isSatSelected);
        ParametreScript::isGPSRunning = true;
    }
    const std::string address = SiteMapSettings::installed.staticMapAddress() + "?" +
                                query(center, services.http) + "&key=" + googleMapsKey;
    // Compares the whole address, so a change of site, zoom, type, overlay or key counts as a new
    // map. Only callers that pass sameAgain as false stop here.
    if (!sameAgain && address == mapAddress_) {
        co_return;
    }
    mapAddress_ = address;
    const HttpRequestPtr www = services.http.get(address, HttpBody::Image);
    co_await www;
    if (!www->done || !www->error.empty()) {
        mapAddress_.clear(); // asked for again, it is requested again
    }

    // Waits for the glide to end so that the exchange is not seen: the old image then shows the
    // dropped point at the centre, and the new image, centred on that point, takes its place at
    // the home position. Picture and position change without a wait between them, so no frame
    // shows one without the other.
    while (squaredLength(velocity) > restSpeedSquared) {
        co_await endOfFrame();
    }
    object().setPosition(mapsOrigPosition);
    newMapPostion = mapsOrigPosition;
    Log& log = services.log;
    if (www->done && www->error.empty()) {
        isConnected = true;
        if (m_CanvasMsgInternet->activeSelf()) {
            m_CanvasMsgInternet->setActive(false);
        }
        if (!mapTexture) {
            hideSiteWithoutMap(); // the image has its own marker at the site
        }
        plane_->picture = www->image;
        mapTexture = www->image;
        if (!attributionAsked_) {
            // Set before the task starts, because ShowAttribution clears it again when its request
            // fails; setting it afterwards could overwrite that.
            attributionAsked_ = true;
            startTask(ShowAttribution());
        }
    } else if (www->done) {
        isConnected = false;
        log.info("WWW.ERROR=" + www->error);
        // Any error text containing "40", such as one naming status 403, leads to a retry with the
        // fallback key. The key comparison limits this to one change: if the fallback fails too,
        // the code goes on to the internet message.
        if (www->error.find("40") != std::string::npos && googleMapsKey != googleMapsKeySecours) {
            googleMapsKey = googleMapsKeySecours;
            log.info("Solution de googleMapsKeySecours");
            Refresh();
        } else if (ParametreScript::showInternetMsg) {
            // The flag is shared with CheckConnection, so whichever notices the missing connection
            // first shows the panel and the other stays quiet.
            ParametreScript::showInternetMsg = false;
            m_CanvasMsgInternet->setActive(true);
        }
    } else {
        log.info("WWW not done");
        isConnected = false;
    }
    services.system.releaseUnusedResources();
}

// For centre "1.500000,2.250000", zoom 18 and the default settings the text begins
// "center=1.500000,2.250000&zoom=18&size=512x512&scale=1&maptype=roadmap". Each overlay adds one
// parameter whose parts are separated by "%7C", the escaped vertical bar. The icon address and the
// label enter unchanged, so their stored text must already be fit for a query.
std::string GoogleMap::query(std::string_view center, const Http& http) const {
    std::string q = "center=" + http.decodeForm(center);
    q += "&zoom=" + http.decodeForm(std::to_string(ParametreScript::zoom));
    const std::string side = std::to_string(size);
    q += "&size=" + http.decodeForm(side + "x" + side);
    q += "&scale=" + http.decodeForm(doubleResolution ? "2" : "1");
    q += "&maptype=" + http.decodeForm(mapTypeName(mapType));
    for (const GoogleMapMarker& marker : markers) {
        if (marker.locations.empty()) {
            continue;
        }
        q += "&markers=icon:" + marker.iconeURL + "%7C";
        q += "size:" + std::string(markerSizeName(marker.size)) +
             "%7Ccolor:" + std::string(colorName(marker.color)) + "%7Clabel:" + marker.label;
        for (const GoogleMapLocation& location : marker.locations) {
            q += "%7C" + locationText(location, http);
        }
    }
    for (const GoogleMapPath& path : paths) {
        if (path.locations.empty()) {
            continue;
        }
        q += "&path=weight:" + std::to_string(path.weight) +
             "%7Ccolor:" + std::string(colorName(path.color)) + "%7Cgeodesic:true";
        if (path.fill) {
            q += "%7Cfillcolor:" + std::string(colorName(path.fillColor));
        }
        for (const GoogleMapLocation& location : path.locations) {
            q += "%7C" + locationText(location, http);
        }
    }
    return q;
}

Task GoogleMap::StartGPS() {
    Location& location = runtime().services().location;
    Log& log = runtime().services().log;
    co_await seconds(1.0f);
    // The box appears once, as the flag is cleared with it; GeolocaliseMe sets the flag again. The
    // service is started even when the user has it disabled.
    if (!location.isEnabledByUser() && ParametreScript::isTheFirstRun) {
        ParametreScript::isTheFirstRun = false;
        messageBox->setActive(true);
    }
    location.start();
    int maxWait = gpsWaits;
    for (;;) {
        if (location.status() == LocationStatus::Running) {
            if (maxWait <= 0) {
                log.info(std::string(gpsTimedOut));
            } else if (location.status() == LocationStatus::Running) {
                co_await seconds(1.0f);
                raiseZoomForFix();
                // The first frame that saw the location run has asked for the fix's map.
                startTask(_Refresh(false));
            } else {
                log.info("GPS not started after " + std::to_string(gpsWaits - maxWait) +
                         " seconds");
            }
            co_return;
        }
        // Each round takes one from maxWait, so after 20 waits without a running service it stands
        // at 0 and the task ends here.
        if (maxWait < 1) {
            log.info(std::string(gpsTimedOut));
            co_return;
        }
        co_await seconds(1.0f);
        if (location.status() != LocationStatus::Initializing) {
            location.start();
        }
        --maxWait;
    }
}

void GoogleMap::GeolocaliseMe() {
    // Clearing this lets _Refresh take the location fix again in place of the site chosen by hand.
    ParametreScript::isUserCorrection = false;
    ParametreScript::isTheFirstRun = true;
    Location& location = runtime().services().location;
    if (!location.isEnabledByUser()) {
        messageBox->setActive(true);
        return;
    }
    if (location.status() != LocationStatus::Running) {
        startTask(StartGPS());
        return;
    }
    raiseZoomForFix();
    Refresh();
}

Task GoogleMap::CheckConnection() {
    co_await seconds(2.0f);
    if (!isConnected && ParametreScript::showInternetMsg) {
        ParametreScript::showInternetMsg = false;
        m_CanvasMsgInternet->setActive(true);
    }
}

Task GoogleMap::ShowAttribution() {
    // A copy, so the answer is remembered under the endpoint it was asked of even if the installed
    // settings change during the wait.
    const std::string endpoint = SiteMapSettings::installed.staticMapEndpoint;
    if (const auto known = MapAttribution::told(endpoint)) {
        showAttribution(*known);
        co_return;
    }
    Services& services = runtime().services();
    const HttpRequestPtr www =
        services.http.get(SiteMapSettings::installed.attributionAddress() +
                              "?key=" + services.http.escapeUrl(googleMapsKey),
                          HttpBody::Text);
    co_await www;
    if (www->done && www->error.empty()) {
        MapAttribution::remember(endpoint, MapAttribution::captionOf(www->text));
    } else if (www->status == 404) {
        services.log.info("The map service tells no attribution");
        // Remembering an empty caption differs from remembering nothing: the next call finds it,
        // shows no plate and sends no request.
        MapAttribution::remember(endpoint, {});
    } else {
        services.log.info("Map attribution: " + (www->done ? www->error : "not done"));
        attributionAsked_ = false; // asked again after the next map
        co_return;
    }
    showAttribution(MapAttribution::told(endpoint).value_or(""));
}

void GoogleMap::showAttribution(const std::string& caption) {
    if (caption.empty() || attributionPlate == nullptr || attributionText == nullptr) {
        return;
    }
    RectTransform& rect = attributionPlate->rect;
    const float screenWidth = runtime().screenSize().x / runtime().uiScale(); // reference pixels
    // The anchor is taken as a fraction of the whole screen width, which holds for a plate whose
    // parent spans the screen. On a width of 1080 with anchor 1 and offset -10 the plate may take
    // 1080 - 10 - 20 = 1050 reference pixels.
    const float widest = screenWidth * rect.anchorMax.x + rect.offsetMax.x - attributionMargin;
    const Vec2 plate = MapAttribution::plateSize(caption, attributionText->fontSize, widest);
    rect.offsetMin.x = rect.offsetMax.x - plate.x;
    rect.offsetMax.y = rect.offsetMin.y + plate.y;
    attributionText->text = caption;
    attributionPlate->setActive(true);
}

Vec3 GoogleMap::pinPosition() const {
    const Vec2 centre = runtime().screenRect(markerImage->object()).center();
    return {centre.x, centre.y, 0.0f};
}

// Moves the pin by the difference from where it is now. Screen pixels are divided by the interface
// scale because the offsets are in reference pixels: at scale 2 a shift of 30 pixels adds 15. Both
// corners get the same shift, so the size stays.
void GoogleMap::placePin(Vec3 centre) {
    const Vec3 shift = (centre - pinPosition()) / runtime().uiScale();
    RectTransform& rect = markerImage->object().rect;
    rect.offsetMin = rect.offsetMin + Vec2{shift.x, shift.y};
    rect.offsetMax = rect.offsetMax + Vec2{shift.x, shift.y};
}

float GoogleMap::pinHeight() const {
    return runtime().screenRect(markerImage->object()).height;
}

bool GoogleMap::pinShown() const {
    return markerImage->object().activeSelf();
}

} // namespace dovrel
