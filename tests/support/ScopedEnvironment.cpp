/*
 * Changes one environment variable on construction and puts back what it read beforehand on
 * destruction; both go through one helper, where an empty optional means unset.
 */
#include "ScopedEnvironment.hpp"

#include <cstdlib>

namespace dovrel::test {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    if (const char* current = std::getenv(name_.c_str())) {
        // Copied before apply(), because setenv may invalidate the pointer that getenv returned.
        previous_ = current;
    }
    apply(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    apply(name_, previous_);
}

void ScopedEnvironment::apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

} // namespace dovrel::test
