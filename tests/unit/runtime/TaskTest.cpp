/*
 * Runs coroutine tasks on the simulated phone's clock and pins the exact frame in which they
 * resume, end or fail. Hooks set before boot start tasks from inside a probe's every-frame
 * handler; the tests then step to a chosen frame and read captured variables, the shared journal
 * or the runtime's task count. With fixed steps frame n begins at (n - 1) / 60 s, which gives the
 * expected numbers: a 0.1 s wait begun in frame 1 ends six frames later, in frame 7.
 */
#include "RuntimeFixture.hpp"
#include "runtime/LayoutError.hpp"

#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::ElementsAre;

std::string at(const Runtime& rt, const std::string& what) {
    return what + "@" + std::to_string(rt.clock().frameCount());
}

// Waits, then writes the frame and time it resumed at.
Task resumeAfter(float wait, const Runtime* rt, long* frame, double* time) {
    // The outputs are written after the wait, so a task ended while it waits leaves them at the
    // caller's starting values; the tests read -1 as "did not resume".
    co_await seconds(wait);
    *frame = rt->clock().frameCount();
    *time = rt->clock().timeSinceStart();
}

// Notes "<name>@<frame>" after each of its waits.
Task waits(std::vector<float> steps, std::string name, const Runtime* rt, ProbeShared* log) {
    // The steps and the name are taken by value because the coroutine outlives the call that made
    // it; references to the caller's temporaries would dangle after the first wait.
    for (float s : steps) {
        co_await seconds(s);
        log->note(at(*rt, name));
    }
}

// Waiting again from the end of a frame lasts until the end of the next one, so a task started in
// frame 1 with count 3 notes frames 1, 2 and 3.
Task endOfFrames(int count, std::string name, const Runtime* rt, ProbeShared* log) {
    for (int i = 0; i < count; ++i) {
        co_await endOfFrame();
        log->note(at(*rt, name));
    }
}

class TaskTest : public RuntimeFixture {
protected:
    // Starts the task on object name's probe in the every-frame pass of the given frame.
    void startOn(const std::string& name, long atFrame, std::function<Task(Probe&)> make) {
        // The earlier hook is copied and called first, so several startOn calls add up and tasks
        // for the same object start in the order of the calls. For a task in frame 1 the call must
        // come before boot, which runs that frame.
        auto previous = probes.hook;
        probes.hook = [=](Probe& p, Moment m) {
            if (previous) {
                previous(p, m);
            }
            // Matching one exact frame starts the task once, though the handler runs again in
            // later frames.
            if (m == Moment::EveryFrame && p.object().name() == name &&
                p.runtime().clock().frameCount() == atFrame) {
                p.startTask(make(p));
            }
        };
    }
    // On return the given frame has already run; if the clock is there already, nothing is
    // stepped.
    void stepUntilFrame(long last) {
        while (harness.runtime().clock().frameCount() < last) {
            harness.runtime().step();
        }
    }
    // A1 is a child of A while B stands beside them, so hiding or destroying A can be checked
    // against both a descendant and an unrelated object.
    static constexpr const char* twoObjects = R"(
        <object name="A"><controller class="Probe"/>
          <object name="A1"><controller class="Probe"/></object>
        </object>
        <object name="B"><controller class="Probe"/></object>)";
};

struct SecondsCase {
    long startFrame; // frame whose every-frame pass starts the task (frame 1 is at time 0)
    float wait;
    long resumeFrame;
};

class SecondsWaitTest : public TaskTest, public testing::WithParamInterface<SecondsCase> {};

TEST_P(SecondsWaitTest, ResumesOnTheFirstFrameAtOrAfterTheWait) {
    const SecondsCase c = GetParam();
    long frame = -1;
    double time = -1.0;
    startOn("A", c.startFrame,
            [&](Probe& p) { return resumeAfter(c.wait, &p.runtime(), &frame, &time); });
    boot(twoObjects);
    // Stops one frame short to show that the task still waits there, then takes the single step
    // that must resume it. When the resume frame is 2 nothing is stepped here, as boot has run
    // frame 1.
    stepUntilFrame(c.resumeFrame - 1);
    EXPECT_EQ(frame, -1) << "resumed a frame early";
    harness.runtime().step();
    EXPECT_EQ(frame, c.resumeFrame);
    const double started = static_cast<double>(c.startFrame - 1) / 60.0;
    // Together the two bounds say that the task resumed at or after the end of its wait and less
    // than one frame late; the small slack absorbs rounding in the clock.
    EXPECT_GE(time + 1e-6, started + c.wait);
    EXPECT_LT(time, started + c.wait + 1.0 / 60.0);
}

