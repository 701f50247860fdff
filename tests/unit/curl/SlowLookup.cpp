/*
 * Overrides getaddrinfo so that lookups under one domain block on a condition variable, while the
 * rest go on to the next definition. The mutex guards released and hanging, which blocked threads
 * share with releaseSlowLookups() and hangingLookups().
 */
#include "SlowLookup.hpp"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <string_view>

namespace dovrel::test {
namespace {

std::mutex lookupMutex;
std::condition_variable lookupChanged;
bool released = false;
int hanging = 0;

using LookUp = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

} // namespace

void releaseSlowLookups() {
    std::unique_lock lock(lookupMutex);
    // Stays true from here on, so a lookup that starts after a release returns at once.
    released = true;
    lookupChanged.notify_all();
    lookupChanged.wait(lock, [] { return hanging == 0; });
}

int hangingLookups() {
    const std::lock_guard lock(lookupMutex);
    return hanging;
}

} // namespace dovrel::test

using namespace dovrel::test;

// Stands in for the C library's getaddrinfo in this executable.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    if (node != nullptr && std::string_view(node).ends_with(slowLookupDomain)) {
        std::unique_lock lock(lookupMutex);
        ++hanging;
        lookupChanged.notify_all();
        lookupChanged.wait_for(lock, slowLookupLimit, [] { return released; });
        --hanging;
        lookupChanged.notify_all();
        return EAI_AGAIN;
    }
    // RTLD_NEXT skips this definition; finding it again would recurse without end.
    static const auto next = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
