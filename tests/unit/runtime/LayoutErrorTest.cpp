/*
 * Feeds broken screen layouts to a runtime and checks how the load fails. Each table row holds the
 * text of one layout file and the words its error must contain; one parameterised test writes the
 * file, asks for screen 0 and steps, expecting a single short LayoutError, an empty scene and no
 * controller handler run. The tables group faults by binding, structure, attribute values and
 * templates. Two further tests cover templates that are well formed: the trial build made at load
 * must leave nothing in the scene, and an instance that fails later must be cleaned up.
 */
#include "runtime/LayoutError.hpp"

#include "RuntimeFixture.hpp"
#include "catalogue/LoadSatListScript.hpp"

#include <gmock/gmock.h>
#include <optional>

namespace dovrel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// A controller whose reference fields a layout must give.
class Strict final : public Controller {
public:
    // The existing Probe can be loaded with no fields given, as the template tests below do, so it
    // can't show what happens when a needed one is absent. This class can: the Required rows each
    // leave out one of its three fields and supply the other two, so the message can only concern
    // the missing one.
    SceneObject* panel = nullptr;
    const Template* row = nullptr;
    std::string file;
    // The strings passed here are the names that field elements in the layouts must use. Renaming
    // one means changing the Required rows too, since they expect the name in the message, as in
    // "Strict needs the field 'Panel'".
    void bind(Binder& b) override {
        b.field("Panel", panel);
        b.field("Row", row);
        // The object and template fields above pass no need and are still expected to be reported
        // when left out; this value field states Need::Required, which the row
        // RequiredValueFieldLeftOut relies on.
        b.value("File", file, Need::Required);
    }
};

struct BadLayout {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as googletest demands.
    std::string name;
    std::optional<std::string> file; // the whole text of layouts/0.xml; none: no file at all
    std::string offending;           // what the message must name besides the file
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLayout. It prints the name alone because some rows carry layouts of 65536 characters and
// more, which would swamp a failure report.
std::ostream& operator<<(std::ostream& os, const BadLayout& c) {
    return os << c.name;
}

// A row whose layout is a screen holding body.
BadLayout inScreen(std::string name, const std::string& body, std::string offending) {
    // The wrapper has no fault of its own: index 0 agrees with layouts/0.xml and a name is
    // present. A row made here can therefore fail only through its body. Rows whose fault lies in
    // the screen element or in the document as a whole must spell out their full text instead.
    return {std::move(name), "<screen index=\"0\" name=\"Bad\">" + body + "</screen>",
            std::move(offending)};
}

// count objects, each inside the one before.
std::string nestedObjects(int count) {
    // With count 2 the result opens N0, opens N1 and closes twice, so N1 lies inside N0. Every
    // opening tag precedes the first closing one, which makes count the depth of nesting as well
    // as the number of objects.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "<object name=\"N" + std::to_string(i) + "\">";
    }
    // The number of closing tags must equal that of the opening ones; otherwise the text would be
    // malformed XML and the depth rows could fail for the wrong reason.
    for (int i = 0; i < count; ++i) {
        text += "</object>";
    }
    return text;
}

// Adds to the common fixture the two controller classes that the binding rows name besides Probe.
class LayoutErrorTest : public RuntimeFixture, public testing::WithParamInterface<BadLayout> {
protected:
    LayoutErrorTest() {
        // Registering in the constructor puts both classes in place before the test body starts
        // the runtime. A class missing here would turn its rows into unknown-class errors, the
        // case that NoSuchScript covers on purpose.
        harness.controllers().add<Strict>("Strict");
        harness.controllers().add<LoadSatListScript>("LoadSatListScript");
    }
};

