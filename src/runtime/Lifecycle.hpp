#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dovrel {

class Component;
class Scene;
class SceneObject;

// Calls the components' moments: created (once), becameActive (each activation),
// beforeFirstFrame (once), everyFrame, quitting.
//
// A screen's objects are set up in phased passes over the tree: every pending created handler,
// then every became-active, then every before-first-frame. An object that becomes active at any
// other time (shown, instantiated, moved under an active parent) has its created and
// became-active handlers run at once, before the call that activated it returns; its
// before-first-frame handlers run at the next set-up, which the frame loop holds before the
// every-frame pass, before render and at the end of the frame.
class Lifecycle {
public:
    explicit Lifecycle(const Scene& scene) : scene_(scene) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Phased passes over the active objects in tree order, repeated while handlers activate or
    // build objects during them. Nothing to do (no activation, no new component since the last
    // set-up) costs nothing; a few objects shown or given components (a list row built) are
    // walked with their descendants alone, so the cost does not grow with the rest of the tree.
    void setUp();
    // One every-frame pass, in tree order, over the components with every-frame work whose
    // objects are active and set up; its cost does not grow with the components left out.
    void everyFrame();
    // The object has just become active in the hierarchy. During the created pass of a set-up
    // its became-active handlers wait for the became-active pass, so that every created handler
    // of a screen runs before any became-active one.
    void activated(SceneObject& object);
    // A component was attached to the object: its moments are due at the next set-up.
    void added(SceneObject& object, Component& component);
    // The component has every-frame work again (Component::resumeEveryFrame).
    void resumed(Component& component);
    // Destroyed objects are about to be freed: what was due is looked for in the whole tree.
    void freeing();
    // Every quit handler of a component that was created and is not destroyed, in tree order.
    void quit();

    // While one lives, activations wait: the objects being built (a screen, a template
    // instance) are taken up by the builder's caller or by the next set-up.
    class Building {
    public:
        explicit Building(Lifecycle& lifecycle) : lifecycle_(lifecycle) { ++lifecycle_.building_; }
        Building(const Building&) = delete;
        Building& operator=(const Building&) = delete;
        ~Building() { --lifecycle_.building_; }

    private:
        Lifecycle& lifecycle_;
    };

private:
    enum class Moment { Created, BecameActive, BeforeFirstFrame };
    // Runs the moment on the components of the objects that are due for it.
    static void pass(Moment moment, const std::vector<SceneObject*>& objects);
    static bool due(const Component& c, Moment moment);
    // Notes an object whose subtree may hold components due for set-up.
    void mark(SceneObject& object);
    // The objects a pass of a round walks, in tree order: the subtrees of the objects marked
    // before the round (round) and since, or the whole tree.
    std::vector<SceneObject*> walked(bool everywhere, const std::vector<SceneObject*>& round) const;

    // The components of the every-frame pass in tree order, with their places: the sibling
    // indices down to the object, then the component's index on it.
    struct Member {
        Component* component;
        std::vector<int> place;
    };
    static std::vector<int> placeOf(const Component& component);
    void join(Component& component);
    // Sorts the members again when the tree or the members changed since the last sort.
    void order();

    // More marked objects than this: the whole tree is walked.
    static constexpr std::size_t maxMarked = 8;

    const Scene& scene_;
    int building_ = 0;
    bool inCreatedPass_ = false;
    bool pending_ = false;             // something may be due for set-up
    std::vector<SceneObject*> marked_; // where it may be, since the round began
    bool everywhere_ = true;           // it may be anywhere: walk the whole tree

    std::vector<Member> members_;     // the every-frame pass, in tree order when ordered
    std::vector<Component*> joining_; // joined during the pass: members from the next one
    bool ordered_ = true;             // members_ in tree order for orderedRevision_
    std::uint64_t orderedRevision_ = 0;
    std::size_t passing_ = 0; // index of the member being called, during the pass
    bool inFramePass_ = false;
};

} // namespace dovrel
