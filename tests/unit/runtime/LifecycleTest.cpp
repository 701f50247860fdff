/*
 * Pins down the order in which controllers receive their moments: created, becameActive,
 * beforeFirstFrame, everyFrame and quitting. The tests boot a small screen of Probe controllers,
 * which write each moment into a shared journal and then call a hook, and compare that journal
 * with an exact list. Booting already runs the first frame, so a hook that waits for frame count 2
 * acts in the first frame a test runs itself. The cases range from plain screens to objects shown,
 * built, hidden or destroyed by handlers, tasks or code between frames, and end with idle widgets
 * resting outside the every-frame pass.
 */
#include "RuntimeFixture.hpp"

#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

using Journal = std::vector<std::string>;

// Base of the suites below. It adds a way to see where the draw falls among the handlers, which a
// plain frame() call doesn't show.
class LifecycleTest : public RuntimeFixture {
protected:
    // Two frames with the renderer journaling, their journals parted by "next".
    Journal twoFrames() {
        // Adds a "render" line to the same journal at each draw, so the order of handlers and draw
        // can be read from one list.
        JournalingRenderer renderer(probes);
        harness.runtime().setRenderer(&renderer);
        Journal journal = frame();
        journal.push_back("next");
        const Journal second = frame();
        journal.insert(journal.end(), second.begin(), second.end());
        // The renderer lives on this function's stack, so the runtime must let go of it before the
        // return; otherwise a later frame would draw through a dangling pointer.
        harness.runtime().setRenderer(nullptr);
        return journal;
    }
};

// The screen has two roots and one child, which is enough to tell the two possible orders apart.
// Each moment finishes for the whole tree, parent before child, before the next one begins; B is
// created before A becomes active.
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
    // The three set-up moments belong to the first frame only; from the second on, just the
    // every-frame handlers run.
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "A1.everyFrame", "B.everyFrame"));

    // Called between frames, yet the next frame still runs in full: the every-frame handlers come
    // first, then the quitting ones in the same tree order, and only then is the runtime finished.
    rt.quit();
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "A1.everyFrame", "B.everyFrame", "A.quitting",
                                     "A1.quitting", "B.quitting"))
        << "quit handlers run once the frame is over";
    EXPECT_TRUE(rt.finished());
}

// A hidden panel P, a template, and A and B either side of P that can show it.
constexpr const char* panelScreen = R"(
    <template name="Spawn">
      <object name="C"><controller class="Probe"/>
        <object name="C1"><controller class="Probe"/></object>
      </object>
    </template>
    <object name="A">
      <controller class="Probe">
        <field name="Target" object="P"/><field name="Template" template="Spawn"/>
      </controller>
    </object>
    <object name="P" active="false"><controller class="Probe"/>
      <object name="P1"><controller class="Probe"/></object>
    </object>
    <object name="B"><controller class="Probe"><field name="Target" object="P"/></controller></object>)";

// The callback is taken by value so that it is stored in the coroutine's own frame and survives
// the suspension. A capturing lambda that was itself the coroutine would lose its captures once
// the temporary closure was gone.
Task afterTimedWait(std::function<void()> then) {
    // Even a wait of zero seconds suspends. The cases below expect the task to resume in the same
    // frame, after the last every-frame handler and before the draw.
    co_await seconds(0.0f);
    then();
}

Task atEndOfFrame(std::function<void()> then) {
    // Resumes after the draw of the current frame, so whatever the callback shows is first drawn
    // one frame later.
    co_await endOfFrame();
    then();
}

// The actor's calls, each journaling once it has returned.
void showTarget(Probe& p) {
    // The set-up handlers run inside this call. That is why "shown" comes after P1.becameActive in
    // the expected journals and not before P.created.
    p.target->setActive(true);
    p.shared->note("shown");
}
void instantiateAtRoot(Probe& p) {
    // With no parent given, the instance becomes a new root behind the existing ones, so C and C1
    // follow B in the every-frame pass of frame 3.
    p.runtime().instantiate(*p.templ);
    p.shared->note("made");
}

