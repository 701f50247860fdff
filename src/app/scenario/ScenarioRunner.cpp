/*
 * Plays a text script against an application session on a simulated phone. begin() takes the
 * script and step() consumes it: it cuts off the next line, and perform() looks up the line's
 * first word in a table of member functions and calls the one found with the rest of the line. A
 * handler answers with an empty text for success or a reason for failure, so step() needs only to
 * count passes and end the run at the first reason. Gestures and waits run frames; handlers that
 * set the device or check a result ask for none, so a script puts a wait between them where the
 * application needs time to react.
 */
#include "app/scenario/ScenarioRunner.hpp"

#include "app/AppSession.hpp"
#include "app/ApplicationTones.hpp"
#include "app/SimulatedDevice.hpp"
#include "app/scenario/Gestures.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "core/Screens.hpp"
#include "geometry/NumberText.hpp"
#include "runtime/ScrollArea.hpp"
#include "text/NumberReader.hpp"
#include "text/Trim.hpp"
#include "text/UtcTimestamp.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

namespace dovrel {

namespace {

// Simulated time the finger moves in one reveal drag; 40 such drags bound the search for a button
// to roughly 12 seconds, plus the press and release frames.
constexpr float revealDragSeconds = 0.3f;
constexpr int revealDragsAtMost = 40;

// The words are views into text, not copies, and must not outlive it. Runs of blanks give no empty
// words: " a  b " gives "a" and "b".
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word may have no blank after it; the minimum turns npos into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        out.push_back(text.substr(start, end - start));
        i = end;
    }
    return out;
}

// Exactly count numbers, or none.
std::optional<std::vector<float>> numbers(std::string_view arguments, std::size_t count) {
    const auto w = words(arguments);
    // Too many words are refused like too few, so a caller that gets a result may index it up to
    // count.
    if (w.size() != count) {
        return std::nullopt;
    }
    std::vector<float> out;
    for (std::string_view word : w) {
        const auto v = readFloat(word);
        if (!v) {
            return std::nullopt;
        }
        out.push_back(*v);
    }
    return out;
}

// Both comparisons must hold, so a NaN is refused too.
bool isFraction(float value) {
    return value >= 0.0f && value <= 1.0f;
}

// Both ends are allowed. The upper bound also keeps infinity out of the cast to a frame count in
// Gestures::drag().
bool isDuration(float seconds) {
    return seconds >= 0.0f && seconds <= ScenarioRunner::longestSeconds;
}

const std::string& durationNeeded() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::string text =
        "seconds from 0 to " + formatGeneral(ScenarioRunner::longestSeconds);
    return text;
}

// "0 (Splash)" for a screen of the application, the bare index otherwise.
std::string screenText(int index) {
    const ScreenEntry* screen = Screens::withIndex(index);
    return std::to_string(index) +
           (screen != nullptr ? " (" + std::string(screen->name) + ")" : std::string());
}

std::string needs(std::string_view what) {
    return "needs " + std::string(what);
}

// Three outcomes: true, false, and nothing for any other argument. Callers test the optional
// itself first, because "off" is an optional that holds false.
std::optional<bool> onOff(std::string_view arguments) {
    const auto w = words(arguments);
    if (w.size() == 1 && (w[0] == "on" || w[0] == "off")) {
        return w[0] == "on";
    }
    return std::nullopt;
}

bool containsPoint(const ScreenRect& area, Vec2 p) {
    return area.width > 0.0f && area.contains(p);
}

} // namespace

ScenarioRunner::ScenarioRunner(AppSession& session, SimulatedDevice& device,
                               std::filesystem::path folder, Screenshot screenshot)
    : session_(session), device_(device), folder_(std::move(folder)),
      screenshot_(std::move(screenshot)) {}

