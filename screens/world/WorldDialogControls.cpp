#include "screens/world/WorldDialogControls.h"

#include "app/OstrelMesoth.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIControlMessageWindow.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace world_dialog_controls {

constexpr uint32_t kTicksPerDay = 108000, kTicksPerHour = 4500;
constexpr uint32_t kDrawTinted = 0x20000;

CVisGame* GameOf()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

CScreenWorld* WorldOf()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
}

CResRef Name(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

}  // namespace world_dialog_controls

namespace wdc = world_dialog_controls;

// ---- The clock ----

CUIControlButtonWorldClock::CUIControlButtonWorldClock(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft, 0), m_gear(wdc::Name("CGEAR")), m_dial(wdc::Name("CDIAL")),
      m_hand(wdc::Name("CPEN"))
{
    m_bHoverToolTip = 1;
}

uint16_t CUIControlButtonWorldClock::GearFrame(uint32_t nGameTime, uint32_t nFrames)
{
    return nFrames == 0 ? 0 : uint16_t((nGameTime & 0xFFFF) % nFrames);
}

uint16_t CUIControlButtonWorldClock::DialFrame(uint32_t nGameTime)
{
    return uint16_t(nGameTime % wdc::kTicksPerDay / wdc::kTicksPerHour % 24);
}

bool CUIControlButtonWorldClock::IsHiddenCorner() const
{
    const CScreenWorld* pWorld = wdc::WorldOf();
    return m_nId == kCornerClock && pWorld != nullptr && pWorld->IsLeftPanelShown();
}

void CUIControlButtonWorldClock::ActivateToolTip(bool bOver)
{
    if (!IsActive())
        return;
    const CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    CVisGame* pGame = wdc::GameOf();
    if (bOver && m_bToolTipShown == 0 && pManager != nullptr && pGame != nullptr &&
        pManager->GetToolTipTimer() >= pGame->GetOptions().m_toolTips) {
        DisplayToolTip();
        m_bToolTipShown = 1;
    }
    if (pGame == nullptr)
        return;
    CTimerWorld& timer = pGame->GetWorldTimer();
    const bool bRunning = timer.IsActive();
    if (bRunning) {
        const uint32_t nTime = timer.GetGameTime();
        m_gear.SequenceSet(0);
        m_hand.SequenceSet(0);
        m_nGearFrame = GearFrame(nTime, m_gear.GetSequenceLength(0));
        m_nDialFrame = DialFrame(nTime);
        m_nHandFrame = GearFrame(nTime, m_hand.GetSequenceLength(0));
        InvalidateRect(nullptr);
    } else if (m_bRunning != 0) {
        InvalidateRect(nullptr);
    }
    m_bRunning = bRunning ? 1 : 0;
}

void CUIControlButtonWorldClock::DisplayToolTip()
{
    CVisGame* pGame = wdc::GameOf();
    CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    if (pGame == nullptr || pCursor == nullptr)
        return;
    CString strText;
    CTimerWorld& timer = pGame->GetWorldTimer();
    timer.SetTimeTokens(timer.GetGameTime(), kToolTipText, &strText);
    pCursor->SetToolTip(-1, this, strText);
}

bool CUIControlButtonWorldClock::Render(bool bForce)
{
    if (!IsShown() || (GetRedrawCount() == 0 && !bForce))
        return false;
    if (IsHiddenCorner())
        return false;
    CUIControlBase::Render(bForce);
    const CPoint s = ScreenOrigin();
    CRect r(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!r.IntersectWith(m_rClip))
        return false;
    const bool bStopped = m_bRunning == 0;
    const uint32_t nTint = bStopped ? kStoppedTint : 0xFFFFFF;
    const uint32_t nTinted = kDrawPlain | (bStopped ? wdc::kDrawTinted : 0);
    struct {
        CVidCell& cell;
        uint16_t nFrame;
        uint32_t dwFlags;
    } parts[] = {{m_gear, m_nGearFrame, kDrawPlain}, {m_dial, m_nDialFrame, nTinted}, {m_hand, m_nHandFrame, nTinted}};
    for (auto& part : parts) {
        part.cell.m_rgbTint = nTint;
        part.cell.SequenceSet(0);
        if (part.cell.GetSequenceLength(0) == 0)
            continue;  // a missing cell draws nothing
        part.cell.FrameSet(part.nFrame);
        part.cell.Render(s.x, s.y, r, nullptr, 0, part.dwFlags, -1);
    }
    return true;
}

void CUIControlButtonWorldClock::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (IsHiddenCorner())
        return;
    if (CScreenWorld* pWorld = wdc::WorldOf())
        pWorld->TogglePauseGame(1, 1, 0);
}

// ---- The dialog's confirm button ----

void CUIControlButtonWorldP9C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = wdc::WorldOf())
        pWorld->ChooseDialogReply();
    SetEnabled(false);
    if (m_pPanel != nullptr)
        m_pPanel->InvalidateRect(nullptr);
}

// ---- The speaker's portrait ----

void CUIControlButtonToggleWorldP7C4::SetPortrait(const CResRef& portrait, int32_t nObjectId)
{
    if (portrait != GetPicture()) {
        SetPicture(portrait);
        InvalidateRect(nullptr);
    }
    m_nSpeakerId = nObjectId;
}

void RegisterWorldDialogClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldClock);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP9C0);
}
