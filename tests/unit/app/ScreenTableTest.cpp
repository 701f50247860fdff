#include "PackagedResources.hpp"
#include "app/ControllerRegistry.hpp"
#include "core/Screens.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

namespace dovrel {
namespace {

// The controller element of this class anywhere in the layout, or an empty node.
pugi::xml_node controllerOf(const pugi::xml_document& layout, std::string_view className) {
    return layout.find_node([&](const pugi::xml_node& node) {
        return std::string_view(node.name()) == "controller" &&
               className == node.attribute("class").value();
    });
}

// Every screen of the table has its packaged layout, and the layout is that screen: same index,
// same name, and the table's controller on it.
TEST(ScreenTable, ThePackagedLayoutsAreTheTablesScreens) {
    const ControllerRegistry controllers = ControllerRegistry::application();
    for (const ScreenEntry& screen : Screens::all) {
        SCOPED_TRACE(std::string(screen.name));
        const std::filesystem::path file =
            test::packagedResources() / "layouts" / (std::to_string(screen.index) + ".xml");
        ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing";
        pugi::xml_document layout;
        ASSERT_TRUE(layout.load_file(file.c_str())) << file;
        const pugi::xml_node root = layout.document_element();
        EXPECT_EQ(root.attribute("index").as_int(-1), screen.index);
        EXPECT_EQ(std::string_view(root.attribute("name").value()), screen.name);
        EXPECT_TRUE(controllerOf(layout, screen.controller)) << screen.controller;
        EXPECT_NE(controllers.create(screen.controller), nullptr) << screen.controller;
    }
}

// The splash screen hands over by name: the name must be the main screen's.
TEST(ScreenTable, TheSplashScreenLoadsTheMainScreenByItsName) {
    pugi::xml_document layout;
    ASSERT_TRUE(layout.load_file((test::packagedResources() / "layouts" / "0.xml").c_str()));
    const pugi::xml_node field = controllerOf(layout, Screens::splash.controller)
                                     .find_child_by_attribute("field", "name", "sceneToLoad");
    EXPECT_EQ(std::string_view(field.attribute("value").value()), Screens::main.name);
}

TEST(ScreenTable, LooksUpByIndexAndByName) {
    for (const ScreenEntry& screen : Screens::all) {
        EXPECT_EQ(Screens::withIndex(screen.index), &screen);
        EXPECT_EQ(Screens::withName(screen.name), &screen);
    }
    EXPECT_EQ(Screens::withIndex(-1), nullptr);
    EXPECT_EQ(Screens::withIndex(7), nullptr);
    EXPECT_EQ(Screens::withName("main"), nullptr);
    EXPECT_EQ(Screens::withName(""), nullptr);
}

} // namespace
} // namespace dovrel
