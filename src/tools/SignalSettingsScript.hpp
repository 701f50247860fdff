#pragma once

#include "runtime/Controller.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

class Image;
class Label;
class SignalScript;

// The signal step's settings, a panel over it: the receiver's address typed on a keypad
// (SAT>IP or HTTP, an IPv4 address and an optional port) and the transponder to tune for the
// chosen satellite (frequency, polarisation, symbol rate, DVB-S or DVB-S2; an empty frequency:
// the tuner the receiver has in use). Save checks both, stores them ("receiverSource",
// "receiverTransponders") and has the step read anew; an entry out of form or range says so
// and stores nothing.
class SignalSettingsScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void becameActive() override;

    void SettingsPressed(); // opens the panel
    void SettingsSavePressed();
    void SettingsCancelPressed();
    void SatIpPressed();
    void HttpPressed();
    void AddressFieldPressed();
    void FrequencyFieldPressed();
    void RateFieldPressed();
    void DvbsPressed();
    void Dvbs2Pressed();
    // The keypad ("Key0" ... "Key9", "KeyDot", "KeyColon") and its "KeyBack" go to the field
    // chosen; the dot and the colon only to the address.
    void type(char key);
    void KeyBack();

    SignalScript* m_Signal = nullptr;
    Label* m_Title = nullptr;
    Label* m_AddressCaption = nullptr;
    Label* m_TransponderCaption = nullptr;
    Label* m_HintText = nullptr;
    Label* m_ErrorText = nullptr;
    Label* m_SaveText = nullptr;
    Label* m_CancelText = nullptr;
    Image* m_SatIpMark = nullptr;
    Image* m_HttpMark = nullptr;
    Image* m_AddressField = nullptr;
    Image* m_FrequencyField = nullptr;
    Image* m_RateField = nullptr;
    Label* m_AddressText = nullptr;
    Label* m_FrequencyText = nullptr;
    Label* m_RateText = nullptr;
    SceneObject* m_TransponderRows = nullptr;      // hidden while no satellite is chosen
    std::vector<SceneObject*> m_PolarisationMarks; // h, v, l, r
    std::vector<SceneObject*> m_SystemMarks;       // DVB-S, DVB-S2

private:
    enum class Field { Address, Frequency, Rate };

    void show();
    std::string* edited();

    bool satIp_ = true;
    std::string address_, frequency_, rate_;
    char polarisation_ = 'h';
    bool dvbs2_ = true;
    Field field_ = Field::Address;
    std::string satellite_; // the chosen one, empty when none
    std::string badAddress_, badTransponder_;
};

} // namespace dovrel
