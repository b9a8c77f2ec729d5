// The creature's heartbeat: each tick its area calls AIUpdate for a due
// creature. In order: a pending effect pass, a change of controller, the
// round rolls and countdowns while the clock runs, expiry and the hourly
// schedule, item expiry, the AI step, the state sent to the other machines,
// list moves and departures asked for, the pointer and markers, the
// infravision count; then, only while the clock runs, its place on the
// search map, a pushed creature's way home, the hit flash, its emitters,
// sighting, bounces, turning and the animation's sequence.
//
// Several steps may end the creature's life (expiry, a departure asked for,
// a body that leaves): each returns at once after the call that deleted it.

#include <algorithm>
#include <new>

#include "animation/CreatureAnimation.h"
#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/ParticleEmitter.h"
#include "script/Script.h"

namespace {

constexpr uint32_t kStateScheduleHeld = 0x80;  // keeps the schedule from moving it
constexpr uint32_t kStateInfravision = 0x20000;
constexpr int16_t kSightedUpdates = 8;         // updates a sighting lasts
constexpr uint32_t kNoticeEnemySighted = 0x80;
constexpr uint16_t kTriggerSeen = 51;
constexpr uint8_t kEnemyAllyHostileFrom = 200;
constexpr uint8_t kEnemyAllyAllied = 30;
constexpr uint8_t kEnemyAllyAny = 255;
constexpr uint8_t kIdleEntry = 35;             // the sound-set entry of the idle line
constexpr int32_t kIdleOdds = 1485;
constexpr int16_t kStatIdleOdds = 184;
constexpr int16_t kStatNoStandStill = 190;     // bit 0x2: never counts as standing
constexpr int16_t kStatHaltExempt = 197;
constexpr int16_t kStatNoStandFacing = 82;
constexpr int32_t kSaveOutcomeCycle = 25;
constexpr int32_t kStateSyncMaxWait = 15;
constexpr uint8_t kBumpWaitLast = 1;
constexpr int16_t kHitFlashStep = 5;
constexpr int16_t kHitFlashStart = 128;
constexpr uint32_t kHitPulsePeriod = 20;
constexpr uint32_t kHitPulseBase = 0x1E1EFF;
constexpr uint32_t kDarkThresholdColour = 0xC86464;
constexpr uint16_t kAreaTypeDungeon = 0x20;
constexpr uint16_t kAreaTypeDayNight = 0x2;
constexpr uint8_t kMoveFlying = 2;
constexpr int kInventorySlots = 39;

enum : int16_t {
    kSeqAttack = 0, kSeqAwake = 1, kSeqCast = 2, kSeqConjure = 3, kSeqDamage = 4, kSeqDie = 5, kSeqPause = 6,
    kSeqReady = 7, kSeqShoot = 8, kSeqDead = 9, kSeqWalk = 10, kSeqSlash = 11, kSeqJab = 13, kSeq14 = 14,
    kSeq15 = 15, kSeqSleep = 16,
};

bool IsStandingAction(int16_t nId)
{
    return nId == 0 || nId == 85 || nId == 200 || nId == 63 || nId == 84;
}

uint8_t ChannelByte(uint32_t rgb, int k)
{
    return uint8_t(rgb >> (8 * k));
}

}  // namespace

uint32_t CGameSprite::HitPulseColour(uint32_t t)
{
    const int32_t p = kHitPulsePeriod, q = p / 4;
    const int32_t tt = int32_t(t % kHitPulsePeriod);
    uint32_t rgb = 0;
    for (int k = 0; k < 3; k++) {
        const int32_t c = ChannelByte(kHitPulseBase, k);
        int32_t v;
        if (tt < q)
            v = c * tt / q;
        else if (tt < p / 2)
            v = c + (tt - q) * (255 - c) / q;
        else if (tt < 3 * q)
            v = 255 - (tt - p / 2) * (255 - c) / q;
        else
            v = c - (tt - 3 * q) * c / q;
        rgb |= uint32_t(std::clamp(v, 0, 255)) << (8 * k);
    }
    return rgb;
}