// One way of making an object appear in the middle of a frame, with the journal it must lead to.
struct MidFrameCase {
    const char* name;
    const char* actor;                 // whose every-frame handler of frame 2 acts
    std::function<void(Probe&)> act;   // shows P or makes an instance of the template
    std::vector<std::string> expected; // frames 2 and 3, "render" where each draws
};

class MidFrameActivationTest : public LifecycleTest,
                               public testing::WithParamInterface<MidFrameCase> {};

// Whoever shows or builds the object, its created and becameActive handlers run before the call
// returns, and its beforeFirstFrame handlers run before it is first drawn.
TEST_P(MidFrameActivationTest, IsSetUpAtOnceAndBeforeItIsFirstDrawn) {
    const MidFrameCase& c = GetParam();
    // The test on the frame count keeps the actor to a single action. Without it A would act again
    // in frame 3 and, in the template cases, build a second instance.
    probes.hook = [&c](Probe& p, Moment m) {
        if (m == Moment::EveryFrame && p.object().name() == c.actor &&
            p.runtime().clock().frameCount() == 2) {
            c.act(p);
        }
    };
    boot(panelScreen);
    EXPECT_THAT(twoFrames(), ElementsAreArray(c.expected));
}

// The order within one activation: both created handlers, parent first, then both becameActive
// handlers, and last the caller's own line. The cases insert this block wherever the activation
// happens.
const std::vector<std::string> panelSetUp{"P.created", "P1.created", "P.becameActive",
                                          "P1.becameActive", "shown"};
const std::vector<std::string> instanceSetUp{"C.created", "C1.created", "C.becameActive",
                                             "C1.becameActive", "made"};

// Splices the pieces of an expected journal into one list, so the shared set-up blocks needn't be
// written out in every case.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// In the first case A shows P, which comes after A in the tree, yet P gets no everyFrame in frame
// 2: its beforeFirstFrame runs only once the pass has ended, and everyFrame starts in frame 3, in
// tree order between A and B. For an end-of-frame task the draw has already happened, so
// beforeFirstFrame follows "render" but still comes before "next", and P is drawn from frame 3 on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidFrameActivationTest,
    testing::Values(
        MidFrameCase{
            "ShownByAnEarlierEveryFrameHandler", "A", showTarget,
            join({{"A.everyFrame"},
                  panelSetUp,
                  {"B.everyFrame", "P.beforeFirstFrame", "P1.beforeFirstFrame", "render", "next",
                   "A.everyFrame", "P.everyFrame", "P1.everyFrame", "B.everyFrame", "render"}})},
        MidFrameCase{
            "ShownByALaterEveryFrameHandler", "B", showTarget,
            join({{"A.everyFrame", "B.everyFrame"},
                  panelSetUp,
                  {"P.beforeFirstFrame", "P1.beforeFirstFrame", "render", "next", "A.everyFrame",
                   "P.everyFrame", "P1.everyFrame", "B.everyFrame", "render"}})},
        MidFrameCase{
            "InstantiatedByAnEveryFrameHandler", "A", instantiateAtRoot,
            join({{"A.everyFrame"},
                  instanceSetUp,
                  {"B.everyFrame", "C.beforeFirstFrame", "C1.beforeFirstFrame", "render", "next",
                   "A.everyFrame", "B.everyFrame", "C.everyFrame", "C1.everyFrame", "render"}})},
        MidFrameCase{
            "ShownByATimedTask", "A",
            [](Probe& p) { p.startTask(afterTimedWait([&p] { showTarget(p); })); },
            join({{"A.everyFrame", "B.everyFrame"},
                  panelSetUp,
                  {"P.beforeFirstFrame", "P1.beforeFirstFrame", "render", "next", "A.everyFrame",
                   "P.everyFrame", "P1.everyFrame", "B.everyFrame", "render"}})},
        MidFrameCase{
            "InstantiatedByATimedTask", "A",
            [](Probe& p) { p.startTask(afterTimedWait([&p] { instantiateAtRoot(p); })); },
            join({{"A.everyFrame", "B.everyFrame"},
                  instanceSetUp,
                  {"C.beforeFirstFrame", "C1.beforeFirstFrame", "render", "next", "A.everyFrame",
                   "B.everyFrame", "C.everyFrame", "C1.everyFrame", "render"}})},
        MidFrameCase{"ShownByAnEndOfFrameTask", "A",
                     [](Probe& p) { p.startTask(atEndOfFrame([&p] { showTarget(p); })); },
                     join({{"A.everyFrame", "B.everyFrame", "render"},
                           panelSetUp,
                           {"P.beforeFirstFrame", "P1.beforeFirstFrame", "next", "A.everyFrame",
                            "P.everyFrame", "P1.everyFrame", "B.everyFrame", "render"}})}),
    [](const testing::TestParamInfo<MidFrameCase>& info) { return std::string(info.param.name); });