const std::map<std::string, ScenarioRunner::Entry, std::less<>>& ScenarioRunner::commands() {
    using enum Arguments;
    using enum AfterQuit;
    // A new command needs an entry here as well as its member function. std::less<> lets perform()
    // look up a string_view without building a string. Commands that search for or compare free
    // text take Text, so that a '#' in the text is not cut off as a comment.
    static const std::map<std::string, Entry, std::less<>> table{
        {"wait", {&ScenarioRunner::wait, Words, Refused}},
        {"tap", {&ScenarioRunner::tap, Words, Refused}},
        {"drag", {&ScenarioRunner::drag, Words, Refused}},
        {"hold", {&ScenarioRunner::hold, Words, Refused}},
        {"tap-button", {&ScenarioRunner::tapButton, Words, Refused}},
        {"tap-label", {&ScenarioRunner::tapLabel, Text, Refused}},
        {"back", {&ScenarioRunner::back, Words, Refused}},
        {"pose", {&ScenarioRunner::pose, Words, Allowed}},
        {"location", {&ScenarioRunner::location, Words, Allowed}},
        {"gyroscope", {&ScenarioRunner::gyroscope, Words, Allowed}},
        {"compass", {&ScenarioRunner::compass, Words, Allowed}},
        {"camera", {&ScenarioRunner::camera, Words, Allowed}},
        {"declination", {&ScenarioRunner::declination, Words, Allowed}},
        {"time", {&ScenarioRunner::time, Words, Allowed}},
        {"http-fail", {&ScenarioRunner::httpFail, Words, Allowed}},
        {"receiver", {&ScenarioRunner::receiver, Words, Allowed}},
        {"screenshot", {&ScenarioRunner::screenshot, Words, Refused}},
        {"expect-screen", {&ScenarioRunner::expectScreen, Words, Refused}},
        {"expect-text", {&ScenarioRunner::expectText, Text, Refused}},
        {"expect-no-text", {&ScenarioRunner::expectNoText, Text, Refused}},
        {"expect-log", {&ScenarioRunner::expectLog, Text, Allowed}},
        {"expect-pref", {&ScenarioRunner::expectPref, Text, Allowed}},
        {"expect-no-pref", {&ScenarioRunner::expectNoPref, Words, Allowed}},
        {"expect-sound", {&ScenarioRunner::expectSound, Words, Refused}},
        {"expect-vibration", {&ScenarioRunner::expectVibration, Words, Refused}},
        {"quit", {&ScenarioRunner::quit, Words, Refused}},
        {"restart", {&ScenarioRunner::restart, Words, Allowed}},
    };
    return table;
}