void CGameSprite::AIUpdate()
{
    CVisGame* pGame = Game();
    const bool bRunning = pGame != nullptr && pGame->GetWorldTimer().IsActive();
    const uint32_t nGameTime = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
    const bool bActive = m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0;
    // The sighting countdown goes down once an update: by the schedule's
    // wait for an unseen spot, else at the sighting step.
    bool bSightCounted = false;

    if (m_bReEvaluateEffects != 0 && IsLocallyControlled()) {
        m_bEvaluateEffects = 1;
        ProcessEffectList();
    }
    m_bReEvaluateEffects = 0;
    const bool bLocal = IsLocallyControlled();
    if ((m_bLocallyControlled != 0) != bLocal) {
        JumpToPoint(GetPosition().x, GetPosition().y, 1, 1, 0);
        m_bReEvaluateEffects = 1;
        if (bLocal) {
            m_bEvaluateEffects = 1;
            ProcessEffectList();
        }
    }
    m_bLocallyControlled = bLocal ? 1 : 0;
    if (m_bSightTestedWhilePaused == 0 && !bRunning && bActive) {
        CheckSighting();
        m_bSightTestedWhilePaused = 1;
    }

    if (bRunning) {
        RollRoundRolls();
        m_bSightTestedWhilePaused = 0;
        if (m_nLocatorCountdown > 0)
            m_nLocatorCountdown--;
        // The effects turned away by its protections (the saving throws'
        // pending outcomes) are worked off once a cycle, while the clock runs.
        if (m_nSaveOutcomeTimer <= 0) {
            m_nSaveOutcomeTimer = kSaveOutcomeCycle;
            m_repelledEffects.Process(*this);
        }
        m_nSaveOutcomeTimer--;
        if (m_nButtonBarCountdown > 0 && --m_nButtonBarCountdown == 0)
            RestoreButtonBar(255);
        const int32_t nMode = pGame->GetGameMode().GetMode();
        if (IsAlive() && m_bPersistent == 0 && nMode != CGameMode::kModeGameOver && nMode != CGameMode::kModeDialog &&
            nMode != CGameMode::kModeDialogPaused && nMode != CGameMode::kModeHidden) {
            const int32_t nStat = GetActiveStats().GetStat(kStatIdleOdds);
            const int32_t nOdds = nStat != 0 ? nStat : kIdleOdds;
            if (nOdds != -1 && RandomRange(nOdds) == 0 && m_nSightedCountdown > 0)
                PlaySoundSetEntry(kIdleEntry, 1, 1, 0);
        }
        if (m_nEvent11Cooldown > 0)
            m_nEvent11Cooldown--;
        if (uint32_t(m_nExpiryTime) < nGameTime && (m_bActivityFlagA == 0 || m_nSightedCountdown <= 0)) {
            RemoveFromArea();
            return;
        }
        bSightCounted = UpdateSchedule(nGameTime);
        CountDownItemExpiry();
    }

    if (GetCreatureUpdateState() != 0 && (pGame == nullptr || pGame->GetPartySlot(GetId()) == -1)) {
        if (m_bSightTestDue != 0)
            CheckSighting();
        return;
    }
    ProcessAI();
    if (m_nSpeakingCountdown > 0)
        m_nSpeakingCountdown--;
    if (m_nLastSentHitPoints != GetHitPoints()) {
        m_nStateSyncWait = 0;
        PostStateMessage();
        RequestStateSync(0);
    }
    if (m_bRequestStateSync == 1) {
        if (m_bEvaluateEffects != 0 && bRunning && m_nStateSyncWait < kStateSyncMaxWait) {
            m_nStateSyncWait++;
        } else if (m_bStateSyncHold != 0) {
            if (m_nStateSyncWait > 2)
                m_bStateSyncHold = 0;
            m_nStateSyncWait++;
        } else {
            m_nStateSyncWait = 0;
            PostStateMessage();
            RequestStateSync(0);
        }
    }
    if (m_bFrontListRequested != 0) {
        m_bFrontListRequested = 0;
        MoveToFrontList();
    } else if (m_bBackListRequested != 0) {
        m_bBackListRequested = 0;
        if (GetListType() == CGameArea::kListBack)
            m_pDerivedStats->m_generalState |= kStateLying;
        MoveToBackList();
    }
    if (m_bRequestClearActions != 0) {
        m_bRequestClearActions = 0;
        ClearAllActions(1);
        if (m_bAreaExitMarker != 0) {
            PostMessage(new CMessageClearLeaving(GetId(), GetId()));
            m_bAreaExitMarker = 0;
        }
        if (IsSelected() && pGame != nullptr) {
            Unselect();
            pGame->UpdateButtonBarForSelection();
        }
        if (m_bPersistent != 0) {
            m_resAreaName = CResRef();
            PostMessage(new CMessageSetAreaName(CResRef(), GetId(), GetId()));
        }
        RemoveFromArea();
        return;
    }
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;

    if (pArea->GetObjectUnderCursor() == GetId()) {
        m_bUnderCursor = 1;
        if (pGame != nullptr)
            pGame->UpdatePortraitById(GetId(), 1);
    } else if (m_bUnderCursor != 0) {
        m_bUnderCursor = 0;
        if (pGame != nullptr)
            pGame->UpdatePortraitById(GetId(), 1);
    }
    m_marker.UpdateMarker(*this);
    if (IsControllable(0) && (IsSelected() || m_bUnderCursor != 0) && m_ptMoveDestination.x != -1)
        m_markerDestination.UpdateMarker(*this);
    UpdateInfravision();

    if (!bRunning) {
        if (bActive && m_nLastAreaPartyCount != pArea->GetPartyMemberCount())
            CheckSighting();
        m_nLastAreaPartyCount = pArea->GetPartyMemberCount();
        return;
    }

    // The footprint moves between the standing and the moving count.
    const bool bStanding = IsStandingStill();
    if (bStanding != (m_bStandingStill != 0) && IsAlive() && bActive)
        SetStandingStill(bStanding);

    // A pushed creature goes home as soon as its cell is free.
    if (m_nBumpWait != 0) {
        if (m_nBumpWait > kBumpWaitLast && --m_nBumpWait == kBumpWaitLast)
            SetSequence(kSeqReady);
        const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetPosition());
        const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
        const uint8_t nSpace = GetPersonalSpace();
        RemoveFromSearchMap(cell, nEnemyAlly, nSpace, m_bStandingStill);
        uint16_t nTerrain = 0;
        const CPoint home = m_ptBumpHome;
        if (pArea->GetSearchMap().GetCostWithPersonalSpace(home, WalkingTable(), nSpace, nTerrain, 1) !=
            CAreaSearchMap::kBlockedCost) {
            AddToSearchMap(cell, nEnemyAlly, nSpace, m_bStandingStill, 1);
            JumpToPoint(16 * home.x + 8, 12 * home.y + 6, 1, 1, 0);
            SetBump(0, CPoint(-1, -1));
        } else {
            AddToSearchMap(cell, nEnemyAlly, nSpace, m_bStandingStill, 1);
        }
    }
    StepHitFlash();
    StepParticleEmitters();

    if (bActive) {
        const uint32_t nId = uint32_t(GetId());
        const bool bTurn = GetUpdateMask() == 3 ? ((nGameTime >> 1) & 1) == ((nId / 2) & 1)
                                                 : (nGameTime & 1) == (nId & 1);
        if (bTurn || m_nLastAreaPartyCount != pArea->GetPartyMemberCount())
            CheckSighting();
    }
    m_nLastAreaPartyCount = pArea->GetPartyMemberCount();
    if (!bSightCounted && m_nSightedCountdown > 0 && --m_nSightedCountdown == 0 && m_bNoticed != 0)
        CountNoticedDown();
    UpdateOverlays();
    if (m_bAnimating == 0)
        return;
    if (GetZ() < 0) {
        SetZ(GetZ() - m_nBounceVelocity);
        m_nBounceVelocity--;
        if (GetZ() >= 0) {
            SetZ(0);
            if (m_nBounceCount > 0) {
                SetZ(-1);
                m_nBounceVelocity = m_nBounceCount * RandomRange(3) + m_nBounceCount;
                m_nBounceCount--;
            } else {
                StopBounce();
            }
        }
    }
    if (m_bActivityFlagA == 0)
        return;
    if (pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId() &&
        GetActiveStats().GetStat(kStatHaltExempt) == 0)
        return;
    StepTurning();
    m_animation.PlayCurrentFrameSounds(this);
    RunSequence();
}

