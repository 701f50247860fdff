/*
 * Drives the signal screen through a whole simulated phone and checks what a user would see, hear
 * and have stored: level, best marker, lock badge, beeps or tone, search, typed settings.
 * SignalStep wraps the session; a test prepares readings, preferences or a source, opens the
 * screen, runs frames, then reads texts, anchors and the phone's audio record. Readings come from
 * the simulated receiver or, in two tests, from CurlReceiver talking to a loopback server. The
 * installation flag and the source setting are static members of the program's classes, so tests
 * write them before the screen opens. Time advances in fixed frames of 1/60 s, and limits and
 * tolerances are stated in those terms.
 */
#include "LoopbackServer.hpp"
#include "ScreenPictures.hpp"
#include "StandInSatIpServer.hpp"
#include "ToolsFlow.hpp"
#include "app/ApplicationTones.hpp"
#include "app/scenario/ScreenQuery.hpp"
#include "backends/receiver/CurlReceiver.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/Screens.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "tools/SignalScript.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace dovrel {
namespace {

using Mode = test::StandInSatIpServer::Mode;
constexpr double frame = 1.0 / 60.0;
// The space is a no-break one (U+00A0), so a text compared with an ordinary space before the sign
// would not match.
const std::string percent = "\u00a0%";

// The signal step on the simulated phone, reading its receiver, or the one handed in.
class SignalStep {
public:
    // A null receiver leaves the phone's simulated one in use. A receiver handed in is only
    // pointed to, so it must outlive this object: tests declare it before the step.
    explicit SignalStep(Receiver* receiver = nullptr, std::string language = "En",
                        Vec2 screenSize = Runtime::referenceSize)
        : flow_(std::move(language), screenSize, receiver) {}
    // The flag is written before the screen opens, so that its objects find it already set.
    // Preferences, the chosen satellite and settingSource are likewise prepared by the tests
    // before this call when the opening screen has to show them.
    void open(bool installation = false) {
        ParametreScript::isInstallation = installation;
        flow_.open(Screens::signal.index);
    }
    test::ToolsFlow& flow() { return flow_; }
    SimReceiver& phoneReceiver() { return flow_.phone().receiver(); }
    // Changes the simulated receiver only. The screen follows once frames have run, so callers run
    // some before checking. Level goes from 0 to 255 and quality from 0 to 15 in these tests.
    void set(int level, bool lock, int quality = 8) {
        phoneReceiver().setReading(SignalReading{level, lock, quality});
    }
    // Looked up afresh at each call and dereferenced without a check, so the signal screen must be
    // open; fill() and marker() depend on it too.
    SignalScript& script() { return *flow_.shown("Canvas").get<SignalScript>(); }
    std::string text(std::string_view name) { return flow_.text(name); }
    // The bar's fill, and the best marker's place, as fractions of the bar.
    float fill() { return script().m_LevelFill->rect.anchorMax.x; }
    float marker() { return script().m_BestMarker->rect.anchorMin.x; }
    double now() { return flow_.phone().clock().now(); }
    // Start times of the beeps from the given moment on, that moment included. One beep path may
    // have several records, each with several plays, so the times are gathered from all of them.
    std::vector<double> beepsSince(double from) {
        std::vector<double> out;
        for (const auto& record : flow_.phone().audio().records()) {
            if (record->path == ApplicationTones::beep) {
                for (const auto& play : record->plays) {
                    if (play.from >= from) {
                        out.push_back(play.from);
                    }
                }
            }
        }
        // Callers subtract neighbours to get the spacing, which needs ascending order across
        // records.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool toneDuring(double from, double to) {
        return flow_.phone().audio().soundedDuring(ApplicationTones::continuous, from, to);
    }
    // Frames until the condition holds, at most `seconds` of frames; the time they took, or
    // infinity when it never held.
    template <typename Condition> double secondsUntil(Condition holds, double seconds) {
        double elapsed = 0.0;
        // The condition is tested before the first frame, so one that holds already gives 0 s.
        // Callers that measure a change must therefore start from the opposite state.
        while (!holds() && elapsed < seconds) {
            flow_.runtime().step();
            elapsed += frame;
        }
        // Tested once more because the last permitted frame may have fulfilled it. Infinity fails
        // any EXPECT_LE limit, so a timeout needs no separate check. The condition runs many times
        // and should have no side effects.
        return holds() ? elapsed : std::numeric_limits<double>::infinity();
    }

private:
    test::ToolsFlow flow_;
};

// The cases share one open screen, so the best carries over from row to row: 170 after 230 keeps
// the marker at 230, and 0 after 255 keeps it at 255.
TEST(SignalStepTest, BarBestMarkerAndNumbersFollowTheLevel) {
    SignalStep step;
    step.open();
    EXPECT_TRUE(step.flow().isShown("NoReading"));
    EXPECT_EQ(step.text("NoReadingText"), "No signal reading");
    // Percentages are rounded to the nearest: 60 / 255 is 23.5 %, shown as 24, and 170 / 255 is
    // 66.7 %, shown as 67. Level 0 is still a reading and shows "Level 0", not the panel for a
    // missing one.
    const struct {
        int level;
        bool lock;
        int quality;
        const char* levelText;
        int best;
    } steps[] = {
        {60, false, 0, "Level 24", 60},    {128, false, 4, "Level 50", 128},
        {230, true, 13, "Level 90", 230},  {170, true, 9, "Level 67", 230},
        {255, true, 15, "Level 100", 255}, {0, false, 0, "Level 0", 255},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.levelText);
        step.set(s.level, s.lock, s.quality);
        step.flow().run(0.5);
        EXPECT_FALSE(step.flow().isShown("NoReading"));
        EXPECT_EQ(step.text("LevelText"), s.levelText + percent);
        // The bar uses the unrounded fraction, 60 / 255 = 0.2353, and not the 24 % of the text.
        EXPECT_FLOAT_EQ(step.fill(), static_cast<float>(s.level) / 255.0f);
        EXPECT_EQ(step.script().bestLevel, s.best);
        EXPECT_FLOAT_EQ(step.marker(), static_cast<float>(s.best) / 255.0f);
        EXPECT_EQ(step.flow().isShown("LockBadge"), s.lock);
        if (s.lock) {
            EXPECT_EQ(step.text("LockText"), "Locked");
        }
        EXPECT_FLOAT_EQ(step.script().m_QualityFill->rect.anchorMax.x,
                        static_cast<float>(s.quality) / 15.0f);
    }
    step.flow().tap("ResetBestPressed");
    // The last case left the level at 0, which is why the best falls from 255 to 0 here; another
    // last row would change the expected value.
    EXPECT_EQ(step.script().bestLevel, 0) << "the best starts again from the level now";
}

