// The modal states' periodic work: once every 100 ticks of the creature's
// own clock a party member looks for secret doors around it, and the state
// does its part: the battle song heartens the party, the trap search finds
// traps and strips illusions, stealth keeps the creature hidden or gives it
// away, and turning drives off, destroys or (for an evil turner) commands
// the undead.
#include <cstring>
#include <type_traits>
#include <utility>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint32_t kModalBeat = 100;
// Dead, or a state that keeps the creature from anything modal.
constexpr uint32_t kModalBlockingStates = 0x8000082F;
constexpr uint32_t kHighlightTicks = 400;
constexpr uint16_t kTrapDetectable = 0x8;
constexpr uint16_t kTrapNeverFound = 100;
constexpr uint16_t kTriggerTrapFound = 84;
constexpr uint16_t kTriggerTurned = 8;
constexpr uint32_t kNoticeTrapFound = 0x400;
constexpr int16_t kActionFleeFrom = 354;
constexpr int32_t kButtonBarDelay = 90;

constexpr uint16_t kFeedbackTrapFound = 11, kFeedbackUnhidden = 13, kFeedbackHidden = 17, kFeedbackTurning = 54,
                   kFeedbackTurned = 56, kFeedbackSinging = 57, kFeedbackCommanded = 74;

constexpr uint16_t kOpcodeInvisible = 20, kOpcodePanic = 24, kOpcodeVisualHit = 141,
                   kOpcodePortraitIcon = 142, kOpcodeControl = 241;
constexpr uint16_t kIconPanic = 36;
// The panic of a commanded undead shortens with its level and ends at once
// from this level on.
constexpr int32_t kPanicLevels = 41;
constexpr uint8_t kGeneralUndead = 4;
constexpr uint8_t kClassTurnedByEvil = 207;

// The four effects of the battle song, in the order they go out.
struct CSongEffect {
    uint16_t nOpcode;
    uint32_t nParam1;
    uint32_t nParam2;
};
constexpr CSongEffect kSongEffects[] = {{142, 0, 40}, {23, 10, 0}, {161, 1, 0}, {101, 1, 24}};
constexpr uint32_t kSongTicks = 100;
constexpr uint32_t kHiddenTicks = 300;  // three beats

// The sounds of a found door, of slipping into hiding and of a turning.
CResRef Sound(const char* pszName)
{
    CResRef sound;
    sound = pszName;
    return sound;
}

bool IsEvilAlignment(uint8_t nAlignment)
{
    return nAlignment == 0x13 || nAlignment == 0x23 || nAlignment == 0x33;
}


uint32_t TimeOf(const CVisGame& game)
{
    return const_cast<CVisGame&>(game).GetWorldTimer().GetGameTime();
}

// The commanded undead's panic, in the effect's duration field: 41 less
// its average level, and none at all from level 41 on (the difference
// would wrap to a panic without end).
uint32_t PanicDuration(int32_t nAverageLevel)
{
    return nAverageLevel >= kPanicLevels ? 0 : uint32_t(kPanicLevels - nAverageLevel);
}

}  // namespace

void CGameSprite::UpdateModalState()
{
    if (m_nAIClock % kModalBeat != uint32_t(GetId()) % kModalBeat)
        return;
    m_nModalStepCount++;
    const CDerivedStats& stats = GetActiveStats();
    if ((stats.m_generalState & kModalBlockingStates) != 0)
        return;
    CVisGame* pGame = Game();
    CGameArea* pArea = GetArea();
    if (pGame == nullptr || pArea == nullptr)
        return;
    if (pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId() && stats.m_stat197 == 0)
        return;
    SearchForSecretDoors(*pArea, *pGame);
    switch (m_nModalState) {
    case kModalSinging:
        SingBattleSong(*pGame);
        break;
    case kModalSearching:
        DetectTraps(*pArea);
        break;
    case kModalHiding:
        KeepHidden(*pArea, *pGame);
        break;
    case kModalTurning:
        TurnUndead(*pArea, *pGame);
        break;
    default:
        break;
    }
}