std::optional<std::string> ScenarioRunner::readFile(const std::filesystem::path& file,
                                                    std::string& why) {
    const std::string cannot = "cannot read scenario '" + file.string() + "': ";
    std::error_code error;
    // Asked before opening, because on some platforms a folder opens as a stream and fails only
    // when read. The error_code overloads report trouble as false instead of throwing.
    if (std::filesystem::is_directory(file, error)) {
        why = cannot + "it is a folder";
        return std::nullopt;
    }
    if (!std::filesystem::exists(file, error)) {
        why = cannot + "no such file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = cannot + "it cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf(); // an empty file leaves the text empty
    // An empty file sets failbit on text alone, which is not looked at here, so it counts as an
    // empty script.
    if (in.bad()) {
        why = cannot + "it cannot be read";
        return std::nullopt;
    }
    return text.str();
}

int ScenarioRunner::run(std::string_view script, std::ostream& out) {
    begin(script);
    std::optional<int> status;
    // Ends because each call either removes at least one character from the script or returns a
    // status.
    while (!(status = step(out))) {
    }
    return *status;
}

// Resetting the counters lets one runner play several scripts, each with its own line numbers and
// summary. The session itself is not reset: a later script goes on from the state the earlier one
// left.
void ScenarioRunner::begin(std::string_view script) {
    showFirstFrame();
    rest_ = script;
    lineNumber_ = 0;
    passed_ = 0;
}

// Performs at most one command a call; blank and comment lines before it are counted and skipped
// in the same call. The summary of a passing run comes from the call after the last command, so a
// script of one command takes two calls: the first returns nothing, the second 0.
std::optional<int> ScenarioRunner::step(std::ostream& out) {
    while (!rest_.empty()) {
        ++lineNumber_;
        // The two minimums cover a last line without a newline: for "back", eol is 4, the line is
        // 4 characters long and 4, not 5, are removed.
        const std::size_t eol = std::min(rest_.find('\n'), rest_.size());
        std::string_view line = trimWhiteSpace(rest_.substr(0, eol));
        rest_.remove_prefix(std::min(eol + 1, rest_.size()));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string failure = perform(line);
        if (!failure.empty()) {
            // Keeps later lines from being performed after a failure. line views the script
            // itself, so it can still be printed.
            rest_ = {};
            out << "line " << lineNumber_ << ": " << line << ": " << failure << '\n';
            out << "scenario: " << passed_ << " passed, 1 failed" << std::endl;
            return 1;
        }
        ++passed_;
        return std::nullopt;
    }
    out << "scenario: " << passed_ << " passed, 0 failed" << std::endl;
    return 0;
}

std::string ScenarioRunner::perform(std::string_view line) {
    const std::size_t blank = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, blank);
    // The case without a blank must be separate: npos + 1 wraps to 0, and substr(0) would pass the
    // command's own name as its argument.
    std::string_view arguments =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    const auto entry = commands().find(name);
    if (entry == commands().end()) {
        return "unknown command";
    }
    // Comes after the lookup, so a misspelt command is reported as unknown even when the
    // application has quit.
    if (entry->second.afterQuit == AfterQuit::Refused && session_.runtime().finished()) {
        return "the application has quit (only restart starts it again)";
    }
    if (entry->second.arguments == Arguments::Words) {
        // A '#' cuts the arguments wherever it stands: "0.5 0.5 # centre" becomes "0.5 0.5". Text
        // arguments skip this step and keep extra blanks in front: with two blanks after
        // expect-text, the second is part of the text searched for.
        arguments = trimWhiteSpace(arguments.substr(0, arguments.find('#')));
    }
    // An exception from the application, thrown while a handler runs its frames, becomes an
    // ordinary failure with a line number and a summary instead of ending the host.
    try {
        return (this->*entry->second.run)(arguments);
    } catch (const std::exception& e) {
        return std::string("the application stopped: ") + e.what();
    }
}

void ScenarioRunner::showFirstFrame() {
    Runtime& runtime = session_.runtime();
    // Does nothing once a screen is active or the application has finished, so begin() adds no
    // frame to a session that is already running.
    if (runtime.activeScreenIndex() < 0 && !runtime.finished()) {
        runtime.step();
    }
}

std::string ScenarioRunner::wait(std::string_view arguments) {
    const auto s = numbers(arguments, 1);
    if (!s || !isDuration((*s)[0])) {
        return needs(durationNeeded());
    }
    session_.runtime().runFor((*s)[0]);
    return {};
}

namespace {
// A point given as fractions of the reference screen from the top left, placed as the layouts
// are (scaled about the screen's centre), in pixels from the bottom left.
Vec2 screenPoint(const Runtime& runtime, float fx, float fy) {
    // 0.5 0.5 is the screen's centre at any size; the sign of fy is turned because pixels count
    // upwards. The other fractions follow the scaled reference, not the screen's edges: with a
    // reference of 100 by 200, a scale of 2 and a screen of 300 by 400, fx 0 is pixel 50, fx 1 is
    // pixel 250 and fy 0 is pixel 400.
    const Vec2 size = runtime.screenSize();
    const float scale = runtime.uiScale();
    return {size.x * 0.5f + (fx - 0.5f) * Runtime::referenceSize.x * scale,
            size.y * 0.5f + (0.5f - fy) * Runtime::referenceSize.y * scale};
}
} // namespace

