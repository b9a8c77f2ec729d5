// The connection screen's control classes.

#include "screens/connection/ConnectionControls.h"

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "game/VisGame.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/load/ScreenLoad.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace conn_controls {

constexpr const char* kKindOptions[] = {"Session Name", "Session Password", "Player Name", "TCP/IP Address"};
constexpr uint8_t kKindPassword = 1;
constexpr int32_t kOptionBytes = 128;

CScreenConnection* ConnScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetConnectionScreen() : nullptr;
}

CString FetchStrref(int32_t nStrref)
{
    CString str;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(str, uint32_t(nStrref));
    return str;
}

uint32_t PanelOf(const CUIControlBase& control) { return control.GetPanel() != nullptr ? control.GetPanel()->GetId() : 0; }

bool GameOptionOn(const char* pszName) { return ReadOptionInt("Game Options", pszName, 0) != 0; }

// The load screen's save list follows the campaign the host continues.
void SetLoadFilters(bool bExpansion)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetLoadScreen() != nullptr)
        g_pOstrelMesoth->GetLoadScreen()->SetExpansionCampaignList(bExpansion ? 1 : 0);
}

}  // namespace conn_controls

using namespace conn_controls;

CUIControlButtonConnection::CUIControlButtonConnection(CUIPanel* pPanel, const CUIControlRecord& record,
                                                       int32_t nStrref)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    if (nStrref >= 0)
        SetText(FetchStrref(nStrref));
}

#define CONNECTION_BUTTON(Name, nStrref)                                                                  \
    Name::Name(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlButtonConnection(pPanel, record, nStrref) \
    {                                                                                                     \
    }
CONNECTION_BUTTON(CUIControlButtonConnectionP0C0, 13963)
CONNECTION_BUTTON(CUIControlButtonConnectionP0C1, 13727)
CONNECTION_BUTTON(CUIControlButtonConnectionP0C0V2, 13964)
CONNECTION_BUTTON(CUIControlButtonConnectionP0, 13962)
CONNECTION_BUTTON(CUIControlButtonConnectionP1C2, 13727)
CONNECTION_BUTTON(CUIControlButtonConnectionP1C6, 11973)
CONNECTION_BUTTON(CUIControlButtonConnectionP1C9, 17385)
CONNECTION_BUTTON(CUIControlButtonConnectionP6C10, 13728)
CONNECTION_BUTTON(CUIControlButtonConnectionP6C11, 13729)
CONNECTION_BUTTON(CUIControlButtonConnectionP6C15, 66198)
CONNECTION_BUTTON(CUIControlButtonConnectionP23, -1)
CONNECTION_BUTTON(CUIControlButtonConnectionP21, -1)
#undef CONNECTION_BUTTON

void CUIControlButtonConnectionP0C0::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->ShowPopup(CScreenConnection::kHostPanel);
}

void CUIControlButtonConnectionP0C1::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->ReturnToStart();
}

void CUIControlButtonConnectionP0C0V2::OnLButtonClick(const CPoint&)
{
    CScreenConnection* pScreen = ConnScreen();
    if (pScreen == nullptr)
        return;
    if (!GameOptionOn("Over Confirm Everything")) {
        pScreen->StartJoin();
        return;
    }
    pScreen->SetMessageMode(CScreenConnection::kModeConfirmJoin);
    pScreen->SetMessageText(20624);
    pScreen->SetMessageButton(0, 20625);
    pScreen->SetMessageButton(1, 13727);
    pScreen->ShowPopup(CScreenConnection::kTwoButtonPanel);
}

void CUIControlButtonConnectionP0::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->ShowPopup(CScreenConnection::kProtocolPanel);
}

void CUIControlButtonConnectionP1C2::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->OnPopupCancel();
}

void CUIControlButtonConnectionP1C6::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->OnPopupDone();
}

void CUIControlButtonConnectionP1C9::OnLButtonClick(const CPoint&) {}

void CUIControlButtonConnectionP6C10::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->HostNewGame();
}