// Runs once per row of the four tables. The order matters: the file is written before the runtime
// starts, and the scene is inspected only after the exception has been caught.
TEST_P(LayoutErrorTest, FailsNamingTheFileAndTheOffendingName) {
    const BadLayout& c = GetParam();
    // The row MissingFile has no text, so nothing is written and the load has to report the absent
    // file itself. An empty string would be a different case, a file that exists without content.
    if (c.file) {
        harness.writeLayout(0, *c.file);
    }
    Runtime& rt = harness.start();
    // Only requests the screen. It stands outside the try block because the error is expected from
    // the step that carries out the load; a throw from here would fail the test.
    rt.loadScreen(0);
    try {
        rt.step();
        // FAIL returns from the test at once, so the checks on the scene below are skipped when a
        // faulty layout loads without an error.
        FAIL() << "the layout loaded";
    } catch (const LayoutError& e) {
        // The file is checked apart from the fault, so that a message which quotes the bad word
        // but doesn't say where it stands is still a failure.
        EXPECT_THAT(e.what(), HasSubstr("layouts/0.xml"));
        EXPECT_THAT(e.what(), HasSubstr(c.offending));
        EXPECT_THAT(e.what(), Not(HasSubstr("\n"))) << "one line";
        // The bound is meant for rows with huge input. LongAttributeQuotedShort gives a size of
        // 100000 nines, so its message can stay under 300 characters only by cutting the quoted
        // value, which the row expects to end in three dots.
        EXPECT_LT(std::string(e.what()).size(), 300u) << "one short line";
    }
    // Objects built before the fault was met must be gone too. In FieldObjectLacksTheWidget, for
    // instance, both A and Bare are sound objects, and only the field that links them is wrong.
    EXPECT_TRUE(rt.scene().roots().empty()) << "the failed build left objects behind";
    // A second step after the failure must neither throw again, as it is outside the try block,
    // nor run handlers of a controller left over from the failed build.
    rt.step();
    EXPECT_EQ(probes.journal.size(), 0u) << "a half-bound controller ran";
}

// Faults in how controllers, fields and button operations refer to each other. Where a bare word
// might turn up in a message by chance, the expected text includes quotes or the class name, such
// as 'nan' or "Probe.Target is given twice". ListControllerWithoutItsObjects ends its text at "m_"
// and so doesn't fix which of the absent fields is reported first.
const BadLayout bindingRows[] = {
    inScreen("FieldNamesMissingObject", R"(
        <object name="A">
          <controller class="Probe"><field name="Target" object="Nowhere"/></controller>
        </object>)",
             "Nowhere"),
    inScreen("FieldNamesMissingChild", R"(
        <object name="A"><object name="B"/>
          <controller class="Probe"><field name="Target" object="A/B/Gone"/></controller>
        </object>)",
             "A/B/Gone"),
    inScreen("FieldObjectLacksTheWidget", R"(
        <object name="A">
          <controller class="Probe"><field name="Picture" object="Bare"/></controller>
        </object>
        <object name="Bare"/>)",
             "Bare"),
    inScreen("UndeclaredValueField", R"(
        <object name="A">
          <controller class="Probe"><field name="Speed" value="1"/></controller>
        </object>)",
             "Speed"),
    inScreen("UndeclaredObjectField", R"(
        <object name="A">
          <controller class="Probe"><field name="Ghost" object="A"/></controller>
        </object>)",
             "Ghost"),
    inScreen("FieldNamesMissingTemplate", R"(
        <object name="A">
          <controller class="Probe"><field name="Template" template="Row"/></controller>
        </object>)",
             "Row"),
    inScreen("ValueOfTheWrongKind", R"(
        <object name="A">
          <controller class="Probe"><field name="Number" value="1,5"/></controller>
        </object>)",
             "1,5"),
    inScreen("ValueThatIsNotFinite", R"(
        <object name="A">
          <controller class="Probe"><field name="Number" value="nan"/></controller>
        </object>)",
             "'nan'"),
    inScreen("FieldOfTheOtherKind", R"(
        <object name="A">
          <controller class="Probe"><field name="Number" object="A"/></controller>
        </object>)",
             "Probe.Number takes a value"),
    inScreen("FieldWithTwoSources", R"(
        <object name="A">
          <controller class="Probe"><field name="Target" object="A" value="1"/></controller>
        </object>)",
             "Probe.Target needs exactly one"),
    inScreen("FieldWithNoSource", R"(
        <object name="A"><controller class="Probe"><field name="Text"/></controller></object>)",
             "Probe.Text needs exactly one"),
    inScreen("FieldWithoutName", R"(
        <object name="A"><controller class="Probe"><field value="1"/></controller></object>)",
             "'name'"),
    inScreen("FieldGivenTwice", R"(
        <object name="A">
          <controller class="Probe">
            <field name="Target" object="A"/><field name="Target" object="A"/>
          </controller>
        </object>)",
             "Probe.Target is given twice"),
    inScreen("RequiredObjectFieldLeftOut", R"(
        <template name="T"><object name="T"/></template>
        <object name="A">
          <controller class="Strict">
            <field name="Row" template="T"/><field name="File" value="f"/>
          </controller>
        </object>)",
             "Strict needs the field 'Panel'"),
    inScreen("RequiredTemplateFieldLeftOut", R"(
        <object name="A">
          <controller class="Strict">
            <field name="Panel" object="A"/><field name="File" value="f"/>
          </controller>
        </object>)",
             "Strict needs the field 'Row'"),
    inScreen("RequiredValueFieldLeftOut", R"(
        <template name="T"><object name="T"/></template>
        <object name="A">
          <controller class="Strict">
            <field name="Panel" object="A"/><field name="Row" template="T"/>
          </controller>
        </object>)",
             "Strict needs the field 'File'"),
    inScreen("ListControllerWithoutItsObjects", R"(
        <object name="List">
          <controller class="LoadSatListScript">
            <field name="m_SatellitesFile" value="satellites"/>
          </controller>
        </object>)",
             "LoadSatListScript needs the field 'm_"),
    inScreen("UnknownOperation", R"(
        <object name="A"><controller class="Probe"/>
          <object name="Go"><button operation="Launch"/></object>
        </object>)",
             "Launch"),
    inScreen("OperationWithNoControllerAnywhere",
             R"(<object name="Go"><button operation="Press"/></object>)", "Press"),
    inScreen("UnknownControllerClass",
             R"(<object name="A"><controller class="NoSuchScript"/></object>)", "NoSuchScript"),
    inScreen("ControllerWithoutClass", R"(<object name="A"><controller/></object>)", "'class'"),
};