std::string ScenarioRunner::tap(std::string_view arguments) {
    const auto p = numbers(arguments, 2);
    if (!p || !isFraction((*p)[0]) || !isFraction((*p)[1])) {
        return needs("X Y as fractions of the screen, 0 to 1");
    }
    // Gestures holds only references, so one is made for each command and nothing is kept between
    // them.
    Gestures(session_, device_.phone().input())
        .tap(screenPoint(session_.runtime(), (*p)[0], (*p)[1]));
    return {};
}

std::string ScenarioRunner::drag(std::string_view arguments) {
    const auto p = numbers(arguments, 5);
    // numbers() has made sure of exactly five values: the first four are the two points, the fifth
    // is the duration.
    if (!p || !std::all_of(p->begin(), p->begin() + 4, isFraction) || !isDuration((*p)[4])) {
        return needs("X1 Y1 X2 Y2 as fractions of the screen, 0 to 1, and " + durationNeeded());
    }
    const Runtime& runtime = session_.runtime();
    // Both points are worked out before the finger goes down, so frames run during the drag cannot
    // shift its end.
    Gestures(session_, device_.phone().input())
        .drag(screenPoint(runtime, (*p)[0], (*p)[1]), screenPoint(runtime, (*p)[2], (*p)[3]),
              (*p)[4]);
    return {};
}

std::string ScenarioRunner::hold(std::string_view arguments) {
    const auto p = numbers(arguments, 3);
    if (!p || !isFraction((*p)[0]) || !isFraction((*p)[1]) || !isDuration((*p)[2])) {
        return needs("X Y as fractions of the screen, 0 to 1, and " + durationNeeded());
    }
    Gestures(session_, device_.phone().input())
        .hold(screenPoint(session_.runtime(), (*p)[0], (*p)[1]), (*p)[2]);
    return {};
}

std::string ScenarioRunner::tapShown(SceneObject* button, std::string_view what) {
    // The finders give null when nothing matches; what completes the message with how the button
    // was looked for.
    if (button == nullptr) {
        return "no shown, interactable button " + std::string(what);
    }
    Runtime& runtime = session_.runtime();
    Gestures fingers(session_, device_.phone().input());
    ScrollArea* scroll = ScreenQuery::enclosingScrollArea(*button);
    // No drag can bring in a button outside any scroll area, so its centre must already be on the
    // screen. A button inside one is left to the loop below.
    if (scroll == nullptr && !containsPoint(ScreenQuery::visibleArea(runtime, *button),
                                            runtime.screenRect(*button).center())) {
        return "button " + std::string(what) + " lies outside the screen";
    }
    for (int i = 0; i < revealDragsAtMost; ++i) {
        // Measured afresh on each pass, since the last drag moved the content. Positive means the
        // content must go up, negative down.
        const float missing = ScreenQuery::revealTravel(runtime, *button);
        // Also the way out for a button without a scroll area: revealTravel() gives 0 for it on
        // the first pass, so scroll is not null below this point.
        if (missing == 0.0f) {
            break;
        }
        // The finger moves the content: up to bring up what lies below the viewport.
        const ScreenRect view = runtime.screenRect(scroll->object());
        // Limits one drag to 0.4 of the viewport's height. As the drag is centred on the viewport,
        // the finger stays within 0.2 of the height from its centre.
        const float reach = view.height * 0.4f;
        // Twice the threshold is added in the direction of travel, so that even a tiny distance
        // makes a movement longer than dragThreshold, as long as reach allows it. With a threshold
        // of 10 and a view 1000 high, 30 becomes 50, -30 becomes -50, and 900 is cut to 400, the
        // rest being left to later passes.
        const float travel = std::clamp(
            missing + std::copysign(TouchDispatcher::dragThreshold * 2.0f, missing), -reach, reach);
        const Vec2 from = view.center() - Vec2{0.0f, travel * 0.5f};
        const float before = scroll->offset();
        fingers.drag(from, from + Vec2{0.0f, travel}, revealDragSeconds);
        // An offset that is exactly the same means the drag had no effect, for instance at the end
        // of the content, so repeating it would not help.
        if (scroll->offset() == before) {
            return "button " + std::string(what) + " cannot be scrolled into view";
        }
    }
    // The rectangle is read again here because the drags have moved the button.
    fingers.tap(runtime.screenRect(*button).center());
    return {};
}

