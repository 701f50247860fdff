#pragma once

namespace dovrel {

class Label;
class SceneObject;
class Runtime;

// What the no-compass message offers besides OK: the magnetic azimuth for a hand compass, and a
// button to the main screen's map, which draws the line from the site towards the satellite.
class CompassFallback {
public:
    CompassFallback() = delete;

    // Writes the hand-compass text (with the magnetic azimuth line when a satellite and a site
    // are known) and the map button's caption; either label may be absent.
    static void describe(Runtime& runtime, Label* handCompass, Label* mapLine);
    // Closes the message and fades to the main screen.
    static void showMapLine(Runtime& runtime, SceneObject& message);
};

} // namespace dovrel