// The spacing of the beeps is 1 - level / 255 + 0.26 s; the tone within 5 % of the best with
// lock; the tone's end and a beep tell the lock lost.
TEST(SignalStepTest, BeepsQuickenAsTheLevelRisesAndTheToneSoundsAtTheBestWithLock) {
    SignalStep step;
    step.open();
    // The order matters, since each row builds on the best so far. Row two sets it to 204 without
    // lock, so row three differs by the lock alone. 95 % of 204 is 193.8, which puts 190 outside
    // and 194 inside. Spacing for 190: 1 - 0.745 + 0.26 = 0.515 s.
    const struct {
        int level;
        bool lock;
        bool tone;
        double spacing;
    } cases[] = {
        {51, false, false, 1.06},   // far below: slow beeps
        {204, false, false, 0.46},  // high but not locked: quick beeps, no tone
        {204, true, true, 0.0},     // the best so far, locked: the tone
        {190, true, false, 0.515},  // below 95 % of the best (193.8): beeps again
        {194, true, true, 0.0},     // within 5 % of the best: the tone again
        {194, false, false, 0.499}, // the lock lost: the tone stops, beeps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        step.set(c.level, c.lock);
        step.flow().run(1.5); // the reading, and the pass after it
        const double from = step.now();
        // Three seconds hold at least two beeps even at the slowest spacing, 1.06 s, so there is
        // an interval to measure.
        step.flow().run(3.0);
        EXPECT_EQ(step.toneDuring(from, step.now()), c.tone);
        const std::vector<double> beeps = step.beepsSince(from);
        if (c.tone) {
            // Tone and beeps exclude each other; with no beeps there is no spacing to check.
            EXPECT_TRUE(beeps.empty());
            continue;
        }
        ASSERT_GE(beeps.size(), 2u);
        for (std::size_t i = 1; i < beeps.size(); ++i) {
            // The margin of one and a half frames, 25 ms, allows for sounds that start on frame
            // boundaries: 0.46 s is 27.6 frames, which no whole number of frames matches.
            EXPECT_NEAR(beeps[i] - beeps[i - 1], c.spacing, 1.5 * frame);
        }
    }
}

