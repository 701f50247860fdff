/*
 * Checks the object tree at run time: lookup, hiding, destruction, templates, world placement,
 * reparenting and survival across screen loads. Each test boots a small layout, changes the tree
 * through the scene or its objects, and reads back the tree, the probes' journal or the number of
 * probes freed. Some effects are immediate, such as a destroyed object vanishing from lookup,
 * while others wait for the end of a frame, such as the freeing of its memory. The place of
 * frame() among the checks is therefore part of what is tested.
 */
#include "../math/MathMatchers.hpp"
#include "RuntimeFixture.hpp"
#include "runtime/Label.hpp"

#include <gmock/gmock.h>

namespace dovrel::test {
namespace {

using testing::ElementsAre;

class ObjectTest : public RuntimeFixture {
protected:
    Scene& scene() { return harness.runtime().scene(); }
    static std::vector<std::string> names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> out;
        for (const SceneObject* o : objects) {
            out.push_back(o->name());
        }
        return out;
    }
};

TEST_F(ObjectTest, FindsOnlyShownObjectsByNameAndTag) {
    boot(R"(
        <object name="Panel" tag="Menu">
          <object name="Item" tag="Entry"/>
          <object name="Off" tag="Entry" active="false"/>
        </object>
        <object name="Closed" tag="Menu" active="false">
          <object name="Item" tag="Entry"/>
        </object>
        <object name="Item" tag="Entry"/>)");
    // The fixture's object() also reaches hidden objects, which find() does not. The later steps
    // depend on this to show Closed and to inspect Panel once it is hidden.
    EXPECT_EQ(scene().find("Panel"), &object("Panel"));
    EXPECT_EQ(scene().find("Off"), nullptr);
    EXPECT_EQ(scene().find("Item")->parent(), &object("Panel")) << "first in tree order";
    EXPECT_EQ(scene().findWithTag("Menu"), &object("Panel"));
    EXPECT_EQ(scene().findAllWithTag("Entry").size(), 2u) << "Off and Closed/Item are hidden";
    EXPECT_EQ(scene().find("Nothing"), nullptr);

    object("Panel").setActive(false);
    // Hiding a parent leaves the child's own flag alone: activeSelf is that flag, while
    // activeInHierarchy also needs each ancestor to be active.
    EXPECT_FALSE(object("Panel").findChild("Item")->activeInHierarchy());
    EXPECT_TRUE(object("Panel").findChild("Item")->activeSelf());
    EXPECT_EQ(scene().findWithTag("Menu"), nullptr);
    EXPECT_EQ(scene().find("Item")->parent(), nullptr) << "only the root Item is left shown";

    object("Closed").setActive(true);
    EXPECT_EQ(scene().findWithTag("Menu"), &object("Closed"));
    // These are Closed/Item and the root Item. Panel/Item is now hidden through its parent, and
    // Off is hidden in its own right as well.
    EXPECT_EQ(names(scene().findAllWithTag("Entry")), (std::vector<std::string>{"Item", "Item"}));
}

TEST_F(ObjectTest, DestroyRemovesAtOnceAndFreesAtTheEndOfTheFrame) {
    // A is handled before B and C in frame 2, so B is destroyed while its own handler for that
    // frame is still to come.
    probes.hook = [](Probe& p, Moment m) {
        if (p.object().name() == "A" && m == Moment::EveryFrame &&
            p.runtime().clock().frameCount() == 2) {
            p.runtime().scene().destroy(*p.target);
            EXPECT_EQ(p.runtime().scene().find("B"), nullptr);
            EXPECT_EQ(p.shared->freed, 0) << "still in memory during the frame";
            // Reading through the pointer is still valid here because the object lives until the
            // frame ends. After that the pointer must not be used.
            EXPECT_EQ(p.target->name(), "B");
        }
    };
    boot(R"(
        <object name="A">
          <controller class="Probe"><field name="Target" object="B"/></controller>
        </object>
        <object name="B"><controller class="Probe"/>
          <object name="B1"><controller class="Probe"/></object>
        </object>
        <object name="C"><controller class="Probe"/></object>)");
    // A, B, B1 and C each carry one probe, so freed counts can be read as objects gone.
    EXPECT_EQ(probes.made, 4);
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame", "C.everyFrame"))
        << "the destroyed object and its children get no later handler";
    EXPECT_EQ(probes.freed, 2) << "B and B1 freed when the frame ended";
    EXPECT_THAT(names(scene().all()), ElementsAre("A", "C"));

    // Between frames the rule is the same: C cannot be found from now on, but its probe is freed
    // only when the next frame ends. That leaves 4 made less 3 freed, which is A alone.
    scene().destroy(object("C"));
    EXPECT_EQ(scene().find("C"), nullptr);
    EXPECT_EQ(probes.freed, 2);
    frame();
    EXPECT_EQ(probes.freed, 3);
    EXPECT_EQ(probes.alive(), 1);
}

TEST_F(ObjectTest, InstantiatedTemplatesBindTheirOwnObjectsFirst) {
    // The root object also named Caption is a decoy: a lookup that began with the whole scene
    // could bind to the wrong object. The template's controller has to find the Caption inside its
    // own copy.
    Runtime& rt = boot(R"(
        <template name="Row">
          <object name="Row">
            <controller class="Probe">
              <field name="Target" object="Row/Caption"/>
              <field name="Number" value="7.5"/>
            </controller>
            <object name="Caption"><label text="row"/></object>
          </object>
        </template>
        <object name="List"/>
        <object name="Caption"/>)");
    const Template* row = rt.activeScreen()->findTemplate("Row");
    ASSERT_NE(row, nullptr);
    SceneObject& first = rt.instantiate(*row, &object("List"));
    // With a second copy in place, "Row/Caption" fits two objects in the scene, so p2 shows that
    // binding begins in the new copy and does not settle for the first match.
    SceneObject& second = rt.instantiate(*row, &object("List"));
    ASSERT_EQ(object("List").children().size(), 2u);
    EXPECT_EQ(object("List").children()[1].get(), &second);

    auto* p1 = first.get<Probe>();
    auto* p2 = second.get<Probe>();
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->target, first.findChild("Caption"));
    EXPECT_EQ(p2->target, second.findChild("Caption"));
    // Exact comparison is fine, since 7.5 has an exact float value.
    EXPECT_EQ(p2->number, 7.5f);
    EXPECT_EQ(second.findChild("Caption")->get<Label>()->text, "row");

