#pragma once

#include <stdexcept>
#include <string>

namespace dovrel {

// A layout that names a missing object, field, operation, class or resource, or is malformed.
// The message names the file and the name.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace dovrel
