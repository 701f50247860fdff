#include "RuntimeFixture.hpp"

#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LifecycleTest : public RuntimeFixture {};

TEST_F(LifecycleTest, EachMomentIsAPassOverTheTreeInLayoutOrder) {
    Runtime& rt = boot(R"(
        <object name="A"><controller class="Probe"/>
          <object name="A1"><controller class="Probe"/></object>
        </object>
        <object name="B"><controller class="Probe"/></object>)");
    EXPECT_THAT(probes.journal,
                ElementsAre("A.created", "A1.created", "B.created", "A.becameActive",
                            "A1.becameActive", "B.becameActive", "A.beforeFirstFrame",
                            "A1.beforeFirstFrame", "B.beforeFirstFrame", "A.everyFrame",
                            "A1.everyFrame", "B.everyFrame"));
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "A1.everyFrame", "B.everyFrame"));

    rt.quit();
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "A1.everyFrame", "B.everyFrame", "A.quitting",
                                     "A1.quitting", "B.quitting"))
        << "quit handlers run once the frame is over";
    EXPECT_TRUE(rt.finished());
}

TEST_F(LifecycleTest, TemplateInstanceMadeMidFrameStartsOnTheNextFrame) {
    probes.hook = [](Probe& p, Moment m) {
        if (p.object().name() == "A" && m == Moment::EveryFrame &&
            p.runtime().clock().frameCount() == 2) {
            p.runtime().instantiate(*p.templ, &p.object());
        }
    };
    boot(R"(
        <template name="Spawn"><object name="C"><controller class="Probe"/></object></template>
        <object name="A">
          <controller class="Probe"><field name="Template" template="Spawn"/></controller>
        </object>
        <object name="B"><controller class="Probe"/></object>)");

    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "B.everyFrame"))
        << "the instance made during the every-frame pass waits";
    EXPECT_EQ(object("C").parent(), &object("A"));
    EXPECT_THAT(frame(), ElementsAre("C.created", "C.becameActive", "C.beforeFirstFrame",
                                     "A.everyFrame", "C.everyFrame", "B.everyFrame"));
}

TEST_F(LifecycleTest, ObjectHiddenAtLoadStartsWhenFirstShownAndResumesOnEachShow) {
    boot(R"(
        <object name="A"><controller class="Probe"/></object>
        <object name="Hidden" active="false"><controller class="Probe"/>
          <object name="Inner"><controller class="Probe"/></object>
        </object>)");
    EXPECT_THAT(probes.journal,
                ElementsAre("A.created", "A.becameActive", "A.beforeFirstFrame", "A.everyFrame"));

    object("Hidden").setActive(true);
    EXPECT_THAT(frame(), ElementsAre("Hidden.created", "Inner.created", "Hidden.becameActive",
                                     "Inner.becameActive", "Hidden.beforeFirstFrame",
                                     "Inner.beforeFirstFrame", "A.everyFrame", "Hidden.everyFrame",
                                     "Inner.everyFrame"));

    object("Hidden").setActive(false);
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame"));

    object("Hidden").setActive(true);
    EXPECT_THAT(frame(), ElementsAre("Hidden.becameActive", "Inner.becameActive", "A.everyFrame",
                                     "Hidden.everyFrame", "Inner.everyFrame"))
        << "created and beforeFirstFrame run once; becameActive on every activation";
}

TEST_F(LifecycleTest, HideAndShowWithinOneFrameStillReportsTheActivation) {
    probes.hook = [](Probe& p, Moment m) {
        if (p.object().name() == "A" && m == Moment::EveryFrame &&
            p.runtime().clock().frameCount() == 2) {
            p.target->setActive(false);
            p.target->setActive(true);
        }
    };
    boot(R"(
        <object name="A">
          <controller class="Probe"><field name="Target" object="B"/></controller>
        </object>
        <object name="B"><controller class="Probe"/></object>)");
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame"))
        << "B's every-frame waits for its activation to be reported";
    EXPECT_THAT(frame(), ElementsAre("B.becameActive", "A.everyFrame", "B.everyFrame"));
}

TEST_F(LifecycleTest, ObjectHiddenByItsOwnCreatedHandlerGetsNoFurtherMoments) {
    probes.hook = [](Probe& p, Moment m) {
        if (m == Moment::Created) {
            p.object().setActive(false);
        }
    };
    boot(R"(<object name="A"><controller class="Probe"/></object>)");
    EXPECT_THAT(probes.journal, ElementsAre("A.created"));
    EXPECT_THAT(frame(), IsEmpty());
}

} // namespace
} // namespace dovrel::test