    // Without a parent the copy becomes a root, placed after the existing ones.
    SceneObject& loose = rt.instantiate(*row);
    EXPECT_EQ(loose.parent(), nullptr);
    EXPECT_EQ(scene().roots().back().get(), &loose);
}

TEST_F(ObjectTest, WorldPlacementFollowsTheParentChain) {
    boot(R"(
        <object name="A" position="1 0 0" rotation="0 90 0" scale="2 2 2">
          <object name="B" position="1 0 0">
            <object name="C" position="0 0 1" rotation="0 0 30"/>
          </object>
        </object>)");
    // Yaw 90 turns north (+z) to east (+x) and east to south.
    EXPECT_TRUE(near(object("B").position(), {1.0f, 0.0f, -2.0f}, 1e-5f));
    EXPECT_TRUE(near(object("C").position(), {3.0f, 0.0f, -2.0f}, 1e-5f));
    EXPECT_TRUE(sameRotation(object("C").rotation(), fromEuler(0.0f, 90.0f, 30.0f), 1e-6f));
    // A's scale reaches C as well, so one unit up in C's space is two units in the world before
    // rotation.
    EXPECT_TRUE(near(object("C").transformPoint({0.0f, 1.0f, 0.0f}),
                     object("C").position() + fromEuler(0.0f, 90.0f, 30.0f) * Vec3{0, 2, 0},
                     1e-5f));

    // The setters take world values although the object stores local ones. Relative to B this
    // target is (4, 4, 5); undoing the yaw and the scale of 2 gives a local position of (-2.5, 2,
    // 2).
    object("C").setPosition({5.0f, 4.0f, 3.0f});
    EXPECT_TRUE(near(object("C").position(), {5.0f, 4.0f, 3.0f}, 1e-5f));
    object("C").setRotation(fromEuler(10.0f, 20.0f, 30.0f));
    EXPECT_TRUE(sameRotation(object("C").rotation(), fromEuler(10.0f, 20.0f, 30.0f), 1e-6f));
}

