#pragma once

#include <chrono>

namespace dovrel::test {

// Name lookups of hosts under slowLookupDomain hang in this test executable, as they do on a
// phone whose name server does not answer: getaddrinfo is replaced here for the whole process
// (libcurl's lookup thread calls it), and every other name is looked up by the C library's.
// A hanging lookup returns "try again" once released, or after slowLookupLimit.
inline constexpr const char* slowLookupDomain = ".slow-lookup.test";
inline constexpr std::chrono::seconds slowLookupLimit{5};

// Lets every hanging lookup return, and waits until they have.
void releaseSlowLookups();
// Lookups hanging now.
int hangingLookups();

} // namespace dovrel::test
