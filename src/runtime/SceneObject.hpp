#pragma once

#include "math/Quaternion.hpp"
#include "math/Vector.hpp"
#include "runtime/Component.hpp"
#include "runtime/RectTransform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

class Runtime;

// A node of the loaded screen: name, tag, active flag, place in the tree, transform and
// components. The scene owns every object through its parent; pointers to an object stay
// valid until the end of the frame in which it was destroyed.
class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return active_; }
    // Active itself and every ancestor active, and not destroyed.
    bool activeInHierarchy() const;
    // Show or hide. Showing runs the created and becameActive handlers of what becomes active
    // before it returns; hiding ends the tasks of this object and of its descendants.
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under parent (null: to the root of the screen). keepWorld keeps the
    // world position and rotation; otherwise the local values stay.
    void setParent(SceneObject* parent, bool keepWorld = true);
    // Descendant by name, depth first (inactive ones included).
    SceneObject* findChild(std::string_view name) const;
    int siblingIndex() const;

    // Transform: local values relative to the parent; world values through the chain.
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    // Point from local to world space.
    Vec3 transformPoint(Vec3 local) const;
    // Product of the scales down the chain (exact for unrotated or uniform scales).
    Vec3 localScaleInWorld() const;

    // Widget placement inside the parent's rectangle.
    RectTransform rect;

    template <class T, class... Args> T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T> T* get() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> T* getInChildren() const {
        if (T* t = get<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->getInChildren<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void attach(std::unique_ptr<Component> component);

    Runtime& runtime() const { return *runtime_; }
    // Starts a timed task owned by this object.
    void startTask(Task task);

    bool keptAcrossLoads() const { return kept_; }

private:
    friend class Scene;
    void notifyDeactivated();

    Runtime* runtime_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace dovrel
