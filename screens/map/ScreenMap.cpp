// The area-map screen: its lifecycle, the selected member's area, hover
// highlighting, arrow scrolling, keys, the long press, the popups with the
// rest question and the note panel, and the control classes of "GUIMAP".

#include "screens/map/ScreenMap.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/GameCursor.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace map_screen {

constexpr int32_t kOkStrref = 11973, kCancelStrref = 13727, kDeleteStrref = 13957;
constexpr int32_t kRestQuestionStrref = 15358, kRestStrref = 17199;
constexpr int32_t kWorldMapToolTip = 15418, kNotesToolTip = 21436;
constexpr uint32_t kKeyEscape = 27, kKeyReturn = 13, kKeyTab = 9;
constexpr uint32_t kKeyRight = 0x4000004F, kKeyLeft = 0x40000050, kKeyDown = 0x40000051, kKeyUp = 0x40000052;
constexpr uint32_t kKeyPrintScreen = 0x40000046;
constexpr int32_t kFirstMemberBinding = 175, kLastMemberBinding = 180, kRestBinding = 31;
constexpr uint32_t kTabMultiplayer = 8;

CVisGame* MapGame() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr; }

CGameSprite* Member(int32_t n)
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr || n < 0 || n >= pGame->GetNumCharacters())
        return nullptr;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(pGame->GetCharacterId(n), pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

CString Text(int32_t nStrref)
{
    CString str;
    if (g_pOstrelMesoth != nullptr && nStrref != -1)
        g_pOstrelMesoth->FetchString(str, uint32_t(nStrref));
    return str;
}

void SetButtonText(CUIPanel* pPanel, uint32_t nId, int32_t nStrref)
{
    if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId)) : nullptr)
        pButton->SetText(Text(nStrref));
}

// Right / Left / Down / Up: the new direction for the old one, 8 none.
int32_t ArrowDown(uint32_t nKey, int32_t d)
{
    switch (nKey) {
    case kKeyRight: return d == 8 ? 2 : d == 0 ? 1 : d == 4 ? 3 : d;
    case kKeyLeft: return d == 8 ? 6 : d == 0 ? 7 : d == 4 ? 5 : d;
    case kKeyDown: return d == 8 ? 4 : d == 2 ? 3 : d == 6 ? 5 : d;
    case kKeyUp: return d == 8 ? 0 : d == 2 ? 1 : d == 6 ? 7 : d;
    default: return d;
    }
}

int32_t ArrowUp(uint32_t nKey, int32_t d)
{
    switch (nKey) {
    case kKeyRight: return d == 2 ? 8 : d == 1 ? 0 : d == 3 ? 4 : d;
    case kKeyLeft: return d == 6 ? 8 : d == 7 ? 0 : d == 5 ? 4 : d;
    case kKeyDown: return d == 4 ? 8 : d == 5 ? 6 : d == 3 ? 2 : d;
    case kKeyUp: return d == 0 ? 8 : d == 7 ? 6 : d == 1 ? 2 : d;
    default: return d;
    }
}

bool IsArrow(uint32_t nKey) { return nKey == kKeyRight || nKey == kKeyLeft || nKey == kKeyDown || nKey == kKeyUp; }

uint32_t WorldTime()
{
    CVisGame* pGame = MapGame();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

}  // namespace map_screen

CScreenMap::CScreenMap() { RegisterMapControlClasses(); }

CScreenMap::~CScreenMap() = default;

void CScreenMap::EngineGameInit()
{
    CResRef name;
    name = "GUIMAP";
    m_manager.LoadScreen(this, name);
    SetPortraitSelection(0);
    SetWheelTarget(nullptr);
    for (uint32_t nPanel : {kOnePopup, kTwoPopup, kNotePanel})
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    m_lPopups.RemoveAll();
    m_bReturnOnRelease = 0;
    m_nHighlightedMember = kNoHighlight;
    m_nHoverStrref = -1;
    SetPickMode(-1, 0, false);
    m_nScrollDirection = kNoScroll;
    if (CUIPanel* pMap = Panel(kMapPanel)) {
        if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pMap->GetControl(kNotesToggle)))
            pToggle->SetSelected(true);
    }
}

