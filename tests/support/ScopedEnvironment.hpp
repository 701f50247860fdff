#pragma once

#include <optional>
#include <string>

namespace dovrel::test {

// Sets or unsets one environment variable for the scope, restoring its previous state on exit.
class ScopedEnvironment {
public:
    // value: the text to set, or nothing to unset the variable.
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void apply(const std::string& name, const std::optional<std::string>& value);

    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace dovrel::test
