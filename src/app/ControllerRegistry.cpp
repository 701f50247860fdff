#include "app/ControllerRegistry.hpp"

#include "core/ParametreScript.hpp"

namespace dovrel {

std::unique_ptr<Controller> ControllerRegistry::create(std::string_view className) const {
    auto it = makers_.find(className);
    return it != makers_.end() ? it->second() : nullptr;
}

ControllerRegistry ControllerRegistry::application() {
    ControllerRegistry registry;
    registry.add<ParametreScript>("ParametreScript");
    return registry;
}

} // namespace dovrel
