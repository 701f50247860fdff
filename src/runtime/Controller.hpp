#pragma once

#include "runtime/Component.hpp"
#include "runtime/Template.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dovrel {

class SceneObject;

// Declares what a layout may bind on a controller: fields that point at objects, widgets or
// templates, plain values, and the operations buttons call.
class Binder {
public:
    // Resolves an object reference; writes into the field, or returns an error message.
    using ObjectSlot = std::function<std::string(SceneObject*)>;
    using ValueSlot = std::function<bool(std::string_view)>;

    void field(const std::string& name, SceneObject*& ref);
    // A list of objects: each <field> of this name in the layout appends one, in layout order.
    void field(const std::string& name, std::vector<SceneObject*>& ref);
    // A widget or controller on the named object.
    template <class W>
    requires std::is_base_of_v<Component, W>
    void field(const std::string& name, W*& ref) {
        objects_[name] = [&ref](SceneObject* o) -> std::string {
            ref = findOn<W>(o);
            return ref != nullptr ? std::string()
                                  : std::string("lacks the component the field needs");
        };
    }
    void field(const std::string& name, const Template*& ref);
    void value(const std::string& name, float& ref);
    void value(const std::string& name, int& ref);
    void value(const std::string& name, bool& ref);
    void value(const std::string& name, std::string& ref);
    void operation(const std::string& name, std::function<void()> call);

    const std::map<std::string, ObjectSlot>& objects() const { return objects_; }
    const std::map<std::string, std::function<void(const Template*)>>& templates() const {
        return templates_;
    }
    const std::map<std::string, ValueSlot>& values() const { return values_; }
    const std::map<std::string, std::function<void()>>& operations() const { return operations_; }

private:
    template <class W> static W* findOn(SceneObject* o);

    std::map<std::string, ObjectSlot> objects_;
    std::map<std::string, std::function<void(const Template*)>> templates_;
    std::map<std::string, ValueSlot> values_;
    std::map<std::string, std::function<void()>> operations_;
};

// A component that a layout places by class name and binds by field name.
class Controller : public Component {
public:
    virtual void bind(Binder& binder) = 0;

    // Runs bind() once and remembers the class name the layout used.
    void declare(std::string className) {
        className_ = std::move(className);
        bind(binding_);
    }
    const std::string& className() const { return className_; }
    // What bind() declared: the layout fills the fields, buttons call the operations.
    const Binder& binding() const { return binding_; }

private:
    std::string className_;
    Binder binding_;
};

// Creates controllers by class name; the application registers its classes.
class ControllerFactory {
public:
    virtual ~ControllerFactory() = default;
    // Null when the class is unknown.
    virtual std::unique_ptr<Controller> create(std::string_view className) const = 0;
};

} // namespace dovrel

#include "runtime/SceneObject.hpp"

template <class W> W* dovrel::Binder::findOn(SceneObject* o) {
    return o != nullptr ? o->get<W>() : nullptr;
}
