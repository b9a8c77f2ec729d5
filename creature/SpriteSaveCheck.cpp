// Whether the game may be saved while a creature is in its present state.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kHostileWatched = 16501;
constexpr uint32_t kBusy = 16502;
constexpr uint32_t kOutOfItsMind = 54401;
constexpr uint8_t kHostileFrom = 200;
constexpr uint32_t kNoInterruption = 0x1;  // action flag: the action may not be broken off

// Actions that hold a creature whatever it announced: leaving an area,
// conversing.
constexpr int16_t kHeldActions[] = {8, 137};
// Announced actions that a save would cut in two.
constexpr int16_t kHeldAnnounced[] = {8, 137, 198, 265, 266, 267, 293, 294, 334};
constexpr int16_t kAnnouncedWithText = 108;
constexpr int16_t kAlwaysHeld = 207;


bool InList(const int16_t* pFirst, const int16_t* pLast, int16_t nId)
{
    return std::find(pFirst, pLast, nId) != pLast;
}

}  // namespace

bool CGameSprite::IsFreeToAct() const
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_bCutsceneRunning != 0)
        return false;
    if (m_nDialogState != 0)
        return false;
    return (uint32_t(GetCurrentAction().GetFlags()) & kNoInterruption) == 0;
}

bool CGameSprite::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    CVisGame* pGame = Game();
    const bool bInParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
    if (GetAIType().GetEnemyAlly() >= kHostileFrom && m_nSeenByParty > 0 && IsAlive() && !bInParty) {
        nStrref = kHostileWatched;
        return false;
    }
    const int16_t nCurrent = GetCurrentAction().GetActionId();
    const int16_t nAnnounced = m_nAnnouncedAction;
    const bool bBusy = !IsFreeToAct() || InList(std::begin(kHeldActions), std::end(kHeldActions), nCurrent) ||
                       InList(std::begin(kHeldAnnounced), std::end(kHeldAnnounced), nAnnounced) ||
                       (nAnnounced == kAnnouncedWithText && !GetCurrentAction().GetString1().IsEmpty()) ||
                       nCurrent == kAlwaysHeld || nAnnounced == kAlwaysHeld;
    if (bBusy || (m_baseStats.m_flags & kFlagNoSaving) != 0) {
        nStrref = kBusy;
        return false;
    }
    const int32_t nMaster = GetActiveStats().GetStat(CDerivedStats::kLinkedCreature);
    if (nMaster != -1 && (pGame == nullptr || pGame->GetPartySlot(nMaster) == -1)) {
        nStrref = kBusy;
        return false;
    }
    const uint32_t dwState = GetActiveStats().m_generalState;
    const bool bBerserk = (dwState & kStateBerserk) != 0 && m_bBerserk != 0;
    if (bInParty && ((dwState & (kStatePanic | kStateConfused)) != 0 || bBerserk)) {
        nStrref = kOutOfItsMind;
        return false;
    }
    nStrref = uint32_t(-1);
    return true;
}
