/*
 * Runs the chain of dialogs that leads from the tools menu to quitting. The exit button opens
 * either the liking question or the exit confirmation, depending on ParametreScript::isAppRated;
 * each answer hides its own dialog and shows the next one, and the branches meet again at the exit
 * confirmation, the one place that quits. Two records keep the question from returning: the flag
 * in memory, set when the question opens, and the stored preference, written by storeRated().
 */
#include "dialogs/ToolsMessagesScript.hpp"

#include "core/ExternalAddresses.hpp"
#include "core/KeyedLabels.hpp"
#include "core/ParametreScript.hpp"
#include "core/PreferenceKeys.hpp"
#include "geometry/NumberText.hpp"
#include "platform/Http.hpp"
#include "runtime/Runtime.hpp"

#include <array>

namespace dovrel {

namespace {

using Keyed = KeyedLabel<ToolsMessagesScript>;
// Each row ties a layout field to its member and to the key of its text; bind() and created() both
// walk this table, so a new label needs only a row here and the array's count raised to match. Two
// labels may share a text key, as the two "Non" rows do.
constexpr std::array<Keyed, 12> labels{{
    {"m_AimezText", &ToolsMessagesScript::m_AimezText, "Aimez-vous"},
    {"m_AimezTextOui", &ToolsMessagesScript::m_AimezTextOui, "Oui"},
    {"m_AimezTextNon", &ToolsMessagesScript::m_AimezTextNon, "Non"},
    {"m_MailText", &ToolsMessagesScript::m_MailText, "MailText"},
    {"m_MailOuiText", &ToolsMessagesScript::m_MailOuiText, "Contact"},
    {"m_MailNonText", &ToolsMessagesScript::m_MailNonText, "Non"},
    {"m_NoterText", &ToolsMessagesScript::m_NoterText, "MerciNoter"},
    {"m_NoterOui", &ToolsMessagesScript::m_NoterOui, "Noter"},
    {"m_ExitMSGTxt", &ToolsMessagesScript::m_ExitMSGTxt, "QuitterTXT"},
    {"m_ConfirmBtn", &ToolsMessagesScript::m_ConfirmBtn, "Quitter"},
    {"m_CancelBtn", &ToolsMessagesScript::m_CancelBtn, "Annuler"},
    {"m_NoterPlusTard", &ToolsMessagesScript::m_NoterPlusTard, "Later"},
}};

} // namespace

void ToolsMessagesScript::bind(Binder& binder) {
    binder.field("m_MainCanvas", m_MainCanvas);
    binder.field("m_ExitBtn", m_ExitBtn);
    binder.field("m_ExitMSG", m_ExitMSG);
    binder.field("m_CanvasMsgAimez", m_CanvasMsgAimez);
    binder.field("m_CanvasMsgNoter", m_CanvasMsgNoter);
    binder.field("m_CanvasMsgContact", m_CanvasMsgContact);
    bindKeyedLabels<ToolsMessagesScript>(binder, *this, labels);
    binder.operation("ExitPressed", [this] { ExitPressed(); });
    binder.operation("ExitConfirmPressed", [this] { ExitConfirmPressed(); });
    binder.operation("ExitCancelPressed", [this] { ExitCancelPressed(); });
    binder.operation("MsgAimezOui", [this] { MsgAimezOui(); });
    binder.operation("MsgAimezNon", [this] { MsgAimezNon(); });
    binder.operation("MsgNoterOui", [this] { MsgNoterOui(); });
    binder.operation("MsgNoterPlusTard", [this] { MsgNoterPlusTard(); });
    binder.operation("MsgContacterOui", [this] { MsgContacterOui(); });
    binder.operation("MsgContacterNon", [this] { MsgContacterNon(); });
}

// Needs the objects from bind(), since both pointers are used without a check.
void ToolsMessagesScript::created() {
    m_ExitBtn->setActive(true);
    m_ExitMSG->setActive(false);
    setKeyedLabels<ToolsMessagesScript>(*this, labels, runtime().services());
}

// The back key toggles the confirmation directly, without the liking question and without touching
// isAppRated.
void ToolsMessagesScript::everyFrame() {
    if (m_MainCanvas->activeSelf() && runtime().services().input.backKeyDown()) {
        m_ExitMSG->setActive(!m_ExitMSG->activeSelf());
    }
}

// The flag is raised as soon as the question is shown, not when it is answered, so a second press
// in the same run goes straight to the exit confirmation.
void ToolsMessagesScript::ExitPressed() {
    if (ParametreScript::isAppRated) {
        m_ExitMSG->setActive(true);
        return;
    }
    m_CanvasMsgAimez->setActive(true);
    ParametreScript::isAppRated = true;
}

void ToolsMessagesScript::ExitConfirmPressed() {
    m_ExitMSG->setActive(false);
    runtime().quit();
}

void ToolsMessagesScript::ExitCancelPressed() {
    m_ExitMSG->setActive(false);
}

void ToolsMessagesScript::MsgAimezOui() {
    m_CanvasMsgAimez->setActive(false);
    m_CanvasMsgNoter->setActive(true);
}

void ToolsMessagesScript::MsgAimezNon() {
    m_CanvasMsgAimez->setActive(false);
    m_CanvasMsgContact->setActive(true);
}

// The answer is stored before the store page opens, so it is already on record if the user does
// not come back. The confirmation is left showing for the return.
void ToolsMessagesScript::MsgNoterOui() {
    m_CanvasMsgNoter->setActive(false);
    storeRated();
    runtime().services().system.openUri(ExternalAddresses::storePage(ParametreScript::language));
    m_ExitMSG->setActive(true);
}

// Nothing is stored, but isAppRated is still true in memory from ExitPressed(), so the question
// stays away for the rest of this run only.
void ToolsMessagesScript::MsgNoterPlusTard() {
    m_CanvasMsgNoter->setActive(false);
    m_ExitMSG->setActive(true);
}

void ToolsMessagesScript::MsgContacterOui() {
    m_CanvasMsgContact->setActive(false);
    storeRated();
    SendMail();
    m_ExitMSG->setActive(true);
}

void ToolsMessagesScript::MsgContacterNon() {
    m_CanvasMsgContact->setActive(false);
    storeRated();
    m_ExitMSG->setActive(true);
}

void ToolsMessagesScript::SendMail() {
    runtime().services().system.openUri(
        mailUri(runtime().services().http, ParametreScript::language, ParametreScript::version));
}

std::string ToolsMessagesScript::mailUri(const Http& http, std::string_view language,
                                         float version) {
    const std::string subject =
        "Dovrel_Contact " + std::string(language) + " v" + formatGeneral(version) + " PRO";
    // Spaces come out of the query escaping as "+" (a literal "+" as "%2B"); a mail program
    // reads "%20".
    std::string escaped = http.escapeUrl(subject);
    // The search resumes 3 characters on, just past the inserted "%20": in "a+b" the plus at 1
    // gives "a%20b" and the next search starts at 4.
    for (std::size_t at = escaped.find('+'); at != std::string::npos;
         at = escaped.find('+', at + 3)) {
        escaped.replace(at, 1, "%20");
    }
    return "mailto:" + ExternalAddresses::supportMail + "?subject=" + escaped;
}

void ToolsMessagesScript::storeRated() {
    PreferenceKeys::storePresence(runtime().services().preferences, PreferenceKeys::isAppRated);
}

} // namespace dovrel