// Off its cell while the hour is not its own and nobody watches; back on
// at the first hour of its schedule that nobody of the party watches.
bool CGameSprite::UpdateSchedule(uint32_t nGameTime)
{
    const uint32_t nState = GetActiveStats().m_generalState;
    if ((nState & (kStateDead | kStateScheduleHeld)) != 0)
        return false;
    CVisGame* pGame = Game();
    const uint32_t nHour = pGame != nullptr ? pGame->GetWorldTimer().GetCurrentHour() : 0;
    const bool bScheduled = ((m_dwSchedule >> nHour) & 1) != 0;
    const bool bActive = m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0;
    if (bActive && !bScheduled && m_nSightedCountdown <= 0) {
        m_bActivityFlagA = 0;
        FreePath();
        CancelPathSearch();
        RegisterInArea(false);
    } else if (m_bActivityFlagA == 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0 && bScheduled) {
        const bool bCounted = m_nSightedCountdown > 0;
        if (m_nSightedCountdown > 0 && --m_nSightedCountdown == 0 && m_bNoticed != 0)
            CountNoticedDown();
        if ((nGameTime & 1) == (uint32_t(GetId()) & 1))
            CheckSighting();
        if (m_nSightedCountdown <= 0) {
            m_bActivityFlagA = 1;
            const uint8_t nList = GetListType();
            if (nList == CGameArea::kListFront || (nList == CGameArea::kListBack && (nState & kStateLying) != 0)) {
                RegisterInArea(true);
                JumpToPoint(GetPosition().x, GetPosition().y, 1, 1, 0);
            } else if (nList == CGameArea::kListBack && GetArea() != nullptr) {
                GetArea()->IncrementCellCount(GetPosition());
            }
        }
        return bCounted;
    }
    return false;
}

