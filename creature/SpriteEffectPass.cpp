// The effect pass: the creature's derived block rebuilt from its record and
// its effects, and everything that follows from the statistics brought up to
// date (rolls, regeneration, encumbrance, animation, forced actions, icons,
// glows and the copies the other players hold).
//
// Invariant: m_bStatsReady is clear exactly while a pass runs; readers then
// get the previous block (GetActiveStats), and a call that reaches back into
// the pass only asks for one more (at most five).

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include <SDL.h>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "projectile/VEFObject.h"
#include "resource/2DArray.h"

namespace {

constexpr int16_t kMaxPendingPasses = 5;
constexpr uint32_t kStepsPerEvaluation = 15;   // the timed work runs one counted step in fifteen
constexpr uint32_t kStateStone = 0x80;
constexpr uint32_t kStateHidden = 0x8000;
constexpr uint32_t kStateImprovedInvisible = 0x10000;
constexpr uint8_t kStoneColor = 72;
constexpr uint8_t kFrozenColor = 71;
constexpr uint32_t kIconIntoxicated = 5;
constexpr uint32_t kIconFatigued = 39;
constexpr uint32_t kIconUntargetable = 78;
constexpr uint16_t kFeedbackFatigued = 68;

CObjectMessageHandler* Messages()
{
    return g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetObjectMessageHandler() : nullptr;
}

}  // namespace

void PostSpriteMessage(CObjectMessage* pMessage)
{
    if (CObjectMessageHandler* pHandler = Messages())
        pHandler->AddMessage(pMessage, false);
    else
        delete pMessage;
}

int32_t ReadRuleCell(const char* pszTable, int nColumn, int nRow)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    // The tables are members of the rules object, so a name found once
    // stays at the same place for as long as that object: the pass asks
    // for the same few names on every rebuild, and the search by name
    // compares against every table the rules hold.
    // Callers name their tables with literals, so the name's address finds
    // its slot at once; the text is still compared, and a name met at
    // another address is looked for by its text.
    struct CFound {
        const CGameRules* pRules = nullptr;
        const char* pszKey = nullptr;
        char szName[16] = {};
        const C2DArray* pTable = nullptr;
    };
    static thread_local CFound s_found[8];
    static thread_local size_t s_nNext = 0;
    const CGameRules& rules = pGame->GetRules();
    const auto read = [&](const CFound& found) {
        return found.pTable != nullptr ? found.pTable->GetAtInt(CPoint(nColumn, nRow)) : 0;
    };
    // The names are a few letters: compared here, a library call costs more.
    const auto sameName = [](const char* a, const char* b) {
        for (; *a == *b; a++, b++)
            if (*a == '\0')
                return true;
        return false;
    };
    for (const CFound& found : s_found)
        if (found.pszKey == pszTable && found.pRules == &rules && sameName(found.szName, pszTable))
            return read(found);
    for (CFound& found : s_found)
        if (found.pRules == &rules && strcmp(found.szName, pszTable) == 0) {
            found.pszKey = pszTable;
            return read(found);
        }
    const C2DArray* pTable = rules.FindTable(pszTable);
    if (strlen(pszTable) < sizeof s_found[0].szName) {
        CFound& slot = s_found[s_nNext];
        slot.pRules = &rules;
        slot.pszKey = pszTable;
        strcpy(slot.szName, pszTable);
        slot.pTable = pTable;
        s_nNext = (s_nNext + 1) % std::size(s_found);
    }
    return pTable != nullptr ? pTable->GetAtInt(CPoint(nColumn, nRow)) : 0;
}

[[gnu::hot]] int32_t CRuleCellMemo::Read(int nRow)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CGameRules* pRules = &pGame->GetRules();
    const uint64_t nGeneration = C2DArray::GetContentGeneration();
    if (pRules != m_pRules || nRow != m_nRow || nGeneration != m_nGeneration) {
        m_nValue = ReadRuleCell(m_pszTable, m_nColumn, nRow);
        m_pRules = pRules;
        m_nRow = nRow;
        m_nGeneration = nGeneration;
    }
    return m_nValue;
}

[[gnu::hot]] uint32_t WorldTime()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

