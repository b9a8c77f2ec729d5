// A span of game time applied in one call (rest, travel, waiting): the
// creature ends up as its updates would have left it after the span,
// without living through them. Short spans (a minute or less) only run the
// timers down; longer ones sober and calm it, settle its animation, drop
// its actions and apply its schedule, and then either restore a creature
// outside the party or gather a party member round the leader.
//
// Products of a span with a rule value are taken in 64 bits: a span of a
// few billion ticks times an hourly rate or a recovery time passes 32 bits.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "script/GameActionsLocal.h"
#include "script/Script.h"

using game_actions::ResolveSprite;

namespace {

constexpr uint32_t kStateHeld = 0x80;           // keeps animation and schedule as they are
constexpr uint32_t kFlagKeepDead = 0x4;         // record flag: a long span leaves the body
constexpr uint16_t kAreaTypeOutdoor = 0x1;
constexpr int16_t kActionKept = 96;             // the one action a span does not drop
constexpr uint16_t kTriggerAfterSpan = 147;     // raised for each kept action
constexpr uint16_t kOpcodeHeal = 17;
constexpr uint32_t kHealToFull = 0x7FFFFFFF;
constexpr int16_t kFormationInSession = 6;
constexpr int32_t kOffsetUnits = 1000;          // formation offsets: thousandths of a cell
constexpr uint8_t kMoraleRest = 10;             // morale drifts back to this
enum : int16_t { kSeqReady = 7, kSeqDie = 5, kSeqDead = 9, kSeqSleep = 16 };
// A sleeper's sequence is played to its end; an animation that never ends
// must not hold the game.
constexpr int kMaxSleepFrames = 4096;

constexpr uint32_t kTicksPerHour = CTimerWorld::kTicksPerSecond * CTimerWorld::kSecondsPerMinute *
                                   CTimerWorld::kMinutesPerHour;
constexpr uint32_t kTicksPerMinute = CTimerWorld::kTicksPerSecond * CTimerWorld::kSecondsPerMinute;
constexpr uint32_t kLongSpan = 8 * kTicksPerHour;  // 36,000: the span that restores a creature outside the party

}  // namespace

bool CGameSprite::PassTime(uint32_t nTicks)
{
    CGameAIObject::PassTime(nTicks);
    m_nItemExpiryCountdown =
        int32_t(std::max<int64_t>(int64_t(m_nItemExpiryCountdown) - int64_t(nTicks), INT32_MIN));
    if (nTicks <= kTicksPerMinute)
        return true;

    CVisGame* pGame = Game();
    const uint32_t nNow = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
    if (uint32_t(m_nExpiryTime) < nNow) {
        RemoveFromArea();
        return false;
    }
    PassIntoxication(nTicks);
    ProcessPeriodicEffects(nTicks);
    m_bEvaluateEffects = 1;
    m_impact.m_nTicks = 0;
    PassMorale(nTicks);
    if (GetZ() < 0) {
        SetZ(0);
        m_nBounceCount = 0;
        StopBounce();
    }
    if ((GetActiveStats().m_generalState & kStateHeld) == 0)
        SettleAnimation();
    if (IsFreeToAct())
        DropActionsForSpan();
    ApplyScheduleAtOnce();
    if (m_bPersistent == 0)
        return RestoreAfterSpan(nTicks);
    RejoinLeaderAfterSpan();
    return true;
}

void CGameSprite::PassIntoxication(uint32_t nTicks)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    int32_t nFirst = 0, nPerHour = 0, nThird = 0;
    pGame->GetRules().GetIntoxicationModifier(uint8_t(GetActiveStats().GetStat(kStatConstitution)), nFirst,
                                              nPerHour, nThird);
    const int64_t nLeft = int64_t(m_baseStats.m_intoxication) - int64_t(nTicks / kTicksPerHour) * nPerHour;
    m_baseStats.m_intoxication = uint8_t(std::clamp<int64_t>(nLeft, 0, UINT8_MAX));
}