void CGameSprite::CountDownItemExpiry()
{
    for (int nSlot = 0; nSlot < kInventorySlots; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || pItem->GetExpiry() == 0)
            continue;
        const uint16_t nOld = pItem->GetExpiry();
        pItem->SetExpiry(uint16_t(nOld - 1));
        if (nOld <= 1)
            DestroyItemInSlot(nSlot);
    }
}

// A selected party member seeing by infravision is counted while it stands
// in the dark.
void CGameSprite::UpdateInfravision()
{
    CGameArea* pArea = GetArea();
    CVisGame* pGame = Game();
    bool bHolds = pGame != nullptr;
    if (bHolds) {
        const uint16_t nType = pArea->GetAreaType();
        const uint32_t nState = GetActiveStats().m_generalState;
        const uint8_t nRace = GetAIType().GetRace();
        bHolds = ((nType & kAreaTypeDungeon) != 0 || ((nType & kAreaTypeDayNight) != 0 && pGame->GetWorldTimer().IsNight())) &&
                 IsSelected() && pGame->GetPartySlot(GetId()) != -1 &&
                 (pGame->GetOptions().m_bInfravision != 0 || pGame->GetSelectionGroup().GetCount() == 1) &&
                 (nState & kStateLying) == 0 &&
                 (nRace == 2 || nRace == 3 || nRace == 4 || nRace == 6 || (nState & kStateInfravision) != 0);
    }
    if (!bHolds) {
        if (m_bInDarkness != 0) {
            m_bInDarkness = 0;
            if (pArea->m_nInfravisionCount > 0)
                pArea->m_nInfravisionCount--;
        }
        return;
    }
    const CPoint& pos = GetPosition();
    const CPoint pt(pos.x, pos.y + GetZ() + pArea->GetLightModifier(pos, GetListType()));
    const uint32_t rgb = pArea->GetLightColour(pt, GetListType());
    const bool bDark = GetColorLuminance(rgb) <= GetColorLuminance(kDarkThresholdColour);
    if (bDark && m_bInDarkness == 0) {
        m_bInDarkness = 1;
        pArea->m_nInfravisionCount++;
    } else if (!bDark && m_bInDarkness != 0) {
        m_bInDarkness = 0;
        if (pArea->m_nInfravisionCount > 0)
            pArea->m_nInfravisionCount--;
    }
}

