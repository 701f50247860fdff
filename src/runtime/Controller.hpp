#pragma once

#include "runtime/Component.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dovrel {

struct Template;

class SceneObject;

// Whether a layout must give a field. A reference left out would stay null, so object, widget
// and template fields are required unless declared optional; a value left out keeps the
// controller's initial value and a list stays empty, so they are optional unless declared
// required.
enum class Need { Required, Optional };

// Declares what a layout may bind on a controller: fields that point at objects, widgets or
// templates, plain values, and the operations buttons call.
class Binder {
public:
    enum class Kind { Object, Template, Value };
    // Resolves an object reference; writes into the field, or returns an error message.
    using ObjectSlot = std::function<std::string(SceneObject*)>;
    using TemplateSlot = std::function<void(const Template*)>;
    // Reads a value text strictly; false when the text is not one.
    using ValueSlot = std::function<bool(std::string_view)>;

    struct Field {
        Kind kind = Kind::Value;
        Need need = Need::Optional;
        bool list = false; // may be given several times, each adding one
        ObjectSlot object;
        TemplateSlot templ;
        ValueSlot value;
    };

    void field(const std::string& name, SceneObject*& ref, Need need = Need::Required);
    // A list of objects: each <field> of this name in the layout appends one, in layout order.
    void field(const std::string& name, std::vector<SceneObject*>& ref, Need need = Need::Optional);
    // A widget or controller on the named object.
    template <class W>
    requires std::is_base_of_v<Component, W>
    void field(const std::string& name, W*& ref, Need need = Need::Required) {
        declareObject(name, need, false, [&ref](SceneObject* o) -> std::string {
            ref = findOn<W>(o);
            return ref != nullptr ? std::string()
                                  : std::string("lacks the component the field needs");
        });
    }
    void field(const std::string& name, const Template*& ref, Need need = Need::Required);
    // Numbers are read strictly (finite, "." as the decimal point), flags are "true" or "false".
    void value(const std::string& name, float& ref, Need need = Need::Optional);
    void value(const std::string& name, int& ref, Need need = Need::Optional);
    void value(const std::string& name, bool& ref, Need need = Need::Optional);
    void value(const std::string& name, std::string& ref, Need need = Need::Optional);
    // A value of the controller's own kind: read stores what the text gives, or answers false
    // for a text that is not one, which stops the load.
    void value(const std::string& name, ValueSlot read, Need need = Need::Optional);
    // The same for a list: each <field> of this name in the layout is read in turn, in layout
    // order.
    void valueList(const std::string& name, ValueSlot read, Need need = Need::Optional);
    void operation(const std::string& name, std::function<void()> call);

    const std::map<std::string, Field>& fields() const { return fields_; }
    const std::map<std::string, std::function<void()>>& operations() const { return operations_; }

private:
    template <class W> static W* findOn(SceneObject* o);
    void declareObject(const std::string& name, Need need, bool list, ObjectSlot slot);
    void declareValue(const std::string& name, Need need, ValueSlot slot, bool list = false);

    std::map<std::string, Field> fields_;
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