TEST_F(ObjectTest, ReparentKeepsWorldPlacementOrLocalValues) {
    boot(R"(
        <object name="Rig" position="10 0 -4" rotation="0 90 0" scale="2 2 2"/>
        <object name="Other" position="0 5 0" rotation="30 0 0"/>
        <object name="Marker" position="1 2 3" rotation="10 20 30"/>)");
    SceneObject& marker = object("Marker");
    const Vec3 worldPosition = marker.position();
    const Quat worldRotation = marker.rotation();

    marker.setParent(&object("Rig"), true);
    EXPECT_EQ(marker.parent(), &object("Rig"));
    EXPECT_TRUE(near(marker.position(), worldPosition, 1e-5f));
    EXPECT_TRUE(sameRotation(marker.rotation(), worldRotation, 1e-6f));
    // Shows that the local value was really recomputed. From Rig, (1, 2, 3) lies at (-9, 2, 7),
    // which without the yaw and the scale of 2 is (-3.5, 1, -4.5).
    EXPECT_FALSE(near(marker.localPosition, worldPosition, 1e-3f));

    marker.setParent(&object("Other"), true);
    EXPECT_TRUE(near(marker.position(), worldPosition, 1e-5f));
    EXPECT_TRUE(sameRotation(marker.rotation(), worldRotation, 1e-6f));

    const Vec3 local = marker.localPosition;
    const Quat localRotation = marker.localRotation;
    marker.setParent(&object("Rig"), false);
    // Zero tolerance: with false the local values are carried over untouched, so it is the world
    // placement that moves.
    EXPECT_TRUE(near(marker.localPosition, local, 0.0f));
    EXPECT_TRUE(sameRotation(marker.localRotation, localRotation, 0.0f));
    EXPECT_TRUE(near(marker.position(), object("Rig").transformPoint(local), 1e-5f));

    marker.setParent(nullptr, true);
    EXPECT_EQ(marker.parent(), nullptr);
    // A root has no parent placement to apply, so its local position equals its world position,
    // here the one it had under Rig.
    EXPECT_TRUE(near(marker.localPosition, object("Rig").transformPoint(local), 1e-5f));

    // Marker was detached just above, so Rig can go under it. The reverse move would then make
    // each the other's ancestor, and a parent still null shows that it was refused.
    object("Rig").setParent(&object("Marker"));
    object("Marker").setParent(&object("Rig"));
    EXPECT_EQ(object("Marker").parent(), nullptr) << "a move that would make a cycle is refused";
}

TEST_F(ObjectTest, MovingUnderAHiddenParentEndsTasksAndHides) {
    Runtime& rt = boot(R"(
        <object name="Hidden" active="false"/>
        <object name="A"><controller class="Probe"/></object>)");
    object("A").startTask([]() -> Task { co_await seconds(1.0f); }());
    EXPECT_EQ(rt.tasks().countOwnedBy(&object("A")), 1);
    object("A").setParent(&object("Hidden"));
    // The one-second wait was still pending, so only the move can have ended the task. Showing the
    // object again does not start it anew.
    EXPECT_EQ(rt.tasks().countOwnedBy(&object("A")), 0);
    EXPECT_FALSE(object("A").activeInHierarchy());
    EXPECT_THAT(frame(), ElementsAre());
    // Leaves in the journal only what the next setParent call writes, which shows that
    // becameActive comes from the call itself and not from the following frame.
    probes.journal.clear();
    object("A").setParent(nullptr);
    EXPECT_THAT(probes.journal, ElementsAre("A.becameActive")) << "reported at once";
    // created and beforeFirstFrame do not come a second time; they belong to the object's first
    // activation.
    EXPECT_THAT(frame(), ElementsAre("A.everyFrame"));
}

TEST_F(ObjectTest, KeptObjectsSurviveScreenLoadsWithTheirTasksAndPlacement) {
    writeScreen(1, "Next", R"(<object name="Fresh"><controller class="Probe"/></object>)");
    Runtime& rt = boot(R"(
        <object name="Holder" position="0 0 5" rotation="0 90 0">
          <object name="Keeper" position="1 0 0"><controller class="Probe"/>
            <object name="Inner"/>
          </object>
        </object>
        <object name="Doomed"><controller class="Probe"/></object>)");
    SceneObject& keeper = object("Keeper");
    const Vec3 world = keeper.position();
    long resumed = -1;
    // The pointers are passed as arguments because a coroutine keeps its own copies of those.
    // Captures would sit in the closure, which is destroyed at the end of this statement, before
    // the task resumes.
    keeper.startTask([](const Runtime* r, long* out) -> Task {
        co_await seconds(0.5f);
        *out = r->clock().frameCount();
    }(&rt, &resumed));

    // Holder is not kept, so Keeper must leave it before the load, taking its child Inner along.
    // Its world position, (0, 0, 4), becomes its local one.
    rt.scene().keep(keeper);
    EXPECT_EQ(keeper.parent(), nullptr) << "kept objects live at the root";
    EXPECT_TRUE(near(keeper.position(), world, 1e-5f));
    rt.loadScreen(1);
    // Keeper comes first among the every-frame handlers, ahead of the new screen's objects, and
    // gets no set-up moments again.
    EXPECT_THAT(frame(),
                ElementsAre("Fresh.created", "Fresh.becameActive", "Fresh.beforeFirstFrame",
                            "Keeper.everyFrame", "Fresh.everyFrame"));
    EXPECT_EQ(rt.scene().find("Holder"), nullptr);
    EXPECT_EQ(rt.scene().find("Doomed"), nullptr);
    EXPECT_EQ(rt.scene().find("Keeper"), &keeper);
    EXPECT_NE(keeper.findChild("Inner"), nullptr);
    EXPECT_EQ(probes.freed, 1) << "Doomed";
    rt.runFor(0.5);
    // Frame 1 is at time 0, so a half-second wait started after it, 30 frames long, ends in frame
    // 31. The load in frame 2 neither ends the wait nor restarts it.
    EXPECT_EQ(resumed, 31);
}

} // namespace
} // namespace dovrel::test