void CScreenMap::EngineActivated()
{
    if (!m_manager.IsLoaded())
        return;
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    if (m_lPopups.IsEmpty())
        ShowSelectedArea();
    CUIPanel* pMap = Panel(kMapPanel);
    CUIControlBase* pWorldMap = pMap != nullptr ? pMap->GetControl(kWorldMapButton) : nullptr;
    CUIControlBase* pToggle = pMap != nullptr ? pMap->GetControl(kNotesToggle) : nullptr;
    CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    if (IsPickMode()) {
        ReleaseCapture();
        for (uint32_t nPanel : {kSidePanel, kPortraitPanel})
            if (CUIPanel* pPanel = Panel(nPanel))
                pPanel->SetEnabled(false);
        if (pWorldMap != nullptr)
            pWorldMap->SetActive(false);
        if (pToggle != nullptr)
            pToggle->SetActive(false);
        if (pCursor != nullptr)
            pCursor->SetCursor(kPickCursor, false, -1);
        ApplyCursorState(kPickCursor);
    } else {
        for (uint32_t nPanel : {kSidePanel, kPortraitPanel})
            if (CUIPanel* pPanel = Panel(nPanel))
                pPanel->SetEnabled(true);
        if (pWorldMap != nullptr)
            pWorldMap->SetActive(true);
        if (pToggle != nullptr)
            pToggle->SetActive(true);
        if (pMap != nullptr)
            pMap->SetWantsMouseMove(true);
        UpdatePortraits(kPortraitPanel);
        UpdateScreenButtons();
        if (pCursor != nullptr)
            pCursor->SetCursor(0, false, -1);
        ApplyCursorState(0);
    }
    CVisGame* pGame = map_screen::MapGame();
    if (auto* pButton = dynamic_cast<CUIControlButton*>(pWorldMap); pButton != nullptr && pGame != nullptr)
        pButton->SetEnabled(!pGame->IsDuskMeresCampaign());
    CScreenWorld* pWorld = WorldScreen();
    if (pGame != nullptr && pGame->GetOptions().m_bPausingMap == 0 && (pWorld == nullptr || !pWorld->IsPaused()))
        pGame->GetWorldTimer().StartTime();
    m_manager.InvalidateRect(nullptr);
}

void CScreenMap::ShowSelectedArea()
{
    ShowHoverText(-1);
    CVisGame* pGame = map_screen::MapGame();
    if (pGame == nullptr)
        return;
    CGameSprite* pMember = map_screen::Member(GetPortraitSelection());
    CGameArea* pArea = pMember != nullptr ? pMember->GetArea() : nullptr;
    if (pArea == nullptr)
        pArea = pGame->GetVisibleArea();
    if (pArea == nullptr)
        return;
    if (CUIPanel* pMap = Panel(kMapPanel)) {
        if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pMap->GetControl(kNotesToggle)))
            pToggle->SetSelected(pGame->GetShowMapNotes());
    }
    if (CUIControlButtonMapView* pView = GetMapView())
        pView->SetArea(pArea);
}

void CScreenMap::SelectCharacter(int32_t nSlot)
{
    CVisGame* pGame = map_screen::MapGame();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->GetNumCharacters())
        return;
    const int32_t nOld = GetPortraitSelection();
    SetPortraitSelection(nSlot);
    CGameSprite* pOld = map_screen::Member(nOld);
    CGameSprite* pNew = map_screen::Member(nSlot);
    if (pOld == nullptr || pNew == nullptr)
        return;
    CUIControlButtonMapView* pView = GetMapView();
    if (pView != nullptr)
        pView->RequestOverlayRedraw();
    if (pOld->GetArea() != pNew->GetArea()) {
        ShowSelectedArea();
        if (CUIPanel* pMap = Panel(kMapPanel))
            pMap->InvalidateRect(nullptr);
    }
    RedrawPortraitOf(pOld->GetId());
    RedrawPortraitOf(pNew->GetId());
}

