// The web build's main(): the page's settings and arguments, then the application or a
// scenario, which the browser keeps running after main() has returned.
#include "app/CommandLine.hpp"
#include "app/Settings.hpp"
#include "app/web/WebShell.hpp"

#include <string>
#include <string_view>
#include <vector>

using namespace dovrel;

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    CommandLine line = CommandLine::parse(args, error);
    if (error.empty() &&
        (line.mode == CommandLine::Mode::Angles || line.mode == CommandLine::Mode::Catalogue)) {
        error = "the web app runs the application or a scenario";
    }
    if (!error.empty()) {
        WebShell::refuseStart(error);
        return 2;
    }
    if (const std::string refusal = WebShell::takePageSettings(); !refusal.empty()) {
        WebShell::refuseStart(refusal);
        return 2;
    }
    // Every setting of the page but the map endpoint's default comes from settings.json.
    const Settings settings = Settings::fromEnvironment(error);
    if (!error.empty()) {
        WebShell::refuseStart("settings.json: " + error);
        return 2;
    }
    if (line.mode == CommandLine::Mode::Headless) {
        line.mode = CommandLine::Mode::Scenario;
        line.scenario = std::string(WebShell::resources) + "/scenarios/demo.txt";
    }
    if (line.mode == CommandLine::Mode::Scenario) {
        WebShell::startScenario(settings, line);
    } else {
        WebShell::startApplication(settings);
    }
    return 0;
}