bool IsUnassignedTarget(const CGameSprite& sprite)
{
    return sprite.HasUnassignedType();
}

bool CGameSprite::MatchesPlaceholder() const
{
    const int32_t nInstance = m_typeAI.GetInstance();
    static const CObjectSpecifier& s_placeholder = CObjectSpecifier::PlaceholderSpecifier();
    return m_typeAI.IdentifiersEqualRecord(s_placeholder) &&
           (nInstance == -1 || nInstance == s_placeholder.GetInstance());
}

[[gnu::hot]] bool IsWorldClockRunning()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetWorldTimer().IsActive();
}

int32_t CurrentGameMode()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetGameMode().GetMode() : 0;
}

bool IsInParty(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

[[gnu::hot]] bool CGameSprite::MayProcessEffects() const
{
    if (IsLocallyControlled())
        return true;
    // During a load the host processes the creatures that no player runs yet.
    CVisGame* pGame = Game();
    const int32_t nPlayer = GetControllingPlayer();
    return (nPlayer == -1 || nPlayer == 0) && pGame != nullptr && pGame->IsLoadingGame() && g_pMesoth != nullptr &&
           g_pMesoth->GetNetwork().IsSessionOpen() && g_pMesoth->GetNetwork().IsHost();
}

[[gnu::hot]] bool CGameSprite::IsHeldByHalt() const
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId() &&
           GetActiveStats().GetStat(197) == 0;
}

[[gnu::hot]] uint32_t CGameSprite::ProcessEffectList()
{
    m_nEffectListPasses++;
    if (!MayProcessEffects())
        return 0;
    if (IsHeldByHalt()) {
        m_bHaltedByGame = 1;
    } else if (m_bHaltedByGame != 0 && (Game() == nullptr || Game()->GetHaltCountdown() == 0)) {
        m_bHaltedByGame = 0;
        m_bEvaluateEffects = 1;
    }
    if (m_bStatsReady == 0) {
        m_nPendingPasses++;
        return 1;
    }
    uint32_t nResult = 1;
    bool bProtectionsChanged = false;
    // Most steps have no pass due and none pending: the loop below would
    // run one pass that does nothing.
    const bool bIdle = m_nPendingPasses <= 0 && !EffectPassDue();
    for (bool bFirst = true; !bIdle; bFirst = false) {
        m_nPendingPasses = std::min(m_nPendingPasses, kMaxPendingPasses);
        if (!bFirst) {
            if (m_nPendingPasses <= 0)
                break;
            m_nPendingPasses--;
        }
        m_bStatsReady = 0;
        nResult = OnePass(bProtectionsChanged);
    }
    m_bStatsReady = 1;
    if (bProtectionsChanged)
        PostSpriteMessage(new CMessageSetProtectionList(m_pDerivedStats->m_creatureProtections, GetId(), GetId()));
    if (IsWorldClockRunning())
        ProcessPeriodicEffects(1);
    return nResult;
}

[[gnu::hot]] bool CGameSprite::EffectPassDue() const
{
    // The flags first: a pass asked for needs neither division.
    return m_bEvaluateEffects != 0 || m_bInitialEvaluation != 0 ||
           m_nAIStepCount % kStepsPerEvaluation == uint32_t(GetId()) % kStepsPerEvaluation;
}