void CScreenMap::CenterOnCharacter(int32_t nSlot)
{
    CUIControlButtonMapView* pView = GetMapView();
    CGameSprite* pMember = map_screen::Member(nSlot);
    if (pView == nullptr || pMember == nullptr || pView->GetArea() == nullptr || pMember->GetArea() != pView->GetArea())
        return;
    const CRect& rScreen = pView->GetArea()->GetAreaView().GetViewRect();
    pView->SetViewPosition(CPoint(pMember->GetPosition().x - rScreen.Width() / 2,
                                  pMember->GetPosition().y - rScreen.Height() / 2));
}

void CScreenMap::ShowHoverText(int32_t nStrref)
{
    CUIPanel* pMap = Panel(kMapPanel);
    auto* pLabel = pMap != nullptr ? dynamic_cast<CUIControlLabel*>(pMap->GetControl(kHoverLabel)) : nullptr;
    if (m_nHoverStrref == nStrref)
        return;
    m_nHoverStrref = nStrref;
    if (pLabel == nullptr)
        return;
    if (nStrref == -1)
        LabelSetTextf(pMap, kHoverLabel, "%s", "");
    else
        LabelSetTextf(pMap, kHoverLabel, "%s", static_cast<const char*>(map_screen::Text(nStrref)));
}

// ---- The frame ----

bool CScreenMap::PointOverPanel(uint32_t nPanel, const CPoint& pt) const
{
    CUIPanel* pPanel = Panel(nPanel);
    return pPanel != nullptr && pPanel->IsActive() && pPanel->IsPointInside(pt);
}

void CScreenMap::UpdateHover()
{
    if (!m_lPopups.IsEmpty() || g_pMesoth == nullptr)
        return;
    CUIControlButtonMapView* pView = GetMapView();
    const CPoint pt = g_pMesoth->GetLastMousePosition();
    int32_t nNew = -1;
    bool bFromPortraits = false;
    CVisGame* pGame = map_screen::MapGame();
    const int32_t nParty = pGame != nullptr ? pGame->GetNumCharacters() : 0;
    if (PointOverPanel(kPortraitPanel, pt)) {
        CUIPanel* pPanel = Panel(kPortraitPanel);
        const CPoint p(pt.x - pPanel->GetPosition().x, pt.y - pPanel->GetPosition().y);
        for (int32_t n = 0; n < nParty && n < kMaxPortraits; n++) {
            CUIControlBase* pPortrait = pPanel->GetControl(uint32_t(n));
            if (pPortrait == nullptr || !pPortrait->IsOver(p))
                continue;
            CGameSprite* pMember = map_screen::Member(n);
            if (pMember != nullptr && pView != nullptr && pMember->GetArea() == pView->GetArea())
                nNew = n;
            break;
        }
        bFromPortraits = true;
    } else if (PointOverPanel(kMapPanel, pt) && pView != nullptr) {
        for (int32_t n = 0; n < nParty; n++) {
            CGameSprite* pMember = map_screen::Member(n);
            if (pMember == nullptr)
                break;
            if (pView->IsMemberUnderPoint(*pMember, pt)) {
                nNew = n;
                break;
            }
        }
    }
    const int32_t nOld = m_nHighlightedMember == kNoHighlight ? -1 : int32_t(m_nHighlightedMember);
    if (nNew != -1) {
        SetPortraitHighlight(nNew);
        if (CGameSprite* pMember = map_screen::Member(nNew))
            RedrawPortraitOf(pMember->GetId());
        if (pView != nullptr) {
            if (bFromPortraits)
                pView->RequestOverlayRedraw();
            else
                pView->InvalidateMarker(nNew, 0);
        }
    }
    if (nNew == nOld)
        return;
    if (CGameSprite* pMember = map_screen::Member(nOld)) {
        RedrawPortraitOf(pMember->GetId());
        if (pView != nullptr && !bFromPortraits)
            pView->InvalidateMarker(nOld, 0);
    }
    if (nNew == -1)
        SetPortraitHighlight(-1);
    m_nHighlightedMember = nNew == -1 ? kNoHighlight : uint16_t(nNew);
}