void CGameSprite::StepHitFlash()
{
    if (m_nHitFlashLevel > 0) {
        m_nHitFlashLevel = int16_t(std::max(0, m_nHitFlashLevel - kHitFlashStep));
        if (CVisGame* pGame = Game())
            pGame->UpdatePortraitById(GetId(), 1);
    }
    if (m_nHitPulse > 0) {
        m_rgbHitPulse = HitPulseColour(g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() : 0);
        m_nHitPulse--;
    }
}

void CGameSprite::StepParticleEmitters()
{
    std::erase_if(m_emitters, [](const std::unique_ptr<CParticleEmitter>& p) { return !p->AIUpdate(); });
}

// ---- Sighting and standing ----

void CGameSprite::CheckSighting()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr) {
        m_nSightedCountdown = kSightedUpdates;
        return;
    }
    CAreaVisibility& vis = pArea->GetVisibility();
    if ((vis.HasViewer(GetId()) || m_animation.GetMoveType() == kMoveFlying) && IsAlive()) {
        m_nSightedCountdown = kSightedUpdates;
        return;
    }
    for (int32_t nSlot = 0; nSlot < CAreaVisibility::kViewerSlots; nSlot++) {
        const int32_t nViewer = vis.GetViewer(nSlot);
        if (nViewer == -1)
            continue;
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nViewer, pObject) != 0 || pObject == nullptr || pObject->GetArea() != pArea)
            continue;
        if (pObject->GetObjectType() == kTypeSprite && !static_cast<CGameSprite*>(pObject)->IsAlive())
            continue;
        auto* pLooker = dynamic_cast<CGameAIObject*>(pObject);
        if (pLooker == nullptr || !pArea->HasLineOfSight(GetPosition(), pObject->GetPosition(), SightTable(), true,
                                                         int32_t(pLooker->GetDefaultVisualRange())))
            continue;
        if (m_bNoticed == 0 && GetAIType().GetEnemyAlly() >= kEnemyAllyHostileFrom && IsAlive() &&
            (GetActiveStats().m_generalState & kStateInvisible) == 0) {
            if (pArea->m_nNoticedCount == 0)
                pLooker->DisplayFeedback(kNoticeEnemySighted);
            m_bNoticed = 1;
            pArea->m_nNoticedCount++;
        }
        if (m_nSightedCountdown == 0) {
            if (auto* pMessage = new (std::nothrow) CMessageAddTrigger(CScriptTrigger(kTriggerSeen, 0), GetId(), nViewer))
                PostMessage(pMessage);
        }
        m_nSightedCountdown = kSightedUpdates;
        return;
    }
}

bool CGameSprite::IsStandingStill() const
{
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    if ((m_pDerivedStats->GetStat(kStatNoStandStill) & 0x2) != 0 || m_animation.GetMoveType() == kMoveFlying ||
        !IsLocallyControlled() || const_cast<CGameAnimation&>(m_animation).GetMoveScale() == 0 ||
        nEnemyAlly == kEnemyAllyAny || !IsAlive() || (m_pPath != nullptr && nEnemyAlly <= kEnemyAllyAllied))
        return false;
    return IsStandingAction(GetCurrentAction().GetActionId());
}

// ---- Turning ----

