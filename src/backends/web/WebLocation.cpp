#include "backends/web/WebLocation.hpp"

#include <emscripten.h>

namespace dovrel {

namespace {

// Module.dovrelLocation.values: [fixes so far, latitude, longitude, altitude, accuracy,
// timestamp in seconds, error code (1 refused, 2 unavailable, 3 time-out; 0 none), whether the
// browser has geolocation at all, whether the permission is refused].
// clang-format off
EM_JS(void, locationInit, (), {
    const l = {values : new Float64Array(9), watch : null};
    l.values[7] = navigator.geolocation ? 1 : 0;
    Module.dovrelLocation = l;
    if (navigator.permissions && navigator.permissions.query) {
        navigator.permissions.query({name : "geolocation"}).then((status) => {
            const update = () => { l.values[8] = status.state === "denied" ? 1 : 0; };
            update();
            status.onchange = update;
        }).catch(() => {});
    }
});

EM_JS(void, locationWatch, (), {
    const l = Module.dovrelLocation;
    if (!navigator.geolocation || l.watch !== null) {
        return;
    }
    l.values[6] = 0;
    l.watch = navigator.geolocation.watchPosition(
        (p) => {
            const c = p.coords;
            l.values.set([ l.values[0] + 1, c.latitude, c.longitude, c.altitude || 0, c.accuracy || 0, p.timestamp / 1000, 0 ], 0);
        },
        (e) => { l.values[6] = e.code || 2; },
        {enableHighAccuracy : true, maximumAge : 10000, timeout : 60000});
});

EM_JS(void, locationClear, (), {
    const l = Module.dovrelLocation;
    if (l.watch !== null) {
        navigator.geolocation.clearWatch(l.watch);
        l.watch = null;
    }
});

EM_JS(void, locationRead, (double* out), { HEAPF64.set(Module.dovrelLocation.values, out >> 3); });
// clang-format on

constexpr int refused = 1;
constexpr int unavailable = 2;

} // namespace

WebLocation::WebLocation() {
    locationInit();
    pump();
}

WebLocation::~WebLocation() {
    locationClear();
}

void WebLocation::pump() {
    double v[9] = {};
    locationRead(v);
    const int error = static_cast<int>(v[6]);
    permissionRefused_ = v[8] != 0.0 || error == refused;
    enabledByUser_ = v[7] != 0.0 && !permissionRefused_;
    if (lastFix_.timestamp != v[5] && v[0] > 0.0) {
        lastFix_.latitude = static_cast<float>(v[1]);
        lastFix_.longitude = static_cast<float>(v[2]);
        lastFix_.altitude = static_cast<float>(v[3]);
        lastFix_.horizontalAccuracy = static_cast<float>(v[4]);
        lastFix_.timestamp = v[5];
    }
    if (status_ == LocationStatus::Stopped) {
        return;
    }
    if (v[0] > fixesAtStart_ && status_ == LocationStatus::Initializing) {
        status_ = LocationStatus::Running;
    }
    // A refusal ends the service; a position not found fails it only before the first fix (a
    // running watch goes on after a passing loss, keeping its last fix); a time-out is waited out.
    if (error == refused || (error == unavailable && status_ == LocationStatus::Initializing)) {
        status_ = LocationStatus::Failed;
        locationClear();
    }
}

void WebLocation::start() {
    if (!enabledByUser_ || status_ == LocationStatus::Initializing ||
        status_ == LocationStatus::Running) {
        return;
    }
    double v[9] = {};
    locationRead(v);
    fixesAtStart_ = v[0];
    status_ = LocationStatus::Initializing;
    locationWatch();
}

void WebLocation::stop() {
    locationClear();
    status_ = LocationStatus::Stopped;
}

} // namespace dovrel
