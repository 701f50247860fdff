/*
 * Starts one AppSession on a simulated device with a single boot layout, dirties ParametreScript's
 * statics while it runs, then restarts it to show which of them are taken from ProcessStart again
 * and which are reset.
 */
#include "app/AppSession.hpp"

#include "MemoryPreferences.hpp"
#include "TempDir.hpp"
#include "app/ControllerRegistry.hpp"
#include "app/SimulatedDevice.hpp"
#include "core/ParametreScript.hpp"
#include "core/Screens.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

TEST(AppSession, EveryStartTakesLanguageAndVersionFromTheSettingsAndResetsTheRest) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "res" / "layouts");
    std::ofstream(dir.path() / "res" / "layouts" / "0.xml")
        << "<screen index=\"0\" name=\"Boot\"><object name=\"Canvas\"/></screen>";
    SimulatedDevice::Config config;
    test::MemoryPreferences store;
    config.preferenceStore = &store;
    config.resources = dir.path() / "res";
    SimulatedDevice device(config);
    const ControllerRegistry controllers;
    ProcessStart start;
    start.language = "Fr";
    start.version = 2.5f;
    AppSession session(device, controllers, {540.0f, 960.0f}, nullptr, start);
    EXPECT_EQ(ParametreScript::language, "Fr");
    EXPECT_EQ(ParametreScript::version, 2.5f);

    // Statics outlive the session's run, so restart() has to overwrite both: language returns to
    // the start's Fr, and toolToLoad, which the start is not given here, falls from 3 to 0.
    ParametreScript::language = "Po";
    ParametreScript::toolToLoad = 3;
    session.runtime().runFor(0.5);
    session.restart();
    EXPECT_EQ(ParametreScript::language, "Fr");
    EXPECT_EQ(ParametreScript::toolToLoad, 0);
    session.runtime().step();
    EXPECT_EQ(session.runtime().activeScreenIndex(), Screens::splash.index);
    EXPECT_EQ(session.runtime().screenSize().x, 540.0f);
}

} // namespace
} // namespace dovrel