void CGameSprite::StepTurning()
{
    if (m_nDirection == m_nDesiredDirection)
        return;
    const int32_t nSpeed = m_animation.GetMoveScale();
    if (nSpeed < 12) {
        const uint32_t nEvery = uint32_t(2 - nSpeed / 6);
        CVisGame* pGame = Game();
        const uint32_t nTime = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
        if (nTime % nEvery != uint32_t(GetId()) % nEvery)
            return;
    }
    auto turn = [&](int32_t n) { m_nDirection = uint16_t((int32_t(m_nDirection) + n + 16) % 16); };
    if (m_nTurnPause > 0) {
        m_nTurnPause = int16_t(m_nTurnPause - 2);
        if (m_nTurnPause < 2)
            turn(2 * m_nTurnStep);
    }
    turn(m_nTurnStep);
    if (m_nDirection != m_nDesiredDirection)
        turn(m_nTurnStep);
    m_animation.SetOrientation(int16_t(m_nDirection));
    if ((GetActiveStats().m_generalState & kStateSilenced) != 0 || AreMovementSoundsMuted(false))
        return;
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetVisibleArea() != GetArea())
        return;
    m_nArmorSoundIndex ^= 1;
    CSound& armour = m_sndSequence[m_nArmorSoundIndex];
    armour.Stop();
    char szName[9] = {};
    m_animation.GetSndArmor(szName);
    if (szName[0] == '\0')
        return;
    CResRef name;
    name = szName;
    armour.SetResRef(name);
    armour.SetChannel(kArmorChannel, GetArea());
    armour.SetPriority(GetDistancePriority(GetPosition()));
    armour.PlayAt(GetPosition().x, GetPosition().y, GetZ(), false);
}

// ---- The front and back lists ----

bool CGameSprite::MoveToFrontList()
{
    CGameArea* pArea = GetArea();
    // In no list yet: the AI step's list timers keep the request and retry
    // it, a back move still pending cancelling this one.
    if (pArea == nullptr || GetListPosition() == nullptr) {
        if (m_nBackListTime > 0)
            m_nBackListTime--;
        else if (m_nFrontListTime < INT16_MAX)
            m_nFrontListTime++;
        return false;
    }
    const bool bLying = (GetActiveStats().m_generalState & kStateLying) != 0;
    if (!m_animation.UsesBackListWhenDead()) {
        if (!bLying)
            pArea->AddSelectionCircle(GetId());
        return true;
    }
    if (GetListType() == CGameArea::kListFront)
        return false;
    pArea->RemoveObject(GetListPosition(), GetListType(), GetId());
    SetListPosition(nullptr);
    if (!bLying) {
        pArea->AddSelectionCircle(GetId());
        SetListType(CGameArea::kListFront);
        AddToSearchMap(CAreaSearchMap::PixelToSearchCell(GetPosition()), GetAIType().GetEnemyAlly(),
                       GetPersonalSpace(), m_bStandingStill, 0);
        pArea->DecrementCellCount(GetPosition());
    }
    SetListType(CGameArea::kListFront);
    pArea->AddObjectToList(GetId(), CGameArea::kListFront);
    return true;
}

bool CGameSprite::MoveToBackList()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || GetListPosition() == nullptr) {
        if (m_nFrontListTime > 0)
            m_nFrontListTime--;
        else if (m_nBackListTime < INT16_MAX)
            m_nBackListTime++;
        return false;
    }
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetPosition());
    if (!m_animation.UsesBackListWhenDead()) {
        if (!IsAlive())
            pArea->RemoveSelectionCircle(GetId());
        return true;
    }
    if (GetListType() == CGameArea::kListBack) {
        if ((m_pDerivedStats->m_generalState & kStateLying) != 0) {
            pArea->RemoveSelectionCircle(GetId());
            RemoveFromSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace(), m_bStandingStill);
            pArea->IncrementCellCount(GetPosition());
            m_pDerivedStats->m_generalState &= ~kStateLying;
        }
        return false;
    }
    pArea->RemoveObject(GetListPosition(), GetListType(), GetId());
    SetListPosition(nullptr);
    if (!IsAlive()) {
        pArea->RemoveSelectionCircle(GetId());
        RemoveFromSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace(), m_bStandingStill);
        pArea->IncrementCellCount(GetPosition());
    }
    SetListType(CGameArea::kListBack);
    pArea->AddObjectToList(GetId(), CGameArea::kListBack);
    return true;
}