TEST(SignalStepTest, NoReadingIsShownAndSilent) {
    SignalStep step;
    step.open();
    step.set(220, true);
    step.flow().run(1.0);
    // The tone has to be sounding first, otherwise the silence checked below would prove nothing.
    ASSERT_TRUE(step.toneDuring(step.now() - 0.5, step.now()));
    // An empty optional means no reading at all, unlike a level of 0: the text shows a dash
    // instead of a number.
    step.phoneReceiver().setReading(std::nullopt);
    EXPECT_LE(step.secondsUntil([&] { return step.flow().isShown("NoReading"); }, 2.0), 2.0);
    EXPECT_FALSE(step.flow().isShown("LockBadge"));
    EXPECT_EQ(step.text("LevelText"), "Level —" + percent);
    const double from = step.now() + frame; // the tone stopped in the frame that showed it
    step.flow().run(3.0);
    EXPECT_FALSE(step.toneDuring(from, step.now()));
    EXPECT_TRUE(step.beepsSince(from).empty());
    EXPECT_EQ(step.script().bestLevel, 220) << "the best is kept for the source's return";
}

TEST(SignalStepTest, ASearchOffersWhatItFindsAndTheChoiceIsStored) {
    SignalStep step;
    // The list is what the simulated receiver will report; nothing is offered until the search
    // button is tapped, as the hidden Found1 shows.
    step.phoneReceiver().setFound({"satip://192.168.1.20:554", "satip://192.168.1.21:554"});
    step.open();
    EXPECT_EQ(step.text("SourceText"), "No receiver chosen: search the network");
    EXPECT_FALSE(step.flow().isShown("Found1"));
    ASSERT_TRUE(step.flow().tap("SearchPressed"));
    step.flow().run(0.2);
    EXPECT_EQ(step.text("Found1Text"), "satip://192.168.1.20:554");
    EXPECT_EQ(step.text("Found2Text"), "satip://192.168.1.21:554");
    EXPECT_FALSE(step.flow().isShown("Found3"));
    // Takes the second entry, so that a choice which stored the first one regardless would be
    // noticed.
    ASSERT_TRUE(step.flow().tap("ChooseFound2"));
    EXPECT_EQ(step.flow().preferences().getString(PreferenceKeys::receiverSource),
              "satip://192.168.1.21:554");
    EXPECT_EQ(step.text("SourceText"), "Receiver: satip://192.168.1.21:554");
    EXPECT_FALSE(step.flow().isShown("FoundPanel"));
    // An empty result is told on the search button's own text, and the panel closed by the choice
    // stays closed.
    step.phoneReceiver().setFound({});
    ASSERT_TRUE(step.flow().tap("SearchPressed"));
    step.flow().run(0.2);
    EXPECT_EQ(step.text("SearchText"), "None found");
    EXPECT_FALSE(step.flow().isShown("FoundPanel"));
}