// Faults in elements, attributes and the document itself. Rows in plain braces replace the whole
// file: ScreenIndexIsNotTheFiles puts index 1 into layouts/0.xml, and MissingFile has no file.
// ObjectsNestTooDeep uses 20000 levels against a limit of 64, far enough that a build recursing to
// the bottom before checking could run out of stack. Misspelt names such as lenght and feld are
// intended; correcting them would remove the fault under test.
const BadLayout structureRows[] = {
    inScreen("UnknownObjectAttribute", R"(<object name="A" colour="#FFFFFF"/>)", "colour"),
    inScreen("UnknownWidgetAttribute", R"(<object name="A"><label txt="hi"/></object>)", "txt"),
    inScreen("UnknownFieldAttribute", R"(
        <object name="A">
          <controller class="Probe"><field name="Number" val="1"/></controller>
        </object>)",
             "val"),
    inScreen("UnknownControllerAttribute",
             R"(<object name="A"><controller class="Probe" kind="x"/></object>)", "'kind'"),
    inScreen("UnknownTemplateAttribute",
             R"(<template name="T" kind="row"><object name="T"/></template>)", "'kind'"),
    inScreen("UnknownClipAttribute",
             R"(<object name="A"><animation><clip name="c" lenght="1"/></animation></object>)",
             "'lenght'"),
    {"UnknownScreenAttribute", R"(<screen index="0" name="Bad" colour="#000000"/>)", "colour"},
    {"ScreenIndexIsNotTheFiles", R"(<screen index="1" name="SatList"/>)", "index=\"1\""},
    {"ScreenWithoutIndex", R"(<screen name="Bad"/>)", "'index'"},
    {"ScreenIndexThatIsNotANumber", R"(<screen index="zero" name="Bad"/>)", "index=\"zero\""},
    {"ScreenWithoutName", R"(<screen index="0"/>)", "'name'"},
    inScreen("UnknownElementInObject", R"(<object name="A"><sprite/></object>)", "sprite"),
    inScreen("UnknownElementInScreen", R"(<widget name="A"/>)", "widget"),
    inScreen("UnknownElementInController",
             R"(<object name="A"><controller class="Probe"><feld/></controller></object>)", "feld"),
    inScreen("UnknownElementInAnimation",
             R"(<object name="A"><animation><clips name="c"/></animation></object>)", "clips"),
    inScreen("ElementInsideAWidget",
             R"(<object name="A"><image><object name="B"/></image></object>)", "<object>"),
    inScreen("ShapesWithAnAttribute", R"(<object name="A"><shapes color="#FFFFFF"/></object>)",
             "color"),
    inScreen("ShapesWithChildren", R"(<object name="A"><shapes><clip name="c"/></shapes></object>)",
             "<clip>"),
    inScreen("ElementInsideALabel", R"(<object name="A"><label>a<b>b</b></label></object>)", "<b>"),
    inScreen("LabelWithTextTwice", R"(<object name="A"><label text="a">b</label></object>)",
             "both"),
    inScreen("TextBetweenObjects", R"(<object name="A">stray<object name="B"/></object>)",
             "text outside"),
    inScreen("AnchorWithoutSize", R"(<object name="A" anchor="0 1"/>)", "'size'"),
    inScreen("SizeWithoutAnchor", R"(<object name="A" size="10 10"/>)", "'anchor'"),
    inScreen("AnchorWithAnchors", R"(<object name="A" anchor="0 1" size="1 1" anchors="0 0 1 1"/>)",
             "'anchors'"),
    inScreen("ScrollNamesMissingChild",
             R"(<object name="A"><scroll content="Content"/><object name="Other"/></object>)",
             "Content"),
    inScreen("MissingPicture", R"(<object name="A"><image picture="images/none"/></object>)",
             "images/none"),
    inScreen("MissingSound", R"(<object name="A"><sound path="sounds/none"/></object>)",
             "sounds/none"),
    {"MalformedXml", R"(<screen index="0" name="Bad"><object name="A"></screen>)",
     "not well-formed XML"},
    {"TruncatedFile", R"(<screen index="0" name="Bad"><object name="A"><label text="x)", "offset"},
    {"RootIsNotAScreen", R"(<layout index="0"/>)", "<screen>"},
    {"MissingFile", std::nullopt, "no such layout"},
    {"ObjectsNestTooDeep", "<screen index=\"0\" name=\"Bad\">" + nestedObjects(20000) + "</screen>",
     "deeper than 64"},
};

// Attribute values that parse wrongly or fall outside their range. 1e39 fits a double but exceeds
// the largest float, about 3.4e38, so it must be refused rather than become infinite. A camera
// with near 10 and far 5 has its planes in the wrong order. The length rows expect the real size
// in the message: a label content of 1025 characters must be reported as "1025 bytes".
const BadLayout valueRows[] = {
    inScreen("NumberThatIsNotOne", R"(<object name="A"><label size="abc"/></object>)",
             "size=\"abc\" is not a number"),
    inScreen("NumberWithADecimalComma", R"(<object name="A" position="1,5 0 0"/>)",
             "position=\"1,5 0 0\""),
    inScreen("NumberThatIsNotANumber", R"(<object name="A" position="nan 0 0"/>)",
             "position=\"nan 0 0\""),
    inScreen("NumberThatIsInfinite", R"(<object name="A" offsets="0 0 inf 0"/>)",
             "offsets=\"0 0 inf 0\""),
    inScreen("NumberBeyondTheFloatRange", R"(<object name="A" scale="1e39 1 1"/>)",
             "scale=\"1e39 1 1\""),
    inScreen("WrongNumberCount", R"(<object name="A" position="1 2"/>)", "position"),
    inScreen("CameraNumberThatIsNotFinite", R"(<object name="A"><camera fov="inf"/></object>)",
             "fov=\"inf\""),
    inScreen("CameraWithAFlatView", R"(<object name="A"><camera fov="180"/></object>)",
             "fov=\"180\""),
    inScreen("CameraFarBeforeNear", R"(<object name="A"><camera near="10" far="5"/></object>)",
             "'far'"),
    inScreen("ClipOfNoLength",
             R"(<object name="A"><animation><clip name="c" length="0"/></animation></object>)",
             "length=\"0\""),
    inScreen("AnimationSpeedNotFinite", R"(<object name="A"><animation speed="nan"/></object>)",
             "speed=\"nan\""),
    inScreen("AlignmentOutsideItsWords", R"(<object name="A"><label align="centre"/></object>)",
             "align=\"centre\" is not one of left, center, right"),
    inScreen("VerticalAlignmentOutsideItsWords",
             R"(<object name="A"><label valign="center"/></object>)", "valign=\"center\""),
    inScreen("ProjectionOutsideItsWords",
             R"(<object name="A"><camera projection="ortho"/></object>)", "projection=\"ortho\""),
    inScreen("WrapFlagMisspelt", R"(<object name="A"><label wrap="maybe"/></object>)",
             "wrap=\"maybe\" is not true or false"),
    inScreen("TouchFlagMisspelt", R"(<object name="A"><image touch="nope"/></object>)",
             "touch=\"nope\""),
    inScreen("CoverFlagMisspelt", R"(<object name="A"><image cover="yes"/></object>)",
             "cover=\"yes\""),
    inScreen("CoverAndAspectTogether",
             R"(<object name="A"><image aspect="true" cover="true"/></object>)",
             "'aspect' and 'cover' exclude each other"),
    inScreen("ShadowOfA3DLabelIsAColour", R"(<object name="A"><label3d shadow="dark"/></object>)",
             "shadow=\"dark\""),
    inScreen("FlagAsADigit", R"(<object name="A"><label bold="1"/></object>)", "bold=\"1\""),
    inScreen("BadActiveFlag", R"(<object name="Flag" active="maybe"/>)", "'Flag'"),
    inScreen("BadColour", R"(<object name="A"><image color="#12345"/></object>)", "#12345"),
    inScreen("ColourComponentNotFinite", R"(<object name="A"><image color="nan 0 0 1"/></object>)",
             "color=\"nan 0 0 1\""),
    inScreen("ColourComponentAboveOne", R"(<object name="A"><label color="2 0 0 1"/></object>)",
             "color=\"2 0 0 1\""),
    inScreen("LabelSizeBeyondWhatFontsTake", R"(<object name="A"><label size="100000"/></object>)",
             "size=\"100000\" must be above 0 and at most 300"),
    inScreen("LabelSizeOfZero", R"(<object name="A"><label size="0"/></object>)", "size=\"0\""),
    inScreen("Label3DSizeBeyondWhatFontsTake",
             R"(<object name="A"><label3d size="5000"/></object>)", "size=\"5000\""),
    inScreen("LabelTextTooLong",
             R"(<object name="A"><label text=")" + std::string(65536, 'x') + R"("/></object>)",
             "65536 bytes"),
    inScreen("LabelContentTooLong",
             R"(<object name="A"><label>)" + std::string(1025, 'x') + "</label></object>",
             "1025 bytes"),
    inScreen("LongAttributeQuotedShort",
             R"(<object name="A"><label size=")" + std::string(100000, '9') + R"("/></object>)",
             "size=\"9999999999999999999999999999999999999999...\""),
};

// Faults inside a template stop the screen's load, not the task that makes the first instance.
const BadLayout templateRows[] = {
    inScreen("TemplateFieldNamesMissingObject", R"(
        <template name="Row">
          <object name="Row"><object name="Caption"/>
            <controller class="Probe"><field name="Target" object="Row/Title"/></controller>
          </object>
        </template>
        <object name="List"/>)",
             "Row/Title"),
    inScreen("TemplateAttributeMisspelt", R"(
        <template name="Row"><object name="Row"><label align="centre"/></object></template>)",
             "align=\"centre\""),
    inScreen("TemplateButtonWithoutOperation", R"(
        <template name="Row"><object name="Row"><button operation="Pick"/></object></template>)",
             "Pick"),
    inScreen("TemplateOfTwoObjects",
             R"(<template name="Row"><object name="A"/><object name="B"/></template>)",
             "exactly one <object>"),
    inScreen("TemplateWithoutObject", R"(<template name="Row"/>)", "exactly one <object>"),
    inScreen("TemplateWithoutName", R"(<template><object name="A"/></template>)", "'name'"),
    inScreen("TemplateDeclaredTwice", R"(
        <template name="Row"><object name="A"/></template>
        <template name="Row"><object name="B"/></template>)",
             "'Row' is declared twice"),
    inScreen("TemplatesNestTooDeep",
             "<template name=\"Deep\">" + nestedObjects(100) + "</template>", "deeper than 64"),
};

