#pragma once

#include "runtime/Controller.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dovrel {

// The application's controller classes by the names layouts use.
class ControllerRegistry final : public ControllerFactory {
public:
    using Make = std::function<std::unique_ptr<Controller>()>;

    template <class T> void add(const std::string& className) {
        makers_[className] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Controller> create(std::string_view className) const override;

    // Every controller class of the application.
    static ControllerRegistry application();

private:
    std::map<std::string, Make, std::less<>> makers_;
};

} // namespace dovrel