TEST(SignalStepTest, TheSettingWinsOverTheStoredSourceAndTheStoredTransponderIsTuned) {
    SignalStep step;
    step.flow().choose("Astra 1KR", 19.2f, "E");
    Preferences& preferences = step.flow().preferences();
    preferences.setString(PreferenceKeys::receiverSource, "satip://192.168.1.20:554");
    // Entries are name;frequency;polarisation;symbol rate;system, each ended by a bar. The chosen
    // satellite stands second, so the lookup must go by name and not by position.
    preferences.setString(PreferenceKeys::receiverTransponders,
                          "Hot Bird 13G;10992;v;27500;dvbs|Astra 1KR;11494;h;22000;dvbs2|");
    SignalScript::settingSource = "http://192.168.1.30:80";
    step.open();
    EXPECT_EQ(step.text("SourceText"), "Receiver: http://192.168.1.30:80");
    EXPECT_EQ(step.text("TuningText"), "Transponder 11494 MHz h, 22000 kS/s");
    step.set(100, true);
    step.flow().run(0.5);
    ASSERT_TRUE(step.phoneReceiver().lastTransponder().has_value());
    // The last member is true for dvbs2; the settings test below stores dvbs and expects false.
    EXPECT_EQ(*step.phoneReceiver().lastTransponder(), (Transponder{11494, 'h', 22000, true}));
}

// Typed on the keypad: the receiver's address and the chosen satellite's transponder, checked,
// stored, and read from then on; an entry out of form says so and stores nothing.
TEST(SignalStepTest, TheSettingsTypeTheAddressAndTheTransponderAndCheckThem) {
    SignalStep step;
    step.flow().choose("Astra 1KR", 19.2f, "E");
    Preferences& preferences = step.flow().preferences();
    preferences.setString(PreferenceKeys::receiverTransponders, "Hot Bird 13G;10992;v;27500;dvbs|");
    step.open();
    // Sends each character as a tap on its key, so '5' becomes Key5 and '<' the back key. The text
    // lands in whichever field was selected last. ASSERT_TRUE needs a function returning void,
    // which this lambda is; a failure ends the lambda, not the whole test.
    const auto type = [&step](std::string_view keys) {
        for (const char key : keys) {
            const std::string operation = key == '.'   ? "KeyDot"
                                          : key == ':' ? "KeyColon"
                                          : key == '<' ? "KeyBack"
                                                       : std::string("Key") + key;
            ASSERT_TRUE(step.flow().tap(operation)) << operation;
        }
    };
    ASSERT_TRUE(step.flow().tap("SettingsPressed"));
    EXPECT_EQ(step.text("TransponderCaption"), "Transponder of Astra 1KR");
    // No field is tapped first: the panel opens with the address selected. The two back keys
    // remove the surplus zeros, leaving 192.168.1.20.
    type("192.168.1.2000<<");
    EXPECT_EQ(step.text("AddressText"), "192.168.1.20");
    ASSERT_TRUE(step.flow().tap("FrequencyFieldPressed"));
    type("11.494:"); // the dot and the colon belong to the address only
    EXPECT_EQ(step.text("FrequencyText"), "11494 MHz");
    ASSERT_TRUE(step.flow().tap("RateFieldPressed"));
    // Deliberately incomplete: 220 lies below the minimum of 1000, so the save is refused and the
    // panel stays open with its entries.
    type("220");
    ASSERT_TRUE(step.flow().tap("PolV"));
    ASSERT_TRUE(step.flow().tap("DvbsPressed"));
    ASSERT_TRUE(step.flow().tap("SettingsSavePressed"));
    EXPECT_EQ(step.text("SettingsError"),
              "Frequency 10700 to 12750 MHz, symbol rate 1000 to 45000 kS/s");
    EXPECT_FALSE(preferences.hasKey(PreferenceKeys::receiverSource)) << "nothing stored";
    // The rate field is still selected after the refusal, so 220 grows to 22000 and only the
    // address remains to be tried.
    type("00");
    ASSERT_TRUE(step.flow().tap("AddressFieldPressed"));
    // A colon with no port after it makes the address malformed; the 8554 typed later completes it
    // in the same field.
    type(":");
    ASSERT_TRUE(step.flow().tap("SettingsSavePressed"));
    EXPECT_EQ(step.text("SettingsError"),
              "The address is four numbers from 0 to 255, and maybe a port");
    type("8554");
    ASSERT_TRUE(step.flow().tap("SettingsSavePressed"));
    EXPECT_FALSE(step.flow().isShown("SettingsPanel"));
    EXPECT_EQ(preferences.getString(PreferenceKeys::receiverSource), "satip://192.168.1.20:8554");
    // Saving adds the chosen satellite's entry and leaves the other satellite's untouched.
    EXPECT_EQ(preferences.getString(PreferenceKeys::receiverTransponders),
              "Hot Bird 13G;10992;v;27500;dvbs|Astra 1KR;11494;v;22000;dvbs|");
    EXPECT_EQ(step.text("SourceText"), "Receiver: satip://192.168.1.20:8554");
    EXPECT_EQ(step.text("TuningText"), "Transponder 11494 MHz v, 22000 kS/s");
    step.set(100, true);
    step.flow().run(0.5);
    EXPECT_EQ(step.phoneReceiver().lastTransponder(), (Transponder{11494, 'v', 22000, false}));

    // An empty frequency: the tuner in use again; cancel stores nothing.
    ASSERT_TRUE(step.flow().tap("SettingsPressed"));
    EXPECT_EQ(step.text("FrequencyText"), "11494 MHz");
    ASSERT_TRUE(step.flow().tap("FrequencyFieldPressed"));
    // Five back keys for the five digits of 11494. Saving with the frequency empty removes this
    // satellite's entry alone, so the Hot Bird one stays.
    type("<<<<<");
    ASSERT_TRUE(step.flow().tap("SettingsSavePressed"));
    EXPECT_EQ(preferences.getString(PreferenceKeys::receiverTransponders),
              "Hot Bird 13G;10992;v;27500;dvbs|");
    EXPECT_EQ(step.text("TuningText"),
              "The tuner in use: tune the receiver to a channel of the satellite");
    ASSERT_TRUE(step.flow().tap("SettingsPressed"));
    // Switches the scheme before cancelling, so the satip address checked afterwards shows that
    // the change was dropped.
    ASSERT_TRUE(step.flow().tap("HttpPressed"));
    ASSERT_TRUE(step.flow().tap("SettingsCancelPressed"));
    EXPECT_EQ(preferences.getString(PreferenceKeys::receiverSource), "satip://192.168.1.20:8554");
}

