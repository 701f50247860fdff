#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

class AppSession;
class SimulatedDevice;

// Runs a scenario: one command a line, driving the application on the simulated phone with the
// fixed step. Commands and their arguments are listed in docs/scenarios.md. The run starts on
// the application's first frame, as a person opening it sees it; the first failing line ends
// the run.
class ScenarioRunner {
public:
    // The longest time a command may take or set: one hour of simulated time.
    static constexpr float longestSeconds = 3600.0f;
    // What expect-sound listens to: this many seconds of frames up to now.
    static constexpr double listenSeconds = 1.0;

    // Writes the picture of the current frame to a file; an empty text on success, else why not.
    using Screenshot = std::function<std::string(const std::filesystem::path&)>;

    // session and device outlive the runner; screenshots go to folder as NAME.png.
    ScenarioRunner(AppSession& session, SimulatedDevice& device, std::filesystem::path folder,
                   Screenshot screenshot);

    // Prints "scenario: N passed, M failed" as the last line to out, and a line for the failure;
    // returns 0 when every line held, else 1.
    int run(std::string_view script, std::ostream& out);
    // run() one line at a time, for hosts that must go back to their event loop between lines
    // (a browser completes HTTP requests only there). begin() shows the first frame; each
    // step() performs the next command line and gives the exit status once the run has ended
    // (its summary printed), else nothing. script outlives the run.
    void begin(std::string_view script);
    std::optional<int> step(std::ostream& out);

    // The text of a scenario file, or nothing with why (one line naming the file) when it is
    // missing, a folder or unreadable.
    static std::optional<std::string> readFile(const std::filesystem::path& file, std::string& why);

private:
    // An empty text when the command held, else what was seen instead.
    using Command = std::string (ScenarioRunner::*)(std::string_view arguments);
    enum class Arguments {
        Words, // blank-separated words; '#' starts a comment
        Text,  // the rest of the line as it stands, '#' included
    };
    enum class AfterQuit {
        Refused, // acts on or looks at the running application
        Allowed, // the phone, the log or the store, which outlive the application
    };
    struct Entry {
        Command run;
        Arguments arguments;
        AfterQuit afterQuit;
    };
    static const std::map<std::string, Entry, std::less<>>& commands();

    std::string wait(std::string_view arguments);
    std::string tap(std::string_view arguments);
    std::string drag(std::string_view arguments);
    std::string hold(std::string_view arguments);
    std::string tapButton(std::string_view arguments);
    std::string tapLabel(std::string_view arguments);
    std::string back(std::string_view arguments);
    std::string pose(std::string_view arguments);
    std::string location(std::string_view arguments);
    std::string gyroscope(std::string_view arguments);
    std::string compass(std::string_view arguments);
    std::string camera(std::string_view arguments);
    std::string declination(std::string_view arguments);
    std::string receiver(std::string_view arguments);
    std::string time(std::string_view arguments);
    std::string httpFail(std::string_view arguments);
    std::string screenshot(std::string_view arguments);
    std::string expectScreen(std::string_view arguments);
    std::string expectText(std::string_view arguments);
    std::string expectNoText(std::string_view arguments);
    std::string expectLog(std::string_view arguments);
    std::string expectPref(std::string_view arguments);
    std::string expectNoPref(std::string_view arguments);
    std::string expectSound(std::string_view arguments);
    std::string expectVibration(std::string_view arguments);
    std::string quit(std::string_view arguments);
    std::string restart(std::string_view arguments);

    // One line's command: an empty text when it held, else what was seen instead.
    std::string perform(std::string_view line);
    // Runs the first frame of a process that has not shown one yet.
    void showFirstFrame();
    // Taps the button's centre, first dragging its scroll area until it is in view.
    std::string tapShown(class SceneObject* button, std::string_view what);
    // The stored value of key as text: ints in decimal, floats in the general form.
    std::string storedText(std::string_view key);

    AppSession& session_;
    SimulatedDevice& device_;
    std::string_view rest_; // of the script begun, from the next line on
    int lineNumber_ = 0;
    int passed_ = 0;
    std::filesystem::path folder_;
    Screenshot screenshot_;
};

} // namespace dovrel