void CScreenMap::ScrollView()
{
    if (m_nScrollDirection == kNoScroll)
        return;
    CUIControlButtonMapView* pView = GetMapView();
    if (pView == nullptr)
        return;
    static constexpr int32_t s = kScrollStraight, d = kScrollDiagonal;
    static constexpr int32_t dx[8] = {0, d, s, d, 0, -d, -s, -d};
    static constexpr int32_t dy[8] = {-s, -d, 0, d, s, d, 0, -d};
    if (m_nScrollDirection < 0 || m_nScrollDirection > 7)
        return;
    const CPoint pt = pView->GetViewTopLeft();
    pView->SetViewPosition(CPoint(pt.x + dx[m_nScrollDirection], pt.y + dy[m_nScrollDirection]));
}

void CScreenMap::TimerSynchronousUpdate()
{
    UpdateHover();
    ScrollView();
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->TimerUpdateWorld(false);
    ApplyCursorState(IsPickMode() ? kPickCursor : 0);
    m_manager.InvalidateRect(nullptr);
    m_manager.TimerUpdate();
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr)
        pCursor->UpdatePointer();
}

// ---- Keys ----

void CScreenMap::OnKeyDown(int32_t nKeys)
{
    const int32_t nCount = std::clamp<int32_t>(nKeys, 0, m_keys.kCount);
    for (int32_t i = 0; i < nCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (m_manager.OnKeyDown(int32_t(nKey)))
            continue;
        if (map_screen::IsArrow(nKey)) {
            m_nScrollDirection = map_screen::ArrowDown(nKey, m_nScrollDirection);
        } else if (nKey == map_screen::kKeyEscape) {
            if (m_lPopups.IsEmpty()) {
                if (CScreenWorld* pWorld = WorldScreen())
                    SelectEngine(pWorld);
                return;
            }
            CancelPopup();
        } else if (nKey == map_screen::kKeyReturn) {
            if (!m_lPopups.IsEmpty())
                AcceptPopup();
        } else if (nKey == map_screen::kKeyTab) {
            m_manager.ArmToolTip();
        } else if (nKey == map_screen::kKeyPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        } else if (m_lPopups.IsEmpty()) {
            OnMapKey(nKey);
            if (g_pMesoth != nullptr && g_pMesoth->GetActiveEngine() != this)
                return;
        }
    }
}

void CScreenMap::OnMapKey(uint32_t nKey)
{
    CVisGame* pGame = map_screen::MapGame();
    if (pGame == nullptr)
        return;
    const uint32_t bCtrl = m_bCtrlKey != 0 ? 1 : 0;
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++) {
        if (pGame->GetKeymapKey(n) != nKey || (pGame->GetKeymapCtrl(n) != 0 ? 1u : 0u) != bCtrl)
            continue;
        static constexpr int32_t kTabs[8] = {3, 4, 0, 2, 0, 5, 6, 7};
        if (n < 8) {
            SwitchToTab(kTabs[n]);
        } else if (n == 8) {
            CUIPanel* pSide = Panel(kSidePanel);
            CUIControlBase* pTab = pSide != nullptr ? pSide->GetControl(map_screen::kTabMultiplayer) : nullptr;
            if (pTab != nullptr && pTab->IsActive())
                SwitchToTab(8);
        } else if (n == map_screen::kRestBinding) {
            OnRestButtonClick();
        } else if (n >= map_screen::kFirstMemberBinding && n <= map_screen::kLastMemberBinding) {
            SelectCharacter(n - map_screen::kFirstMemberBinding);
        }
        return;
    }
}

