// How much of its update a creature does this tick, how it leaves and
// re-enters the world by its activity flags, its standing mode, and two
// numbers the per-round code reads: how lit it stands and its chance to
// notice a secret door.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kStatAlwaysFull = 183;
constexpr uint8_t kEnemyAllyExtremeFrom = 200, kEnemyAllyExtremeBelow = 16;
constexpr uint16_t kAreaDayNight = 0x2;
constexpr uint32_t kNightColour = 0xC86464;

// Feedback kinds when a state ends and begins; 0 none.
struct ModalLines {
    uint16_t nEnd;
    uint16_t nBegin;
};
constexpr ModalLines kModalLines[] = {{0, 0}, {58, 57}, {53, 0}, {23, 0}, {55, 54}};

uint32_t MultiplyChannels(uint32_t a, uint32_t b)
{
    uint32_t rgb = 0;
    for (int k = 0; k < 3; k++) {
        const uint32_t ca = (a >> (8 * k)) & 0xFF, cb = (b >> (8 * k)) & 0xFF;
        rgb |= (ca * cb / 255) << (8 * k);
    }
    return rgb;
}

}  // namespace

void CCreatureSyncState::Reset(uint32_t nArgument)
{
    m_pBuffer.reset();
    m_pBuffer2.reset();
    m_nBufferCount1 = m_nBufferCount2 = 0;
    m_pt1 = m_pt2 = CPoint(0, 0);
    m_nValue1 = m_nValue2 = m_nValue3 = m_nValue4 = 0;
    std::fill(std::begin(m_group1), std::end(m_group1), int16_t(0));
    std::fill(std::begin(m_group2), std::end(m_group2), int16_t(0));
    m_nShort1 = m_nShort2 = 0;
    std::fill(std::begin(m_values5), std::end(m_values5), 0);
    m_str = CString();
    std::fill(std::begin(m_pair), std::end(m_pair), 0);
    std::fill(std::begin(m_four), std::end(m_four), 0);
    m_nResetArgument = nArgument;
}

// ---- Update gating ----

// The area asks through a const slot; the answer is the creature's own
// decision for the coming update, so the two values it keeps for it change.
bool CGameSprite::ShouldUpdate(bool bClockRunning, uint32_t nCounter) const
{
    (void)bClockRunning;
    auto& self = const_cast<CGameSprite&>(*this);
    self.m_bSightTestDue = 0;
    const uint32_t nMask = GetUpdateMask();
    const uint32_t nId = uint32_t(GetId());
    if ((nMask & nCounter) != (nMask & nId))
        return false;
    uint8_t nSkip = uint8_t((GetCreatureUpdateState() + 1) % 3);
    CGameArea* pArea = GetArea();
    CVisGame* pGame = Game();
    if (m_nSeenByParty == 0 && pArea != nullptr && pGame != nullptr) {
        CGameArea* pVisible = pGame->GetVisibleArea();
        const bool bBattle = pArea->GetSongTimer() >= 1 || (pVisible != nullptr && pVisible->GetSongTimer() >= 1);
        // Idle while the battle music plays: the counter keeps counting, so
        // that a full update comes every third turn, and the turns between
        // refresh its visibility on its own tick or when the area's changed.
        if (bBattle && GetPendingTriggerCount() == 0) {
            const uint32_t nTick = pGame->GetWorldTimer().GetGameTime();
            const bool bActive = m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0;
            const bool bOwnTick = nMask == 3 ? ((nTick >> 1) & 1) == ((nId / 2) & 1) : (nTick & 1) == (nId & 1);
            if (bActive && (bOwnTick || pArea->GetVisibilityStamp() != m_nVisibilityStampSeen))
                self.m_bSightTestDue = 1;
        }
    }
    if (nSkip == 0) {
        self.SetCreatureUpdateState(0);
        return true;
    }
    const bool bParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    if (pArea == nullptr ||
        (pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver && GetScriptsDisabled()) ||
        GetActiveStats().GetStat(kStatAlwaysFull) != 0 || nEnemyAlly >= kEnemyAllyExtremeFrom ||
        nEnemyAlly < kEnemyAllyExtremeBelow || bParty) {
        nSkip = 0;
    } else if (m_nSeenByParty != 0) {
        bool bOnScreen = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
        if (!bOnScreen)
            bOnScreen = IsDrawnInView(GetPosition(), false);
        if (bOnScreen)
            nSkip = 0;
    }
    self.SetCreatureUpdateState(nSkip);
    return true;
}

