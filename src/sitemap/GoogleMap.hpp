#pragma once

#include "math/Vector.hpp"
#include "platform/Input.hpp"
#include "platform/Picture.hpp"
#include "runtime/Controller.hpp"
#include "sitemap/GoogleMapMarker.hpp"
#include "sitemap/GoogleMapPath.hpp"
#include "sitemap/SiteMapSettings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

class Button;
class Http;
class Image;
class Label;
class PlaneCollider;
class ViewCamera;

// The site map of the main screen, on the map plane: an object with an image (the static map)
// and a plane collider, facing mapCamera, with the site at its centre.
//
// Every request is a refresh task: it asks the static-map service for the image around the site
// with the overlays (markers[0] at the site, paths[0] from the site to the chosen satellite's
// sub-satellite point), waits for the plane to stop gliding and applies the image or the error.
// The user drags the pin (markerImage) from the centre and drops it: the dropped point glides to
// the centre and the site moves there, through the map arithmetic, one world unit of the plane
// being 100 pixel units of the map grid. Nothing happens on the map until a first image arrived
// (isConnected); until then the pin stands at the site, the centre, with the site's coordinates
// under it (m_SiteCoordinates), so that the screen shows where the site is without a map.
//
// The plane's world size must match the image: one world unit shows 100 x 2^28 / 420000000
// (about 63.9) image pixels at scale 1, so a plane of size / 63.9 units lines the new image up
// with the old one after a drop (planeUnitsFor).
class GoogleMap final : public Controller {
public:
    enum class MapType { RoadMap, Satellite, Terrain, Hybrid };
    // The name sent to the service: "roadmap", "satellite", "terrain" or "hybrid".
    static std::string_view mapTypeName(MapType type);
    // World units of the map plane that an image of `size` pixels (at scale 1) must span.
    static float planeUnitsFor(int size);

    void bind(Binder& binder) override;
    void created() override;
    // The set-up: the key by language, the connection check, the home positions, the overlays,
    // the chosen satellite, then (loadOnStart) the location task and the first request.
    void beforeFirstFrame() override;
    // The glides of the plane and the pin, the drop gesture, the pick-up of a new location fix.
    void everyFrame() override;

    // Starts a refresh task; any number may be in flight.
    void Refresh();
    // A new refresh task bound to this map, for the caller to start.
    // sameAgain false: not when the latest map requested (shown or coming) is the same one.
    Task _Refresh(bool sameAgain = true);
    // Moves the site by an offset in map-plane units (x east, y south; 1 unit = 100 pixels at
    // the current zoom, truncated towards zero), takes it into the overlays and refreshes.
    void ReloadMapWith(Vec2 deltaPosition);
    // The site into markers[0] and into both ends of paths[0], where they have them.
    void InitMarkerAndPath();
    // A finger on the map: hides the help bubble of the satellite-information button.
    void MouseClicked(int touchId);
    // One zoom level in (at most 21) or out (at least 5) and a refresh; without a map, the
    // missing-internet panel. Both hide the help overlay.
    void ZoomIn();
    void ZoomOut();
    // The satellite-information panel when a satellite is chosen (and the help bubble never
    // again); otherwise shows or hides the help overlay.
    void ShowSatInfos();
    void HideSatInfos();
    void CloseInternetMsg();
    void MessageBoxOK();
    // Shows the other map type: roadmap and satellite in turn.
    void SwitchMapType();

    // The location-start task: starts the service, gives it 20 one-second waits, then zooms to
    // at least 18 and refreshes on the fix.
    Task StartGPS();
    // The centring button: the map follows the location fix again.
    void GeolocaliseMe();
    // The connection check: the missing-internet panel when no image arrived in 2 seconds.
    Task CheckConnection();
    // The credit of the endpoint's maps, asked of its service unless known, then shown. A
    // service without the route answers 404: nothing is shown, and that is remembered.
    Task ShowAttribution();

