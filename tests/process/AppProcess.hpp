#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace dovrel::test {

// How to start the application's executable.
struct AppLaunch {
    std::vector<std::string> arguments; // after the program's name
    // Set in its environment, over the test's own.
    std::vector<std::pair<std::string, std::string>> environment;
    std::filesystem::path folder; // its working folder
    // No file it writes may grow past this many bytes (SIGXFSZ ignored, so such a write fails
    // with an error), as on a full disk.
    std::optional<rlim_t> fileSizeLimit;
    // File permission bits hold even when the tests run as root.
    bool permissionChecks = false;
};

// The application's executable (the one CMake built) running as a child process, its standard
// output and error collected through a pipe (which no file-size limit touches). Ended with
// SIGKILL when destroyed still running.
class AppProcess {
public:
    explicit AppProcess(const AppLaunch& launch);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Whether it still runs.
    bool running();
    // Kills it with SIGKILL (if it still runs) and waits for it.
    void kill();
    // Waits for its end: its exit status, or minus the signal that ended it.
    int wait();
    // Its output and error so far (all of it once it ended).
    const std::string& output();
    // The processor time it has used so far, user and system, all its threads, in seconds: how
    // far along its work it is, however loaded the machine. Once it ended, its whole run's.
    double processorSeconds();

private:
    void drain(bool untilEnd);
    // Reaps it with the flags of waitpid; true when it has ended.
    bool reap(int flags);

    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;
    double endedSeconds_ = 0.0;
    std::string output_;
};

} // namespace dovrel::test