// Its steps here are inlined into it (flatten): most are a few tests run
// once per rebuild, for which a call and its return cost as much as the
// test.
[[gnu::hot, gnu::flatten]] uint32_t CGameSprite::OnePass(bool& bProtectionsChanged)
{
    if (!EffectPassDue())
        return 1;
    const uint32_t nNow = WorldTime();
    Regenerate(nNow);
    RollRoundRolls();
    const bool bSpeedChangeDue = TestEncumbrance();
    // The flags first: the lists are walked for an expired effect only when
    // nothing else asks for the rebuild.
    const bool bRebuild = m_bEvaluateEffects != 0 || bSpeedChangeDue || m_bInitialEvaluation != 0 ||
                          m_pDerivedStats->m_intoxication > 0 || m_bRequestAnimationRefresh != 0 ||
                          HasExpiredEffects();
    if (!bRebuild)
        return 1;
    m_bEvaluateEffects = 0;
    if (m_bSnapshotTaken == 0) {
        TakeSnapshot();
        m_bSnapshotTaken = 1;
    }
    // The current block becomes the previous one. The rebuild writes every
    // member of the block it rebuilds, and until then the steps below read
    // only the previous block, which the pass's readers see: the two blocks
    // trade places instead of one being copied over the other. Two cases
    // copy instead: an animation refresh puts the items off and back on
    // before the rebuild, reading the current block; and an effect applied
    // at once by AddEffect may hold the current block while this pass runs
    // inside it.
    if (m_bRequestAnimationRefresh != 0 || m_nImmediateApplies != 0) {
        *m_pTempStats = *m_pDerivedStats;
    } else {
        std::swap(m_pDerivedStats, m_pTempStats);
        // The count of paced walks belongs to the rebuilt block's list.
        m_pDerivedStats->m_periodicEffects.TakePassCounter(m_pTempStats->m_periodicEffects);
    }
    const int32_t nStat140Before = int32_t(m_pTempStats->m_stat140);
    RunAnimationRequests();
    const bool bFatigueIconBefore = HasPortraitIcon(kIconFatigued);
    ClearPortraitIcons();
    if (CVisGame* pGame = Game())
        pGame->UpdatePortraitById(GetId(), 1);
    const uint32_t nResult = RebuildDerivedStats();
    if (!CDerivedStats::SpecifierListsEqual(m_pTempStats->m_creatureProtections, m_pDerivedStats->m_creatureProtections))
        bProtectionsChanged = true;
    m_bEffectsApplied = 1;
    ApplyStateForcedActions();
    UpdateDisplayMode();
    SyncEffectVisuals(nStat140Before);
    UpdateGlobalCreatureLists();
    UpdateMotion();
    if (m_bActivityFlagC == 0)
        AddPortraitIcon(kIconUntargetable);
    ApplyIntoxication();
    ApplyFatigue(bFatigueIconBefore);
    FinishStats();
    TrimMemorization();
    UpdateActionBar();
    ApplyEncumbranceSpeed();
    // A creature without a path has no step to recompute: its speed is
    // not asked then (an animation call).
    if (m_pPath != nullptr && m_animation.GetMoveScale() != m_nLastMoveSpeed)
        RecomputeWalkStep();
    ApplyStoneAndFrozenColors();
    SyncListsToPlayers();
    AttachProtectiveGlows();
    if (CVEFObject* pVisual = AttachedVisualObject())
        pVisual->KeepComponents();
    UpdateMapViewer();
    // The active screen hears that the creature changed.
    if (g_pOstrelMesoth != nullptr)
        if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()))
            pScreen->RedrawPortraitOf(GetId());
    TakeSnapshot();
    return nResult;
}

[[gnu::hot]] uint32_t CGameSprite::RebuildDerivedStats()
{
    uint32_t bOk = 1;
    bool bAgain = false;
    int nRounds = 0;
    do {
        if (++nRounds > kMaxRebuildRounds) {
            // An effect that asks for another round every time would hold
            // the game here for ever: the block stays as the last round
            // left it.
            const uint16_t nOpcode = m_equippedEffects.GetAgain() ? m_equippedEffects.GetAgainOpcode()
                                                                   : m_timedEffects.GetAgainOpcode();
            SDL_Log("creature %d (%s): effect opcode %u asked for a rebuild round after %d; rounds stopped", GetId(),
                static_cast<const char*>(m_sName), unsigned(nOpcode), kMaxRebuildRounds);
            break;
        }
        m_pDerivedStats->LoadFromHeader(m_baseStats, m_memorizationInfoMage, m_memorizationInfoPriest);
        m_pDerivedStats->m_turnUndeadLevel = GetTurnUndeadLevel();
        m_pDerivedStats->m_backstabMultiplier = int16_t(GetBackstabMultiplier());
        m_pDerivedStats->m_stat57 = int16_t(GetWarriorAttackBonus());
        RestoreTypeAI();
        if (CVEFObject* pVisual = AttachedVisualObject()) {
            // Its parts go unless an effect of this rebuild renews them.
            pVisual->SetKeep(false);
            pVisual->MarkComponents(CVEFVidCell::kComponentExpiring);
        }
        m_bonusStats.Reset();
        bOk &= m_equippedEffects.Process(*this) ? 1u : 0u;
        bAgain = m_equippedEffects.GetAgain();
        bOk &= m_timedEffects.Process(*this) ? 1u : 0u;
        bAgain = bAgain || m_timedEffects.GetAgain();
        *m_pDerivedStats += m_bonusStats;
    } while (bAgain);
    ResetForSequence();
    return bOk;
}

