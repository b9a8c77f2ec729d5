#include "app/ScreenBase.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "resource/ResRef.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/map/ScreenMap.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/options/ScreenOptions.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/record/ScreenRecord.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"
#include "sound/Sound.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"

namespace {


CScreenBase* ActiveScreen()
{
    return g_pMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()) : nullptr;
}

int32_t PartySize()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetNumCharacters() : 0;
}

void SetPointer(int32_t nCursor)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(nCursor, false, -1);
}

// Formats into a cleared buffer of kFormatBufferSize bytes; longer output is
// cut to the buffer.
void FormatText(char (&buffer)[CScreenBase::kFormatBufferSize], const char* pszFormat, va_list args)
{
    memset(buffer, 0, sizeof(buffer));
    vsnprintf(buffer, sizeof(buffer), pszFormat, args);
}

}  // namespace

CScreenBase::CScreenBase() = default;

CScreenBase::~CScreenBase() = default;

void CScreenBase::SetViewport(const CRect& rViewport)
{
    m_manager.SetViewport(rViewport);
}

void CScreenBase::SelectEngine(CEngine* pEngine)
{
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    auto* pActiveScreen = dynamic_cast<CScreenBase*>(pActive);
    if (pActiveScreen != nullptr)
        pActiveScreen->GetManager()->ClearToolTip();
    SetPointer(0);

    CString strChat;
    int32_t nChatState = 0;
    if (pActiveScreen != nullptr) {
        pActiveScreen->GetChatEditBoxStatus(strChat, nChatState);
        pActiveScreen->OnLeaveEngine();
    }
    CEngine::SelectEngine(pEngine);
    if (auto* pNewScreen = dynamic_cast<CScreenBase*>(pEngine))
        pNewScreen->SetChatEditBoxStatus(strChat, nChatState);
}

bool CScreenBase::OnEvent(SDL_Event* pEvent)
{
    return m_manager.OnEvent(pEvent);
}

void CScreenBase::OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused)
{
    (void)nUnused;
    if (nAmount == 0 || m_pWheelTarget == nullptr || !m_pWheelTarget->IsActive())
        return;
    if (m_pWheelTarget->GetPanel() != nullptr && !m_pWheelTarget->GetPanel()->IsActive())
        return;
    for (int32_t i = 0; i < nCount; i++) {
        if (bUp)
            m_pWheelTarget->OnScrollUp(nAmount);
        else
            m_pWheelTarget->OnScrollDown(nAmount);
    }
}

void CScreenBase::OnTextInput(const char* pszText)
{
    m_manager.OnTextInput(pszText);
}

void CScreenBase::OnMouseMove(int32_t x, int32_t y)
{
    m_manager.OnMouseMove(x, y);
}

void CScreenBase::OnLButtonDown(int32_t x, int32_t y)
{
    m_manager.OnLButtonDown(x, y);
}

void CScreenBase::OnLButtonUp(int32_t x, int32_t y)
{
    m_manager.OnLButtonUp(x, y);
}

void CScreenBase::OnLButtonDblClk(int32_t x, int32_t y)
{
    m_manager.OnLButtonDblClk(x, y);
}

void CScreenBase::OnRButtonDown(int32_t x, int32_t y)
{
    m_manager.OnRButtonDown(x, y);
}

void CScreenBase::OnRButtonUp(int32_t x, int32_t y)
{
    m_manager.OnRButtonUp(x, y);
}

void CScreenBase::OnKeyDown(int32_t nKeys)
{
    const uint32_t* pKeys = GetVirtualKeysFlags();
    for (int32_t i = 0; pKeys != nullptr && i < nKeys; i++)
        m_manager.OnKeyDown(int32_t(pKeys[i]));
}

void CScreenBase::TimerSynchronousUpdate()
{
    m_manager.TimerUpdate();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->UpdatePointer();
}

void CScreenBase::Render()
{
    m_manager.Render();
}