void CGameSprite::SearchForSecretDoors(CGameArea& area, CVisGame& game)
{
    if (game.GetPartySlot(GetId()) == -1)
        return;
    const int32_t nChance = GetSecretDoorDetectionChance();
    // One roll for every door of the beat.
    const int32_t nRoll = RandomInRange(100, -int32_t(GetActiveStats().m_luck));
    m_modalIds.clear();
    area.GetAllInRange(GetPosition(), CObjectSpecifier::AnySideSpecifier(), GetSearchRange(), GetTerrainTable(),
                       m_modalIds, false, 1);
    // The area keeps its doors in the back list, where the standing
    // creatures' list would never reach them.
    area.GetAllInRangeBack(GetPosition(), CObjectSpecifier::AnySideSpecifier(), GetSearchRange(), GetTerrainTable(),
                           m_modalIds, false, true, 1);
    for (const int32_t nId : m_modalIds) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != kTypeDoor)
            continue;
        auto& door = static_cast<CGameDoor&>(*pObject);
        const uint32_t dwFlags = door.GetStoredFlags();
        if ((dwFlags & CGameDoor::kFlagHidden) == 0)
            continue;
        if ((dwFlags & CGameDoor::kFlagHiddenFound) != 0) {
            door.SetHighlightTime(kHighlightTicks);
            continue;
        }
        const int32_t nDifficulty = door.GetSecretDetectDifficulty();
        if (nRoll - (101 - nDifficulty) >= nChance)
            continue;
        PlaySoundAtPosition(Sound("ACT_09"));
        door.SetHighlightTime(kHighlightTicks);
        door.SetFlags(dwFlags | CGameDoor::kFlagHiddenFound);
        PostMessage(new CMessageSetDoorState(door, GetId(), door.GetId()));
    }
}

void CGameSprite::SingBattleSong(CVisGame& game)
{
    FeedBack(kFeedbackSinging, 0, 0, 0, uint32_t(-1), 0, CString());
    const CResRef& song = GetActiveStats().m_resRef251;
    if (!song.IsEmpty()) {
        CastSpell(song, this, false, -1, nullptr, true, false);
        return;
    }
    const uint32_t nEnd = TimeOf(game) + kSongTicks;
    for (const CSongEffect& song : kSongEffects) {
        CGameEffect* pEffect =
            MakeOwnEffect(*this, song.nOpcode, CGameEffect::kTimingEndTime, nEnd, song.nParam1, song.nParam2);
        if (pEffect == nullptr)
            continue;
        for (int16_t n = 0; n < game.GetNumCharacters(); n++) {
            if (CGameEffect* pCopy = pEffect->Copy())
                PostMessage(new CMessageAddEffect(pCopy, GetId(), game.GetPartyMemberId(n)));
        }
        delete pEffect;
    }
}

template <class T>
void CGameSprite::MarkTrapFound(T& object)
{
    PostTriggerTo(object, kTriggerTrapFound);
    object.SetTrapDetected(1);
    if constexpr (std::is_same_v<T, CGameContainer>)
        object.SetHighlightTime(kHighlightTicks);
    FeedBack(kFeedbackTrapFound, 0, 0, 0, uint32_t(-1), 0, CString());
    DisplayFeedback(kNoticeTrapFound);
}

