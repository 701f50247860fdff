/*
 * Edits a draft of the receiver's address and the satellite's transponder on a keypad panel.
 * Opening the panel fills the draft from the signal step's source and the stored transponder; each
 * button changes one part of it and calls show(), which redraws the whole panel from the draft.
 * Nothing is stored before Save, which checks the address and the transponder, writes both, closes
 * the panel and has the signal step reload them. Cancel only closes the panel.
 */
#include "tools/SignalSettingsScript.hpp"

#include "core/InstallerTexts.hpp"
#include "core/PreferenceKeys.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"
#include "text/NumberReader.hpp"
#include "tools/SignalScript.hpp"
#include "tools/SignalTransponders.hpp"

#include <array>

namespace dovrel {

namespace {

// The source is stored as scheme and address in one string: becameActive() takes the scheme off
// and Save puts it back.
constexpr std::string_view satIpScheme = "satip://";
constexpr std::string_view httpScheme = "http://";
constexpr std::size_t longestAddress = 21; // "255.255.255.255:65535"
constexpr std::size_t longestNumber = 5;   // MHz and kilo-symbols per second
// The order is that of m_PolarisationMarks in the layout: show() uses the position found here as
// the mark's index.
constexpr std::array<char, 4> polarisations{'h', 'v', 'l', 'r'};
// The layouts' amber, grey-blue and pale amber (#F59E1B, #DDE4EC, #FFF1D6).
constexpr Color chosen{245.0f / 255.0f, 158.0f / 255.0f, 27.0f / 255.0f, 1.0f};
constexpr Color notChosen{221.0f / 255.0f, 228.0f / 255.0f, 236.0f / 255.0f, 1.0f};
constexpr Color editing{1.0f, 241.0f / 255.0f, 214.0f / 255.0f, 1.0f};
constexpr Color notEditing = Color::white();

// A whole number from 0 to highest written in digits only, or none.
std::optional<int> digits(std::string_view text, int highest) {
    // Five digits at most keep the number within an int, and the digit test refuses signs, spaces
    // and an empty text. Leading zeros pass: "00080" is 80.
    if (text.empty() || text.size() > longestNumber ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const auto value = readInt(text);
    return value && *value <= highest ? value : std::nullopt;
}

// What the keypad can type as an address: an IPv4 address, four numbers 0 to 255, and an
// optional port from 1 to 65535.
bool typedAddress(std::string_view text) {
    // Split at the first colon; a second one ends up in the port's text and fails as a non-digit.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const auto port = digits(text.substr(colon + 1), 65535);
        // digits() accepts 0, so port 0 is refused here, as is a colon with nothing after it.
        if (!port || *port == 0) {
            return false;
        }
        text = text.substr(0, colon);
    }
    // The first three parts must end in a dot and the fourth must not. "1.2.3" fails at its third
    // part, where the dot is missing, and "1.2.3.4.5" at its fourth, where one is left over. The
    // length test refuses "0001", which digits() alone would take as 1.
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        if ((dot == std::string_view::npos) != (part == 3) || !digits(text.substr(0, dot), 255) ||
            text.substr(0, dot).size() > 3) {
            return false;
        }
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return true;
}

void mark(const std::vector<SceneObject*>& marks, std::size_t chosenOne) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Colours the others too, so the earlier choice loses its mark in the same pass.
        marks[i]->get<Image>()->color = i == chosenOne ? chosen : notChosen;
    }
}

} // namespace

