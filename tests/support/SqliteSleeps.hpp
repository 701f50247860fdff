#pragma once

namespace dovrel::test {

// What SQLite has slept in this process, in microseconds: its default file system wrapped, every
// sleep it asks for counted. A busy time-out waits on a lock held elsewhere by sleeping, so a call
// that slept nothing did not wait for one. The first call installs the wrapper, which then serves
// every database opened afterwards; call it before opening any.
long long sqliteSleptMicroseconds();

} // namespace dovrel::test