void CScreenBase::OnWindowChanged()
{
    m_manager.ResetPanelPositions();
    if (CUIPanel* pSide = m_manager.GetPanel(kSidePanel))
        pSide->SetPosition(CPoint(0, 0));
    if (CUIPanel* pPortraits = m_manager.GetPanel(kPortraitPanel))
        pPortraits->SetPosition(CPoint(g_draw.nUIWidth - pPortraits->GetSize().cx, 0));
}

void CScreenBase::VisitPanels()
{
    m_manager.VisitPanels();
}

void CScreenBase::InvalidateScreen()
{
    m_manager.InvalidateRect(nullptr);
}

void CScreenBase::UpdateTimers()
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && g_pMesoth != nullptr && g_pMesoth->GetFrameCounter() % 2 == 0)
        pGame->AdvancePlayCounter(1);
    CEngine::UpdateTimers();
}

int32_t CScreenBase::GetPortraitSelection()
{
    if (m_nPortraitSelection >= PartySize())
        m_nPortraitSelection = 0;
    return m_nPortraitSelection;
}

int32_t CScreenBase::GetPortraitHighlight()
{
    if (m_nPortraitHighlight >= PartySize())
        m_nPortraitHighlight = -1;
    return m_nPortraitHighlight;
}

void CScreenBase::SelectPortrait(int32_t nSlot)
{
    int32_t nOld = m_nPortraitSelection;
    m_nPortraitSelection = nSlot;
    if (nOld == -1)
        return;
    if (CUIPanel* pPanel = m_manager.GetPanel(kPortraitPanel)) {
        if (CUIControlBase* pControl = pPanel->GetControl(uint32_t(nOld)))
            pControl->InvalidateRect(nullptr);
    }
}

void CScreenBase::ApplyCursorState(int32_t nCursor)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint8_t nState = pGame->GetPointerState();
    SetPointer(nState == 4 ? nCursor : nState);
}

void CScreenBase::UpdatePortraits(uint32_t nPanelId)
{
    int32_t nPartySize = PartySize();
    for (int32_t nSlot = 0; nSlot < kMaxPortraits; nSlot++)
        EnablePortrait(nPanelId, uint32_t(nSlot), nSlot < nPartySize);
}

void CScreenBase::UpdateScreenButtons()
{
    CUIPanel* pPanel = m_manager.GetPanel(kSidePanel);
    if (pPanel == nullptr)
        return;
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    for (uint32_t nButton = 0; nButton < kMultiplayerButton; nButton++) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(nButton));
        if (pToggle != nullptr)
            pToggle->SetSelected(pToggle->GetTargetEngine() == pActive);
    }
    if (CUIControlBase* pMultiplayer = pPanel->GetControl(kMultiplayerButton)) {
        bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
        pMultiplayer->SetActive(bSession);
        pMultiplayer->SetInactiveRender(bSession);
    }
    pPanel->InvalidateRect(nullptr);
}

void CScreenBase::EnablePortrait(uint32_t nPanelId, uint32_t nControlId, bool bEnabled)
{
    CUIPanel* pPanel = m_manager.GetPanel(nPanelId);
    if (pPanel == nullptr)
        return;
    if (CUIControlBase* pControl = pPanel->GetControl(nControlId)) {
        pControl->SetActive(bEnabled);
        pControl->SetInactiveRender(bEnabled);
    }
}

void CScreenBase::RedrawPortraitOf(int32_t nObjectId)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    int16_t nSlot = pGame->GetPartySlot(nObjectId);
    if (nSlot != -1)
        pGame->InvalidatePortrait(nSlot, kPortraitPanel);
}

void CScreenBase::GetChatEditBoxStatus(CString& strText, int32_t& nState)
{
    strText.Empty();
    nState = 0;
}

POSITION TextDisplayAppend(CUIControlTextDisplay* pTextArea, const CString& strText, int32_t nMarker,
                           bool bJump)
{
    return pTextArea->DisplayString(CString(), strText, pTextArea->GetNameColor(), pTextArea->GetTextColor(),
                                    nMarker, bJump);
}

POSITION CScreenBase::TextDisplayAppendf(CUIControlTextDisplay* pTextArea, const char* pszFormat, ...)
{
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, pszFormat);
    FormatText(buffer, pszFormat, args);
    va_end(args);
    return TextDisplayAppend(pTextArea, CString(buffer), -1, false);
}

