// Whole processes of the application (dovrel) side by side with the bare SDL2 program (bare_sdl)
// in the same run:
//  - startup: from the spawn of the process to its "first frame shown" line, pairs in turn;
//  - stillWindowCpu: processor time (user and system) over 10 s of a still screen in the window
//    (the main screen for the application, from 6 s after the start), in % of one core;
//  - animatedWindow: the same while the site check's animation plays in the window (driven by
//    xdotool), beside the bare program drawing at the same rate, and the peak resident size of
//    both;
//  - journeyPeakRss/NAME: the peak resident size of a headless scenario (each packaged one, or
//    the one of --scenario=FILE), with its maps from the local map service, and of the bare
//    program;
//  - mapRefreshGrowth: how much 500 map refreshes against the local map service grow the peak
//    resident size: the same scenario with 20 and with 520 refreshes.
// The window figures need a display: run under `xvfb-run -a`. The application runs on a
// throw-away preference file; its maps come from dovrel-mapd on loopback (the other requests go
// to a closed loopback port): nothing leaves the machine.
#include "Samples.hpp"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dovrel::bench {
namespace {

// A process we started, one of its output streams read (the other to /dev/null), or both.
class Child {
public:
    enum class Read { Stderr, Stdout, Both };

    Child(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment,
          Read read = Read::Stderr) {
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
        for (const int fd : {1, 2}) {
            if (read == Read::Both || (fd == 1) == (read == Read::Stdout)) {
                posix_spawn_file_actions_adddup2(&actions, fds[1], fd);
            } else {
                posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
            }
        }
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
    // Waits at most timeoutMs for a line of the stream holding the text.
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
    struct Ended {
        double peakMb = 0.0;
        bool succeeded = false; // exit status 0
    };
    // Reads the stream to its end and waits for the process to end by itself.
    Ended wait() {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(err_, buffer, sizeof buffer)) > 0) {
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return {static_cast<double>(usage.ru_maxrss) / 1024.0,
                WIFEXITED(status) && WEXITSTATUS(status) == 0};
    }
    const std::string& outputText() const { return seen_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string seen_;
};

class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("dovrel-process-bench-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++made_))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int made_ = 0;
    std::filesystem::path path_;
};

// A preference file of the folder; the maps from mapEndpoint, every other request to a closed
// loopback port.
std::vector<std::string> appEnvironment(const Folder& folder,
                                        const std::string& mapEndpoint = "http://127.0.0.1:9") {
    return {"DOVREL_PREFS=" + (folder.path() / "prefs.sqlite").string(),
            "DOVREL_STATICMAP_ENDPOINT=" + mapEndpoint,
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
                    state.SkipWithError(("no first frame: " + child.outputText()).c_str());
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
                state.SkipWithError(("no first frame: " + child.outputText()).c_str());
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

// The local map service on a free loopback port, with a key of this run; an empty address when
// it did not start (no map data: scripts/map-data.sh).
class LocalMapService {
public:
    LocalMapService()
        : key_(randomKey()), child_({DOVREL_MAPD_PATH, "--port", "0"}, {"DOVREL_MAPD_KEY=" + key_},
                                    Child::Read::Stdout) {
        const std::string serving = "serving on ";
        if (child_.started() && child_.waitForLine("\n", timeoutMs)) {
            const std::string& line = child_.outputText();
            if (const auto at = line.find(serving); at != std::string::npos) {
                address_ =
                    line.substr(at + serving.size(), line.find('\n', at) - at - serving.size());
            }
        }
    }
    const std::string& address() const { return address_; }
    // The application's settings that take its maps from here.
    std::vector<std::string> environment(const Folder& folder) const {
        std::vector<std::string> env = appEnvironment(folder, address_);
        for (const char* language : {"FR", "ES", "EN", "FALLBACK"}) {
            env.push_back(std::string("DOVREL_MAPS_KEY_") + language + "=" + key_);
        }
        return env;
    }

private:
    static std::string randomKey() {
        std::random_device device;
        return std::to_string(device()) + std::to_string(device());
    }

    std::string key_;
    Child child_;
    std::string address_;
};

// A click of X's pointer at a point of the application's window (xdotool).
bool clickWindow(int x, int y) {
    const std::string command = "xdotool search --sync --onlyvisible --name '^Dovrel$' "
                                "windowfocus --sync mousemove --window %1 " +
                                std::to_string(x) + " " + std::to_string(y) + " click 1";
    return std::system(command.c_str()) == 0;
}

// The site check's animation (the phone sweeping from the clear satellite to the hidden one,
// 6 s) in the window: processor time over two sweeps of 5 s each, replayed by its play button,
// beside the bare SDL2 program drawing at the same rate (60 frames a second) over 10 s; then
// the peak resident size of both. The application is driven by X's pointer, at the points of the
// 540 x 960 window: the satellite button, Eutelsat 65 West A in the list, the installation button,
// then the play button.
void animatedWindow(benchmark::State& state) {
    if (!haveDisplay(state)) {
        return;
    }
    const LocalMapService maps;
    if (maps.address().empty()) {
        state.SkipWithError("the map service did not start: run scripts/map-data.sh");
        return;
    }
    Folder folder;
    std::vector<std::string> environment = maps.environment(folder);
    environment.push_back("DOVREL_LANGUAGE=En");
    std::array<double, 2> percent{};
    std::array<double, 2> peak{};
    constexpr int sweepMs = 5000;
    for (auto _ : state) {
        Child app({DOVREL_APP_PATH}, environment);
        if (!app.started() || !app.waitForLine(shownLine, timeoutMs)) {
            state.SkipWithError(("no first frame: " + app.outputText()).c_str());
            return;
        }
        ::usleep(6'000'000); // the splash screen, the main screen's fade-in
        const std::array<std::array<int, 3>, 3> steps{
            {{270, 797, 4'500'000}, {270, 648, 4'500'000}, {141, 895, 12'000'000}}};
        for (const auto& [x, y, waitUs] : steps) {
            if (!clickWindow(x, y)) {
                state.SkipWithError("xdotool could not click the window (Debian package xdotool)");
                return;
            }
            ::usleep(static_cast<useconds_t>(waitUs));
        }
        double spent = 0.0;
        for (int sweep = 0; sweep < 2; ++sweep) {
            clickWindow(417, 351); // play again, the last sweep over
            const double before = app.cpuSeconds();
            ::usleep(sweepMs * 1000);
            spent += app.cpuSeconds() - before;
            ::usleep(1'500'000);
        }
        percent[1] = spent * 100.0 / (2.0 * sweepMs / 1000.0);
        peak[1] = app.end();

        Child bare({BARE_SDL_PATH}, {});
        if (!bare.started() || !bare.waitForLine(shownLine, timeoutMs)) {
            state.SkipWithError(("no first frame: " + bare.outputText()).c_str());
            return;
        }
        ::usleep(3'000'000);
        const double before = bare.cpuSeconds();
        ::usleep(2 * sweepMs * 1000);
        percent[0] = (bare.cpuSeconds() - before) * 100.0 / (2.0 * sweepMs / 1000.0);
        peak[0] = bare.end();
    }
    state.counters["app_core_percent"] = percent[1];
    state.counters["bare_core_percent"] = percent[0];
    state.counters["ratio"] = percent[1] / percent[0];
    state.counters["app_peak_rss_mb"] = peak[1];
    state.counters["bare_peak_rss_mb"] = peak[0];
}

// The language a scenario is written in, from the end of its name ("journey-fr": Fr); empty
// for one that runs in any.
std::string scenarioLanguage(const std::filesystem::path& scenario) {
    const std::string name = scenario.stem().string();
    for (const char* language : {"Fr", "En", "Es", "Po"}) {
        const std::string suffix = {'-', char(std::tolower(language[0])), language[1]};
        if (name.ends_with(suffix)) {
            return language;
        }
    }
    return {};
}

// A headless scenario run with its maps from the service, in its own language: its peak
// resident size in MB, or a skip with the run's output when it failed.
std::optional<double> scenarioPeak(benchmark::State& state, const LocalMapService& maps,
                                   const std::filesystem::path& scenario) {
    Folder folder;
    std::vector<std::string> environment = maps.environment(folder);
    if (const std::string language = scenarioLanguage(scenario); !language.empty()) {
        environment.push_back("DOVREL_LANGUAGE=" + language);
    }
    std::vector<std::string> arguments = {DOVREL_APP_PATH, "--scenario", scenario.string(),
                                          "--screenshots", (folder.path() / "shots").string()};
    // At another screen size than the application's own: DOVREL_BENCH_SCREEN=WIDTHxHEIGHT.
    if (const char* size = std::getenv("DOVREL_BENCH_SCREEN"); size != nullptr) {
        arguments.insert(arguments.end(), {"--size", size});
    }
    Child run(arguments, environment, Child::Read::Both);
    const Child::Ended ended = run.wait();
    if (!ended.succeeded) {
        const std::string& out = run.outputText();
        state.SkipWithError(
            ("the scenario failed: " + out.substr(out.size() > 2000 ? out.size() - 2000 : 0))
                .c_str());
        return std::nullopt;
    }
    return ended.peakMb;
}

void journeyPeakRss(benchmark::State& state, const std::filesystem::path& scenario) {
    const LocalMapService maps;
    if (maps.address().empty()) {
        state.SkipWithError("the map service did not start: run scripts/map-data.sh");
        return;
    }
    double app = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        const std::optional<double> peak = scenarioPeak(state, maps, scenario);
        if (!peak) {
            return;
        }
        app = *peak;
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
            Child reference({BARE_SDL_PATH}, {});
            reference.waitForLine(shownLine, timeoutMs);
            bare = reference.end();
        }
    }
    state.counters["app_peak_rss_mb"] = app;
    state.counters["bare_peak_rss_mb"] = bare;
}

// The main screen at zoom 18 on a location fix, then refreshes: zoom out and in by turns, each
// map applied before the next, and the screen drawn (a screenshot) after every ten.
std::string refreshScenario(int refreshes) {
    std::string text = "wait 4.5\nexpect-screen Main\nlocation fix 48.858258 2.295202\n"
                       "tap-button GeolocaliseMe\nwait 3.5\n";
    for (int i = 0; i < refreshes; ++i) {
        text += i % 2 == 0 ? "tap-button ZoomOut\nwait 0.1\n" : "tap-button ZoomIn\nwait 0.1\n";
        if (i % 10 == 9) {
            text += "screenshot refresh\n";
        }
    }
    return text + "expect-screen Main\n";
}

void mapRefreshGrowth(benchmark::State& state) {
    const LocalMapService maps;
    if (maps.address().empty()) {
        state.SkipWithError("the map service did not start: run scripts/map-data.sh");
        return;
    }
    constexpr int warmUp = 20;
    constexpr int measured = 500;
    Folder folder;
    std::array<double, 2> peaks{};
    for (auto _ : state) {
        for (const int extra : {0, measured}) {
            const std::filesystem::path file =
                folder.path() / ("refresh-" + std::to_string(extra) + ".txt");
            std::ofstream(file) << refreshScenario(warmUp + extra);
            const std::optional<double> peak = scenarioPeak(state, maps, file);
            if (!peak) {
                return;
            }
            peaks[extra == 0 ? 0 : 1] = *peak;
        }
    }
    state.counters["peak_20_refreshes_mb"] = peaks[0];
    state.counters["peak_520_refreshes_mb"] = peaks[1];
    state.counters["growth_mb"] = peaks[1] - peaks[0];
}

BENCHMARK(startup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stillWindowCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(mapRefreshGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(animatedWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// journeyPeakRss/NAME for the scenario of --scenario=FILE, or for each packaged one.
void registerJourneys(const std::optional<std::filesystem::path>& chosen) {
    std::vector<std::filesystem::path> scenarios;
    if (chosen) {
        scenarios.push_back(*chosen);
    } else {
        for (const auto& entry :
             std::filesystem::directory_iterator(DOVREL_SOURCE_RESOURCES "/scenarios")) {
            if (entry.path().extension() == ".txt") {
                scenarios.push_back(entry.path());
            }
        }
        std::sort(scenarios.begin(), scenarios.end());
    }
    for (const std::filesystem::path& scenario : scenarios) {
        benchmark::RegisterBenchmark(
            ("journeyPeakRss/" + scenario.stem().string()).c_str(),
            [scenario](benchmark::State& state) { journeyPeakRss(state, scenario); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace dovrel::bench

int main(int argc, char** argv) {
    // --scenario=FILE is ours; the rest are Google Benchmark's.
    std::optional<std::filesystem::path> scenario;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.rfind("--scenario=", 0) == 0) {
            scenario = std::filesystem::absolute(std::string(arg.substr(11)));
            if (!std::filesystem::is_regular_file(*scenario)) {
                std::cerr << "process_bench: no scenario file " << scenario->string() << '\n';
                return 2;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    dovrel::bench::registerJourneys(scenario);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
