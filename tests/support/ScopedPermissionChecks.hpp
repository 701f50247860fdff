#pragma once

#include <linux/capability.h>

namespace dovrel::test {

// For the scope, this thread obeys file permission bits even when the tests run as root: the
// capabilities that override them are lowered from its effective set and raised again on exit.
// Without them (an ordinary user) it changes nothing.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks();
    ~ScopedPermissionChecks();
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

private:
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3] = {};
    bool lowered_ = false;
};

} // namespace dovrel::test
