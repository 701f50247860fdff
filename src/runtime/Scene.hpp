#pragma once

#include "runtime/SceneObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace dovrel {

class TaskScheduler;

// The object tree of the loaded screen plus the objects kept across loads.
class Scene {
public:
    Scene(Runtime& runtime, TaskScheduler& tasks);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new, active object under parent (null: at the root), after its siblings.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // Destroys the object and its descendants at once: they leave the tree, their tasks end,
    // and their memory is released at the end of the frame.
    void destroy(SceneObject& object);
    // Keeps a root object (moved to the root first) across screen loads.
    void keep(SceneObject& object);
    void reparent(SceneObject& object, SceneObject* parent, bool keepWorld);

    // First active object by name / tag in tree order, or null.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;

    // Every object in tree order (parents before children, earlier siblings first).
    std::vector<SceneObject*> all() const;
    void forEach(const std::function<void(SceneObject&)>& visit) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // Destroys everything but the kept objects.
    void clearForLoad();
    // Destroys everything.
    void clear();
    // Frees what was destroyed during the frame.
    void collect();

    void endTasksOf(const SceneObject& object);

    // Changes with the tree's shape and what is shown: an object created, destroyed, moved in
    // the tree, shown or hidden, a component attached. Caches of the tree compare it. Unique in
    // the process, never 0: no two scenes, nor two states of one, share a revision.
    std::uint64_t revision() const { return revision_; }
    void changed();

private:
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    void markDestroyed(SceneObject& object);

    Runtime& runtime_;
    TaskScheduler& tasks_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::uint64_t revision_ = 0;
};

} // namespace dovrel