void CScreenMap::OnKeyUp(int32_t nKeys)
{
    const int32_t nCount = std::clamp<int32_t>(nKeys, 0, m_keys.kCount);
    for (int32_t i = 0; i < nCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (map_screen::IsArrow(nKey))
            m_nScrollDirection = map_screen::ArrowUp(nKey, m_nScrollDirection);
    }
}

// ---- The pointer ----

void CScreenMap::OnLButtonDown(int32_t x, int32_t y)
{
    screen_common::PressAndForwardLButton(m_manager, x, y);
    m_rPress = CRect(x - kLongPressSlack, y - kLongPressSlack, x + kLongPressSlack, y + kLongPressSlack);
    m_nPressTime = map_screen::WorldTime();
}

void CScreenMap::OnLButtonDblClk(int32_t x, int32_t y)
{
    m_manager.OnLButtonDblClk(x, y);
    CUIControlButtonMapView* pView = GetMapView();
    if (pView != nullptr && pView->IsActive() && pView->HasMap() && pView->GetScreenRect().PtInRect(CPoint(x, y)))
        m_bReturnOnRelease = 1;
}

void CScreenMap::OnLButtonUp(int32_t x, int32_t y)
{
    screen_common::ReleaseAndForwardLButton(m_manager, x, y);
    const uint32_t nNow = map_screen::WorldTime();
    if (m_nPressTime != 0 && nNow - m_nPressTime > kLongPressTicks && m_rPress.PtInRect(CPoint(x, y))) {
        OnRButtonDown(x, y);
        OnRButtonUp(x, y);
        m_rPress = CRect(-1, -1, -1, -1);
    } else if (m_bReturnOnRelease != 0) {
        m_bReturnOnRelease = 0;
        if (CScreenWorld* pWorld = WorldScreen())
            SelectEngine(pWorld);
    }
    m_nPressTime = 0;
}

// ---- Popups ----

uint32_t CScreenMap::GetTopPopupId() const
{
    return m_lPopups.IsEmpty() ? 0xFFFFFFFF : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopups).GetTail()->GetId();
}

void CScreenMap::EnableMainPanels(bool bEnable)
{
    if (bEnable)
        PlayGUISound("GAM_04");
    for (uint32_t nPanel : {kMapPanel, kSidePanel, kPortraitPanel})
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetEnabled(bEnable);
    if (bEnable) {
        UpdatePortraits(kPortraitPanel);
        UpdateScreenButtons();
    }
}

void CScreenMap::PushPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Area map: GUIMAP has no panel %u", nPanel);
        return;
    }
    ReleaseCapture();
    if (m_lPopups.IsEmpty())
        EnableMainPanels(false);
    else
        m_lPopups.GetTail()->SetEnabled(false);
    m_lPopups.AddTail(pPanel);
    InitPopup(nPanel);
    pPanel->SetActive(true);
    pPanel->SetInactiveRender(true);
    pPanel->InvalidateRect(nullptr);
    PlayGUISound("GAM_03");
    pPanel->SetEnabled(true);
}

void CScreenMap::PopPopup()
{
    ReleaseCapture();
    if (m_lPopups.IsEmpty())
        return;
    CUIPanel* pTop = m_lPopups.RemoveTail();
    pTop->SetActive(false);
    pTop->SetInactiveRender(false);
    m_manager.InvalidateRect(nullptr);
    if (m_lPopups.IsEmpty()) {
        EnableMainPanels(true);
        ShowSelectedArea();
        return;
    }
    CUIPanel* pNew = m_lPopups.GetTail();
    pNew->SetActive(true);
    pNew->SetInactiveRender(true);
    pNew->SetEnabled(true);
    pNew->InvalidateRect(nullptr);
}