// The acceptance run: a SAT>IP server on loopback whose tuner the test sets, read through the
// network back end; frames of the fixed step wait for its answers as for the map's.
TEST(SignalStepTest, WithAStandInSatIpServerTheStepFollowsItsTuner) {
    // Server, receiver and step are declared in this order because destruction runs backwards: the
    // step goes first, while the receiver it points to and the server still exist.
    test::StandInSatIpServer server;
    CurlReceiver receiver;
    SignalStep step(&receiver);
    SignalScript::settingSource = server.source();
    server.setTuner(120, false, 3);
    step.open();
    EXPECT_LE(
        step.secondsUntil([&] { return step.text("LevelText") == "Level 47" + percent; }, 1.0),
        0.5);
    // 200 beats the earlier 120 and so becomes the best at once; with lock that is the condition
    // for the tone.
    server.setTuner(200, true, 12);
    const double locked = step.secondsUntil([&] { return step.flow().isShown("LockBadge"); }, 1.0);
    EXPECT_LE(locked, 0.5);
    // The window is just the last frame, so the tone must start in the very frame that shows the
    // badge.
    EXPECT_TRUE(step.toneDuring(step.now() - frame, step.now()))
        << "the tone starts with the reading at the best with lock";
    // The level stays at 200, so only the lost lock can end the tone.
    server.setTuner(200, false, 0);
    EXPECT_LE(
        step.secondsUntil([&] { return !step.toneDuring(step.now() - frame, step.now()); }, 1.0),
        0.5)
        << "the tone stops when the lock is lost";
    EXPECT_FALSE(step.flow().isShown("LockBadge"));

    for (const Mode mode : {Mode::Stall, Mode::Garbage, Mode::Gone}) {
        SCOPED_TRACE(static_cast<int>(mode));
        server.setMode(mode);
        EXPECT_LE(step.secondsUntil([&] { return step.flow().isShown("NoReading"); }, 3.0), 2.0);
        // Answering again lets the reading return before the next failure. Without that, NoReading
        // would still be shown and the next wait would end at 0 s without testing its mode.
        server.setMode(Mode::Answer);
        EXPECT_LE(step.secondsUntil([&] { return !step.flow().isShown("NoReading"); }, 3.0), 3.0);
    }
}