void CScreenBase::LabelSetTextf(CUIPanel* pPanel, uint32_t nControlId, const char* pszFormat, ...)
{
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, pszFormat);
    FormatText(buffer, pszFormat, args);
    va_end(args);
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nControlId))) {
        pLabel->SetText(CString(buffer));
        pLabel->InvalidateRect(nullptr);
    }
}

void CScreenBase::SetLabelHighlight(CUIPanel* pPanel, uint32_t nControlId, bool bOn)
{
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nControlId)))
        pLabel->SetColor(bOn ? kHighlightColor : kLabelColor);
}

void CScreenBase::PlayGUISound(const char* pszSound)
{
    // The handle goes at the end of this call; a fire-and-forget sound is
    // handed to the mixer and plays to its end.
    CResRef name;
    name = pszSound;
    CSound sound(name, 0, 0, false, 0x7FFFFFFF);
    sound.SetFireAndForget(1);
    sound.SetChannel(5, nullptr);
    sound.Play(false);
}

void CScreenBase::SwitchToTab(int32_t nButton)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CScreenBase* apTargets[] = {app.GetWorldScreen(),       app.GetMapScreen(),     app.GetJournalScreen(),
                                app.GetInventoryScreen(),   app.GetRecordScreen(),  app.GetWizSpellScreen(),
                                app.GetPriestSpellScreen(), app.GetOptionsScreen(), app.GetMultiPlayerScreen()};
    if (nButton < 0 || nButton >= int32_t(std::size(apTargets)))
        return;
    CScreenBase* pTarget = apTargets[nButton];
    CScreenBase* pActive = ActiveScreen();
    if (pTarget == nullptr || pActive == nullptr || pTarget == pActive)
        return;

    if (nButton == 2) {
        CVisGame* pGame = Game();
        int32_t nChapter = pGame != nullptr ? pGame->GetCurrentChapter() : 0;
        app.GetJournalScreen()->SetCurrentChapter(std::clamp(nChapter, 0, 10));
    }
    if (nButton >= 1 && nButton <= 7)
        pTarget->SelectPortrait(pActive->GetPortraitSelection());
    if (nButton == 8)
        app.GetMultiPlayerScreen()->SetEngineState(2);

    pActive->SelectEngine(pTarget);
    if (nButton == 3)
        app.GetInventoryScreen()->OnSwitchedTo();
}

void CScreenBase::ShowPopupPanel(uint32_t nPanelId, bool bShow)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    if (bShow) {
        pPanel->InvalidateRect(nullptr);
        PlayGUISound("GAM_03");
    } else if (CUIPanel* pMain = Panel(2)) {
        pMain->InvalidateRect(nullptr);
    }
}

void CScreenBase::ShowPopupPanelOverMain(uint32_t nPanelId, bool bShow)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    pPanel->SetActive(bShow);
    if (bShow) {
        pPanel->InvalidateRect(nullptr);
        PlayGUISound("GAM_03");
    } else if (CUIPanel* pSide = Panel(kSidePanel)) {
        pSide->InvalidateRect(nullptr);
    }
}

void CScreenBase::EnablePanel(uint32_t nPanelId, bool bEnable)
{
    if (CUIPanel* pPanel = Panel(nPanelId))
        pPanel->SetEnabled(bEnable);
}

void CScreenBase::EnableMainPanel(bool bEnable)
{
    EnablePanel(0, bEnable);
    if (bEnable)
        PlayGUISound("GAM_04");
}

void CScreenBase::SetControlTextStrref(uint32_t nPanelId, uint32_t nControlId, int32_t nStrref)
{
    CUIPanel* pPanel = Panel(nPanelId);
    CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(nControlId) : nullptr;
    if (pControl == nullptr)
        return;
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pControl)) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(strText));
    } else if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pControl)) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    } else if (auto* pButton = dynamic_cast<CUIControlButton*>(pControl)) {
        pButton->SetText(strText);
    }
}