void CUIControlButtonConnectionP6C11::OnLButtonClick(const CPoint&)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    SetLoadFilters(pGame != nullptr && pGame->IsExpansionCampaign() != 0);
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->HostSavedGame();
}

void CUIControlButtonConnectionP6C15::OnLButtonClick(const CPoint&)
{
    SetLoadFilters(false);
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->HostSavedGame();
}

void CUIControlButtonConnectionP23::OnLButtonClick(const CPoint&)
{
    if (CScreenConnection* pScreen = ConnScreen())
        pScreen->OnMessageButton(int32_t(GetId()) - 1);
}

void CUIControlButtonConnectionP21::OnLButtonClick(const CPoint&) {}

CUIControlButtonToggleConnectionP1C1::CUIControlButtonToggleConnectionP1C1(CUIPanel* pPanel,
                                                                           const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record)
{
    const int32_t nStrref = GetId() == 0 ? 13967 : GetId() == 1 ? 13968 : 13969;
    SetText(FetchStrref(nStrref));
}

void CUIControlButtonToggleConnectionP1C1::OnLButtonClick(const CPoint&)
{
    CScreenConnection* pScreen = ConnScreen();
    if (pScreen == nullptr)
        return;
    pScreen->SetProtocol(GetId() == 0 ? CScreenConnection::kProtocolOnline
                         : GetId() == 1 ? CScreenConnection::kProtocolDirect
                                        : CScreenConnection::kProtocolThird);
    pScreen->RefreshPopup(CScreenConnection::kProtocolPanel);
}

CUIControlEditConnectionP5C1::CUIControlEditConnectionP5C1(CUIPanel* pPanel, const CUIControlRecord& record,
                                                           int32_t nKind)
    : CUIControlEdit(pPanel, record, false), m_nKind(uint8_t(nKind >= 0 && nKind <= 3 ? nKind : 0))
{
    char szValue[kOptionBytes];
    const CString strValue(ReadOptionString("Multiplayer", kKindOptions[m_nKind], "", szValue, kOptionBytes));
    if (!strValue.IsEmpty())
        SetText(strValue);
}

void CUIControlEditConnectionP5C1::AfterEdit()
{
    CScreenConnection* pScreen = ConnScreen();
    if (pScreen == nullptr)
        return;
    // Typing an address drops a session chosen elsewhere.
    if (PanelOf(*this) == CScreenConnection::kAddressPanel)
        pScreen->SetSelectedSession(-1);
    pScreen->RefreshPopup(PanelOf(*this));
}

void CUIControlEditConnectionP5C1::OnKeyDown(int32_t nKeyCode)
{
    CUIControlEdit::OnKeyDown(nKeyCode);
    AfterEdit();
}

void CUIControlEditConnectionP5C1::OnTextInput(const char* pszText)
{
    CUIControlEdit::OnTextInput(pszText);
    AfterEdit();
}

// The password is kept for this run only, never in the settings file.
void CUIControlEditConnectionP5C1::OnEnter(const CString& strText)
{
    WriteOption("Multiplayer", kKindOptions[m_nKind], strText, m_nKind == kKindPassword);
}

CUIControlTextDisplayConnectionP5C6::CUIControlTextDisplayConnectionP5C6(CUIPanel* pPanel,
                                                                         const CUIControlRecord& record)
    : CUIControlTextDisplay(pPanel, record)
{
    if (pPanel != nullptr)
        pPanel->SetWantsMouseMove(true);
}

void RegisterConnectionControlClasses()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    s_bRegistered = true;
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP0C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP0C0V2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleConnectionP1C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP1C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP1C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP1C9);
    RegisterControlClass("CUIControlEditConnectionP5C1", &MakeControlWithArgument<CUIControlEditConnectionP5C1>,
                         CUIControlEdit::kRecordSize);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayConnectionP5C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP6C10);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP6C11);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP6C15);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP23);
    OSTREL_REGISTER_CONTROL(CUIControlButtonConnectionP21);
}