std::string ScenarioRunner::tapButton(std::string_view arguments) {
    const auto w = words(arguments);
    if (w.size() != 1) {
        return needs("an operation name");
    }
    return tapShown(ScreenQuery::buttonWithOperation(session_.runtime(), w[0]),
                    "bound to " + std::string(w[0]));
}

std::string ScenarioRunner::tapLabel(std::string_view arguments) {
    // The label only has to contain the text, and the first matching button is taken. An empty
    // text would match any button with a label, so it is refused.
    if (arguments.empty()) {
        return needs("a text");
    }
    return tapShown(ScreenQuery::buttonWithLabel(session_.runtime(), arguments),
                    "labelled \"" + std::string(arguments) + "\"");
}

std::string ScenarioRunner::back(std::string_view arguments) {
    if (!arguments.empty()) {
        return needs("no argument");
    }
    Gestures(session_, device_.phone().input()).back();
    return {};
}

std::string ScenarioRunner::pose(std::string_view arguments) {
    const auto p = numbers(arguments, 3);
    if (!p) {
        return needs("YAW PITCH ROLL in degrees");
    }
    device_.phone().setPose((*p)[0], (*p)[1], (*p)[2]);
    return {};
}

std::string ScenarioRunner::location(std::string_view arguments) {
    SimLocation& location = device_.phone().location();
    const auto w = words(arguments);
    const std::string_view what = w.empty() ? std::string_view() : w[0];
    if (w.size() == 1 && (what == "on" || what == "off")) {
        // Both words clear an earlier "failed", so "location on" is the way back from it.
        location.setFailing(false);
        location.setEnabledByUser(what == "on");
    } else if (w.size() == 1 && what == "failed") {
        location.setFailing(true);
    } else if (w.size() == 3 && what == "fix") {
        // Read as doubles: near 100 degrees, neighbouring floats are about 0.0000076 degrees
        // apart, which is almost a metre on the ground at the equator.
        const auto latitude = readDouble(w[1]);
        const auto longitude = readDouble(w[2]);
        if (!latitude || !longitude || std::fabs(*latitude) > 90.0 ||
            std::fabs(*longitude) > 180.0) {
            return needs("fix LAT LON in degrees, LAT -90 to 90, LON -180 to 180");
        }
        location.setFix(*latitude, *longitude);
    } else if (w.size() == 2 && what == "initialising") {
        const auto s = readFloat(w[1]);
        if (!s || !isDuration(*s)) {
            return needs("initialising " + durationNeeded());
        }
        location.setInitialisingTime(*s);
    } else {
        return needs("off, on, fix LAT LON, initialising SECONDS or failed");
    }
    return {};
}

std::string ScenarioRunner::gyroscope(std::string_view arguments) {
    const auto on = onOff(arguments);
    if (!on) {
        return needs("on or off");
    }
    device_.phone().gyroscope().setPresent(*on);
    return {};
}

