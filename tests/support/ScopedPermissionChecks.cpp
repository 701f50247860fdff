#include "ScopedPermissionChecks.hpp"

#include <algorithm>
#include <iterator>
#include <sys/syscall.h>
#include <unistd.h>

// The C library has no wrapper for these two system calls, and libcap would be a new package
// for them alone; each changes the calling thread only.
namespace dovrel::test {

namespace {

__user_cap_header_struct currentThread() {
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

} // namespace

ScopedPermissionChecks::ScopedPermissionChecks() {
    __user_cap_header_struct header = currentThread();
    if (syscall(SYS_capget, &header, saved_) != 0) {
        return;
    }
    __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
    std::copy(std::begin(saved_), std::end(saved_), lowered);
    for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        lowered[capability / 32].effective &= ~(1u << (capability % 32));
    }
    header = currentThread();
    lowered_ = syscall(SYS_capset, &header, lowered) == 0;
}

ScopedPermissionChecks::~ScopedPermissionChecks() {
    if (lowered_) {
        __user_cap_header_struct header = currentThread();
        syscall(SYS_capset, &header, saved_);
    }
}

} // namespace dovrel::test
