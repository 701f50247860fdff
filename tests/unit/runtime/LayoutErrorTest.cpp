#include "runtime/LayoutError.hpp"

#include "RuntimeFixture.hpp"

#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::HasSubstr;

struct BadLayout {
    const char* name;
    const char* body;      // inside <screen>; null: the text is the whole file
    const char* file;      // whole file text when body is null; null: no file at all
    const char* offending; // what the message must name besides the file
};

std::ostream& operator<<(std::ostream& os, const BadLayout& c) {
    return os << c.name;
}

class LayoutErrorTest : public RuntimeFixture, public testing::WithParamInterface<BadLayout> {};

TEST_P(LayoutErrorTest, FailsNamingTheFileAndTheOffendingName) {
    const BadLayout& c = GetParam();
    if (c.body != nullptr) {
        writeScreen(0, "Bad", c.body);
    } else if (c.file != nullptr) {
        harness.writeLayout(0, c.file);
    }
    Runtime& rt = harness.start();
    rt.loadScreen(0);
    try {
        rt.step();
        FAIL() << "the layout loaded";
    } catch (const LayoutError& e) {
        EXPECT_THAT(e.what(), HasSubstr("layouts/0.xml"));
        EXPECT_THAT(e.what(), HasSubstr(c.offending));
    }
    EXPECT_TRUE(rt.scene().roots().empty()) << "the failed build left objects behind";
    rt.step();
    EXPECT_EQ(probes.journal.size(), 0u) << "a half-bound controller ran";
}

class LayoutFailureTest : public RuntimeFixture {};

TEST_F(LayoutFailureTest, FailedTemplateInstanceLeavesNothingBehind) {
    Runtime& rt = boot(R"(
        <template name="Row">
          <object name="Row"><object name="Caption"/>
            <controller class="Probe"><field name="Target" object="Row/Title"/></controller>
          </object>
        </template>
        <object name="List"/>)");
    try {
        rt.instantiate(*rt.activeScreen()->findTemplate("Row"), &object("List"));
        FAIL() << "the template built";
    } catch (const LayoutError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Row/Title"));
    }
    EXPECT_TRUE(object("List").children().empty());
    rt.step();
    EXPECT_EQ(probes.made, 1);
    EXPECT_EQ(probes.freed, 1);
    EXPECT_TRUE(probes.journal.empty()) << "the instance's controller never ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutErrorTest,
    testing::Values(
        BadLayout{"FieldNamesMissingObject", R"(
            <object name="A">
              <controller class="Probe"><field name="Target" object="Nowhere"/></controller>
            </object>)",
                  nullptr, "Nowhere"},
        BadLayout{"FieldNamesMissingChild", R"(
            <object name="A"><object name="B"/>
              <controller class="Probe"><field name="Target" object="A/B/Gone"/></controller>
            </object>)",
                  nullptr, "A/B/Gone"},
        BadLayout{"FieldObjectLacksTheWidget", R"(
            <object name="A">
              <controller class="Probe"><field name="Picture" object="Bare"/></controller>
            </object>
            <object name="Bare"/>)",
                  nullptr, "Bare"},
        BadLayout{"UndeclaredValueField", R"(
            <object name="A">
              <controller class="Probe"><field name="Speed" value="1"/></controller>
            </object>)",
                  nullptr, "Speed"},
        BadLayout{"UndeclaredObjectField", R"(
            <object name="A">
              <controller class="Probe"><field name="Ghost" object="A"/></controller>
            </object>)",
                  nullptr, "Ghost"},
        BadLayout{"FieldNamesMissingTemplate", R"(
            <object name="A">
              <controller class="Probe"><field name="Template" template="Row"/></controller>
            </object>)",
                  nullptr, "Row"},
        BadLayout{"ValueOfTheWrongKind", R"(
            <object name="A">
              <controller class="Probe"><field name="Number" value="1,5"/></controller>
            </object>)",
                  nullptr, "1,5"},
        BadLayout{"UnknownOperation", R"(
            <object name="A"><controller class="Probe"/>
              <object name="Go"><button operation="Launch"/></object>
            </object>)",
                  nullptr, "Launch"},
        BadLayout{"OperationWithNoControllerAnywhere",
                  R"(<object name="Go"><button operation="Press"/></object>)", nullptr, "Press"},
        BadLayout{"UnknownObjectAttribute", R"(<object name="A" colour="#FFFFFF"/>)", nullptr,
                  "colour"},
        BadLayout{"UnknownWidgetAttribute", R"(<object name="A"><label txt="hi"/></object>)",
                  nullptr, "txt"},
        BadLayout{"UnknownFieldAttribute", R"(
            <object name="A">
              <controller class="Probe"><field name="Number" val="1"/></controller>
            </object>)",
                  nullptr, "val"},
        BadLayout{"UnknownElementInObject", R"(<object name="A"><sprite/></object>)", nullptr,
                  "sprite"},
        BadLayout{"UnknownElementInScreen", R"(<widget name="A"/>)", nullptr, "widget"},
        BadLayout{"UnknownElementInController",
                  R"(<object name="A"><controller class="Probe"><feld/></controller></object>)",
                  nullptr, "feld"},
        BadLayout{"UnknownControllerClass",
                  R"(<object name="A"><controller class="NoSuchScript"/></object>)", nullptr,
                  "NoSuchScript"},
        BadLayout{"WrongNumberCount", R"(<object name="A" position="1 2"/>)", nullptr, "position"},
        BadLayout{"BadColour", R"(<object name="A"><image color="#12345"/></object>)", nullptr,
                  "#12345"},
        BadLayout{"BadActiveFlag", R"(<object name="Flag" active="maybe"/>)", nullptr, "Flag"},
        BadLayout{"MissingPicture", R"(<object name="A"><image picture="images/none"/></object>)",
                  nullptr, "images/none"},
        BadLayout{"MissingSound", R"(<object name="A"><sound path="sounds/none"/></object>)",
                  nullptr, "sounds/none"},
        BadLayout{"MalformedXml", nullptr, R"(<screen index="0"><object name="A"></screen>)",
                  "offset"},
        BadLayout{"RootIsNotAScreen", nullptr, R"(<layout index="0"/>)", "<screen>"},
        BadLayout{"MissingFile", nullptr, nullptr, "no such layout"}),
    [](const testing::TestParamInfo<BadLayout>& info) { return std::string(info.param.name); });

} // namespace
} // namespace dovrel::test