void CGameSprite::DetectTraps(CGameArea& area)
{
    const CDerivedStats& stats = GetActiveStats();
    const int32_t nSkill = stats.m_traps;
    // A trap is found when the searcher's skill reaches its difficulty;
    // 100 marks a trap no search finds.
    const auto findable = [nSkill](uint16_t nDifficulty) {
        return int32_t(nDifficulty) <= nSkill && nDifficulty != kTrapNeverFound;
    };

    // The illusions the search strips from whoever is not on its side.
    CGameEffect220 dispel;
    dispel.SetParam1(9);
    dispel.SetParam2(5);
    CGameEffect177 reveal;
    reveal.SetParam1(7);
    reveal.SetParam2(7);
    std::memcpy(reveal.GetRecord().m_resRef, "destself", 8);
    for (CGameEffect* pEffect : {static_cast<CGameEffect*>(&dispel), static_cast<CGameEffect*>(&reveal)}) {
        pEffect->GetRecord().m_nProbLower = 0;
        pEffect->GetRecord().m_nProbUpper = uint16_t(stats.m_detectIllusion);
    }

    m_modalIds.clear();
    area.GetAllInRange(GetPosition(), CObjectSpecifier::AnySideSpecifier(), GetSearchRange(), GetTerrainTable(),
                       m_modalIds, true, 1);
    area.GetAllInRangeBack(GetPosition(), CObjectSpecifier::AnySideSpecifier(), GetSearchRange(), GetTerrainTable(),
                           m_modalIds, true, true, 1);
    for (const int32_t nId : m_modalIds) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr)
            continue;
        switch (pObject->GetObjectType()) {
        case kTypeDoor: {
            auto& door = static_cast<CGameDoor&>(*pObject);
            bool bFound = false;
            if (door.GetTrapped() != 0 && door.GetTrapDetected() == 0 && findable(door.m_nTrapDetectionDifficulty) &&
                (door.GetStoredFlags() & kTrapDetectable) != 0) {
                MarkTrapFound(door);
                bFound = true;
            }
            if (door.GetTrapped() != 0 && door.GetTrapDetected() != 0)
                door.SetHighlightTime(kHighlightTicks);
            if (bFound)
                PostMessage(new CMessageSetDoorState(door, GetId(), door.GetId()));
            break;
        }
        case kTypeTrigger: {
            auto& region = static_cast<CGameTrigger&>(*pObject);
            bool bFound = false;
            if (region.IsTrapActive() && region.GetTrapDetected() == 0 &&
                findable(region.m_nTrapDetectionDifficulty) && (region.GetStoredFlags() & kTrapDetectable) != 0) {
                MarkTrapFound(region);
                bFound = true;
            }
            if (region.IsTrapActive() && region.GetTrapDetected() != 0)
                region.SetHighlightTime(kHighlightTicks);
            if (bFound)
                PostMessage(new CMessageSetTriggerState(region.GetStoredFlags(), region.GetTrapped(),
                                                        region.GetTrapDetected(), GetId(), region.GetId()));
            break;
        }
        case kTypeContainer: {
            auto& container = static_cast<CGameContainer&>(*pObject);
            bool bFound = false;
            if (container.GetTrapped() != 0 && container.GetTrapDetected() == 0 &&
                findable(container.m_nTrapDetectionDifficulty)) {
                MarkTrapFound(container);
                bFound = true;
            }
            if (container.GetTrapDetected() != 0)
                container.SetHighlightTime(kHighlightTicks);
            if (bFound)
                PostMessage(new CMessageSetContainerState(container.GetStoredFlags(), container.GetTrapped(),
                                                          container.GetTrapDetected(), container.GetId(),
                                                          container.GetId()));
            break;
        }
        case kTypeSprite:
            if (!pObject->GetAIType().IsAllyOf(GetAIType())) {
                for (const CGameEffect* pEffect : {static_cast<CGameEffect*>(&dispel), static_cast<CGameEffect*>(&reveal)})
                    if (CGameEffect* pCopy = pEffect->Copy())
                        PostMessage(new CMessageAddEffect(pCopy, GetId(), nId));
            }
            break;
        default:
            break;
        }
    }
}

void CGameSprite::KeepHidden(CGameArea& area, CVisGame& game)
{
    if (m_nModalStepCount % 3 != 0)
        return;
    const CDerivedStats& stats = GetActiveStats();
    const int32_t nRoll = RandomInRange(100, -int32_t(stats.m_luck)) + 1;
    if (nRoll == 100 || stats.m_flags[0] != 0) {
        BreakConcealment();
        return;
    }
    const int32_t nEnemy = area.GetNearestObject(GetId(), GetAIType().MakeEnemySpecifier(),
                                                 int32_t(GetDefaultVisualRange()), GetTerrainTable(), true,
                                                 CanSeeConcealed(), 0, 0);
    const int32_t nShadows = (int32_t(stats.m_stealth) + int32_t(stats.m_hideInShadows)) / 2;
    const int32_t nSkill = (100 - int32_t(GetLightLevel())) * nShadows / 100;
    if (nRoll > nSkill || (nEnemy != -1 && m_bHidden == 0)) {
        BreakConcealment();
        return;
    }
    if (m_bHidden == 0)
        PlaySoundAtPosition(Sound("ACT_07"));
    FeedBack(kFeedbackHidden, 0, 0, 0, uint32_t(-1), 0, CString());
    if (CGameEffect* pEffect =
            MakeOwnEffect(*this, kOpcodeInvisible, CGameEffect::kTimingEndTime, TimeOf(game) + kHiddenTicks, 1, 0))
        PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
    m_bHidden = 1;
}

void CGameSprite::BreakConcealment()
{
    m_bHidden = 0;
    FeedBack(kFeedbackUnhidden, 0, 0, 0, uint32_t(-1), 0, CString());
    SetModalState(kModalNone, true);
    m_nButtonBarCountdown = kButtonBarDelay;
    RestoreButtonBar(255);
}

