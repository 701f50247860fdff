// Whole processes of the application (dovrel) side by side with the bare SDL2 program (bare_sdl)
// in the same run:
//  - startup: from the spawn of the process to its "first frame shown" line, pairs in turn;
//  - stillWindowCpu: processor time (user and system) over 10 s of a still screen in the window
//    (the main screen for the application, from 6 s after the start), in % of one core;
//  - demoPeakRss: the peak resident size of the headless demo scenario, and of the bare program.
// The window figures need a display: run under `xvfb-run -a`. The application runs on a
// throw-away preference file with the map service on a closed loopback port: nothing leaves the
// machine.
#include "Samples.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dovrel::bench {
namespace {

// A process we started, its stderr read line by line.
class Child {
public:
    Child(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment) {
        std::vector<std::string> env(extraEnvironment);
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        end();
        if (err_ >= 0) {
            ::close(err_);
        }
    }

    bool started() const { return pid_ > 0; }
    // Waits at most timeoutMs for a line of stderr holding the text.
    bool waitForLine(const std::string& text, int timeoutMs) {
        const auto start = Clock::now();
        while (millisecondsSince(start) < timeoutMs) {
            pollfd p{err_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(err_, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            seen_.append(buffer, static_cast<std::size_t>(n));
            if (seen_.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // User and system time so far, seconds.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            return 0.0;
        }
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                utime = std::stoull(field);
            } else if (i == 15) {
                stime = std::stoull(field);
            }
        }
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    // Ends the process (if it runs) and returns its peak resident size in MB.
    double end() {
        if (pid_ <= 0) {
            return 0.0;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid_, &status, WNOHANG, &usage) == 0) {
            ::kill(pid_, SIGTERM);
            ::wait4(pid_, &status, 0, &usage);
        }
        pid_ = -1;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    // Waits for the process to end by itself; its peak resident size in MB.
    double wait() {
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    const std::string& stderrText() const { return seen_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string seen_;
};

class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("dovrel-process-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::vector<std::string> appEnvironment(const Folder& folder) {
    return {"DOVREL_PREFS=" + (folder.path() / "prefs.sqlite").string(),
            "DOVREL_STATICMAP_ENDPOINT=http://127.0.0.1:9",
            "DOVREL_VERSION_ENDPOINT=http://127.0.0.1:9"};
}

bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("needs a display: run under xvfb-run -a");
        return false;
    }
    return true;
}

constexpr const char* shownLine = "first frame shown";
constexpr int timeoutMs = 20000;

void startup(benchmark::State& state) {
    if (!haveDisplay(state)) {
        return;
    }
    Folder folder;
    Samples bare;
    Samples app;
    for (auto _ : state) {
        for (int pair = 0; pair < 15; ++pair) {
            for (Samples* samples : {&bare, &app}) {
                const bool isApp = samples == &app;
                const auto start = Clock::now();
                Child child(isApp ? std::vector<std::string>{DOVREL_APP_PATH}
                                  : std::vector<std::string>{BARE_SDL_PATH},
                            isApp ? appEnvironment(folder) : std::vector<std::string>{});
                if (!child.started() || !child.waitForLine(shownLine, timeoutMs)) {
                    state.SkipWithError(("no first frame: " + child.stderrText()).c_str());
                    return;
                }
                samples->add(millisecondsSince(start));
            }
        }
    }
    state.counters["app_median_ms"] = app.median();
    state.counters["bare_median_ms"] = bare.median();
    state.counters["ratio"] = app.median() / bare.median();
}

void stillWindowCpu(benchmark::State& state) {
    if (!haveDisplay(state)) {
        return;
    }
    Folder folder;
    std::array<double, 2> percent{};
    for (auto _ : state) {
        for (const bool isApp : {false, true}) {
            Child child(isApp ? std::vector<std::string>{DOVREL_APP_PATH}
                              : std::vector<std::string>{BARE_SDL_PATH},
                        isApp ? appEnvironment(folder) : std::vector<std::string>{});
            if (!child.started() || !child.waitForLine(shownLine, timeoutMs)) {
                state.SkipWithError(("no first frame: " + child.stderrText()).c_str());
                return;
            }
            ::usleep(6'000'000); // past the splash screen and the main screen's fade
            const double before = child.cpuSeconds();
            ::usleep(10'000'000);
            percent[isApp ? 1 : 0] = (child.cpuSeconds() - before) * 10.0;
        }
    }
    state.counters["app_core_percent"] = percent[1];
    state.counters["bare_core_percent"] = percent[0];
}

void demoPeakRss(benchmark::State& state) {
    Folder folder;
    double app = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        Child demo(
            {DOVREL_APP_PATH, "--headless", "--screenshots", (folder.path() / "shots").string()},
            appEnvironment(folder));
        app = demo.wait();
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
            Child reference({BARE_SDL_PATH}, {});
            reference.waitForLine(shownLine, timeoutMs);
            bare = reference.end();
        }
    }
    state.counters["app_peak_rss_mb"] = app;
    state.counters["bare_peak_rss_mb"] = bare;
}

BENCHMARK(startup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stillWindowCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(demoPeakRss)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dovrel::bench

BENCHMARK_MAIN();