void SignalSettingsScript::bind(Binder& binder) {
    binder.field("m_Signal", m_Signal);
    binder.field("m_Title", m_Title);
    binder.field("m_AddressCaption", m_AddressCaption);
    binder.field("m_TransponderCaption", m_TransponderCaption);
    binder.field("m_HintText", m_HintText);
    binder.field("m_ErrorText", m_ErrorText);
    binder.field("m_SaveText", m_SaveText);
    binder.field("m_CancelText", m_CancelText);
    binder.field("m_SatIpMark", m_SatIpMark);
    binder.field("m_HttpMark", m_HttpMark);
    binder.field("m_AddressField", m_AddressField);
    binder.field("m_FrequencyField", m_FrequencyField);
    binder.field("m_RateField", m_RateField);
    binder.field("m_AddressText", m_AddressText);
    binder.field("m_FrequencyText", m_FrequencyText);
    binder.field("m_RateText", m_RateText);
    binder.field("m_TransponderRows", m_TransponderRows);
    binder.field("m_PolarisationMarks", m_PolarisationMarks, Need::Required);
    binder.field("m_SystemMarks", m_SystemMarks, Need::Required);
    binder.operation("SettingsPressed", [this] { SettingsPressed(); });
    binder.operation("SettingsSavePressed", [this] { SettingsSavePressed(); });
    binder.operation("SettingsCancelPressed", [this] { SettingsCancelPressed(); });
    binder.operation("SatIpPressed", [this] { SatIpPressed(); });
    binder.operation("HttpPressed", [this] { HttpPressed(); });
    binder.operation("AddressFieldPressed", [this] { AddressFieldPressed(); });
    binder.operation("FrequencyFieldPressed", [this] { FrequencyFieldPressed(); });
    binder.operation("RateFieldPressed", [this] { RateFieldPressed(); });
    binder.operation("DvbsPressed", [this] { DvbsPressed(); });
    binder.operation("Dvbs2Pressed", [this] { Dvbs2Pressed(); });
    for (const char p : polarisations) {
        // Gives the operations PolH, PolV, PolL and PolR, names the layout has to match. The
        // letter is captured by value, since the loop variable is gone when the button is pressed.
        binder.operation(std::string("Pol") + static_cast<char>(p - 'a' + 'A'), [this, p] {
            polarisation_ = p;
            show();
        });
    }
    for (char key = '0'; key <= '9'; ++key) {
        binder.operation(std::string("Key") + key, [this, key] { type(key); });
    }
    binder.operation("KeyDot", [this] { type('.'); });
    binder.operation("KeyColon", [this] { type(':'); });
    binder.operation("KeyBack", [this] { KeyBack(); });
}

void SignalSettingsScript::created() {
    const Services& services = runtime().services();
    m_Title->text = InstallerTexts::text(services, "SignalSettings");
    m_AddressCaption->text = InstallerTexts::text(services, "SignalAddress");
    m_HintText->text = InstallerTexts::text(services, "SignalTransponderHint");
    m_SaveText->text = InstallerTexts::text(services, "SignalSave");
    m_CancelText->text = InstallerTexts::text(services, "SignalCancel");
    // The two error texts are kept for Save, which shows one of them when a check fails.
    badAddress_ = InstallerTexts::text(services, "SignalBadAddress");
    badTransponder_ = InstallerTexts::text(services, "SignalBadTransponder");
}

// Rebuilds the whole draft from what is in use, so edits dropped with Cancel do not come back at
// the next opening.
void SignalSettingsScript::becameActive() {
    Preferences& preferences = runtime().services().preferences;
    const std::string& source = m_Signal->source();
    satIp_ = !source.starts_with(httpScheme);
    // A source with neither scheme is cut at its full length, which leaves the address empty.
    address_ = source.substr(source.starts_with(satIpScheme)  ? satIpScheme.size()
                             : source.starts_with(httpScheme) ? httpScheme.size()
                                                              : source.size());
    // A stored name, or a port the scheme has by default, is shown as it is; the keypad edits it.
    satellite_ = preferences.hasKey(PreferenceKeys::satName)
                     ? preferences.getString(PreferenceKeys::satName, "")
                     : "";
    const auto transponder =
        satellite_.empty() ? std::nullopt : SignalTransponders::find(preferences, satellite_);
    frequency_ = transponder ? std::to_string(transponder->frequency) : "";
    rate_ = transponder ? std::to_string(transponder->symbolRate) : "";
    // Without a stored transponder the draft starts as horizontal DVB-S2 with empty numbers.
    polarisation_ = transponder ? transponder->polarisation : 'h';
    dvbs2_ = transponder ? transponder->dvbs2 : true;
    // The address is the one field that is there in either case; the transponder rows may be
    // hidden below.
    field_ = Field::Address;
    m_TransponderCaption->text =
        InstallerTexts::fill(InstallerTexts::text(runtime().services(), "SignalTransponderOf"),
                             {{"satellite", satellite_}});
    // A transponder is stored under its satellite's name, so without a satellite there is nothing
    // to edit.
    m_TransponderRows->setActive(!satellite_.empty());
    m_ErrorText->text.clear();
    show();
}

