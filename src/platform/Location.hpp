#pragma once

namespace dovrel {

enum class LocationStatus { Stopped, Initializing, Running, Failed };

// Last location fix, single precision as the device reports it.
struct LocationFix {
    float latitude = 0.0f;           // degrees, north positive
    float longitude = 0.0f;          // degrees, east positive
    float altitude = 0.0f;           // metres
    float horizontalAccuracy = 0.0f; // metres
    double timestamp = 0.0;          // seconds since the epoch
};

class Location {
public:
    virtual ~Location() = default;
    virtual bool isEnabledByUser() const = 0;
    // The user refused this application the location (a browser's permission for the site),
    // rather than switching the device's location off.
    virtual bool permissionRefused() const = 0;
    virtual LocationStatus status() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual LocationFix lastFix() const = 0;
};

} // namespace dovrel
