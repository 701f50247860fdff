/*
 * Collects, by name, the slots through which text and objects reach a controller's members. Each
 * declaration wraps a reference to the member in a closure, so nothing is written until the slot
 * is called, and the member must still exist then. Fields and operations sit in separate maps;
 * declaring a name again in the same map replaces the earlier entry.
 */
#include "runtime/Controller.hpp"

#include "runtime/TextParse.hpp"

namespace dovrel {

namespace {

// A value slot that reads the text with parse and stores what it gives.
template <class T, class Parse> Binder::ValueSlot reading(T& ref, Parse parse) {
    // The capture refers to the member itself, not to this function's parameter, so it holds after
    // the return. A refused text leaves the member's value untouched.
    return [&ref, parse](std::string_view text) {
        auto v = parse(text);
        if (!v) {
            return false;
        }
        ref = *v;
        return true;
    };
}

} // namespace

void Binder::declareObject(const std::string& name, Need need, bool list, ObjectSlot slot) {
    Field f;
    f.kind = Kind::Object;
    f.need = need;
    f.list = list;
    f.object = std::move(slot);
    fields_[name] = std::move(f);
}

void Binder::declareValue(const std::string& name, Need need, ValueSlot slot, bool list) {
    Field f;
    f.kind = Kind::Value;
    f.need = need;
    f.list = list;
    f.value = std::move(slot);
    fields_[name] = std::move(f);
}

void Binder::field(const std::string& name, SceneObject*& ref, Need need) {
    declareObject(name, need, false, [&ref](SceneObject* o) {
        ref = o;
        // An empty string reports success; a null object is stored like any other.
        return std::string();
    });
}

void Binder::field(const std::string& name, std::vector<SceneObject*>& ref, Need need) {
    declareObject(name, need, true, [&ref](SceneObject* o) {
        ref.push_back(o);
        return std::string();
    });
}

void Binder::field(const std::string& name, const Template*& ref, Need need) {
    Field f;
    f.kind = Kind::Template;
    f.need = need;
    f.templ = [&ref](const Template* t) { ref = t; };
    fields_[name] = std::move(f);
}

void Binder::value(const std::string& name, float& ref, Need need) {
    declareValue(name, need, reading(ref, parseFloat));
}

void Binder::value(const std::string& name, int& ref, Need need) {
    declareValue(name, need, reading(ref, parseInt));
}

void Binder::value(const std::string& name, bool& ref, Need need) {
    declareValue(name, need, reading(ref, parseBool));
}

void Binder::value(const std::string& name, std::string& ref, Need need) {
    // Every text is accepted, the empty one included.
    declareValue(name, need, [&ref](std::string_view text) {
        ref = std::string(text);
        return true;
    });
}

void Binder::value(const std::string& name, ValueSlot read, Need need) {
    declareValue(name, need, std::move(read));
}

void Binder::valueList(const std::string& name, ValueSlot read, Need need) {
    // Only the list flag differs from value(): the reader itself must append, or each item would
    // overwrite the last.
    declareValue(name, need, std::move(read), true);
}

void Binder::operation(const std::string& name, std::function<void()> call) {
    operations_[name] = std::move(call);
}

} // namespace dovrel
