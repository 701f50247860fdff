#pragma once

#include "platform/Receiver.hpp"
#include "runtime/Controller.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Label;
class SoundPlayer;

// The signal step (its own screen, after the compass guide and from the tools menu): the last
// degree, found on the receiver's own signal. Several times a second it asks the receiver for
// its tuner's reading (tuned to the chosen satellite's stored transponder, else the tuner the
// receiver has in use) and shows the level and the quality as bars and numbers ("Level N %"),
// the best level so far with a marker, and "Locked" while the tuner has lock; the compass
// guide's beep rhythm follows the level (faster as it rises) and becomes the continuous tone
// within 5 % of the best with lock, so the tone's change tells a lock found or lost. A source
// that gives no reading, or none for 2 s, shows "No signal reading" and the sound is silent.
//
// The source is the DOVREL_RECEIVER setting, else the one chosen here from a search of the
// network and stored under "receiverSource".
class SignalScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;
    void everyFrame() override;
    void quitting() override;

    // Next: the summary. Back: the compass guide during the installation, else the menu.
    void NextBtnPressed();
    void BackBtnPressed();
    // Searches the network for receivers; each one found gets a button that chooses it.
    void SearchPressed();
    void ChooseFound1();
    void ChooseFound2();
    void ChooseFound3();
    void CloseFoundPressed();
    // Forgets the best level: the peak search starts again.
    void ResetBestPressed();
    // The source and transponder stored anew (the settings): reads them from now on.
    void reload();
    const std::string& source() const { return source_; }

    Label* m_TitleText = nullptr;
    Label* m_SourceText = nullptr;
    Label* m_TuningText = nullptr;
    Label* m_HintText = nullptr;
    SceneObject* m_LevelFill = nullptr;  // anchored from the bar's left to the level
    SceneObject* m_BestMarker = nullptr; // anchored at the best level
    Label* m_LevelText = nullptr;
    Label* m_BestText = nullptr;
    SceneObject* m_QualityFill = nullptr; // anchored from the bar's left to the quality
    Label* m_QualityText = nullptr;
    SceneObject* m_LockBadge = nullptr; // shown while the tuner has lock
    Label* m_LockText = nullptr;        // "Locked"
    SceneObject* m_NoReading = nullptr; // shown while there is no reading
    Label* m_NoReadingText = nullptr;
    Label* m_SearchText = nullptr;
    Label* m_ResetText = nullptr;
    SceneObject* m_FoundPanel = nullptr; // over the readings while it offers what was found
    Label* m_FoundTitle = nullptr;
    std::vector<SceneObject*> m_FoundButtons; // up to three, each with a label child
    SceneObject* m_NextBtn = nullptr;
    SoundPlayer* m_Beep = nullptr;
    SoundPlayer* m_Tone = nullptr;
    float m_ReadInterval = 0.2f; // seconds between the end of a reading and the next request
    float m_StaleAfter = 2.0f;   // seconds without a reading before "No signal reading"

    // The latest reading, none while the source gives none.
    std::optional<SignalReading> reading;
    int bestLevel = -1; // the best level so far, -1 before the first reading
    // The beep spacing term, 0 to 1: 1 - level / 255 (at least just above the on-target
    // term), 0 within 5 % of the best with lock. Updated every frame.
    float sleepTime = 1.0f;

    // DOVREL_RECEIVER as the process was started with it; empty when not set.
    static std::string settingSource;
    static void restoreStartValues();

private:
    // The source and the chosen satellite's transponder, and their texts.
    void load();
    void startReading();
    Task readings(unsigned generation);
    Task searching();
    void take(const SignalRequest& answer);
    void show();
    void stopTone();
    void choose(std::size_t index);
    void showSource();

    std::string source_;
    std::optional<Transponder> transponder_;
    double readingAt_ = 0.0; // time since start of the latest reading
    unsigned generation_ = 0;
    std::vector<std::string> found_;
    bool searchingNow_ = false;
    // The texts that change while the step is open, read once.
    std::string sourcePattern_, noSourceText_, levelPattern_, bestPattern_, qualityPattern_;
    std::string searchText_, searchingText_, noneFoundText_, tunerInUseText_, transponderPattern_;
};

} // namespace dovrel