void CScreenMap::InitPopup(uint32_t nPanel)
{
    if (nPanel == kOnePopup || nPanel == kTwoPopup)
        InitMessagePopup(nPanel);
    else if (nPanel == kNotePanel)
        InitNotePanel();
}

void CScreenMap::InitMessagePopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    m_nPopupButtons = nPanel == kOnePopup ? 1 : 2;
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kPopupText));
    if (pText != nullptr) {
        pText->RemoveAll();
        TextDisplayAppend(pText, map_screen::Text(m_nPopupStrref), -1, false);
    }
    for (int32_t i = 0; i < m_nPopupButtons; i++)
        map_screen::SetButtonText(pPanel, uint32_t(i), m_aPopupButtonStrref[i]);
}

void CScreenMap::OnPopupButton(int32_t nIndex)
{
    if (m_nPopupMode == 0) {
        if (nIndex == 0)
            PopPopup();
    } else if (m_nPopupMode == 1) {
        if (nIndex == 0) {
            PopPopup();
            if (CVisGame* pGame = map_screen::MapGame())
                pGame->RequestRest(255, 1, 0, 1, 0);
        } else if (nIndex == 1) {
            PopPopup();
        }
    }
}

void CScreenMap::AcceptPopup()
{
    const uint32_t nTop = GetTopPopupId();
    if (nTop == kOnePopup || nTop == kTwoPopup)
        OnPopupButton(0);
    else if (nTop == kNotePanel)
        StoreNote();
}

void CScreenMap::OnLeaveEngine()
{
    while (!m_lPopups.IsEmpty())
        PopPopup();
    SetPickMode(-1, 0, false);
}

void CScreenMap::OnRestButtonClick()
{
    CVisGame* pGame = map_screen::MapGame();
    if (pGame == nullptr)
        return;
    uint32_t nStrref = 0;
    if (pGame->ArePartyMembersTogether(nStrref, 0)) {
        if (pGame->GetOptions().m_bOverConfirmEverything != 0) {
            m_nPopupMode = 1;
            m_nPopupStrref = map_screen::kRestQuestionStrref;
            m_aPopupButtonStrref[0] = map_screen::kRestStrref;
            m_aPopupButtonStrref[1] = map_screen::kCancelStrref;
            PushPopup(kTwoPopup);
        } else {
            pGame->RequestRest(255, 1, 0, 1, 0);
        }
        return;
    }
    m_nPopupMode = 0;
    m_nPopupStrref = int32_t(nStrref);
    m_aPopupButtonStrref[0] = map_screen::kOkStrref;
    PushPopup(kOnePopup);
}

// ---- The note panel ----

