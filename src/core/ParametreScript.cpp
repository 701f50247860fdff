/*
 * Defines the values that outlive a screen and fills them in two stages: restoreStartValues() when
 * the registration runs, then created() when the first state holder appears. created() loads the
 * string table, keeps its object across screen loads, installs the default site and reads the
 * presence flags from the preferences. getString() uses the same table and loads it itself when it
 * is absent or empty.
 */
#include "core/ParametreScript.hpp"

#include "core/BuildSettings.hpp"
#include "core/ChosenSatellite.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ProcessState.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

int ParametreScript::zoom;
std::optional<GoogleMapLocation> ParametreScript::centerLocation;
bool ParametreScript::isUserCorrection;
bool ParametreScript::isGPSRunning;
bool ParametreScript::isTheFirstRun;
bool ParametreScript::isTheFirstRunAfterInstall;
bool ParametreScript::canvasHelpAlreadyShown;
bool ParametreScript::isChoosingOneSatScene;
bool ParametreScript::isInstallation;
bool ParametreScript::isCommingBackFromList;
int ParametreScript::previousLevel;
int ParametreScript::toolToLoad;
bool ParametreScript::isListSceneVisited;
bool ParametreScript::isRASceneVisited;
bool ParametreScript::isAppRated;
bool ParametreScript::showVersionMsg;
bool ParametreScript::showInternetMsg;
std::string ParametreScript::language;
float ParametreScript::version;
std::optional<Lang::Table> ParametreScript::lang;
bool ParametreScript::singleton_exist;

void ParametreScript::restoreStartValues() {
    zoom = 5;
    centerLocation.reset();
    isUserCorrection = false;
    isGPSRunning = false;
    isTheFirstRun = true;
    isTheFirstRunAfterInstall = false;
    canvasHelpAlreadyShown = false;
    isChoosingOneSatScene = true;
    isInstallation = false;
    isCommingBackFromList = false;
    previousLevel = 0;
    toolToLoad = 0;
    isListSceneVisited = false;
    isRASceneVisited = false;
    isAppRated = false;
    showVersionMsg = true;
    showInternetMsg = true;
    language = build::language;
    version = build::version;
    lang.reset();
    singleton_exist = false;
}

namespace {
// Must stay below the field definitions: objects in one source file are initialised in order, and
// the registration assigns to language, centerLocation and lang at once, so they have to be
// constructed by then.
const ProcessState::Registration registration(&ParametreScript::restoreStartValues);

constexpr double defaultSiteLatitude = 48.858258;
constexpr double defaultSiteLongitude = 2.295202;
} // namespace

void ParametreScript::bind(Binder& /*binder*/) {}

void ParametreScript::created() {
    // This test comes first so that a later holder, created when its screen loads again, cannot
    // put the default site back over the user's or forget the chosen satellite.
    if (singleton_exist) {
        runtime().scene().destroy(object());
        return;
    }
    Services& services = runtime().services();
    InitLanguage(services);
    singleton_exist = true;
    runtime().scene().keep(object());

    centerLocation = GoogleMapLocation{};
    centerLocation->latitude = defaultSiteLatitude;
    centerLocation->longitude = defaultSiteLongitude;

    Preferences& preferences = services.preferences;
    ChosenSatellite::forget(preferences);

    if (preferences.hasKey(PreferenceKeys::notFirstExecution)) {
        isTheFirstRunAfterInstall = false;
    } else {
        // Only the key's existence counts, so the first start stores it and reports true, and the
        // next start finds it and reports false.
        PreferenceKeys::storePresence(preferences, PreferenceKeys::notFirstExecution);
        isTheFirstRunAfterInstall = true;
    }

    isListSceneVisited = preferences.hasKey(PreferenceKeys::isListSceneVisited);
    isRASceneVisited = preferences.hasKey(PreferenceKeys::isRASceneVisited);
    isAppRated = preferences.hasKey(PreferenceKeys::isAppRated);
}

void ParametreScript::InitLanguage(const StringServices& services) {
    // A language other than "Fr", "En" or "Po" falls through to "LanguageEs". For "Po" the
    // resource name becomes "Language/LanguagePo".
    const char* file = language == "Fr"   ? "LanguageFr"
                       : language == "En" ? "LanguageEn"
                       : language == "Po" ? "LanguagePo"
                                          : "LanguageEs";
    Lang table(services.resources, services.log, std::string("Language") + "/" + file);
    if (table.loaded()) {
        lang = std::move(table.Strings);
    }
}

std::string ParametreScript::getString(const StringServices& services, std::string_view name) {
    // After a failed load the table is still absent, so the next lookup tries again.
    if (!lang || lang->empty()) {
        InitLanguage(services);
    }
    if (lang) {
        if (const auto found = lang->find(name); found != lang->end()) {
            return found->second;
        }
    }
    // Reached both for an unknown key and for a table that could not be loaded; the caller gets a
    // visible placeholder instead of an exception.
    services.log.error("DovrelLog ParametreScript getString : The specified string does not exist "
                       "Or init failed: " +
                       std::string(name));
    return "???????";
}

} // namespace dovrel