[[gnu::hot]] bool CGameSprite::HasExpiredEffects()
{
    const uint32_t nNow = WorldTime();
    return m_timedEffects.HasExpiredEffect(nNow) || m_equippedEffects.HasExpiredEffect(nNow);
}

[[gnu::hot]] uint32_t CGameSprite::ProcessPeriodicEffects(uint32_t bFlag)
{
    // Most creatures carry none, and this runs on every step of every one.
    if (m_periodicEffects.size() == 0 && m_pDerivedStats->m_periodicEffects.size() == 0)
        return 1;
    const uint8_t bReady = m_bStatsReady;
    m_bStatsReady = 0;
    m_periodicEffects.Process(*this, bFlag);
    m_pDerivedStats->m_periodicEffects.ProcessPaced(*this, bFlag);
    m_bStatsReady = bReady;
    return 1;
}

[[gnu::hot]] void CGameSprite::Regenerate(uint32_t nNow)
{
    static thread_local CRuleCellMemo s_interval("HPCONBon", 3);
    const int32_t nInterval = s_interval.Read(m_pDerivedStats->m_CON - 1);
    if (nInterval == 0) {
        m_nRegenerationTime = nNow;
        return;
    }
    const int32_t n = int32_t(nNow - m_nRegenerationTime) / nInterval / 15;
    if (n <= 0)
        return;
    auto* pHeal = new CGameEffectHeal();
    pHeal->SetParam1(uint32_t(n));
    pHeal->SetParam2(0);
    AddEffect(pHeal, 1, 1, 1);
    m_nRegenerationTime = nNow;
}

[[gnu::hot]] int32_t CGameSprite::GetWeightAllowance() const
{
    static thread_local CRuleCellMemo s_strength("STRMOD", 3);
    static thread_local CRuleCellMemo s_strengthExtra("STRMODEX", 3);
    return s_strength.Read(m_pDerivedStats->m_STR) + s_strengthExtra.Read(m_pDerivedStats->m_STRExtra);
}

[[gnu::hot]] bool CGameSprite::EncumbranceChangeDue(uint32_t nWeight, int32_t nAllowance)
{
    CGameAnimation& animation = m_animation;
    const uint8_t nSpeed = animation.GetMoveScale();
    bool bDue;
    if (int64_t(nWeight) > int64_t(nAllowance) * 120 / 100)
        bDue = nSpeed != 0;
    else if (int64_t(nWeight) > nAllowance)
        bDue = nSpeed != animation.GetMoveScaleDefault() / 2;
    else
        bDue = nSpeed < animation.GetMoveScaleDefault();
    if (nWeight == m_nLastWeight)
        bDue = false;
    m_nLastWeight = nWeight;
    return bDue;
}

[[gnu::hot]] bool CGameSprite::TestEncumbrance()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(GetId()) == -1)
        return false;
    m_baseStats.m_lore = pGame->GetRules().GetLore(GetAIType(), *m_pDerivedStats);
    return EncumbranceChangeDue(GetInventoryWeight(), GetWeightAllowance());
}

