#pragma once

#include "runtime/Controller.hpp"

namespace dovrel {

class Http;
class Label;

// The dialogs over the tools menu. The exit button first asks, once per run until answered,
// whether the user likes the application; yes leads to the rating invitation, no to the contact
// invitation, and the exit confirmation follows whatever the answer. The back key on the menu
// shows or hides the exit confirmation. Rating, contacting or declining to contact store
// "isAppRated", so no later run asks again; "later" stores nothing.
class ToolsMessagesScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;
    void everyFrame() override;

    void ExitPressed();
    void ExitConfirmPressed();
    void ExitCancelPressed();
    void MsgAimezOui();
    void MsgAimezNon();
    void MsgNoterOui();
    void MsgNoterPlusTard();
    void MsgContacterOui();
    void MsgContacterNon();
    // Opens the contact mail to the support address, the language and version in its subject.
    void SendMail();

    SceneObject* m_MainCanvas = nullptr;
    SceneObject* m_ExitBtn = nullptr;
    SceneObject* m_ExitMSG = nullptr;
    Label* m_ExitMSGTxt = nullptr;
    Label* m_ConfirmBtn = nullptr;
    Label* m_CancelBtn = nullptr;
    SceneObject* m_CanvasMsgAimez = nullptr;
    Label* m_AimezText = nullptr;
    Label* m_AimezTextOui = nullptr;
    Label* m_AimezTextNon = nullptr;
    SceneObject* m_CanvasMsgNoter = nullptr;
    Label* m_NoterText = nullptr;
    Label* m_NoterOui = nullptr;
    Label* m_NoterPlusTard = nullptr;
    SceneObject* m_CanvasMsgContact = nullptr;
    Label* m_MailText = nullptr;
    Label* m_MailOuiText = nullptr;
    Label* m_MailNonText = nullptr;

    // The contact mail's URI for a language and version: "mailto:", the support address,
    // "?subject=" and "Dovrel_Contact LANGUAGE vVERSION PRO" escaped by http, every space as
    // "%20".
    static std::string mailUri(const Http& http, std::string_view language, float version);

private:
    // Stores "isAppRated": the prompt is answered for good.
    void storeRated();
};

} // namespace dovrel