// Code that builds an instance can set its fields in the statements after the call. The created
// and becameActive handlers have run by then and can't see them; beforeFirstFrame is the first
// that can.
TEST_F(LifecycleTest, InstanceGetsItsFieldsFromTheCallerBeforeItsFirstFrameHandler) {
    // A value other than 7, so the test also fails if C's beforeFirstFrame handler never runs.
    float seen = -1.0f;
    probes.hook = [&seen](Probe& p, Moment m) {
        if (m == Moment::EveryFrame && p.object().name() == "A" &&
            p.runtime().clock().frameCount() == 2) {
            SceneObject& made = p.runtime().instantiate(*p.templ);
            // instantiate returns the root of the new instance, here C, so its Probe can be
            // reached at once.
            made.get<Probe>()->number = 7.0f; // the caller's next statement
        }
        if (m == Moment::BeforeFirstFrame && p.object().name() == "C") {
            seen = p.number;
        }
    };
    boot(panelScreen);
    frame();
    EXPECT_EQ(seen, 7.0f);
}

// Covers a component added to an object that has long been active. Its set-up waits until the
// every-frame pass is over but is still complete before the draw, and its own everyFrame begins
// with frame 3, which is why A.everyFrame appears twice there.
TEST_F(LifecycleTest, ComponentAddedByAHandlerIsSetUpBeforeTheDraw) {
    probes.hook = [](Probe& p, Moment m) {
        // No test on the object's name is needed. The added Probe shares this hook, but it gets no
        // everyFrame in frame 2 and so can't add another.
        if (m == Moment::EveryFrame && p.runtime().clock().frameCount() == 2) {
            Probe& added = p.object().add<Probe>();
            // A Probe added directly doesn't come out of a layout, so the test links it to the
            // shared journal and counts it by hand. This works only because its created handler
            // hasn't run when add returns; the journal shows that moment later in the frame.
            added.shared = p.shared;
            ++p.shared->made;
        }
    };
    boot(R"(<object name="A"><controller class="Probe"/></object>)");
    EXPECT_THAT(twoFrames(),
                ElementsAre("A.everyFrame", "A.created", "A.becameActive", "A.beforeFirstFrame",
                            "render", "next", "A.everyFrame", "A.everyFrame", "render"));
}

