#include "runtime/Controller.hpp"

#include "runtime/TextParse.hpp"

namespace dovrel {

void Binder::field(const std::string& name, SceneObject*& ref) {
    objects_[name] = [&ref](SceneObject* o) {
        ref = o;
        return std::string();
    };
}

void Binder::field(const std::string& name, std::vector<SceneObject*>& ref) {
    objects_[name] = [&ref](SceneObject* o) {
        ref.push_back(o);
        return std::string();
    };
}

void Binder::field(const std::string& name, const Template*& ref) {
    templates_[name] = [&ref](const Template* t) { ref = t; };
}

void Binder::value(const std::string& name, float& ref) {
    values_[name] = [&ref](std::string_view text) {
        auto v = parseFloat(text);
        return v ? (ref = *v, true) : false;
    };
}

void Binder::value(const std::string& name, int& ref) {
    values_[name] = [&ref](std::string_view text) {
        auto v = parseInt(text);
        return v ? (ref = *v, true) : false;
    };
}

void Binder::value(const std::string& name, bool& ref) {
    values_[name] = [&ref](std::string_view text) {
        auto v = parseBool(text);
        return v ? (ref = *v, true) : false;
    };
}

void Binder::value(const std::string& name, std::string& ref) {
    values_[name] = [&ref](std::string_view text) {
        ref = std::string(text);
        return true;
    };
}

void Binder::operation(const std::string& name, std::function<void()> call) {
    operations_[name] = std::move(call);
}

} // namespace dovrel