std::string ScenarioRunner::compass(std::string_view arguments) {
    static constexpr std::pair<std::string_view, SimCompass::Mode> modes[] = {
        {"on", SimCompass::Mode::On},
        {"off", SimCompass::Mode::Off},
        {"silent", SimCompass::Mode::Silent},
        {"disturbed", SimCompass::Mode::Disturbed},
    };
    SimCompass& compass = device_.phone().compass();
    const auto w = words(arguments);
    // The single-word modes are tried first; what is left must be a two-word setting, which makes
    // no call to setMode().
    for (const auto& [word, mode] : modes) {
        if (w.size() == 1 && w[0] == word) {
            compass.setMode(mode);
            return {};
        }
    }
    // Holds a value only when there are exactly two words, so testing degrees first also guards
    // the use of w[0] below.
    const auto degrees = w.size() == 2 ? readFloat(w[1]) : std::nullopt;
    if (degrees && w[0] == "bias" && std::fabs(*degrees) <= 180.0f) {
        compass.setBias(*degrees);
        return {};
    }
    if (degrees && w[0] == "noise" && *degrees >= 0.0f && *degrees <= 45.0f) {
        compass.setNoise(*degrees);
        return {};
    }
    return needs("on, off, silent, disturbed, bias DEG (-180 to 180) or noise DEG (0 to 45)");
}

std::string ScenarioRunner::camera(std::string_view arguments) {
    const auto on = onOff(arguments);
    if (!on) {
        return needs("on or off");
    }
    device_.phone().camera().setPresent(*on);
    return {};
}

std::string ScenarioRunner::declination(std::string_view arguments) {
    const auto d = numbers(arguments, 1);
    if (!d) {
        return needs("degrees, east positive");
    }
    device_.phone().setDeclination((*d)[0]);
    return {};
}

std::string ScenarioRunner::receiver(std::string_view arguments) {
    const auto w = words(arguments);
    if (w.size() == 1 && w[0] == "none") {
        device_.phone().receiver().setReading(std::nullopt);
        return {};
    }
    // -1 for no level: gcc 12 at -O2 takes a checked std::optional here for unset.
    const int level = w.size() >= 2 && w[0] == "level" ? readInt(w[1]).value_or(-1) : -1;
    // Only the third word can ask for a lock; a different third word is refused below, not
    // ignored.
    const bool lock = w.size() == 3 && w[2] == "lock";
    // The -1 for a missing or unreadable level falls out of the range here, so one test refuses it
    // along with numbers that are too large.
    if (level < 0 || level > 255 || w.size() > 3 || (w.size() == 3 && !lock)) {
        return needs("level N (0 to 255) [lock], or none");
    }
    // A locked tuner's quality follows its level; an unlocked one has none.
    constexpr int fullLevel = 255;
    constexpr int fullQuality = 15;
    // Scales 0 to 255 onto 0 to 15; adding half the divisor rounds to the nearest. Level 128 gives
    // (1920 + 127) / 255 = 8, level 8 gives 0, level 9 gives 1 and level 255 gives 15.
    const int quality = lock ? (level * fullQuality + fullLevel / 2) / fullLevel : 0;
    device_.phone().receiver().setReading(SignalReading{level, lock, quality});
    return {};
}

std::string ScenarioRunner::time(std::string_view arguments) {
    const auto w = words(arguments);
    const auto utc = !w.empty() && w.size() <= 2 ? readUtcTimestamp(w[0]) : std::nullopt;
    // The local time's offset: "+HH:MM" or "-HH:MM", up to 14 hours.
    std::optional<int> offset = 0;
    if (w.size() == 2) {
        const std::string_view z = w[1];
        const auto digit = [&z](std::size_t i) { return z[i] >= '0' && z[i] <= '9'; };
        // The length is tested first, so the indexing after it stays inside the word.
        const bool shaped = z.size() == 6 && (z[0] == '+' || z[0] == '-') && z[3] == ':' &&
                            digit(1) && digit(2) && digit(4) && digit(5);
        // 99 stands for a malformed offset: it fails both range tests below.
        const int hours = shaped ? (z[1] - '0') * 10 + (z[2] - '0') : 99;
        const int minutes = shaped ? (z[4] - '0') * 10 + (z[5] - '0') : 99;
        // The sign applies to hours and minutes together: "-03:30" gives -(180 + 30) = -210.
        offset = hours <= 14 && minutes < 60
                     ? std::optional<int>((z[0] == '-' ? -1 : 1) * (hours * 60 + minutes))
                     : std::nullopt;
    }
    if (!utc || !offset) {
        return needs("a UTC time YYYY-MM-DDTHH:MM:SSZ, years 1900 to 2199, and the local "
                     "offset +HH:MM or -HH:MM if not UTC");
    }
    // Reached only when both parts were read, so a bad offset leaves the clock as it was.
    device_.phone().utcClock().set(*utc);
    device_.phone().utcClock().setLocalOffsetMinutes(*offset);
    return {};
}