void CGameSprite::PassMorale(uint32_t nTicks)
{
    const uint64_t nRecovery = GetActiveStats().m_moraleRecoveryTime;
    uint8_t& nMorale = m_baseStats.m_morale;
    if (nRecovery == 0) {
        nMorale = kMoraleRest;
        return;
    }
    const uint64_t k = (nTicks / 2) / (nRecovery * CTimerWorld::kTicksPerSecond);
    if (nMorale > kMoraleRest)
        nMorale = k >= uint64_t(nMorale - kMoraleRest) ? kMoraleRest : uint8_t(nMorale - k);
    else if (nMorale < kMoraleRest)
        nMorale = k >= uint64_t(kMoraleRest - nMorale) ? kMoraleRest : uint8_t(nMorale + k);
}

void CGameSprite::SettleAnimation()
{
    m_nDirection = m_nDesiredDirection;
    m_animation.SetOrientation(int16_t(m_nDirection));
    switch (m_nCurrentSequence) {
    case kSeqDie:
    case kSeqDead:
        SetSequence(kSeqDead);
        break;
    case kSeqSleep:
        for (int n = 0; n < kMaxSleepFrames && !m_animation.IsEndOfSequence(); n++)
            m_animation.IncrementFrame();
        break;
    default:
        SetSequence(kSeqReady);
        break;
    }
}

// Everything it was doing goes, but action 96 (current or first queued),
// which survives at the head of the queue with trigger 147 pending.
void CGameSprite::DropActionsForSpan()
{
    const CScriptTrigger trigger(kTriggerAfterSpan, 0);
    if (GetCurrentAction().GetActionId() == 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    const CScriptAction current = GetCurrentAction();
    const CScriptAction queued = GetQueueLength() > 0 ? GetQueuedAction(0) : CScriptAction::EmptyAction();
    ClearAllActions(1);
    FreePath();
    CancelPathSearch();
    for (const CScriptAction* pAction : {&current, &queued}) {
        if (pAction->GetActionId() != kActionKept)
            continue;
        InsertAction(*pAction);
        AddTrigger(trigger);
    }
}

// The per-tick schedule, without waiting for the party to look away.
void CGameSprite::ApplyScheduleAtOnce()
{
    const uint32_t nState = GetActiveStats().m_generalState;
    if ((nState & (kStateDead | kStateHeld)) != 0)
        return;
    CVisGame* pGame = Game();
    const uint32_t nHour = pGame != nullptr ? pGame->GetWorldTimer().GetCurrentHour() : 0;
    const bool bScheduled = ((m_dwSchedule >> nHour) & 1) != 0;
    if (IsActive() && !bScheduled) {
        m_bActivityFlagA = 0;
        RegisterInArea(false);
    } else if (m_bActivityFlagA == 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0 && bScheduled) {
        m_bActivityFlagA = 1;
        RegisterInArea(true);
        const uint8_t nList = GetListType();
        if (nList == CGameArea::kListFront || (nList == CGameArea::kListBack && (nState & kStateLying) != 0))
            JumpToPoint(GetPosition().x, GetPosition().y, 1, 0, 0);
    }
}

bool CGameSprite::RestoreAfterSpan(uint32_t nTicks)
{
    const bool bAlive = IsAlive();
    if (!bAlive && nTicks > kTicksPerHour) {
        if ((m_baseStats.m_flags & kFlagKeepDead) != 0)
            return true;
        RemoveFromArea();
        return false;
    }
    if (nTicks <= kLongSpan || !bAlive || (GetActiveStats().m_generalState & kStateHeld) != 0)
        return true;
    // A creature without a home point ((-1, -1)) stays where it is.
    if (GetArea() != nullptr && GetPosition() != m_ptDestination && m_ptDestination != CPoint(-1, -1)) {
        m_dArcSteps = 0.0;
        m_dArcStepsDone = 1.0;
        JumpToPoint(m_ptDestination.x, m_ptDestination.y, 1, 0, 0);
        m_nSightedCountdown = 0;
        if (m_bNoticed != 0)
            CountNoticedDown();
        CheckSighting();
    }
    if (GetActiveStats().GetStat(kStatMaxHitPoints) != m_baseStats.m_hitPoints) {
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeHeal);
        record.m_nParam1 = kHealToFull;
        record.m_nParam2 = 0;
        record.m_nTiming = kTimingInstant;
        if (CGameEffect* pHeal = CGameEffect::DecodeEffect(record, GetPosition(), GetId(), CPoint(-1, -1), -1))
            PostMessage(new CMessageAddEffect(pHeal, GetId(), GetId()));
    }
    RestoreAllMemorized();
    return true;
}