// The resume frame is the start frame plus the wait in frames, rounded up: 2.5 s is 150 frames, so
// 1 gives 151 and 11 gives 161; 0.025 s is 1.5 frames, so the task resumes two frames on, in frame
// 3.
INSTANTIATE_TEST_SUITE_P(FixedStep, SecondsWaitTest,
                         testing::Values(SecondsCase{1, 2.5f, 151}, SecondsCase{11, 2.5f, 161},
                                         SecondsCase{1, 1.0f / 60.0f, 2}, SecondsCase{1, 0.025f, 3},
                                         SecondsCase{31, 1.0f, 91}, SecondsCase{1, 30.0f, 1801}));

TEST_F(TaskTest, SeveralTasksRunSideBySide) {
    // T1 and T2 start from A's handler, T3 from A1's and T4 from B's. T1 and T4 are both due 30
    // frames later, in frame 31, where T1 goes first because it started first.
    startOn("A", 1, [this](Probe& p) { return waits({0.5f, 0.5f}, "T1", &p.runtime(), &probes); });
    startOn("A", 1, [this](Probe& p) { return waits({0.75f}, "T2", &p.runtime(), &probes); });
    startOn("A1", 1, [this](Probe& p) { return endOfFrames(3, "T3", &p.runtime(), &probes); });
    startOn("B", 1, [this](Probe& p) { return waits({0.5f}, "T4", &p.runtime(), &probes); });
    boot(twoObjects);
    stepUntilFrame(70);
    std::vector<std::string> tasks;
    for (const std::string& line : probes.journal) {
        // Handler lines begin with an object's name, A or B, so the first letter is enough to pick
        // out the tasks' lines.
        if (line.front() == 'T') {
            tasks.push_back(line);
        }
    }
    EXPECT_THAT(tasks, ElementsAre("T3@1", "T3@2", "T3@3", "T1@31", "T4@31", "T2@46", "T1@61"))
        << "tasks due in the same frame resume in the order they were started";
    EXPECT_EQ(harness.runtime().tasks().count(), 0);
}

// The part before the first wait runs inside startTask, which is why its line lands between the
// handlers of A and A1.
Task beforeAndAfterEndOfFrame(ProbeShared* log) {
    log->note("task.before");
    co_await endOfFrame();
    log->note("task.after");
}

Task oneFrameWait(ProbeShared* log) {
    co_await seconds(1.0f / 60.0f);
    log->note("task.timed");
}

// Boot runs frame 1, where the one-frame wait begins, so the first frame() call is frame 2: the
// timed task falls due there and the second task starts there. The frame after it shows that
// neither task leaves anything behind.
TEST_F(TaskTest, FrameOrderIsHandlersTimedTasksRenderEndOfFrameTasks) {
    startOn("A", 1, [this](Probe&) { return oneFrameWait(&probes); });
    startOn("A", 2, [this](Probe&) { return beforeAndAfterEndOfFrame(&probes); });
    JournalingRenderer renderer(probes);
    boot(twoObjects);
    harness.runtime().setRenderer(&renderer);
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "task.before", "A1.everyFrame", "B.everyFrame",
                                     "task.timed", "render", "task.after"));
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "A1.everyFrame", "B.everyFrame", "render"));
}

TEST_F(TaskTest, HidingAnObjectEndsItsTasksAndTheirsBelowForGood) {
    long a = -1;
    long a1 = -1;
    double ignored = 0.0;
    startOn("A", 1, [&](Probe& p) { return resumeAfter(1.0f, &p.runtime(), &a, &ignored); });
    startOn("A1", 1, [&](Probe& p) { return resumeAfter(1.0f, &p.runtime(), &a1, &ignored); });
    Runtime& rt = boot(twoObjects);
    // A1's own task is waiting too, so a count of 1 shows that tasks are counted for the object
    // itself and not for those below it.
    EXPECT_EQ(rt.tasks().countOwnedBy(&object("A")), 1);
    stepUntilFrame(30);

    object("A").setActive(false);
    // The tasks are gone as soon as setActive returns, without a step. Both were due in frame 61,
    // so showing A again in frame 40 would let them resume if they had merely been paused.
    EXPECT_EQ(rt.tasks().countOwnedBy(&object("A")), 0);
    EXPECT_EQ(rt.tasks().countOwnedBy(&object("A1")), 0);
    stepUntilFrame(40);
    object("A").setActive(true);
    stepUntilFrame(200);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(a1, -1);
}