void SignalSettingsScript::show() {
    m_SatIpMark->color = satIp_ ? chosen : notChosen;
    m_HttpMark->color = satIp_ ? notChosen : chosen;
    m_AddressText->text = address_;
    // The unit is added for display only; the draft holds bare digits, which type() counts and
    // digits() reads.
    m_FrequencyText->text = frequency_.empty() ? "" : frequency_ + " MHz";
    m_RateText->text = rate_.empty() ? "" : rate_ + " kS/s";
    m_AddressField->color = field_ == Field::Address ? editing : notEditing;
    m_FrequencyField->color = field_ == Field::Frequency ? editing : notEditing;
    m_RateField->color = field_ == Field::Rate ? editing : notEditing;
    for (std::size_t i = 0; i < polarisations.size(); ++i) {
        if (polarisations[i] == polarisation_) {
            mark(m_PolarisationMarks, i);
        }
    }
    // The first mark is DVB-S, the second DVB-S2.
    mark(m_SystemMarks, dvbs2_ ? 1 : 0);
}

std::string* SignalSettingsScript::edited() {
    switch (field_) {
    case Field::Address:
        return &address_;
    case Field::Frequency:
        return &frequency_;
    case Field::Rate:
        return &rate_;
    }
    return &address_;
}

// Dot and colon go into the address only, and a sixth digit in a number field is ignored. The form
// of the address is not checked here, since a half-typed one is incomplete anyway; Save does that.
void SignalSettingsScript::type(char key) {
    std::string& text = *edited();
    const bool numberKey = key >= '0' && key <= '9';
    const std::size_t longest = field_ == Field::Address ? longestAddress : longestNumber;
    if ((numberKey || field_ == Field::Address) && text.size() < longest) {
        text += key;
        show();
    }
}

void SignalSettingsScript::KeyBack() {
    std::string& text = *edited();
    // pop_back() on an empty string is undefined, hence the test.
    if (!text.empty()) {
        text.pop_back();
        show();
    }
}

void SignalSettingsScript::SettingsPressed() {
    object().setActive(true);
}

void SignalSettingsScript::SettingsCancelPressed() {
    // Needs no undoing: the edits exist only in the draft.
    object().setActive(false);
}

void SignalSettingsScript::SatIpPressed() {
    satIp_ = true;
    show();
}

void SignalSettingsScript::HttpPressed() {
    // The typed address stays; only the scheme put before it on saving changes.
    satIp_ = false;
    show();
}

void SignalSettingsScript::AddressFieldPressed() {
    field_ = Field::Address;
    show();
}

void SignalSettingsScript::FrequencyFieldPressed() {
    field_ = Field::Frequency;
    show();
}

void SignalSettingsScript::RateFieldPressed() {
    field_ = Field::Rate;
    show();
}

void SignalSettingsScript::DvbsPressed() {
    dvbs2_ = false;
    show();
}

void SignalSettingsScript::Dvbs2Pressed() {
    dvbs2_ = true;
    show();
}

void SignalSettingsScript::SettingsSavePressed() {
    // Both checks come before the first write, so a refused save leaves the preferences as they
    // were and the panel open with its error. An empty address passes: it means no receiver.
    if (!address_.empty() && !typedAddress(address_)) {
        m_ErrorText->text = badAddress_;
        return;
    }
    std::optional<Transponder> transponder;
    // An empty frequency means no transponder for this satellite, whatever the rate field holds.
    if (!satellite_.empty() && !frequency_.empty()) {
        const auto frequency = digits(frequency_, 99999);
        const auto rate = digits(rate_, 99999);
        // An empty rate becomes 0 here, and valid() decides on the values as a whole.
        transponder = Transponder{frequency.value_or(0), polarisation_, rate.value_or(0), dvbs2_};
        if (!transponder->valid()) {
            m_ErrorText->text = badTransponder_;
            return;
        }
    }
    Preferences& preferences = runtime().services().preferences;
    if (address_.empty()) {
        // With the key gone, reload() gets an empty source and the signal step shows its text for
        // no receiver.
        preferences.deleteKey(PreferenceKeys::receiverSource);
    } else {
        preferences.setString(PreferenceKeys::receiverSource,
                              std::string(satIp_ ? satIpScheme : httpScheme) + address_);
    }
    if (!satellite_.empty()) {
        // Called with an empty transponder too, so that a cleared frequency also reaches the
        // store.
        SignalTransponders::store(preferences, satellite_, transponder);
    }
    object().setActive(false);
    // Last, because reload() reads the source and the transponder back from the preferences
    // written above.
    m_Signal->reload();
}

} // namespace dovrel