[[gnu::hot]] void CGameSprite::RunAnimationRequests()
{
    m_animation.ResetMoveScale();
    if (m_bRequestColorRefresh != 0)
        for (uint8_t n = 0; n < 7; n++)
            m_animation.SetColorRange(n, m_baseStats.m_colors[n]);
    if (m_bRequestColorEffectsReset != 0)
        m_animation.ClearColorEffects();
    const uint16_t nBaseId = GetBaseAnimationId();
    if (m_bRequestAnimationRefresh != 0 && m_animation.GetAnimationId() != nBaseId) {
        UnequipAll(true);
        const CPoint cell(GetPosition().x / 16, GetPosition().y / 12);
        CGameArea* pArea = GetArea();
        if (pArea != nullptr && m_animation.GetMoveType() != 2)
            RemoveFromSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace());
        m_animation.SetAnimationType(nBaseId, m_baseStats.m_colors, GetFacing());
        if (pArea != nullptr && m_animation.GetMoveType() != 2)
            AddToSearchMap(cell);
        // A creature lying or waking keeps its sounds on the new animation.
        const int16_t nSequence = m_nCurrentSequence;
        if (nSequence == 5 || nSequence == 9 || nSequence == 16 || nSequence == 1) {
            PlaySequenceSounds(7);
            PlaySequenceSounds(nSequence);
        }
        EquipAll(true);
        PostSpriteMessage(new CMessageSetAnimation(nBaseId, GetId(), GetId()));
    }
    if (m_bRequestColorEffectsReset != 0 || m_bRequestColorSync != 0)
        PostSpriteMessage(new CMessageResetColors(GetId(), GetId()));
    m_bRequestColorRefresh = m_bRequestColorEffectsReset = m_bRequestColorSync = m_bRequestAnimationRefresh = 0;
}

void CGameSprite::InsertForcedAction(const CScriptAction& action)
{
    ClearActions(false);
    SetInterrupt(true);
    InsertAction(action);
}