// Here the activation comes from outside any frame. Hidden and Inner have received nothing during
// boot, not even created, because handlers wait until an object is first active.
TEST_F(LifecycleTest, ShownBetweenFramesIsSetUpAtOnceAndResumesOnEachShow) {
    boot(R"(
        <object name="A"><controller class="Probe"/></object>
        <object name="Hidden" active="false"><controller class="Probe"/>
          <object name="Inner"><controller class="Probe"/></object>
        </object>)");
    EXPECT_THAT(probes.journal,
                ElementsAre("A.created", "A.becameActive", "A.beforeFirstFrame", "A.everyFrame"));

    // setActive writes to the journal outside frame(), so the lines from boot have to be cleared
    // first.
    probes.journal.clear();
    object("Hidden").setActive(true);
    EXPECT_THAT(probes.journal, ElementsAre("Hidden.created", "Inner.created",
                                            "Hidden.becameActive", "Inner.becameActive"));
    // Shown between frames, the objects get beforeFirstFrame at the start of the next frame, ahead
    // of A.everyFrame, and join the every-frame pass in that same frame. Shown during a pass, they
    // would have to wait one frame for it.
    EXPECT_THAT(frame(), ElementsAre("Hidden.beforeFirstFrame", "Inner.beforeFirstFrame",
                                     "A.everyFrame", "Hidden.everyFrame", "Inner.everyFrame"));

    // Hiding the parent silences Inner as well, although Inner's own flag is left alone.
    object("Hidden").setActive(false);
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame"));

    probes.journal.clear();
    object("Hidden").setActive(true);
    EXPECT_THAT(probes.journal, ElementsAre("Hidden.becameActive", "Inner.becameActive"))
        << "created and beforeFirstFrame run once; becameActive on every activation";
    // No beforeFirstFrame this time, since it ran after the first show; the objects go straight
    // back into the pass.
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "Hidden.everyFrame", "Inner.everyFrame"));
}

// Inner's own flag is on and only its parent hides it. Moving it under A makes it active without a
// setActive call, so setParent has to start the same set-up.
TEST_F(LifecycleTest, ShownByMovingUnderAShownParent) {
    boot(R"(
        <object name="A"/>
        <object name="Hidden" active="false">
          <object name="Inner"><controller class="Probe"/></object>
        </object>)");
    EXPECT_THAT(probes.journal, IsEmpty());
    object("Inner").setParent(&object("A"));
    EXPECT_THAT(probes.journal, ElementsAre("Inner.created", "Inner.becameActive"));
    EXPECT_THAT(frame(), ElementsAre("Inner.beforeFirstFrame", "Inner.everyFrame"));
}

// A comes before B in the tree and switches it off and on again within its own handler. The
// activation is reported inside that call, and B still has its turn in the same pass, because its
// beforeFirstFrame ran in frame 1 and needn't be waited for.
TEST_F(LifecycleTest, HideAndShowWithinOneFrameReportsTheActivationAtOnce) {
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
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "B.becameActive", "B.everyFrame"));
}

// Hiding during created cancels what would follow: no becameActive in the first frame and nothing
// in the next. An activation must look at the state again after each handler instead of working
// off a list fixed at the start.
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

struct FirstFrameCase {
    const char* name;
    // P stands before A, so each pass has already gone by P's place when A acts. That makes these
    // cases stricter than showing an object still ahead in the pass.
    Moment showAt; // A's handler that shows P, which comes before A in the tree
    std::vector<std::string> expected;
};

class FirstFrameShowTest : public LifecycleTest,
                           public testing::WithParamInterface<FirstFrameCase> {};

// Shows P while the screen itself is still being set up, in frame 1, and so needs only the journal
// that boot leaves.
TEST_P(FirstFrameShowTest, KeepsThePhases) {
    const FirstFrameCase& c = GetParam();
    probes.hook = [&c](Probe& p, Moment m) {
        if (m == c.showAt && p.object().name() == "A") {
            p.target->setActive(true);
        }
    };
    boot(R"(
        <object name="P" active="false"><controller class="Probe"/>
          <object name="P1"><controller class="Probe"/></object>
        </object>
        <object name="A"><controller class="Probe"><field name="Target" object="P"/></controller>
        </object>
        <object name="B"><controller class="Probe"/></object>)");
    EXPECT_THAT(probes.journal, ElementsAreArray(c.expected));
}