    // The request's query text after its centre (center, the text of the centre, is passed
    // through form decoding): zoom, size, scale, map type, the markers and paths that have
    // locations. Numbers and names are decoded as they are; an address is decoded and then
    // escaped, so that its text cannot end the value it stands in.
    std::string query(std::string_view center, const Http& http) const;

    // Layout objects.
    ViewCamera* mapCamera = nullptr;
    Image* markerImage = nullptr; // the pin, positioned by the centre of its rectangle
    SceneObject* messageBox = nullptr;
    SceneObject* m_CanvasHelp = nullptr;
    SceneObject* m_CommentSatInfoHelp = nullptr;
    SceneObject* m_CanvasMsgInternet = nullptr;
    Button* satInfoBtn = nullptr;
    SceneObject* satInfosCanvas = nullptr;
    // Optional: a panel with the site's position, shown while no image came.
    SceneObject* m_SiteCoordinates = nullptr;
    Label* siteCoordinatesText = nullptr;
    // Optional: the maps' credit, on a plate, once a map shows and its service told one. The
    // plate keeps its layout's right and bottom edges and takes the text's width, no further
    // left than the screen's edge (MapAttribution).
    SceneObject* attributionPlate = nullptr;
    Label* attributionText = nullptr;
    bool loadOnStart = true;
    float markerValidTime = 0.2f; // seconds a short drop must last to count

    // Request settings (layout values).
    MapType mapType = MapType::RoadMap;
    int size = 512;                // image side in pixels, before scaling
    bool doubleResolution = false; // ask for scale 2
    std::vector<GoogleMapMarker> markers;
    std::vector<GoogleMapPath> paths;

    // Keys, from the settings: never logged.
    std::string googleMapsKey = SiteMapSettings::installed.mapsKeyFr;
    std::string googleMapsKeyEs = SiteMapSettings::installed.mapsKeyEs;
    std::string googleMapsKeyEn = SiteMapSettings::installed.mapsKeyEn;
    std::string googleMapsKeySecours = SiteMapSettings::installed.mapsKeyFallback;

    // State.
    bool isConnected = false;     // the last completed request succeeded
    PicturePtr mapTexture;        // the last image applied to the plane
    Vec3 mapsOrigPosition;        // home position of the plane (world)
    Vec3 newMapPostion;           // where the plane glides to (world)
    Vec3 velocity;                // glide velocity of the plane, units per second
    Vec3 markerImagePositionOrig; // the pin's centre at the start, screen pixels
    Vec3 mouseOnClickPosition;    // where the current touch began, screen pixels
    Vec3 velocityMarker;          // glide velocity of the pin, pixels per second
    float markerTime = 0.0f;      // time since start when the current touch began, seconds
    float smoothTime = 0.3f;      // seconds, both glides
    bool isSatSelected = false;   // "satLongitude" was stored when the screen started

private:
    // The address of the latest map requested, until its request fails.
    std::string mapAddress_;

    void chooseKeyByLanguage();
    void touchBegan(const Touch& touch);
    void touchEnded(const Touch& touch);
    // The point of the plane under a screen point, as an offset from its centre in world units
    // (x right, y up), when the ray from mapCamera meets it within 100 units.
    std::optional<Vec2> planeOffsetAt(Vec2 screenPoint) const;
    // The site into the overlays: markers[0], the first end of paths[0], and its second end too
    // when alsoPathEnd.
    void siteIntoOverlays(bool alsoPathEnd);
    void raiseZoomForFix();
    // Before the first image: the pin at rest on the site and the site's coordinates shown.
    void showSiteWithoutMap();
    void hideSiteWithoutMap();
    void showAttribution(const std::string& caption);

    // The pin, in screen pixels: its rectangle's centre and height.
    Vec3 pinPosition() const;
    void placePin(Vec3 centre);
    float pinHeight() const;
    bool pinShown() const;

    Image* plane_ = nullptr;
    PlaneCollider* collider_ = nullptr;
    // A finger that went down while the plane was gliding: ignored until it is lifted.
    std::optional<int> ignoredFinger_;
    // The credit was asked for (or is known) since the screen started.
    bool attributionAsked_ = false;
};

} // namespace dovrel
