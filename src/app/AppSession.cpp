#include "app/AppSession.hpp"

#include "app/ApplicationTones.hpp"
#include "app/SettleRequests.hpp"
#include "app/SimulatedDevice.hpp"
#include "core/ExternalAddresses.hpp"
#include "core/ParametreScript.hpp"
#include "core/ProcessState.hpp"
#include "core/Screens.hpp"

namespace dovrel {

AppSession::AppSession(SimulatedDevice& device, const ControllerFactory& controllers,
                       Vec2 screenSize, FrameRenderer* renderer, ProcessStart process)
    : device_(device), controllers_(controllers), screenSize_(screenSize), renderer_(renderer),
      start_(std::move(process)) {
    ApplicationTones::define(device_.services().audio);
    start();
}

void AppSession::start() {
    runtime_.reset();
    ProcessState::reset();
    ParametreScript::language = start_.language;
    ParametreScript::version = start_.version;
    ExternalAddresses::storeHost = start_.storeHost;
    ExternalAddresses::supportMail = start_.supportMail;
    SiteMapSettings::installed = start_.siteMap;
    runtime_ = std::make_unique<Runtime>(device_.services(), controllers_);
    runtime_->setScreenSize(screenSize_);
    runtime_->setRenderer(renderer_);
    runtime_->setPlatformPump([this](float dt) {
        if (runtime_->clock().fixed()) {
            settleRequests(device_.services().http);
        }
        device_.advance(dt);
    });
    runtime_->loadScreen(Screens::splash.index);
}

void AppSession::quit() {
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