// Turns a row into the last part of the test name, so a failure reads
// Binding/LayoutErrorTest.FailsNamingTheFileAndTheOffendingName/FieldGivenTwice instead of ending
// in a bare index.
auto rowName = [](const testing::TestParamInfo<BadLayout>& info) { return info.param.name; };

INSTANTIATE_TEST_SUITE_P(Binding, LayoutErrorTest, testing::ValuesIn(bindingRows), rowName);
INSTANTIATE_TEST_SUITE_P(Structure, LayoutErrorTest, testing::ValuesIn(structureRows), rowName);
INSTANTIATE_TEST_SUITE_P(Values, LayoutErrorTest, testing::ValuesIn(valueRows), rowName);
INSTANTIATE_TEST_SUITE_P(Templates, LayoutErrorTest, testing::ValuesIn(templateRows), rowName);

// A plain fixture for templates that pass the check at load, where the question is what remains
// afterwards.
class LayoutTemplateTest : public RuntimeFixture {};

// The template is built once at load to find its faults early, and that trial instance has to
// vanish without a handler having run. The screen places only List, so whatever else turns up
// comes from the trial.
TEST_F(LayoutTemplateTest, CheckAtLoadLeavesNoInstanceBehind) {
    Runtime& rt = boot(R"(
        <template name="Row">
          <object name="Row"><controller class="Probe"/></object>
        </template>
        <object name="List"><controller class="Probe"/></object>)");
    EXPECT_EQ(rt.scene().find("Row"), nullptr);
    // The one object is List. The template's Row counts only once somebody instantiates it.
    EXPECT_EQ(rt.scene().all().size(), 1u);
    // One living Probe is the one on List; a second would be the trial's controller, kept after
    // its object had gone.
    EXPECT_EQ(probes.alive(), 1) << "the checked instance was freed";
    // Journal lines start with the object's name and a dot, so "Row." picks out any handler run by
    // the trial, while the lines of List are expected and pass.
    for (const std::string& line : probes.journal) {
        EXPECT_THAT(line, Not(HasSubstr("Row."))) << "the checked instance ran";
    }
}