[[gnu::hot]] void CGameSprite::ApplyStateForcedActions()
{
    const uint32_t dwState = m_pDerivedStats->m_generalState;
    const int16_t nAction = GetCurrentAction().GetActionId();
    if ((dwState & kStateBerserk) != 0 && m_bEnemyInSight != 0 && nAction != 3 && nAction != 124) {
        FreePath();
        InsertForcedAction(CScriptAction(124, CObjectSpecifier(), 0x7FFFFFFF, 0, 0));
    }
    if ((m_dwLastState & kStatePanic) != 0 && (dwState & kStatePanic) == 0 && m_bMoraleFailure == 0) {
        if (IsLocallyControlled())
            RequestStateSync(1);
        ClearActions(false);
        PostSpriteMessage(new CMessageClearPath(GetId(), GetId()));
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    if ((dwState & kStatePanic) != 0)
        InsertForcedAction(CScriptAction(24, CPoint(-1, -1), -1, 0));
    else if (nAction == 124 || nAction == 24)
        InsertForcedAction(CScriptAction());
}

[[gnu::hot]] void CGameSprite::UpdateDisplayMode()
{
    const uint32_t dwState = m_pDerivedStats->m_generalState;
    const uint8_t nMode = (dwState & kStateImprovedInvisible) != 0 ? 3 : (dwState & kStateHidden) != 0 ? 0 : 1;
    if (nMode == m_nDisplayMode)
        return;
    PostSpriteMessage(new CMessageSetDisplayMode(nMode, GetId(), GetId()));
    m_nDisplayMode = nMode;
}

namespace {

// The effect visuals: the creature's flag of each kind and the condition
// that keeps it shown.
struct CVisualRule {
    uint8_t nKind;     // kind of the effect-visual message
    int nFlag;         // 0..2 visual flags A, B, C; 10 + n overlay n
    uint32_t dwState;  // state bits that keep it (any), 0 none
    int16_t nStat;     // statistic that keeps it when non-zero, 0 none
};
constexpr CVisualRule kVisualRules[] = {
    {0, 0, 0x20000000, 0}, {3, 1, 0x40000000, 0}, {2, 2, 0x10 | 0x400000, 0},
    {1, 11, 0, 62},        {4, 10, 0, 63},         {5, 12, 0, 64},
    {6, 13, 0, 65},        {8, 14, 0, 66},         {7, 15, 0, 67},
};

CResRef NamedResRef(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

bool AnyPair(const CValuePair (&pairs)[CDerivedStats::kSpellLevels])
{
    // All ten looked at, without a branch each: the pass asks three arrays
    // on every rebuild, and nearly always every first word is 0. Each pair
    // is read as one 64-bit word and the second words are masked off once
    // at the end (the first is the low half on this little-endian host):
    // plain vector reads, without sorting the halves apart.
    static_assert(sizeof(CValuePair) == 8 && offsetof(CValuePair, m_nFirst) == 0, "a pair is one word");
    uint64_t nAny = 0;
    for (const CValuePair& p : pairs) {
        uint64_t nWord;
        memcpy(&nWord, &p, sizeof nWord);
        nAny |= nWord;
    }
    return uint32_t(nAny) != 0;
}

}  // namespace

[[gnu::hot]] void CGameSprite::SyncEffectVisuals(int32_t nStat140Before)
{
    // Most creatures show none of the visuals: one test for all of them.
    uint8_t nShown = m_visualFlags[0] | m_visualFlags[1] | m_visualFlags[2];
    for (int n = 0; n < 6; n++)
        nShown |= GetOverlayShown(n);
    if (nShown == 0)
        return;
    const uint32_t dwState = m_pDerivedStats->m_generalState;
    for (const CVisualRule& rule : kVisualRules) {
        const bool bShown = rule.nFlag < 10 ? m_visualFlags[rule.nFlag] != 0 : GetOverlayShown(rule.nFlag - 10) != 0;
        if (!bShown)
            continue;
        bool bKept = (dwState & rule.dwState) != 0 || (rule.nStat != 0 && m_pDerivedStats->GetStat(rule.nStat) != 0);
        if (rule.nKind == 2)
            bKept = bKept || nStat140Before == 1;
        if (!bKept)
            PostSpriteMessage(new CMessageSetEffectVisual(rule.nKind, 0, GetId(), GetId()));
    }
}

[[gnu::hot]] void CGameSprite::UpdateGlobalCreatureLists()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const uint8_t nSide = m_typeAI.GetEnemyAlly();
    const int32_t nId = GetId();
    // The lists are searched only for the side that asks whether it is in them.
    const auto listed = [pGame, nId] {
        return pGame->GetGlobalCreatures().Find(intptr_t(nId)) != nullptr || pGame->IsInCreatureList2(nId);
    };
    if (nSide == 7)
        pGame->AddGlobalCreature(nId);
    else if (nSide == 5 && !listed() && pGame->GetPartySlot(nId) == -1)
        pGame->AddGlobalCreature(nId);
    else if (nSide >= 30)
        pGame->RemoveGlobalCreature(nId);
}

[[gnu::hot]] void CGameSprite::UpdateMotion()
{
    const uint32_t dwState = m_pDerivedStats->m_generalState;
    const bool bFree = m_pDerivedStats->m_held == 0 && m_pDerivedStats->m_stat70 == 0 &&
                       (dwState & (kStateStone | kStateFrozen)) == 0 && !IsHeldByHalt();
    if (bFree) {
        if ((dwState & kStateDead) == 0 || m_nCurrentSequence == 5)
            StartBounce();
        return;
    }
    m_animation.SetMoveScale(0);
    StopBounce();
}

[[gnu::hot]] void CGameSprite::ApplyIntoxication()
{
    const int32_t nIntoxication = m_pDerivedStats->m_intoxication;
    if (nIntoxication <= 0)
        return;
    constexpr uint32_t kTicksPerHour = 15 * 60 * 5;
    CVisGame* pGame = Game();
    if (m_nAIStepCount % kTicksPerHour >= kTicksPerHour - 10 && m_baseStats.m_intoxication != 0 && pGame != nullptr) {
        int32_t nFirst = 0, nSecond = 0, nThird = 0;
        pGame->GetRules().GetIntoxicationModifier(uint8_t(m_pDerivedStats->m_CON), nFirst, nSecond, nThird);
        m_baseStats.m_intoxication = uint8_t(std::max(0, int32_t(m_baseStats.m_intoxication) - nSecond));
    }
    static thread_local CRuleCellMemo s_luck("INTOXMOD", 0);
    static thread_local CRuleCellMemo s_morale("INTOXMOD", 1);
    const int32_t nLuck = s_luck.Read(nIntoxication);
    m_pDerivedStats->m_luck = int16_t(m_pDerivedStats->m_luck + nLuck);
    if (nLuck != 0)
        AddPortraitIcon(kIconIntoxicated);
    const int32_t nExtra = s_morale.Read(nIntoxication);
    // A negative cell lowers morale: held to 0..20 both ways, summed wide.
    m_baseStats.m_morale = uint8_t(std::clamp<int64_t>(int64_t(m_baseStats.m_morale) + nExtra, 0, 20));
}

[[gnu::hot]] void CGameSprite::ApplyFatigue(bool bFatigueIconBefore)
{
    static thread_local CRuleCellMemo s_luck("FATIGMOD", 0);
    const int32_t nLuck = s_luck.Read(m_pDerivedStats->m_fatigue);
    m_pDerivedStats->m_luck = int16_t(m_pDerivedStats->m_luck + nLuck);
    if (nLuck == 0)
        return;
    AddPortraitIcon(kIconFatigued);
    CVisGame* pGame = Game();
    const int32_t nMode = pGame != nullptr ? pGame->GetGameMode().GetMode() : 0;
    if (!bFatigueIconBefore && nMode != 0x1016E && nMode != 0x182 && nMode != 0x502 && nMode != 0x3016E)
        FeedBack(kFeedbackFatigued, 0, 0, 0, uint32_t(-1), 0, CString());
}

namespace {

// How many memorised spells of a level go when its limit fell: the drop of
// the limit, less what the list never held. The list is measured only then:
// on nearly every rebuild no limit fell.
template <typename TList>
int TrimCount(const CMemorizationInfo& before, const CMemorizationInfo& now, const TList& list)
{
    if (before.m_wNumMemorizable <= now.m_wNumMemorizable)
        return 0;
    int n = before.m_wNumMemorizable - now.m_wNumMemorizable;
    const size_t nListSize = list.size();
    if (nListSize < before.m_wNumMemorizable)
        n -= int(before.m_wNumMemorizable - nListSize);
    return n;
}

}  // namespace

[[gnu::hot]] void CGameSprite::TrimMemorization()
{
    for (int i = 0; i < CreatureRecord::kMageLevels; i++) {
        const int n = TrimCount(m_lastMageMemorization[i], m_pDerivedStats->m_wizardMemorization[i],
                                m_memorizedSpellsMage[i]);
        if (n > 0)
            TrimMemorizedMage(i, uint16_t(n));
    }
    for (int i = 0; i < CreatureRecord::kPriestLevels; i++) {
        const int n = TrimCount(m_lastPriestMemorization[i], m_pDerivedStats->m_priestMemorization[i],
                                m_memorizedSpellsPriest[i]);
        if (n > 0)
            TrimMemorizedPriest(i, uint16_t(n));
    }
}

[[gnu::hot]] void CGameSprite::ApplyEncumbranceSpeed()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(GetId()) == -1)
        return;
    const int64_t nWeight = GetInventoryWeight();
    const int64_t nAllowance = GetWeightAllowance();
    const bool bExempt = pGame->GetGameMode().GetMode() == 0x1016E;
    if (nWeight > nAllowance * 120 / 100 && !bExempt) {
        m_animation.SetMoveScale(0);
        m_pDerivedStats->m_stat71 = 2;
    } else if (nWeight > nAllowance && !bExempt) {
        m_animation.SetMoveScale(uint8_t(m_animation.GetMoveScale() / 2));
        m_pDerivedStats->m_stat71 = 1;
    } else {
        m_pDerivedStats->m_stat71 = 0;
    }
}