TEST(SignalStepTest, WithAStandInJsonReceiverTheStepFollowsItsTuner) {
    // Atomic because the server's handler reads it on another thread while the test writes it. It
    // is declared before the server, so it outlives the handler that refers to it.
    std::atomic<int> agc = 20;
    test::LoopbackServer server([&agc](httplib::Server& s) {
        s.Get("/api/signal", [&agc](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"snr": 70, "agc": )" + std::to_string(agc.load()) + "}",
                          "application/json");
        });
    });
    CurlReceiver receiver;
    SignalStep step(&receiver);
    // The port is asked of the running server, so the address can only be built once it exists.
    SignalScript::settingSource = "http://127.0.0.1:" + std::to_string(server.port());
    step.open();
    // The JSON gives the level in percent, while the script keeps 0 to 255. The drop from 65 to 40
    // checks that the text follows downwards while the best does not.
    for (const int level : {20, 65, 40}) {
        agc = level;
        EXPECT_LE(step.secondsUntil(
                      [&] {
                          return step.text("LevelText") ==
                                 "Level " + std::to_string(level) + percent;
                      },
                      1.0),
                  0.5);
    }
    // 0.65 x 255 = 165.75, rounded to 166.
    EXPECT_EQ(step.script().bestLevel, 166); // 65 % of 255
}

// Every view in English and French; with DOVREL_SCREENSHOTS set to a folder, written there as
// signal-LANGUAGE-NAME.png to be looked at.
TEST(SignalStepTest, PicturesInBothLanguages) {
    // The lambdas capture nothing, which lets them convert to plain function pointers; what they
    // need comes through the step argument.
    const struct {
        const char* name;
        void (*show)(SignalStep&);
    } views[] = {
        {"no-reading", [](SignalStep&) {}},
        {"locked",
         [](SignalStep& s) {
             s.set(235, true, 13);
             s.flow().run(0.5);
             // Lower than the 235 read half a second before, so the picture shows the best marker
             // apart from the end of the bar.
             s.set(214, true, 12);
         }},
        {"settings",
         [](SignalStep& s) {
             s.flow().preferences().setString(PreferenceKeys::receiverTransponders,
                                              "Astra 1KR;11494;h;22000;dvbs2|");
             s.flow().tap("SettingsPressed");
             s.flow().tap("FrequencyFieldPressed");
         }},
        {"searched",
         [](SignalStep& s) {
             s.phoneReceiver().setFound({"satip://192.168.1.20:554", "satip://192.168.1.21:554"});
             s.set(120, false, 0);
             s.flow().tap("SearchPressed");
         }},
    };
    // The suffix keeps the file names distinct when a language appears at two sizes:
    // signal-En-locked and signal-En-locked-360x640.
    const struct {
        const char* language;
        Vec2 size;
        const char* suffix;
    } screens[] = {{"En", Runtime::referenceSize, ""},
                   {"Fr", Runtime::referenceSize, ""},
                   {"En", {360.0f, 640.0f}, "-360x640"},
                   {"Fr", {1080.0f, 2400.0f}, "-1080x2400"}};
    for (const auto& [language, size, suffix] : screens) {
        for (const auto& view : views) {
            SCOPED_TRACE(std::string(language) + " " + view.name + suffix);
            // A new session for each pair of screen and view, so that no best level, open panel or
            // search result carries over into the next picture.
            SignalStep step(nullptr, language, size);
            step.flow().choose("Astra 1KR", 19.2f, "E");
            step.open(true);
            view.show(step);
            step.flow().run(2.5);
            const std::string texts = ScreenQuery::shownTexts(step.flow().runtime());
            EXPECT_EQ(texts.find("???????"), std::string::npos) << texts;
            // Also true when no folder is set, so the test passes without writing pictures and
            // fails only if one could not be written.
            EXPECT_TRUE(test::writeScreenPicture(step.flow().runtime(), std::string("signal-") +
                                                                            language + "-" +
                                                                            view.name + suffix));
        }
    }
}

} // namespace
} // namespace dovrel