TEST_F(TaskTest, TaskOfADestroyedObjectNeverResumes) {
    long a = -1;
    double ignored = 0.0;
    startOn("A", 1, [&](Probe& p) { return resumeAfter(1.0f, &p.runtime(), &a, &ignored); });
    Runtime& rt = boot(twoObjects);
    stepUntilFrame(30);
    rt.scene().destroy(object("A"));
    // The count is read before any further step: the task ends with the destroy call, not when the
    // object is freed later.
    EXPECT_EQ(rt.tasks().count(), 0);
    stepUntilFrame(200);
    EXPECT_EQ(a, -1);
}

TEST_F(TaskTest, TaskStartedOnAHiddenObjectNeverRuns) {
    long a = -1;
    double ignored = 0.0;
    Runtime& rt = boot(twoObjects);
    object("A").setActive(false);
    // A wait of zero would be over almost at once, so a task that had been accepted would show
    // itself well before frame 10.
    object("A").startTask(resumeAfter(0.0f, &rt, &a, &ignored));
    EXPECT_EQ(rt.tasks().count(), 0);
    stepUntilFrame(10);
    EXPECT_EQ(a, -1);
}

// The owner is hidden while its task is the one running. The coroutine must stay alive until it
// next suspends, or the note after setActive would run on a released frame.
Task hideOwnObject(SceneObject* self, ProbeShared* log) {
    co_await seconds(0.1f);
    self->setActive(false);
    log->note("hid " + self->name()); // the task runs on to its next wait
    co_await seconds(0.1f);
    log->note("resumed after hiding");
}

// The object's name is still read after the destroy call, which relies on a destroyed object being
// freed later and not on the spot. The second wait is an end-of-frame one, so this ending is
// covered for both kinds of wait.
Task destroyOwnObject(SceneObject* self, ProbeShared* log) {
    co_await seconds(0.1f);
    self->runtime().scene().destroy(*self);
    log->note("destroyed " + self->name());
    co_await endOfFrame();
    log->note("resumed after destroying");
}

Task destroyOther(SceneObject* other, ProbeShared* log) {
    co_await seconds(0.1f);
    other->runtime().scene().destroy(*other);
    log->note("destroyed " + other->name());
}

// The sibling is added while the timed tasks are being resumed, and its zero wait makes it due
// immediately. Hiding the owner must end it too, so neither of its notes may appear.
Task startSiblingThenHide(SceneObject* self, ProbeShared* log) {
    co_await seconds(0.1f);
    self->startTask(waits({0.0f, 0.1f}, "sibling", &self->runtime(), log));
    self->setActive(false);
    log->note("hid after starting sibling");
}

// The journal holds the expected task lines in order; a missing "B@7" means that B's task was
// ended as well.
struct CancelCase {
    const char* name;
    std::function<Task(Probe&, ProbeShared*)> make;
    std::vector<std::string> journal;
};

