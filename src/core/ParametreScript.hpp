#pragma once

#include "core/GoogleMapLocation.hpp"
#include "core/Lang.hpp"
#include "platform/Services.hpp"
#include "runtime/Controller.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The state holder and the application's process-wide values.
//
// The class-level fields below exist once per process, outlive every screen and are read and
// written directly by every screen's code, on the frame loop only. Their start values are
// those of restoreStartValues(); ProcessState::reset() brings them back, as a restart would.
//
// A screen object carrying this controller is the state holder. Its creation handler installs
// the default site, loads the string table and refreshes the first-run flags, and keeps the
// object across screen loads. A second state holder destroys its object before touching any
// state.
class ParametreScript final : public Controller {
public:
    // What a string lookup reads: the language resources, and the log for its error lines.
    // Controllers hand in their runtime's services; the references must outlive the call.
    struct StringServices {
        StringServices(Resources& resources, Log& log) : resources(resources), log(log) {}
        // Implicit, so that a controller hands in runtime().services() as they are.
        StringServices(const Services& services)
            : resources(services.resources), log(services.log) {}

        Resources& resources;
        Log& log;
    };

    void bind(Binder& binder) override;
    void created() override;

    // Loads the resource of `language` and installs its table as `lang`; a failed load leaves
    // `lang` as it was.
    static void InitLanguage(const StringServices& services);
    // The text for name, loading the table first when it is absent or empty; "???????", with
    // an error line, when the key is missing.
    static std::string getString(const StringServices& services, std::string_view name);

    // Map zoom level; the map keeps it within 5..21.
    static int zoom;
    // The site: where the dish is installed. Absent until the state holder is created.
    static std::optional<GoogleMapLocation> centerLocation;
    // The user moved the site by hand, so the map no longer follows the location fix.
    static bool isUserCorrection;
    // The map has already reacted to a running location service in this run.
    static bool isGPSRunning;
    // The location-disabled message may still be shown.
    static bool isTheFirstRun;
    // This start is the first since installation ("notFirstExecution" was absent).
    static bool isTheFirstRunAfterInstall;
    // The main screen has opened its help panel.
    static bool canvasHelpAlreadyShown;
    // Mode of the list screen: true picks the satellite to install, false marks favourites.
    static bool isChoosingOneSatScene;
    // The guided installation is running.
    static bool isInstallation;
    // The sky view sent the user to the list to mark favourites.
    static bool isCommingBackFromList;
    // Build index of the screen the sky view's back action returns to.
    static int previousLevel;
    // Routing code of the tools screen: 0 menu, 1 plumb line, 2 polarisation, 3 elevation,
    // 4 compass, 5 summary.
    static int toolToLoad;
    // Presence of the store's keys of the same names, read when the state holder is created.
    static bool isListSceneVisited;
    static bool isRASceneVisited;
    static bool isAppRated;
    // The update check has not yet run in this run.
    static bool showVersionMsg;
    // The no-internet panel has not yet been shown in this run.
    static bool showInternetMsg;
    // "Fr", "En", "Po" or "Es"; a build setting that the application root installs (the build's
    // value until then).
    static std::string language;
    // The application's version number; a build setting that the application root installs (the
    // build's value until then).
    static float version;
    // The loaded string table, or absent.
    static std::optional<Lang::Table> lang;
    // A state holder has been created in this process.
    static bool singleton_exist;

    // Every field above back to its start value.
    static void restoreStartValues();
};

} // namespace dovrel