// When A's created handler shows P, P and P1 are created on the spot, but their becameActive waits
// for B.created and then runs in tree order, P first. When A's beforeFirstFrame handler shows P,
// both set-up moments run at once; P's beforeFirstFrame then follows B's, as its place in that
// pass is past, and still precedes every everyFrame. In both cases P takes part in the every-frame
// pass of frame 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFrameShowTest,
    testing::Values(
        // Every created handler of the screen still runs before any became-active one.
        FirstFrameCase{"ByACreatedHandler",
                       Moment::Created,
                       {"A.created", "P.created", "P1.created", "B.created", "P.becameActive",
                        "P1.becameActive", "A.becameActive", "B.becameActive", "P.beforeFirstFrame",
                        "P1.beforeFirstFrame", "A.beforeFirstFrame", "B.beforeFirstFrame",
                        "P.everyFrame", "P1.everyFrame", "A.everyFrame", "B.everyFrame"}},
        FirstFrameCase{"ByABeforeFirstFrameHandler",
                       Moment::BeforeFirstFrame,
                       {"A.created", "B.created", "A.becameActive", "B.becameActive",
                        "A.beforeFirstFrame", "P.created", "P1.created", "P.becameActive",
                        "P1.becameActive", "B.beforeFirstFrame", "P.beforeFirstFrame",
                        "P1.beforeFirstFrame", "P.everyFrame", "P1.everyFrame", "A.everyFrame",
                        "B.everyFrame"}}),
    [](const testing::TestParamInfo<FirstFrameCase>& info) {
        return std::string(info.param.name);
    });

// Handlers of an object being shown that hide, destroy, show or build other objects.
struct ReentrantCase {
    const char* name;
    std::function<void(Probe&, Moment)> hook; // for every probe but A
    std::vector<std::string> expected;        // frames 2 and 3
};

// Combines the two-frame journal with cases in which the set-up of P is disturbed from within.
class ReentrantActivationTest : public LifecycleTest,
                                public testing::WithParamInterface<ReentrantCase> {};

// Short form for the hooks below: true only for the named object at the one moment in which the
// case acts.
bool is(const Probe& p, const char* name, Moment m, Moment at) {
    return m == at && p.object().name() == name;
}

// A always starts the action by showing P in frame 2, and the case's hook then interferes while
// that call is still running. P's fields give the hooks a hidden object Q behind B and a template
// to build from.
TEST_P(ReentrantActivationTest, LeavesNoObjectHalfSetUp) {
    const ReentrantCase& c = GetParam();
    probes.hook = [&c](Probe& p, Moment m) {
        if (p.object().name() != "A") {
            c.hook(p, m);
        } else if (m == Moment::EveryFrame && p.runtime().clock().frameCount() == 2) {
            // The "shown" line proves that setActive returned normally to A, even where P was
            // hidden or destroyed during the call.
            showTarget(p);
        }
    };
    boot(R"(
        <template name="Spawn"><object name="C"><controller class="Probe"/></object></template>
        <object name="A"><controller class="Probe"><field name="Target" object="P"/></controller>
        </object>
        <object name="P" active="false">
          <controller class="Probe">
            <field name="Target" object="Q"/><field name="Template" template="Spawn"/>
          </controller>
          <object name="P1"><controller class="Probe"/></object>
        </object>
        <object name="B"><controller class="Probe"/></object>
        <object name="Q" active="false"><controller class="Probe"/></object>)");
    EXPECT_THAT(twoFrames(), ElementsAreArray(c.expected));
    // None of the cases starts a task, so a count above zero would mean that the disturbed
    // activation left one behind.
    EXPECT_EQ(harness.runtime().tasks().count(), 0);
}