[[gnu::hot]] void CGameSprite::ApplyStoneAndFrozenColors()
{
    const uint32_t dwState = GetActiveStats().m_generalState;
    const uint8_t nColor = (dwState & kStateStone) != 0 ? kStoneColor : (dwState & kStateFrozen) != 0 ? kFrozenColor : 0;
    if (nColor == 0 || m_animation.GetAnimation() == nullptr)
        return;
    PaintColorRanges(nColor);
    // Ice covers the whole body, not only the ranges the record colours.
    if (nColor == kFrozenColor)
        m_animation.SetColorRangeAll(nColor);
}

[[gnu::hot]] void CGameSprite::UpdateActionBar()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_bSelected == 0 || pGame->GetPartySlot(GetId()) == -1)
        return;
    if (pGame->GetSelectionGroup().GetCount() == 1 && pGame->GetGameMode().GetMode() == CGameMode::kModeNone)
        pGame->GetButtonArray().UpdateButtons();
}

[[gnu::hot]] CVEFObject* CGameSprite::AttachedVisualObject() const
{
    CGameObject* pObject = nullptr;
    if (m_idVisualEffect == -1 || CObjectTable::GetObject(m_idVisualEffect, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CVEFObject::kTypeVisualEffect)
        return nullptr;
    return static_cast<CVEFObject*>(pObject);
}

[[gnu::hot]] void CGameSprite::SyncListsToPlayers()
{
    if (GetArea() == nullptr || !IsLocallyControlled())
        return;
    RequestStateSync(1);
    const uint32_t nColors = uint32_t(m_pDerivedStats->m_colorRanges.size());
    const uint32_t nColorEffects = uint32_t(m_pDerivedStats->m_colorEffects.size());
    if (nColorEffects != m_nLastColorEffectCount || nColors != m_nLastColorCount) {
        PostSpriteMessage(new CMessageSetColorLists(m_pDerivedStats->m_colorRanges, m_pDerivedStats->m_colorEffects,
                                                    GetId(), GetId()));
        m_nLastColorEffectCount = nColorEffects;
        m_nLastColorCount = nColors;
    }
    const uint32_t nImmunities = uint32_t(m_pDerivedStats->m_weaponImmunities.size());
    if (nImmunities != m_nLastWeaponImmunityCount) {
        PostSpriteMessage(new CMessageSetWeaponImmunities(m_pDerivedStats->m_weaponImmunities, GetId(), GetId()));
        m_nLastWeaponImmunityCount = nImmunities;
    }
}

[[gnu::hot]] void CGameSprite::AttachProtectiveGlows()
{
    const CDerivedStats& s = *m_pDerivedStats;
    const auto turning = [&s] {
        return !s.m_values197.empty() || !s.m_effects198.empty() || AnyPair(s.m_spellLevelC) ||
               !s.m_values202.empty() || !s.m_values203.empty() || !s.m_resRefs207.empty() ||
               !s.m_pairs226.empty() || !s.m_pairs227.empty() || !s.m_pairs228.empty() || int32_t(s.m_stat189) >= 1;
    };
    const auto globe = [&s] {
        return AnyPair(s.m_spellLevelD) || !s.m_values204.empty() || !s.m_values205.empty() ||
               !s.m_pairs223.empty() || AnyPair(s.m_spellLevelE);
    };
    // Nearly every creature has neither glow: the block is looked at before
    // the network is asked who controls the creature.
    if ((s.m_generalState & kStateDead) != 0 || s.m_stat174 != 0 || (!turning() && !globe()) ||
        !IsLocallyControlled())
        return;
    if (turning())
        AttachVisualEffect(NamedResRef("spturni2"));
    if (globe())
        AttachVisualEffect(NamedResRef("spmagglo"));
}

[[gnu::hot]] void CGameSprite::UpdateMapViewer()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const bool bViewer = pArea->GetVisibility().HasViewer(GetId());
    CVisGame* pGame = Game();
    const bool bInParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
    if (m_pDerivedStats->m_stat148 == 0) {
        if (bViewer && !bInParty)
            PostSpriteMessage(new CMessageSetMapViewer(0, GetId(), GetId()));
    } else if (!bViewer) {
        PostSpriteMessage(new CMessageSetMapViewer(1, GetId(), GetId()));
    }
}

[[gnu::hot]] void CGameSprite::TakeSnapshot()
{
    m_nLastMoveSpeed = m_animation.GetMoveScale();
    m_dwLastState = m_pDerivedStats->m_generalState;
    // Of known size and apart: a few vector moves, not the library's move.
    static_assert(sizeof m_lastMageMemorization == sizeof m_pDerivedStats->m_wizardMemorization);
    static_assert(sizeof m_lastPriestMemorization == sizeof m_pDerivedStats->m_priestMemorization);
    memcpy(m_lastMageMemorization, m_pDerivedStats->m_wizardMemorization, sizeof m_lastMageMemorization);
    memcpy(m_lastPriestMemorization, m_pDerivedStats->m_priestMemorization, sizeof m_lastPriestMemorization);
}
