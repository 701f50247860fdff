/*
 * Reads the receiver in a loop and turns each answer into bars, texts and sound. Opening the
 * screen or changing the source runs load() for the transponder and then startReading(), which
 * starts two tasks: readings(), whose answers go through take() to show(), and the beeps, which
 * follow sleepTime as show() sets it. Both tasks carry the generation_ they were started with and
 * end once it has moved on, so a new start replaces them. Changing the source or leaving the
 * screen releases the receiver first.
 */
#include "tools/SignalScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "core/ProcessState.hpp"
#include "core/SceneFadeInOut2.hpp"
#include "core/Screens.hpp"
#include "core/ToolToLoad.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SoundPlayer.hpp"
#include "tools/GuidanceBeeps.hpp"
#include "tools/SignalTransponders.hpp"

#include <algorithm>
#include <cmath>

namespace dovrel {

std::string SignalScript::settingSource;

void SignalScript::restoreStartValues() {
    settingSource.clear();
}

namespace {

// Stands below settingSource because objects of one source file are initialised in order: the
// string exists before this function that clears it is registered.
const ProcessState::Registration registration(&SignalScript::restoreStartValues);

constexpr float fullLevel = 255.0f;
constexpr float fullQuality = 15.0f;
constexpr float nearBest = 0.95f; // the tone within 5 % of the best level
constexpr std::size_t mostFound = 3;

// A percentage of a full scale, rounded, as text.
std::string percent(int value, float full) {
    // Rounded, not cut: a quality of 7 out of 15 is 46.67 and gives "47".
    return std::to_string(static_cast<int>(std::lround(static_cast<float>(value) / full * 100.0f)));
}

// The object's rectangle anchored from its parent's left edge to fraction of its width.
void fillTo(SceneObject& fill, float fraction) {
    // Only the right anchor moves; the left one stays as the layout set it. The clamp keeps a
    // value above full scale inside the bar.
    fill.rect.anchorMax.x = std::clamp(fraction, 0.0f, 1.0f);
}

// The object's rectangle centred at fraction of its parent's width.
void placeAt(SceneObject& marker, float fraction) {
    const float x = std::clamp(fraction, 0.0f, 1.0f);
    // With both anchors on the same x the marker moves without being stretched by its parent's
    // width.
    marker.rect.anchorMin.x = x;
    marker.rect.anchorMax.x = x;
}

} // namespace

void SignalScript::bind(Binder& binder) {
    binder.field("m_TitleText", m_TitleText);
    binder.field("m_SourceText", m_SourceText);
    binder.field("m_TuningText", m_TuningText);
    binder.field("m_HintText", m_HintText);
    binder.field("m_LevelFill", m_LevelFill);
    binder.field("m_BestMarker", m_BestMarker);
    binder.field("m_LevelText", m_LevelText);
    binder.field("m_BestText", m_BestText);
    binder.field("m_QualityFill", m_QualityFill);
    binder.field("m_QualityText", m_QualityText);
    binder.field("m_LockBadge", m_LockBadge);
    binder.field("m_LockText", m_LockText);
    binder.field("m_NoReading", m_NoReading);
    binder.field("m_NoReadingText", m_NoReadingText);
    binder.field("m_SearchText", m_SearchText);
    binder.field("m_ResetText", m_ResetText);
    binder.field("m_FoundPanel", m_FoundPanel);
    binder.field("m_FoundTitle", m_FoundTitle);
    binder.field("m_FoundButtons", m_FoundButtons);
    binder.field("m_NextBtn", m_NextBtn);
    binder.field("m_Beep", m_Beep);
    binder.field("m_Tone", m_Tone);
    binder.value("m_ReadInterval", m_ReadInterval);
    binder.value("m_StaleAfter", m_StaleAfter);
    binder.operation("NextBtnPressed", [this] { NextBtnPressed(); });
    binder.operation("BackBtnPressed", [this] { BackBtnPressed(); });
    binder.operation("SearchPressed", [this] { SearchPressed(); });
    binder.operation("ChooseFound1", [this] { ChooseFound1(); });
    binder.operation("ChooseFound2", [this] { ChooseFound2(); });
    binder.operation("ChooseFound3", [this] { ChooseFound3(); });
    binder.operation("CloseFoundPressed", [this] { CloseFoundPressed(); });
    binder.operation("ResetBestPressed", [this] { ResetBestPressed(); });
}

void SignalScript::created() {
    const Services& services = runtime().services();
    const auto text = [&services](std::string_view key) {
        return InstallerTexts::text(services, key);
    };
    m_TitleText->text = text("SignalTitle");
    m_HintText->text = text("SignalHint");
    m_LockText->text = text("SignalLocked");
    m_NoReadingText->text = text("SignalNoReading");
    m_ResetText->text = text("SignalResetBest");
    m_FoundTitle->text = text("SignalFound");
    // The patterns keep their placeholders, since load(), showSource() and show() fill them again
    // with new values.
    sourcePattern_ = text("SignalReceiver");
    noSourceText_ = text("SignalNoReceiver");
    levelPattern_ = text("SignalLevel");
    bestPattern_ = text("SignalBest");
    qualityPattern_ = text("SignalQuality");
    searchText_ = text("SignalSearch");
    searchingText_ = text("SignalSearching");
    noneFoundText_ = text("SignalNoneFound");
    m_SearchText->text = searchText_;
    tunerInUseText_ = text("SignalTunerInUse");
    transponderPattern_ = text("SignalTransponder");
}

void SignalScript::becameActive() {
    m_NextBtn->setActive(ParametreScript::isInstallation);
    m_FoundPanel->setActive(false);
    // A source set for the process wins over the stored one.
    source_ = !settingSource.empty()
                  ? settingSource
                  : runtime().services().preferences.getString(PreferenceKeys::receiverSource, "");
    load();
    startReading();
}

void SignalScript::load() {
    Preferences& preferences = runtime().services().preferences;
    // Cleared first, so that without a chosen satellite the receiver is asked with no transponder
    // and the text names the tuner in use, not the previous satellite's values.
    transponder_.reset();
    if (preferences.hasKey(PreferenceKeys::satName)) {
        transponder_ = SignalTransponders::find(preferences,
                                                preferences.getString(PreferenceKeys::satName, ""));
    }
    m_TuningText->text =
        !transponder_
            ? tunerInUseText_
            : InstallerTexts::fill(transponderPattern_,
                                   {{"frequency", std::to_string(transponder_->frequency)},
                                    {"polarisation", std::string(1, transponder_->polarisation)},
                                    {"rate", std::to_string(transponder_->symbolRate)}});
    showSource();
}

void SignalScript::reload() {
    // Released before load() and startReading() switch to the new source and transponder.
    runtime().services().receiver.release();
    source_ = runtime().services().preferences.getString(PreferenceKeys::receiverSource, "");
    load();
    startReading();
}

void SignalScript::showSource() {
    m_SourceText->text = source_.empty()
                             ? noSourceText_
                             : InstallerTexts::fill(sourcePattern_, {{"source", source_}});
}

void SignalScript::startReading() {
    reading.reset();
    // Levels of another source or transponder are not comparable, so the peak search starts again
    // with each start.
    bestLevel = -1;
    sleepTime = 1.0f;
    readingAt_ = runtime().clock().timeSinceStart();
    show();
    // Must come before the two tasks start: it ends the older pair, and the new pair takes the new
    // number. Without it two loops would ask the receiver and two beep rhythms would sound
    // together.
    ++generation_;
    startTask(readings(generation_));
    // The task keeps references to sleepTime and the two sounds, so a change made by show() counts
    // from its next pass. The generation is captured by value, to be compared with the member as
    // it changes.
    startTask(GuidanceBeeps::run(
        sleepTime, *m_Beep, *m_Tone,
        [this, generation = generation_] { return generation == generation_; },
        [this] { return !reading.has_value(); }));
}

Task SignalScript::readings(unsigned generation) {
    Receiver& receiver = runtime().services().receiver;
    while (generation == generation_) {
        const SignalRequestPtr request = receiver.read(source_, transponder_);
        co_await request;
        // The source may have changed while the request was under way. Its answer then belongs to
        // the old source and must not reach the screen or bestLevel.
        if (generation != generation_) {
            co_return;
        }
        take(*request);
        // The pause starts after the answer, so one loop never has two requests open, however slow
        // the source is.
        co_await seconds(m_ReadInterval);
    }
}

// An answer without a reading clears the display at once, without waiting for m_StaleAfter, but
// leaves bestLevel as it was.
void SignalScript::take(const SignalRequest& answer) {
    reading = answer.reading;
    if (reading) {
        readingAt_ = runtime().clock().timeSinceStart();
        bestLevel = std::max(bestLevel, reading->level);
    }
    show();
}

// The back key is not the Back button: during the installation it leads to the main screen, while
// BackBtnPressed() returns to the compass.
void SignalScript::everyFrame() {
    if (runtime().services().input.backKeyDown()) {
        runtime().services().receiver.release();
        if (ParametreScript::isInstallation) {
            SceneFadeInOut2::fadeTo(runtime(), Screens::main.index);
        } else {
            ParametreScript::toolToLoad = ToolToLoad::menu;
            SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
        }
    }
    // A source that stops answering (a request still in flight) is no reading after a while.
    if (reading && runtime().clock().timeSinceStart() - readingAt_ > m_StaleAfter) {
        // With the default of 2 s, a reading taken at 10.0 s is dropped in the first frame after
        // 12.0 s. The request stays open, and a late answer of the same generation brings the
        // reading back through take().
        reading.reset();
        show();
    }
}

// Brings everything that depends on reading and bestLevel up to date, the sound included, so it
// has to run after any change to either.
void SignalScript::show() {
    const bool known = reading.has_value();
    m_NoReading->setActive(!known);
    m_LockBadge->setActive(known && reading->lock);
    m_LevelFill->setActive(known);
    m_QualityFill->setActive(known);
    // Depends on bestLevel alone: the marker stays while readings fail, so the user can still see
    // the level to return to.
    m_BestMarker->setActive(bestLevel >= 0);
    m_BestText->object().setActive(bestLevel >= 0);
    if (bestLevel >= 0) {
        placeAt(*m_BestMarker, static_cast<float>(bestLevel) / fullLevel);
        m_BestText->text =
            InstallerTexts::fill(bestPattern_, {{"best", percent(bestLevel, fullLevel)}});
    }
    if (!known) {
        m_LevelText->text = InstallerTexts::fill(levelPattern_, {{"level", "—"}});
        m_QualityText->text = InstallerTexts::fill(qualityPattern_, {{"quality", "—"}});
        sleepTime = 1.0f;
        // The beep task notices the silence only at its next pass, up to about 1.26 s later, so
        // the tone is stopped here. The return then keeps the lines below from using an empty
        // reading.
        stopTone();
        return;
    }
    const float level = static_cast<float>(reading->level) / fullLevel;
    fillTo(*m_LevelFill, level);
    fillTo(*m_QualityFill, static_cast<float>(reading->quality) / fullQuality);
    m_LevelText->text =
        InstallerTexts::fill(levelPattern_, {{"level", percent(reading->level, fullLevel)}});
    m_QualityText->text = InstallerTexts::fill(
        qualityPattern_, {{"quality", percent(reading->quality, fullQuality)}});
    // With a best of 200, a locked level of 191 counts as near and 189 does not. Without lock even
    // the best level itself does not count.
    const bool nearTheBest = reading->lock && static_cast<float>(reading->level) >=
                                                  nearBest * static_cast<float>(bestLevel);
    // A level of 102 gives 1 - 0.4 = 0.6, a beep every 0.86 s. Full level without lock would give
    // 0; the clamp lifts it to 0.01, which is not below onTarget, so beeps go on and the tone
    // stays reserved for lock.
    sleepTime = nearTheBest ? 0.0f : std::clamp(1.0f - level, GuidanceBeeps::onTarget, 1.0f);
    // The tone's start and end are what say the lock and the best found or lost: both at once,
    // not at the beeps' next pass.
    if (!nearTheBest) {
        stopTone();
    } else if (!m_Tone->isPlaying()) {
        // Started only when it is not already sounding, because show() runs again with each
        // answer.
        m_Tone->play();
    }
}

void SignalScript::stopTone() {
    if (m_Tone->isPlaying()) {
        m_Tone->stop();
    }
}

void SignalScript::quitting() {
    runtime().services().receiver.release();
}

void SignalScript::SearchPressed() {
    // A second press during a search is ignored; searching() clears the flag once its wait is
    // over.
    if (!searchingNow_) {
        startTask(searching());
    }
}

Task SignalScript::searching() {
    searchingNow_ = true;
    m_SearchText->text = searchingText_;
    const ReceiverSearchPtr search = runtime().services().receiver.search();
    co_await search;
    searchingNow_ = false;
    found_ = search->found;
    // Cut to three because only ChooseFound1 to ChooseFound3 exist to pick an entry.
    if (found_.size() > mostFound) {
        found_.resize(mostFound);
    }
    m_SearchText->text = found_.empty() ? noneFoundText_ : searchText_;
    for (std::size_t i = 0; i < m_FoundButtons.size(); ++i) {
        const bool shown = i < found_.size();
        if (shown) {
            m_FoundButtons[i]->getInChildren<Label>()->text = found_[i];
        }
        // Also hides the buttons left over from an earlier search that found more.
        m_FoundButtons[i]->setActive(shown);
    }
    m_FoundPanel->setActive(!found_.empty());
}

void SignalScript::choose(std::size_t index) {
    // A button can be pressed with fewer entries found than its number; then nothing changes.
    if (index >= found_.size()) {
        return;
    }
    source_ = found_[index];
    // Stored at once, so the choice is used again the next time the screen opens, unless
    // settingSource is set.
    runtime().services().preferences.setString(PreferenceKeys::receiverSource, source_);
    m_FoundPanel->setActive(false);
    runtime().services().receiver.release();
    load();
    startReading();
}

void SignalScript::ChooseFound1() {
    choose(0);
}

void SignalScript::ChooseFound2() {
    choose(1);
}

void SignalScript::ChooseFound3() {
    choose(2);
}

void SignalScript::CloseFoundPressed() {
    m_FoundPanel->setActive(false);
}

void SignalScript::ResetBestPressed() {
    // The present level becomes the best, so the marker jumps to it and, with lock, the tone
    // sounds at once. Without a reading, -1 hides the marker until one comes.
    bestLevel = reading ? reading->level : -1;
    show();
}

void SignalScript::NextBtnPressed() {
    runtime().services().receiver.release();
    ParametreScript::toolToLoad = ToolToLoad::summary;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

void SignalScript::BackBtnPressed() {
    runtime().services().receiver.release();
    ParametreScript::toolToLoad =
        ParametreScript::isInstallation ? ToolToLoad::compass : ToolToLoad::menu;
    SceneFadeInOut2::fadeTo(runtime(), Screens::tools.index);
}

} // namespace dovrel
