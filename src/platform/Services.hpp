#pragma once

#include "platform/Accelerometer.hpp"
#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/Compass.hpp"
#include "platform/DeviceOrientation.hpp"
#include "platform/Gyroscope.hpp"
#include "platform/Input.hpp"
#include "platform/Location.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/Resources.hpp"
#include "platform/System.hpp"
#include "platform/UtcClock.hpp"
#include "platform/Vibration.hpp"

namespace dovrel {

// Declared only: the HTTP client, the receiver and their requests are for the few parts that
// fetch.
class Http;
class Receiver;

// Every device service the application reaches, handed to the runtime by the application root.
// The services outlive the runtime.
struct Services {
    Log& log;
    Preferences& preferences;
    Resources& resources;
    Http& http;
    Input& input;
    Location& location;
    Compass& compass;
    Gyroscope& gyroscope;
    Accelerometer& accelerometer;
    DeviceOrientation& deviceOrientation;
    Vibration& vibration;
    Camera& camera;
    Audio& audio;
    System& system;
    Receiver& receiver;
    UtcClock& utcClock;
};

} // namespace dovrel