// The expected journals share one rule: an object that is hidden or destroyed gets no later
// moments, while one that stays active gets each of its set-up moments once, however deeply the
// calls nest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReentrantActivationTest,
    testing::Values(
        ReentrantCase{"CreatedHandlerDestroysItsOwnObject",
                      [](Probe& p, Moment m) {
                          if (is(p, "P", m, Moment::Created)) {
                              // P is destroyed in its first handler, so P1, next in line, isn't
                              // even created, and P gets no becameActive.
                              p.runtime().scene().destroy(p.object());
                          }
                      },
                      {"A.everyFrame", "P.created", "shown", "B.everyFrame", "render", "next",
                       "A.everyFrame", "B.everyFrame", "render"}},
        ReentrantCase{"BecameActiveHandlerHidesItsOwnObject",
                      [](Probe& p, Moment m) {
                          if (is(p, "P", m, Moment::BecameActive)) {
                              // By this moment P1 has been created, but hiding P also makes P1
                              // inactive, so P1.becameActive is left out, as are both
                              // beforeFirstFrame handlers.
                              p.object().setActive(false);
                          }
                      },
                      {"A.everyFrame", "P.created", "P1.created", "P.becameActive", "shown",
                       "B.everyFrame", "render", "next", "A.everyFrame", "B.everyFrame", "render"}},
        ReentrantCase{"ChildDestroysItsParentWhileShown",
                      [](Probe& p, Moment m) {
                          if (is(p, "P1", m, Moment::BecameActive)) {
                              // The parent is destroyed while its own setActive is still on the
                              // call stack. Both becameActive lines are already written by then,
                              // so the effect shows in the missing beforeFirstFrame and everyFrame
                              // lines.
                              p.runtime().scene().destroy(*p.object().parent());
                          }
                      },
                      {"A.everyFrame", "P.created", "P1.created", "P.becameActive",
                       "P1.becameActive", "shown", "B.everyFrame", "render", "next", "A.everyFrame",
                       "B.everyFrame", "render"}},
        ReentrantCase{"CreatedHandlerDestroysAnObjectSetUpBefore",
                      [](Probe& p, Moment m) {
                          if (is(p, "P", m, Moment::Created)) {
                              // B has been running since frame 1 and stands later in the pass now
                              // under way. It must be skipped at once, so B.everyFrame is absent
                              // from frame 2 as well as frame 3.
                              p.runtime().scene().destroy(*p.runtime().scene().find("B"));
                          }
                      },
                      {"A.everyFrame", "P.created", "P1.created", "P.becameActive",
                       "P1.becameActive", "shown", "P.beforeFirstFrame", "P1.beforeFirstFrame",
                       "render", "next", "A.everyFrame", "P.everyFrame", "P1.everyFrame",
                       "render"}},
        ReentrantCase{"CreatedHandlerShowsAnotherObject",
                      [](Probe& p, Moment m) {
                          if (is(p, "P", m, Moment::Created)) {
                              // A complete activation nested in another: Q is created and made
                              // active before P1 is even created. The beforeFirstFrame handlers
                              // return to tree order afterwards, P, P1 and then Q.
                              p.target->setActive(true);
                              p.shared->note("Q shown");
                          }
                      },
                      {"A.everyFrame",
                       "P.created",
                       "Q.created",
                       "Q.becameActive",
                       "Q shown",
                       "P1.created",
                       "P.becameActive",
                       "P1.becameActive",
                       "shown",
                       "B.everyFrame",
                       "P.beforeFirstFrame",
                       "P1.beforeFirstFrame",
                       "Q.beforeFirstFrame",
                       "render",
                       "next",
                       "A.everyFrame",
                       "P.everyFrame",
                       "P1.everyFrame",
                       "B.everyFrame",
                       "Q.everyFrame",
                       "render"}},
        ReentrantCase{"CreatedHandlerBuildsAChild",
                      [](Probe& p, Moment m) {
                          if (is(p, "P", m, Moment::Created)) {
                              // C joins P while P's children are being set up. It is set up inside
                              // this call and mustn't be created a second time when the outer
                              // activation goes on. As the last child it follows P1 from
                              // beforeFirstFrame onward.
                              p.runtime().instantiate(*p.templ, &p.object());
                              p.shared->note("C made");
                          }
                      },
                      {"A.everyFrame",
                       "P.created",
                       "C.created",
                       "C.becameActive",
                       "C made",
                       "P1.created",
                       "P.becameActive",
                       "P1.becameActive",
                       "shown",
                       "B.everyFrame",
                       "P.beforeFirstFrame",
                       "P1.beforeFirstFrame",
                       "C.beforeFirstFrame",
                       "render",
                       "next",
                       "A.everyFrame",
                       "P.everyFrame",
                       "P1.everyFrame",
                       "C.everyFrame",
                       "B.everyFrame",
                       "render"}}),
    [](const testing::TestParamInfo<ReentrantCase>& info) { return std::string(info.param.name); });

