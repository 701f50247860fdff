/*
 * Runs a program as a child through fork and execve, collects its standard output and error
 * through one pipe, and reaps it together with its processor time. The constructor prepares every
 * string and pointer array, then the child redirects itself and execs while the parent keeps the
 * pipe's read end. Once reap() has set status_, the public methods answer from stored values and
 * leave the process id alone. Output is gathered only in drain(), so waiting for the child also
 * means emptying its pipe.
 */
#include "AppProcess.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dovrel::test {

namespace {

// The child's side of the start: only calls that are safe between fork and exec. Never returns.
[[noreturn]] void becomeTheApp(const AppLaunch& launch, const char* folder, char* const* argv,
                               char* const* envp, int outputFd) {
    if (chdir(folder) != 0 || dup2(outputFd, STDOUT_FILENO) < 0 ||
        dup2(outputFd, STDERR_FILENO) < 0) {
        // _exit skips the atexit handlers and stdio buffers copied from the parent. 126 means the
        // setup failed and 127 that execve did; both reach the parent through wait().
        _exit(126);
    }
    close(outputFd);
    if (launch.fileSizeLimit) {
        // An ignored signal stays ignored across execve, so the program itself sees failing
        // writes.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(126);
        }
    }
    if (launch.permissionChecks && geteuid() == 0) {
        // Root keeps the capabilities of its bounding set across exec: drop the two that
        // override permission bits from it.
        if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
            _exit(126);
        }
    }
    execve(DOVREL_EXECUTABLE, argv, envp);
    _exit(127);
}

} // namespace

AppProcess::AppProcess(const AppLaunch& launch) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> arguments{DOVREL_EXECUTABLE};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::map<std::string, std::string> variables;
    // A map keeps one entry per name, so the launch's values replace inherited ones. The first '='
    // splits: "A=b=c" gives the name A and the value "b=c".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        variables[text.substr(0, equals)] =
            equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const auto& [name, value] : launch.environment) {
        variables[name] = value;
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables) {
        environment.push_back(name + "=" + value);
    }
    // These pointers refer into the strings above, which must stay unchanged until the child has
    // called execve.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const std::string folder = launch.folder.string();

    int fds[2];
    // O_CLOEXEC keeps this pipe out of programs that other threads start; an inherited write end
    // would hold back the end of file drain(true) waits for.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("app process: no pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        becomeTheApp(launch, folder.c_str(), argv.data(), envp.data(), fds[1]);
    }
    close(fds[1]);
    out_ = fds[0];
    if (pid_ < 0) {
        close(out_);
        throw std::runtime_error("app process: no fork");
    }
}

AppProcess::~AppProcess() {
    // Must come before the close, since the wait inside kill() still reads from out_.
    kill();
    close(out_);
}

bool AppProcess::running() {
    if (status_) {
        return false;
    }
    drain(false);
    if (!reap(WNOHANG)) {
        return true;
    }
    // Collects what the child wrote between the first drain and its exit.
    drain(true);
    return false;
}

bool AppProcess::reap(int flags) {
    int status = 0;
    rusage usage{};
    pid_t reaped = -1;
    while ((reaped = wait4(pid_, &status, flags, &usage)) < 0 && errno == EINTR) {
    }
    // With WNOHANG, wait4 returns 0 while the child runs, which counts as not ended.
    if (reaped != pid_) {
        return false;
    }
    // An exit with 3 is stored as 3, an end by SIGKILL (9) as -9.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    endedSeconds_ = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return true;
}

double AppProcess::processorSeconds() {
    if (status_) {
        return endedSeconds_;
    }
    // /proc/PID/stat: the name in parentheses, then the fields from the state on; utime and
    // stime are the 14th and 15th, in clock ticks.
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The last ')' is sought because the name may itself contain one.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return endedSeconds_;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    // Drops the eleven fields 3 to 13, so the next read is field 14. With 100 ticks a second, 150
    // user and 50 system ticks give 2.0 seconds.
    for (int field = 3; field <= 13; ++field) {
        fields >> skipped;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void AppProcess::kill() {
    if (!status_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

int AppProcess::wait() {
    if (!status_) {
        // Reading to the end comes first: a child blocked on a full pipe would never exit.
        drain(true);
        reap(0);
    }
    return *status_;
}

const std::string& AppProcess::output() {
    if (!status_) {
        drain(false);
    }
    return output_;
}

void AppProcess::drain(bool untilEnd) {
    char buffer[4096];
    for (;;) {
        pollfd ready{out_, POLLIN, 0};
        // A timeout of 0 takes only what is already there; -1 blocks until data or hangup. After a
        // hangup read returns 0, which ends the loop.
        if (poll(&ready, 1, untilEnd ? -1 : 0) <= 0) {
            return;
        }
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        output_.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace dovrel::test