CUIControlTextEditor* CScreenMap::NoteEditor() const
{
    CUIPanel* pPanel = Panel(kNotePanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextEditor*>(pPanel->GetControl(kNoteEditor)) : nullptr;
}

void CScreenMap::InitNotePanel()
{
    CUIPanel* pPanel = Panel(kNotePanel);
    map_screen::SetButtonText(pPanel, 0, map_screen::kOkStrref);
    map_screen::SetButtonText(pPanel, 2, map_screen::kCancelStrref);
    map_screen::SetButtonText(pPanel, 3, map_screen::kDeleteStrref);
    CUIControlButtonMapView* pView = GetMapView();
    if (pView == nullptr || pView->GetArea() == nullptr)
        return;
    CGameAreaNotes& notes = pView->GetArea()->GetNotes();
    int32_t nColour = 0;
    CUIPanel* pMap = Panel(kMapPanel);
    if (notes.GetEditedNoteId() != -1 && pMap != nullptr) {
        if (auto* pMarker = dynamic_cast<CUIControlButtonMapP2C3*>(pMap->GetControl(uint32_t(notes.GetEditedNoteId()))))
            nColour = pMarker->GetColour();
    }
    for (uint32_t nId = CUIControlButtonMapNoteFlag::kFirstFlag; nId <= CUIControlButtonMapNoteFlag::kLastFlag; nId++)
        if (auto* pFlag = dynamic_cast<CUIControlButtonMapNoteFlag*>(pPanel->GetControl(nId)))
            pFlag->SetSelected(int32_t(nId - CUIControlButtonMapNoteFlag::kFirstFlag) == nColour);
    notes.SetPendingColour(nColour);
}

void CScreenMap::StoreNote()
{
    CUIControlButtonMapView* pView = GetMapView();
    CUIControlTextEditor* pEditor = NoteEditor();
    if (pView == nullptr || pView->GetArea() == nullptr || pEditor == nullptr) {
        PopPopup();
        return;
    }
    CGameAreaNotes& notes = pView->GetArea()->GetNotes();
    const CString strText = pEditor->GetText();
    const int32_t nEdited = notes.GetEditedNoteId();
    if (nEdited != -1) {
        const int32_t nStrref = notes.GetNoteStrref(nEdited);
        // An unchanged text keeps its note as it stands.
        if (nStrref != -1 && CGameAreaNotes::NoteText(uint32_t(nStrref)) == strText) {
            PopPopup();
            return;
        }
        notes.DeleteNote(nEdited);
    }
    notes.SetPendingText(strText);
    notes.AddPendingNote();
    PopPopup();
}

void CScreenMap::DeleteEditedNote()
{
    CUIControlButtonMapView* pView = GetMapView();
    if (pView != nullptr && pView->GetArea() != nullptr)
        pView->GetArea()->GetNotes().DeleteNote(pView->GetArea()->GetNotes().GetEditedNoteId());
    PopPopup();
}

// ---- The map's buttons ----

void CScreenMap::OnWorldMapButtonClick()
{
    CScreenWorldMap* pWorldMap = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldMapScreen() : nullptr;
    if (pWorldMap == nullptr)
        return;
    pWorldMap->OpenFromAreaMap();
    SelectEngine(pWorldMap);
}

void CScreenMap::OnNotesToggleClick()
{
    CVisGame* pGame = map_screen::MapGame();
    if (pGame == nullptr)
        return;
    pGame->SetShowMapNotes(!pGame->GetShowMapNotes());
    CUIControlButtonMapView* pView = GetMapView();
    if (pView != nullptr) {
        pView->UpdateNoteMarkers(pGame->GetShowMapNotes());
        pView->InvalidateRect(nullptr);
    }
    if (CUIPanel* pMap = Panel(kMapPanel)) {
        if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pMap->GetControl(kNotesToggle)))
            pToggle->SetSelected(pGame->GetShowMapNotes());
        pMap->InvalidateRect(nullptr);
    }
}

// ---- The control classes ----

namespace {

CScreenMap* MapScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr; }

}  // namespace

CUIControlButtonMapWorld::CUIControlButtonMapWorld(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetToolTipStrref(map_screen::kWorldMapToolTip);
}

void CUIControlButtonMapWorld::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->OnWorldMapButtonClick();
}

CUIControlButtonToggleMapP2C3::CUIControlButtonToggleMapP2C3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    SetToolTipStrref(map_screen::kNotesToolTip);
    SetSelected(true);
}

void CUIControlButtonToggleMapP2C3::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->OnNotesToggleClick();
}

CUIControlButtonMapPopup::CUIControlButtonMapPopup(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonMapPopup::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->OnPopupButton(int32_t(m_nId));
}

CUIControlButtonMapP5C0::CUIControlButtonMapP5C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonMapP5C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->AcceptPopup();
}

CUIControlButtonMapP5C2::CUIControlButtonMapP5C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonMapP5C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->CancelPopup();
}

CUIControlButtonMapP5C3::CUIControlButtonMapP5C3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonMapP5C3::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMap* pScreen = MapScreen())
        pScreen->DeleteEditedNote();
}

void RegisterMapControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapView);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapP2C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapNoteFlag);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapWorld);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleMapP2C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapPopup);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapP5C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapP5C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMapP5C3);
}