// An image that counts the every-frame pass's calls to it.
class CountedImage final : public Image {
public:
    int calls = 0;
    // Calls the base version after counting, because the fade advances there; without it the alpha
    // checks below would fail.
    void everyFrame() override {
        ++calls;
        Image::everyFrame();
    }
};

// An idle widget costs the every-frame pass nothing; a fade brings it back, in the same pass
// when a controller earlier in tree order starts it, so that a fade takes its frames exactly.
TEST_F(LifecycleTest, AnIdleWidgetLeavesTheEveryFramePassUntilItFadesAgain) {
    // The tree order A, Shade, B is what the test rests on: one controller runs before the image
    // in the pass and the other after it.
    Runtime& rt = boot(R"(<object name="A"><controller class="Probe"/></object>
                          <object name="Shade"/>
                          <object name="B"><controller class="Probe"/></object>)");
    // Added after boot, so the image is set up during the next frame and not as part of the
    // screen.
    auto& shade = object("Shade").add<CountedImage>();
    frame();
    EXPECT_EQ(shade.calls, 1) << "set up, called once: no fade, it rests";
    frame();
    frame();
    EXPECT_EQ(shade.calls, 1) << "left out while idle";

    // Runs one frame in which the named controller starts a fade of half a second. The starter and
    // target are copied into the hook, while the flag is captured by reference.
    const auto fadeFrom = [&](const char* starter, float to) {
        bool started = false;
        probes.hook = [&, starter, to](Probe& p, Moment m) {
            if (m == Moment::EveryFrame && p.object().name() == starter && !started) {
                started = true;
                shade.crossFadeAlpha(to, 0.5f);
            }
        };
        frame();
        // The hook refers to a local variable of this lambda, so it has to be removed before the
        // lambda returns.
        probes.hook = nullptr;
    };
    fadeFrom("A", 0.0f);
    EXPECT_EQ(shade.calls, 2) << "started before it in the pass: advanced in it";
    // Half a second spans 30 frames, so a frame lasts 1/60 s and moves the alpha by 1/30: after
    // the first frame it stands at about 0.967.
    EXPECT_NEAR(shade.displayAlpha(), 1.0f - 1.0f / 30.0f, 1e-4f);
    // Starts at 1 because fadeFrom has already run the first of the 30 frames; 29 remain.
    for (int i = 1; i < 30; ++i) {
        frame();
    }
    // An exact comparison, so the fade must finish on its target value and not on a sum of steps
    // that comes close to it.
    EXPECT_EQ(shade.displayAlpha(), 0.0f) << "the fade's 30 frames";
    const int faded = shade.calls;
    frame();
    EXPECT_EQ(shade.calls, faded) << "the fade over, it rests again";

    fadeFrom("B", 1.0f);
    // B runs after Shade's place in the pass has gone by, so neither the call count nor the alpha
    // changes in this frame. The first step of 1/30 shows one frame later.
    EXPECT_EQ(shade.calls, faded) << "started after it in the pass: from the next pass";
    EXPECT_EQ(shade.displayAlpha(), 0.0f);
    frame();
    EXPECT_NEAR(shade.displayAlpha(), 1.0f / 30.0f, 1e-4f);

    rt.scene().destroy(object("Shade")); // a member of the pass, freed at the end of the frame
    frame();
    // The image was destroyed in the middle of its fade, while the pass still held it. This second
    // frame shows that the pass goes on without it and reaches B as before.
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "B.everyFrame"));
}

} // namespace
} // namespace dovrel::test