void CGameSprite::RejoinLeaderAfterSpan()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const bool bSession = packet_access::SessionOpen();
    const int32_t nId = GetId();
    const int32_t idLeader = bSession ? pGame->GetProtagonistId() : pGame->GetPartyMemberId(0);
    const int16_t nLeaderPlace = bSession ? pGame->GetPartyOrderSlot(idLeader) : pGame->GetPartySlot(idLeader);
    int16_t nPlace = bSession ? pGame->GetPartyOrderSlot(nId) : pGame->GetPartySlot(nId);
    if (nPlace != -1) {
        ProcessEffectList();
        if (g_pOstrelMesoth != nullptr)
            if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()))
                pScreen->RedrawPortraitOf(nId);
        if (bSession && IsLocallyControlled())
            PostMessage(new CMessageCreatureState(this, nId, nId));
    }
    // A familiar takes its master's place.
    if (pGame->IsFamiliar(nId))
        nPlace = pGame->GetPartyOrderSlot(pGame->GetProtagonistId());
    if (nPlace == -1 || nId == idLeader || GetArea() == nullptr || !IsControllable(0))
        return;
    const CGameSprite* pLeader = ResolveSprite(idLeader);
    if (pLeader == nullptr || pLeader->GetArea() != GetArea() || (GetArea()->GetAreaType() & kAreaTypeOutdoor) == 0 ||
        nLeaderPlace == -1)
        return;
    SetDownInFormation(*pLeader, nLeaderPlace, nPlace);
}

// Its place of the formation round the leader, or the leader's own cell,
// where the leader can see it for its size; false when neither can be had.
bool CGameSprite::SetDownInFormation(const CGameSprite& leader, int16_t nLeaderPlace, int16_t nPlace)
{
    CVisGame* pGame = Game();
    CGameArea* pArea = GetArea();
    const int16_t nFormation = packet_access::SessionOpen() ? kFormationInSession : pGame->GetFormation();
    std::vector<CPoint> offsets;
    CSelectionGroup().GetFormationOffsets(nFormation, CSelectionGroup::FacingToDegrees(leader.GetFacing()), 0,
                                          offsets);
    if (size_t(nLeaderPlace) >= offsets.size() || size_t(nPlace) >= offsets.size())
        return false;
    const CPoint& from = leader.GetPosition();
    const CPoint& mine = offsets[size_t(nPlace)];
    const CPoint& theirs = offsets[size_t(nLeaderPlace)];
    const CPoint cells[2] = {
        CPoint(from.x / CAreaSearchMap::kCellWidth - theirs.x / kOffsetUnits + mine.x / kOffsetUnits,
               from.y / CAreaSearchMap::kCellHeight - theirs.y / kOffsetUnits + mine.y / kOffsetUnits),
        CAreaSearchMap::PixelToSearchCell(from),
    };
    const uint8_t nSpace = GetPersonalSpace();
    for (const CPoint& target : cells) {
        CPoint open;
        pArea->GetSearchMap().FindNearestOpenPoint(open, target.x, target.y, WalkingTable(), nSpace, -1);
        const CPoint pt = CAreaSearchMap::CellCentre(open);
        if (pArea->HasLineOfSightForSize(from, pt, SightTable(), uint8_t(nSpace + 2), 1)) {
            JumpToPoint(pt.x, pt.y, 1, 0, 0);
            return true;
        }
    }
    return false;
}