class CancelFromInsideTest : public TaskTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelFromInsideTest, EndsTheTaskSafely) {
    const CancelCase& c = GetParam();
    // A's task is started before B's, so in frame 7, where both fall due, A's resumes first and
    // can end B's before its turn.
    startOn("A", 1, [&](Probe& p) { return c.make(p, &probes); });
    // B's task is due in the same pass as A's; A may end it before its turn.
    startOn("B", 1, [this](Probe& p) { return waits({0.1f}, "B", &p.runtime(), &probes); });
    boot(twoObjects);
    // Second waits would end by frame 13, so a task that wrongly lived on has ample time to write
    // its line.
    stepUntilFrame(40);
    std::vector<std::string> lines;
    for (const std::string& line : probes.journal) {
        // Handler lines such as "A.everyFrame" contain a dot and the tasks' notes do not.
        if (line.find('.') == std::string::npos) {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, c.journal);
    EXPECT_EQ(harness.runtime().tasks().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelFromInsideTest,
    testing::Values(
        CancelCase{"HideOwnObject",
                   [](Probe& p, ProbeShared* log) { return hideOwnObject(&p.object(), log); },
                   {"hid A", "B@7"}},
        CancelCase{"DestroyOwnObject",
                   [](Probe& p, ProbeShared* log) { return destroyOwnObject(&p.object(), log); },
                   {"destroyed A", "B@7"}},
        CancelCase{"DestroyObjectWhoseTaskIsDueNext",
                   [](Probe& p, ProbeShared* log) {
                       // B is looked up when the task is made, in frame 1, and the pointer is used
                       // six frames later, while B still exists.
                       return destroyOther(p.runtime().scene().find("B"), log);
                   },
                   {"destroyed B"}},
        CancelCase{
            "StartSiblingThenHide",
            [](Probe& p, ProbeShared* log) { return startSiblingThenHide(&p.object(), log); },
            {"hid after starting sibling", "B@7"}}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// One shared error, thrown as a copy, lets the test compare the message that escapes with the one
// thrown.
const LayoutError broken("layouts/0.xml: template 'Spawn' is broken");

// The unreachable co_return is what makes this function a coroutine. Without it the throw would
// come out of the plain call, before there was a task to start.
Task failAtOnce() {
    throw broken;
    co_return;
}

Task failAfterSeconds() {
    co_await seconds(0.1f);
    throw broken;
}

Task failAfterEndOfFrame() {
    co_await endOfFrame();
    throw broken;
}

Task startFailingTask(SceneObject* owner) {
    co_await seconds(0.1f);
    owner->startTask(failAtOnce()); // its error passes through this task
}

Task instantiate(Runtime* rt, const Template* t) {
    co_await seconds(0.1f);
    rt->instantiate(*t); // the instance's created handler throws
}

struct FailureCase {
    const char* name;
    std::function<void(Probe&)> start; // run by A's every-frame handler in frame 2
    long frame;                        // the frame the error escapes from
};

class TaskFailureTest : public TaskTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TaskFailureTest, EscapesTheFrameLikeAHandlersErrorWithItsMessage) {
    const FailureCase& c = GetParam();
    // Object C exists solely inside the template, so the first branch fires when a task
    // instantiates it and leaves the other cases alone.
    probes.hook = [&c](Probe& p, Moment m) {
        if (m == Moment::Created && p.object().name() == "C") {
            throw broken;
        }
        if (m == Moment::EveryFrame && p.object().name() == "A" &&
            p.runtime().clock().frameCount() == 2) {
            c.start(p);
        }
    };
    Runtime& rt = boot(R"(
        <template name="Spawn"><object name="C"><controller class="Probe"/></object></template>
        <object name="A">
          <controller class="Probe"><field name="Template" template="Spawn"/></controller>
        </object>)");
    std::string escaped;
    long at = -1;
    // The limit of 60 frames makes a swallowed error fail the checks below instead of looping for
    // ever.
    while (escaped.empty() && rt.clock().frameCount() < 60) {
        try {
            rt.step();
        } catch (const LayoutError& e) {
            escaped = e.what();
            // The frame count is read after the throw and still names the frame that failed.
            at = rt.clock().frameCount();
        }
    }
    EXPECT_EQ(escaped, broken.what());
    EXPECT_EQ(at, c.frame);
}

// Actions start in frame 2, so errors without a timed wait escape in frame 2 itself, end of frame
// included, and those after 0.1 s escape six frames later, in frame 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskFailureTest,
    testing::Values(
        FailureCase{"FromTheEveryFrameHandlerItself", [](Probe&) { throw broken; }, 2},
        FailureCase{"BeforeTheFirstWait", [](Probe& p) { p.startTask(failAtOnce()); }, 2},
        FailureCase{"AfterASecondsWait", [](Probe& p) { p.startTask(failAfterSeconds()); }, 8},
        FailureCase{"AfterTheEndOfFrame", [](Probe& p) { p.startTask(failAfterEndOfFrame()); }, 2},
        FailureCase{"InATaskStartedByATask",
                    [](Probe& p) { p.startTask(startFailingTask(&p.object())); }, 8},
        FailureCase{"InAHandlerOfAnInstanceTheTaskMade",
                    [](Probe& p) { p.startTask(instantiate(&p.runtime(), p.templ)); }, 8}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A step's length moves the start of the next frame, not its own. Frames 2 to 5 therefore begin at
// about 0.017, 0.067, 0.4 and 0.6 s, and the 0.5 s wait, begun at time 0, ends in the last of
// them.
TEST_F(TaskTest, RealTimeFramesAreCappedAtAThirdOfASecond) {
    Runtime& rt = boot(twoObjects);
    long resumed = -1;
    double time = 0.0;
    object("A").startTask(resumeAfter(0.5f, &rt, &resumed, &time));
    rt.clock().setRealTime();
    rt.step(0.05f);
    EXPECT_FLOAT_EQ(rt.clock().deltaTime(), 0.05f);
    rt.step(5.0f); // a stall: the frame counts as a third of a second
    EXPECT_FLOAT_EQ(rt.clock().deltaTime(), FrameClock::maxStep);
    EXPECT_NEAR(rt.clock().timeSinceStart(), 1.0 / 60.0 + 0.05, 1e-7);
    EXPECT_EQ(resumed, -1);
    rt.step(0.2f);
    EXPECT_NEAR(rt.clock().timeSinceStart(), 1.0 / 60.0 + 0.05 + 1.0 / 3.0, 1e-6)
        << "a frame starts when the one before it ends";
    EXPECT_EQ(resumed, -1);
    rt.step(0.01f);
    EXPECT_EQ(resumed, rt.clock().frameCount()) << "time 0.6: the 0.5 s wait is over";
}

// The request is held by value, so it stays alive for the task as well as for the test that
// inspects it afterwards.
Task fetch(HttpRequestPtr request, const Runtime* rt, long* frame, std::string* body) {
    co_await request;
    *frame = rt->clock().frameCount();
    *body = request->error.empty() ? request->text : "error: " + request->error;
}

struct AnswerCase {
    const char* name;
    std::function<void(ScriptedHttp&, const std::string& url)> answer;
    std::string body; // what the task read on resuming
};

class AwaitedRequestTest : public TaskTest, public testing::WithParamInterface<AnswerCase> {};

// The request is held for two seconds of frames, then answered: the task resumes in the frame
// whose pump completed it, and not before.
TEST_P(AwaitedRequestTest, ResumesInTheFrameThatCompletesTheRequest) {
    const std::string url = "https://maps.test/staticmap";
    long resumed = -1;
    std::string body;
    HttpRequestPtr request;
    startOn("A", 1, [&](Probe& p) {
        request = p.runtime().services().http.get(url, HttpBody::Text);
        return fetch(request, &p.runtime(), &resumed, &body);
    });
    Runtime& rt = boot(twoObjects);
    stepUntilFrame(120);
    EXPECT_EQ(resumed, -1);
    EXPECT_EQ(rt.tasks().count(), 1) << "the task waits while frames run on";
    // The answer below needs a held request, so the test stops here if there is none.
    ASSERT_EQ(harness.http().held().size(), 1u);

    GetParam().answer(harness.http(), url);
    EXPECT_EQ(resumed, -1) << "an answer takes effect at the next pump";
    rt.step();
    EXPECT_TRUE(request->done);
    EXPECT_EQ(resumed, 121);
    EXPECT_EQ(body, GetParam().body);
    EXPECT_EQ(rt.tasks().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AwaitedRequestTest,
    testing::Values(
        AnswerCase{"Body", [](ScriptedHttp& h, const std::string& u) { h.answerText(u, "2.3"); },
                   "2.3"},
        AnswerCase{"Error",
                   [](ScriptedHttp& h, const std::string& u) {
                       h.fail(u, "Could not resolve host: maps.test");
                   },
                   "error: Could not resolve host: maps.test"},
        AnswerCase{
            "ErrorStatus",
            [](ScriptedHttp& h, const std::string& u) { h.fail(u, "HTTP/1.1 403 Forbidden", 403); },
            "error: HTTP/1.1 403 Forbidden"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A's handler runs first, so the map is asked for first but answered last. Each answer is given
// between frames, after 10 and after 20, and its task resumes in the next one, 11 and 21.
TEST_F(TaskTest, RequestsCompleteInTheOrderTheyAreAnsweredNotAsked) {
    HttpRequestPtr map;
    HttpRequestPtr version;
    long mapFrame = -1;
    long versionFrame = -1;
    std::string mapBody;
    std::string versionBody;
    startOn("A", 1, [&](Probe& p) {
        map = p.runtime().services().http.get("/map", HttpBody::Image);
        return fetch(map, &p.runtime(), &mapFrame, &mapBody);
    });
    startOn("B", 1, [&](Probe& p) {
        version = p.runtime().services().http.get("/version", HttpBody::Text);
        return fetch(version, &p.runtime(), &versionFrame, &versionBody);
    });
    Runtime& rt = boot(twoObjects);
    stepUntilFrame(10);
    harness.http().answerText("/version", "2.2");
    stepUntilFrame(20);
    harness.http().answerImage("/map", std::make_shared<Picture>());
    stepUntilFrame(30);
    EXPECT_EQ(versionFrame, 11);
    EXPECT_EQ(versionBody, "2.2");
    EXPECT_EQ(mapFrame, 21);
    EXPECT_NE(map->image, nullptr);
    EXPECT_EQ(rt.services().http.pending(), 0);
}

} // namespace
} // namespace dovrel::test
