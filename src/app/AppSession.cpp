/*
 * Runs the application as if each start were a new process. start() clears the static state, fills
 * it from the stored ProcessStart and builds a fresh Runtime on the splash screen; restart() ends
 * the current run and does this again. The settings live in statics, so two sessions at a time
 * would overwrite each other's values.
 */
#include "app/AppSession.hpp"

#include "app/ApplicationTones.hpp"
#include "app/Device.hpp"
#include "app/Settings.hpp"
#include "core/ExternalAddresses.hpp"
#include "core/ObstacleTable.hpp"
#include "core/ParametreScript.hpp"
#include "core/ProcessState.hpp"
#include "core/Screens.hpp"
#include "tools/SignalScript.hpp"

namespace dovrel {

ProcessStart ProcessStart::from(const Settings& settings) {
    // Both initialisers go by position, so their order must follow the fields of the structs. Most
    // are of like type, and swapped ones could compile unnoticed.
    const SiteMapSettings siteMap{settings.staticMapEndpoint, settings.mapsKeyFr,
                                  settings.mapsKeyEs,         settings.mapsKeyEn,
                                  settings.mapsKeyFallback,   settings.versionEndpoint};
    return {settings.language, settings.version,    settings.storeHost, settings.supportMail,
            siteMap,           settings.lengthUnit, settings.receiver};
}

AppSession::AppSession(Device& device, const ControllerFactory& controllers, Vec2 screenSize,
                       FrameRenderer* renderer, ProcessStart process)
    : device_(device), controllers_(controllers), screenSize_(screenSize), renderer_(renderer),
      start_(std::move(process)) {
    // Done once per session, not at each restart.
    ApplicationTones::define(device_.services().audio);
    start();
}

void AppSession::start() {
    // The old runtime goes first, so that its destructor cannot meet the next run's statics. These
    // are filled after the reset, which could otherwise undo them, and before the new Runtime is
    // built.
    runtime_.reset();
    ProcessState::reset();
    ParametreScript::language = start_.language;
    ParametreScript::version = start_.version;
    ExternalAddresses::storeHost = start_.storeHost;
    ExternalAddresses::supportMail = start_.supportMail;
    SiteMapSettings::installed = start_.siteMap;
    ObstacleTable::lengthUnit = start_.lengthUnit;
    SignalScript::settingSource = start_.receiver;
    runtime_ = std::make_unique<Runtime>(device_.services(), controllers_);
    runtime_->setScreenSize(screenSize_);
    runtime_->setRenderer(renderer_);
    // The pump holds `this`, so the session must stay at its address while the runtime lives. With
    // a fixed clock, requests are settled before time advances.
    runtime_->setPlatformPump([this](float dt) {
        if (runtime_->clock().fixed()) {
            device_.settleRequests();
        }
        device_.advance(dt);
    });
    runtime_->loadScreen(Screens::splash.index);
}

void AppSession::quit() {
    // A finished runtime is left alone, so restart() also works after a run that has already
    // ended.
    if (!runtime_->finished()) {
        runtime_->quit();
        runtime_->step();
    }
}

void AppSession::restart() {
    quit();
    start();
}

} // namespace dovrel