// ---- Activity flags ----

void CGameSprite::LeaveWorld()
{
    FreePath();
    CancelPathSearch();
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const uint8_t nList = GetListType();
    const bool bDead = !IsAlive();
    if (nList == CGameArea::kListFront) {
        if (bDead)
            return;
    } else if (nList != CGameArea::kListBack) {
        return;
    }
    RegisterInArea(false);
}

void CGameSprite::ReturnToWorld()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const uint8_t nList = GetListType();
    RegisterInArea(true);
    const bool bPlan = nList == CGameArea::kListFront ||
                       (nList == CGameArea::kListBack && (GetActiveStats().m_generalState & kStateLying) != 0);
    if (bPlan)
        SetPathTo(GetPosition(), 0);
}

void CGameSprite::SetActivityFlagB(bool b)
{
    m_bActivityFlagB = b ? 1 : 0;
    if (!b && m_bActivityFlagA != 0 && m_bActivityFlagC != 0)
        LeaveWorld();
    else if (b && m_bActivityFlagA != 0 && m_bActivityFlagC != 0)
        ReturnToWorld();
}

void CGameSprite::SetActivityFlagC(bool b)
{
    if ((m_bActivityFlagC != 0) == b)
        return;
    m_bActivityFlagC = b ? 1 : 0;
    if (GetArea() == nullptr)
        return;
    if (!b && m_bActivityFlagA != 0 && m_bActivityFlagB != 0)
        LeaveWorld();
    else if (b && m_bActivityFlagA != 0 && m_bActivityFlagB != 0)
        ReturnToWorld();
}

// ---- The standing mode ----

void CGameSprite::SetModalState(uint8_t n, bool bRefresh)
{
    if (n == m_nModalState)
        return;
    const CString strNone;
    if (m_nModalState < std::size(kModalLines) && kModalLines[m_nModalState].nEnd != 0)
        FeedBack(kModalLines[m_nModalState].nEnd, 0, 0, 0, 0, 0, strNone);
    if (n < std::size(kModalLines) && kModalLines[n].nBegin != 0)
        FeedBack(kModalLines[n].nBegin, 0, 0, 0, 0, 0, strNone);
    m_nModalState = n;
    CVisGame* pGame = Game();
    if (bRefresh && pGame != nullptr && pGame->GetSelectionGroup().GetLeader() == GetId())
        pGame->GetButtonArray().UpdateButtons();
}

int8_t CGameSprite::GetLightLevel() const
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return 0;
    CPoint p = GetPosition();
    p.y += pArea->GetLightModifier(p, GetListType()) + GetZ();
    uint32_t rgb = pArea->GetLightColour(p, 0);
    const CVistaron& view = pArea->GetAreaView();
    if ((pArea->GetAreaType() & kAreaDayNight) != 0 && view.IsOutsideExtendedNight() && g_pVidMode != nullptr)
        rgb = MultiplyChannels(rgb, g_pVidMode->m_rgbLightColor);
    const int32_t nReference = GetColorLuminance(kNightColour);
    const int32_t nLevel = (int32_t(GetColorLuminance(rgb)) - nReference) * 100 / (100 - nReference);
    return int8_t(int8_t(nLevel) >> 1);
}

int32_t CGameSprite::GetSecretDoorDetectionChance() const
{
    const CObjectSpecifier typeAI = GetAIType();
    int32_t nChance = 5;
    switch (typeAI.GetClass()) {
    case 2: case 3: case 6: case 7: case 8: case 11: case 12: case 14: case 16: case 17: case 18:
        nChance = 10;
        break;
    case 4: case 5: case 9: case 10: case 13: case 15: case 20:
        nChance = 15;
        break;
    default:
        break;
    }
    if (m_nModalState == kModalSearching)
        return 100;
    switch (typeAI.GetRace()) {
    case 2:
        return nChance + 20;
    case 4:
        return nChance + 10;
    case 5:
        return nChance + 5;
    default:
        return nChance;
    }
}