std::string ScenarioRunner::httpFail(std::string_view arguments) {
    const auto on = onOff(arguments);
    if (!on) {
        return needs("on or off");
    }
    // The command names the failure, not the connection: "on" takes the network offline.
    device_.network().setOffline(*on);
    return {};
}

std::string ScenarioRunner::screenshot(std::string_view arguments) {
    const auto w = words(arguments);
    // Without separators or dot names the picture lands directly in folder_: "menu" becomes
    // menu.png there, "a/b" is refused.
    const bool plainName = w.size() == 1 && w[0].find_first_of("/\\") == std::string_view::npos &&
                           w[0] != "." && w[0] != "..";
    if (!plainName) {
        return needs("a file name without folders");
    }
    // A host may pass an empty function; calling it would throw std::bad_function_call.
    if (!screenshot_) {
        return "no renderer to take screenshots";
    }
    std::error_code error;
    // With error passed, trouble is not thrown; a folder that already exists is no error.
    std::filesystem::create_directories(folder_, error);
    return screenshot_(folder_ / (std::string(w[0]) + ".png"));
}

std::string ScenarioRunner::expectVibration(std::string_view arguments) {
    const auto w = words(arguments);
    const auto expected = w.size() == 1 ? readInt(w[0]) : std::nullopt;
    if (!expected || *expected < 0) {
        return needs("a number of vibrations, 0 or more");
    }
    // The phone's clock runs with the frame clock: the screen was loaded this long ago on it.
    const Runtime& runtime = session_.runtime();
    // Carries the moment of loading over to the phone's clock: at 12.0 on the phone, 2.5 seconds
    // after loading, it is 9.5.
    const double loadedAt = device_.phone().clock().now() - runtime.clock().timeSinceScreenLoaded();
    // Half a step of tolerance absorbs rounding between the two clocks. With a step of 0.02 and a
    // load at 9.5 the limit is 9.49: a vibration at 9.4999 counts, one from the frame before, at
    // 9.48, does not.
    const double early = 0.5 * static_cast<double>(runtime.clock().step());
    const auto& times = device_.phone().vibration().times();
    const auto since =
        std::count_if(times.begin(), times.end(), [&](double t) { return t >= loadedAt - early; });
    // The count must match exactly; more vibrations than expected fail as well.
    if (since == *expected) {
        return {};
    }
    return std::to_string(since) + " since the screen was loaded";
}

std::string ScenarioRunner::expectScreen(std::string_view arguments) {
    const auto w = words(arguments);
    const ScreenEntry* expected = nullptr;
    if (w.size() == 1) {
        const auto index = readInt(w[0]);
        // A word that reads as a whole number is taken as an index only and is not tried as a
        // name.
        expected = index ? Screens::withIndex(*index) : Screens::withName(w[0]);
    }
    if (expected == nullptr) {
        return needs("a screen: its build index, 0 to " + std::to_string(Screens::all.size() - 1) +
                     ", or its name");
    }
    const int shown = session_.runtime().activeScreenIndex();
    if (shown == expected->index) {
        return {};
    }
    return "the screen is " + screenText(shown);
}

std::string ScenarioRunner::expectText(std::string_view arguments) {
    // Part of a label is enough. An empty text is part of any label, so without an argument this
    // holds as soon as one label is active.
    if (ScreenQuery::showsText(session_.runtime(), arguments)) {
        return {};
    }
    return "shown: " + ScreenQuery::shownTexts(session_.runtime());
}