void CGameSprite::TurnUndead(CGameArea& area, CVisGame& game)
{
    FeedBack(kFeedbackTurning, 0, 0, 0, uint32_t(-1), 0, CString());
    const int32_t nTurning = GetActiveStats().m_turnUndeadLevel;
    const bool bEvil = IsEvilAlignment(GetAIType().GetAlignment());
    const bool bGlobal = game.IsGlobalCreature(GetId());
    const auto resolve = [](int32_t nId) -> CGameSprite* {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != kTypeSprite)
            return nullptr;
        return static_cast<CGameSprite*>(pObject);
    };
    const auto send = [this](CGameEffect* pEffect, const CGameSprite& target) {
        if (pEffect != nullptr)
            PostMessage(new CMessageAddEffect(pEffect, GetId(), target.GetId()));
    };

    CObjectSpecifier undead = CObjectSpecifier::AnySideSpecifier();
    undead.SetGeneral(kGeneralUndead);
    m_modalIds.clear();
    area.GetAllInRange(GetPosition(), undead, GetSearchRange(), GetTerrainTable(), m_modalIds, true, 0);
    bool bTurned = false;
    for (const int32_t nId : m_modalIds) {
        CGameSprite* pTarget = resolve(nId);
        if (pTarget == nullptr)
            continue;
        const int32_t r = RandomRange(4);
        if (pTarget->GetDerivedStats().m_stat187 != 0 || bGlobal)
            continue;
        const int32_t nLevel = pTarget->GetActiveStats().m_level1;
        if (nTurning >= nLevel + r + 5) {
            bTurned = true;
            if (bEvil) {
                send(MakeOwnEffect(*this, kOpcodeControl, 0, 60, 0, 4), *pTarget);
            } else {
                auto* pDeath = new CGameEffectDeath();
                pDeath->SetParam1(0);
                pDeath->SetParam2(8);
                pDeath->SetSourceId(GetId(), pTarget->GetId());
                send(pDeath, *pTarget);
            }
        } else if (nTurning >= nLevel + r) {
            FeedBack(kFeedbackTurned, 0, 0, 0, uint32_t(-1), 0, CString());
            bTurned = true;
            send(MakeOwnEffect(*this, kOpcodeVisualHit, 0, 0, 0, 0), *pTarget);
            PostTriggerTo(*pTarget, kTriggerTurned);
            // The undead runs from the turner for U x 100 steps. The
            // turner names the action's actor and, so that the flight
            // knows whom to run from, its target too.
            CScriptAction flee;
            flee.SetActionId(kActionFleeFrom);
            flee.SetActor(GetAIType());
            flee.SetTarget(GetAIType());
            flee.SetInt1(nTurning * 100);
            flee.SetDest(-1, -1);
            PostMessage(new CMessageInsertAction(flee, GetId(), pTarget->GetId()));
        }
    }
    if (bTurned)
        PlaySoundAtPosition(Sound("ACT_06"));
    if (!bEvil)
        return;

    // An evil turner also commands the living dead of class 207.
    undead.SetGeneral(0);
    undead.SetClass(kClassTurnedByEvil);
    m_modalIds.clear();
    area.GetAllInRange(GetPosition(), undead, GetSearchRange(), GetTerrainTable(), m_modalIds, true, 0);
    for (const int32_t nId : m_modalIds) {
        CGameSprite* pTarget = resolve(nId);
        if (pTarget == nullptr)
            continue;
        const int32_t r = RandomRange(4);
        if (nTurning - 3 < int32_t(pTarget->GetActiveStats().m_level1) + r)
            continue;
        FeedBack(kFeedbackCommanded, 0, 0, 0, uint32_t(-1), 0, CString());
        bTurned = true;
        send(MakeOwnEffect(*this, kOpcodeVisualHit, 0, 0, 0, 0), *pTarget);
        const CDerivedStats& targetStats = pTarget->GetActiveStats();
        const uint8_t nAverage = uint8_t(targetStats.GetAverageLevel(pTarget->GetAIType().GetClass()));
        const uint32_t nPanic = PanicDuration(nAverage);
        for (const auto& [nOpcode, nParam2] : {std::pair<uint16_t, uint32_t>{kOpcodePanic, 0},
                                               std::pair<uint16_t, uint32_t>{kOpcodePortraitIcon, kIconPanic}}) {
            CItemEffectRecord record;
            InitItemEffect(record, nOpcode);
            record.m_nParam2 = nParam2;
            record.m_nTiming = 0;
            record.m_nDuration = nPanic;
            send(CGameEffect::DecodeEffect(record, GetPosition(), GetId(), pTarget->GetPosition(), -1), *pTarget);
        }
        PostTriggerTo(*pTarget, kTriggerTurned);
    }
    if (bTurned)
        PlaySoundAtPosition(Sound("ACT_06"));
}

void CGameSprite::SetStealthFlag(bool bHidden)
{
    m_bHidden = bHidden ? 1 : 0;
    uint32_t& nState = GetDerivedStats().m_generalState;
    nState = bHidden ? nState | kStateInvisible : nState & ~kStateInvisible;
}
