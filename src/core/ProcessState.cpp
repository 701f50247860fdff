#include "core/ProcessState.hpp"

#include <vector>

namespace dovrel {

namespace {
// Built on first use, so registrations from any translation unit find it constructed.
std::vector<ProcessState::Restore>& registry() {
    static std::vector<ProcessState::Restore> restores;
    return restores;
}
} // namespace

ProcessState::Registration::Registration(Restore restore) {
    registry().push_back(restore);
    restore();
}

void ProcessState::reset() {
    for (const Restore restore : registry()) {
        restore();
    }
}

} // namespace dovrel