std::string ScenarioRunner::expectNoText(std::string_view arguments) {
    // For the same reason, without an argument this holds only when no label is active at all.
    if (!ScreenQuery::showsText(session_.runtime(), arguments)) {
        return {};
    }
    return "shown: " + ScreenQuery::shownTexts(session_.runtime());
}

std::string ScenarioRunner::expectLog(std::string_view arguments) {
    if (device_.log().contains(arguments)) {
        return {};
    }
    return "no log line contains it";
}

std::string ScenarioRunner::storedText(std::string_view key) {
    Preferences& prefs = device_.services().preferences;
    // Finds out the type by asking twice with different fallbacks: equal answers mean that an int
    // is stored, since otherwise each call would give back its own fallback. This holds even for a
    // stored INT_MIN or INT_MAX.
    if (prefs.getInt(key, INT_MIN) == prefs.getInt(key, INT_MAX)) {
        return std::to_string(prefs.getInt(key, 0));
    }
    // NaN is the fallback that marks "no float"; it needs isnan(), as NaN is not equal even to
    // itself. What is neither int nor float is read as a string.
    if (const float f = prefs.getFloat(key, NAN); !std::isnan(f)) {
        return formatGeneral(f);
    }
    return prefs.getString(key);
}

std::string ScenarioRunner::expectPref(std::string_view arguments) {
    // The key ends at the first space, not at a tab; everything after that one space is the value,
    // further blanks and '#' included.
    const std::size_t blank = arguments.find(' ');
    if (blank == std::string_view::npos || blank == 0) {
        return needs("KEY VALUE");
    }
    const std::string_view key = arguments.substr(0, blank);
    const std::string_view value = arguments.substr(blank + 1);
    if (!device_.services().preferences.hasKey(key)) {
        return "the key is not stored";
    }
    const std::string stored = storedText(key);
    // Compared as text, so the script must write the value as storedText() does: a stored 7
    // matches "7" but not "07".
    if (stored == value) {
        return {};
    }
    return "stored: " + stored;
}

std::string ScenarioRunner::expectNoPref(std::string_view arguments) {
    const auto w = words(arguments);
    if (w.size() != 1) {
        return needs("a key");
    }
    if (!device_.services().preferences.hasKey(w[0])) {
        return {};
    }
    return "stored: " + storedText(w[0]);
}

std::string ScenarioRunner::expectSound(std::string_view arguments) {
    const auto w = words(arguments);
    if (w.size() != 1 || (w[0] != "beep" && w[0] != "tone" && w[0] != "none")) {
        return needs("beep, tone or none");
    }
    const SimAudio& audio = device_.phone().audio();
    const double now = device_.phone().clock().now();
    // Sounds are looked for over a stretch of time, not at this instant, so a beep that has just
    // ended is still heard.
    const double from = now - listenSeconds;
    const bool beeps = audio.soundedDuring(ApplicationTones::beep, from, now);
    const bool tone = audio.soundedDuring(ApplicationTones::continuous, from, now);
    // When both sounded, the result equals none of the accepted words, so each of the three
    // expectations fails.
    const std::string heard = beeps && tone ? "beep and tone"
                              : beeps       ? "beep"
                              : tone        ? "tone"
                                            : "none";
    if (heard == w[0]) {
        return {};
    }
    // The wording is fixed at one second and has to change along with listenSeconds.
    return "heard in the last second: " + heard;
}

std::string ScenarioRunner::quit(std::string_view arguments) {
    if (!arguments.empty()) {
        return needs("no argument");
    }
    session_.quit();
    return {};
}

std::string ScenarioRunner::restart(std::string_view arguments) {
    if (!arguments.empty()) {
        return needs("no argument");
    }
    session_.restart();
    // Shows the first frame as begin() does, so the next line already finds a screen to act on.
    showFirstFrame();
    return {};
}

} // namespace dovrel