// ---- The sequence state machine ----

bool CGameSprite::IsWalkAllowed() const
{
    return !(m_nStandFacingTime > 0 && GetAIType().GetEnemyAlly() < kEnemyAllyHostileFrom && m_bStandStillAllowed != 0 &&
             GetActiveStats().GetStat(kStatNoStandFacing) == 0);
}

// False when the creature is gone (a body that left its area).
bool CGameSprite::RunSequence()
{
    CGameAnimation& anim = m_animation;
    switch (m_nCurrentSequence) {
    case kSeqAwake:
        if (anim.QueryUpdateMode()) {
            if (anim.IsBeginningOfSequence())
                SetSequence(kSeqReady);
            else
                anim.DecrementFrame();
            break;
        }
        [[fallthrough]];
    case kSeqAttack:
    case kSeqCast:
    case kSeqShoot:
    case kSeq14:
        if (anim.IsEndOfSequence())
            SetSequence(kSeqReady);
        else
            anim.IncrementFrame();
        break;
    case kSeqConjure:
        anim.IncrementFrame();
        break;
    case kSeqDamage:
        if (anim.IsEndOfSequence()) {
            m_bDamageSequenceEnded = 1;
            SetSequence(m_pPath != nullptr ? kSeqWalk : kSeqReady);
        } else {
            anim.IncrementFrame();
        }
        break;
    case kSeqDie:
        if (anim.IsEndOfSequence()) {
            if (m_bHitFlashOn == 1) {
                m_bHitFlashOn = 0;
                m_nHitFlashLevel = m_nHitPulse = kHitFlashStart;
                if (CVisGame* pGame = Game())
                    pGame->UpdatePortraitById(GetId(), 1);
            }
            SetSequence(kSeqDead);
            m_nDeadTwitches = uint8_t(RandomRange(4) + RandomRange(4));
        } else {
            anim.IncrementFrame();
        }
        break;
    case kSeqPause:
        if (anim.IsEndOfSequence())
            anim.SetSequence(kSeqPause);
        else
            anim.IncrementFrame();
        break;
    case kSeqReady:
        if (IsWalkAllowed())
            Walk();
        anim.IncrementFrame();
        break;
    case kSeqDead:
        return EndDeathTwitches();
    case kSeqWalk:
        StepArcMove();
        if (IsWalkAllowed())
            Walk();
        else if (m_nCurrentSequence != kSeqReady)
            PostMessage(new CMessageSetSequence(kSeqReady, GetId(), GetId()));
        if (m_bWalkingBackwards != 0 || m_bMayWalkBackwards != 0)
            anim.DecrementFrame();
        else
            anim.IncrementFrame();
        break;
    case kSeq15:
        if (anim.IsEndOfSequence())
            SetSequence(kSeqPause);
        else
            anim.IncrementFrame();
        break;
    case kSeqSleep:
        if (!anim.IsEndOfSequence())
            anim.IncrementFrame();
        break;
    default:
        break;
    }
    return true;
}

bool CGameSprite::EndDeathTwitches()
{
    if (m_nDeadTwitches != 0) {
        if (m_animation.IsPastEndOfSequence()) {
            if (RandomRange(10) != 0)
                return true;
            m_nDeadTwitches--;
        }
        m_animation.IncrementFrame();
        return true;
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetProtagonistId() == GetId() || IsAlive())
        return true;
    const int16_t nSlot = pGame->GetPartySlot(GetId());
    if (nSlot != -1) {
        if (!IsLocallyControlled())
            return true;
        CGameArea* pArea = GetArea();
        RemoveFromArea();
        if (pArea != nullptr && pArea->GetPartyMemberCount() == 0) {
            pGame->SelectCharacter(pGame->GetProtagonistId(), 0);
            pGame->UpdateButtonBarForSelection();
        }
        return false;
    }
    if ((GetFlags() & 0x2) != 0) {
        RemoveFromArea();
        return false;
    }
    return true;
}