TEST_F(LayoutTemplateTest, FailedInstanceLeavesNothingBehind) {
    // The template binds an object of the screen; once that is gone, an instance cannot build.
    Runtime& rt = boot(R"(
        <template name="Row">
          <object name="Row"><object name="Caption"/>
            <controller class="Probe"><field name="Target" object="Header"/></controller>
          </object>
        </template>
        <object name="Header"/>
        <object name="List"/>)");
    // No frame runs between this and the build below, so the lookup of Header must already ignore
    // an object that has been destroyed but may not have been freed yet.
    rt.scene().destroy(object("Header"));
    // Taken after boot, because checking the template at load may already have made a Probe. The
    // later comparison then counts only what the failing build makes.
    const int made = probes.made;
    try {
        // List is passed as parent, so a partly built Row could be left hanging under it. That is
        // why List's children are checked after the catch.
        rt.instantiate(*rt.activeScreen()->findTemplate("Row"), &object("List"));
        FAIL() << "the template built";
    } catch (const LayoutError& e) {
        EXPECT_THAT(e.what(), HasSubstr("layouts/0.xml"));
        EXPECT_THAT(e.what(), HasSubstr("Header"));
    }
    // Checked before the next step, so the failed build must have detached its objects itself and
    // can't lean on a later frame for it.
    EXPECT_TRUE(object("List").children().empty());
    // Gives a controller left behind a frame in which it would run, and any delayed freeing a
    // chance to finish, before the counts are read.
    rt.step();
    // Exactly one more Probe shows that the build got as far as making the controller before the
    // field failed; without that, the check that none is alive would prove little.
    EXPECT_EQ(probes.made, made + 1);
    EXPECT_EQ(probes.alive(), 0);
    EXPECT_TRUE(probes.journal.empty()) << "the instance's controller never ran";
}

} // namespace
} // namespace dovrel::test
