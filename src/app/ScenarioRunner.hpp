#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

class AppSession;
class SimulatedDevice;

// Runs a scenario: one command a line, driving the application on the simulated phone with the
// fixed step. Commands and their arguments are listed in docs/scenarios.md. The first failing
// line ends the run.
class ScenarioRunner {
public:
    // Writes the picture of the current frame to a file; an empty text on success, else why not.
    using Screenshot = std::function<std::string(const std::filesystem::path&)>;

    // session and device outlive the runner; screenshots go to folder as NAME.png.
    ScenarioRunner(AppSession& session, SimulatedDevice& device, std::filesystem::path folder,
                   Screenshot screenshot);

    // Prints "scenario: N passed, M failed" as the last line to out, and a line for the failure;
    // returns 0 when every line held, else 1.
    int run(std::string_view script, std::ostream& out);

private:
    // An empty text when the command held, else what was seen instead.
    using Command = std::string (ScenarioRunner::*)(std::string_view arguments);
    struct Entry {
        Command run;
        bool textArgument; // the rest of the line is taken as it stands, '#' included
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
    std::string httpFail(std::string_view arguments);
    std::string screenshot(std::string_view arguments);
    std::string expectScreen(std::string_view arguments);
    std::string expectText(std::string_view arguments);
    std::string expectNoText(std::string_view arguments);
    std::string expectLog(std::string_view arguments);
    std::string expectPref(std::string_view arguments);
    std::string expectNoPref(std::string_view arguments);
    std::string quit(std::string_view arguments);
    std::string restart(std::string_view arguments);

    // Taps the button's centre, first dragging its scroll area until it is in view.
    std::string tapShown(class SceneObject* button, std::string_view what);
    // The stored value of key as text: ints in decimal, floats in the general form.
    std::string storedText(std::string_view key);

    AppSession& session_;
    SimulatedDevice& device_;
    std::filesystem::path folder_;
    Screenshot screenshot_;
};

} // namespace dovrel
