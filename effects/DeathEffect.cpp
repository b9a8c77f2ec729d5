// Death: the state, looks and sounds of each kind of death, what a corpse
// loses and drops, the party it leaves, and the arena's way back.

#include "effects/GameEffectClasses.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/PeriodicDeath.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/GameSparkle.h"
#include "screens/world/ScreenWorld.h"
#include "script/VariableTable.h"

namespace {

// Kinds of death (the second parameter).
constexpr uint32_t kDeathFire = 1, kDeathPlain = 4, kDeathChunks = 8, kDeathStone = 16, kDeathFrozen = 32,
                   kDeathShatter = 64, kDeathFrozenShatter = 128, kDeathElectric = 256, kDeathRemains = 512;

// State bits death reads and writes.
constexpr uint32_t kDeathStateFrozen = 0x40, kDeathStateStone = 0x80, kDeathStateMarkA = 0x100,
                   kDeathStateMarkB = 0x200, kDeathStateMarkC = 0x400, kDeathStateDead = 0x800,
                   kDeathStatePoisoned = 0x4000;
constexpr uint32_t kDeathFlagExpireAtOnce = 0x2;     // creature flag: the corpse goes at its next update
constexpr uint32_t kDeathFlagMultiDialog = 0x800;    // creature flag: a petrified member talks "MULTIJ"
constexpr uint8_t kDeathColorIce = 71, kDeathColorStone = 72;
constexpr uint8_t kDeathVisualNone = 0xFF;           // no visual kind
constexpr uint8_t kDeathGeneralDead = 3, kDeathGeneralStone = 6;
constexpr uint32_t kAutoPauseDeath = 16;
constexpr uint8_t kSoundSetDying = 13, kSoundSetDyingQuiet = 12;
constexpr int16_t kStatNoDeathSpecials = 186;  // a party member with it set dies plainly
constexpr int kCreatedWeaponSlotOfDeath = 34;
constexpr int32_t kCorpseUpdates = 30;
constexpr uint16_t kActionLeaveParty = 21, kActionMoveToAreaPoint = 110;
constexpr uint16_t kOpcodeDeath = 13, kOpcodeResurrection = 32;
constexpr uint16_t kTriggerDeathSelf = 37;
constexpr int16_t kSparkleShatter = 10, kSparkleFrozenShatter = 9;
constexpr uint16_t kSparkleStreams = 4, kSparkleLimit = 25;
constexpr int32_t kSparkleStartGravity = 100;
constexpr uint8_t kSparkleList = 1;

// What a kind of death does beyond its hit points and state bits.
struct CDeathKind {
    uint32_t nKind;
    int16_t nHitPoints;   // 0 or -10
    uint32_t dwState;     // set in the base and the derived state
    uint8_t nVisual;      // handed to SpawnDeathEffects, kDeathVisualNone for none
    uint8_t bDrop;        // only flagged items drop
};
constexpr CDeathKind kDeathKinds[] = {
    {0, -10, kDeathStateDead | kDeathStateMarkC, kDeathVisualNone, 0},
    {kDeathFire, -10, kDeathStateDead | kDeathStateMarkB, kDeathVisualNone, 0},
    {2, -10, kDeathStateDead | kDeathStateMarkA, kDeathVisualNone, 0},
    {kDeathPlain, 0, kDeathStateDead, kDeathVisualNone, 0},
    {kDeathChunks, -10, kDeathStateDead | kDeathStateMarkA, kDeathVisualNone, 0},
    {kDeathStone, 0, kDeathStateStone, kDeathVisualNone, 0},
    {kDeathFrozen, 0, kDeathStateFrozen, kDeathVisualNone, 0},
    {kDeathShatter, -10, kDeathStateDead | kDeathStateMarkA, 1, 1},
    {kDeathFrozenShatter, -10, kDeathStateDead | kDeathStateMarkA, 0, 1},
    {kDeathElectric, -10, kDeathStateDead | kDeathStateMarkB, kDeathVisualNone, 0},
    {kDeathRemains, -10, kDeathStateDead | kDeathStateMarkA, 3, 1},
};

const CDeathKind* FindDeathKind(uint32_t nKind)
{
    for (const CDeathKind& kind : kDeathKinds)
        if (kind.nKind == nKind)
            return &kind;
    return nullptr;
}

// The kinds that gore off, or a spared party member, turn into a plain death.
bool IsViolentDeath(uint32_t nKind)
{
    return nKind != kDeathPlain && FindDeathKind(nKind) != nullptr;
}

bool IsSessionOpenForDeath()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
}

bool IsHostForDeath()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsHost();
}

// Two clouds of shards, one thrown toward where the death came from and
// one mirrored through the origin.
void ThrowShards(CGameSprite& target, const CPoint& ptFrom, int16_t nKind)
{
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return;
    CRect rFrame;
    CPoint ptCenter;
    target.GetAnimation().GetCurrentFrameRect(rFrame, ptCenter, 0);
    const int32_t nHeight = (rFrame.bottom - rFrame.top) * 5 / 10;
    for (const CPoint& aim : {ptFrom, CPoint(-ptFrom.x, -ptFrom.y)}) {
        auto* pSparkle = new CGameSparkle(nKind, kSparkleStreams, kSparkleLimit);
        pSparkle->SetStreamSource(aim);
        pSparkle->SetBaseGravity(kSparkleStartGravity);
        pSparkle->AddToArea(pArea, target.GetPosition(), nHeight, kSparkleList);
    }
}

// The arena's resurrection point of a party order slot: the first
// "DEATHMATCH_RESURRECT<n>" whose value is not -1 in the creature's own
// variables, its area's, then the game's.
const CGameVariable* FindResurrectionPoint(CGameSprite& target, CVisGame& game, int16_t nOrder)
{
    char szName[40];
    std::snprintf(szName, sizeof szName, "DEATHMATCH_RESURRECT%d", int(nOrder) + 1);
    const CVariableTable* tables[] = {&target.GetLocalVariables(),
                                      target.GetArea() != nullptr ? &target.GetArea()->GetVariables() : nullptr,
                                      &game.GetGlobalVariables()};
    for (const CVariableTable* pTable : tables) {
        if (pTable == nullptr)
            continue;
        const CGameVariable* pVariable = pTable->Find(szName);
        if (pVariable != nullptr && pVariable->m_nValue != -1)
            return pVariable;
    }
    return nullptr;
}

}  // namespace

// "KickedOut" set, and the party left: at once when run here, else by an
// action sent to the machine that runs it.
void PutOutOfParty(CGameSprite& target, bool bMember)
{
    const int32_t nId = target.GetId();
    PostSpriteMessage(new CMessageSetVariable("KickedOut", "LOCALS", 1, 0, nId, nId));
    if (!bMember)
        return;
    if (target.IsLocallyControlled()) {
        target.LeaveParty();
        return;
    }
    CScriptAction leave(kActionLeaveParty, CPoint(-1, -1), 0, 0);
    PostSpriteMessage(new CMessageInsertAction(leave, nId, nId));
}

// The general byte of the live and the record specifier.
void SetDeathGeneral(CGameSprite& target, uint8_t nGeneral)
{
    CObjectSpecifier live = target.GetAIType();
    live.SetGeneral(nGeneral);
    target.SetAITypeEx(live, false, false);
    CObjectSpecifier record = target.GetStoredAIType2();
    record.SetGeneral(nGeneral);
    target.SetRecordAIType(record);
}

// Stone or ice on all seven colour ranges.
void ColourTheBody(CGameSprite& target, uint8_t nColor)
{
    if (!target.GetAnimation().QueryDeathMode())
        return;
    target.RequestColorRefresh(1);
    for (uint8_t nRange = 0; nRange < CColorRange::kRanges; nRange++) {
        CColorRange record;
        record.m_nRange = nRange;
        record.m_nColor = nColor;
        target.GetDerivedStats().m_colorRanges.push_back(record);
        target.GetAnimation().SetColorRange(nRange, nColor);
    }
}


void CGameEffectDeath::OnAddSpecific(CGameSprite& target)
{
    RecordCreatureDeath(target, GetSourceId(), false);
}

void CGameEffectDeath::DisplayString(CGameSprite& target)
{
    if ((target.GetBaseStats().m_generalState & kDeathStateDead) != 0 || GetParam1() == 1)
        return;
    CGameEffect::DisplayString(target);
}

int32_t CGameEffectDeath::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (target.GetAnimation().QueryDamageMode())
        return 1;
    target.ReleaseAreaCounters(false);
    CCreatureFileHeader& base = target.GetBaseStats();
    CDerivedStats& derived = target.GetDerivedStats();
    if ((base.m_generalState & kDeathStateDead) != 0) {
        const uint16_t nSequence = target.GetCurrentSequence();
        if (nSequence == uint16_t(CGameSprite::kSeqSleep))
            target.SetSequence(CGameSprite::kSeqDead);
        else if (nSequence != uint16_t(CGameSprite::kSeqDie) && nSequence != uint16_t(CGameSprite::kSeqDead))
            target.SetSequence(CGameSprite::kSeqDie);
        return 1;
    }

    CVisGame* pGame = Game();
    const int32_t nId = target.GetId();
    const bool bMember = pGame != nullptr && pGame->GetPartySlot(nId) != -1;
    const bool bLocal = target.IsLocallyControlled();
    const bool bSession = IsSessionOpenForDeath();
    const bool bArena = pGame != nullptr && pGame->GetGameMode().m_bArenaGame != 0;
    const bool bProtagonist = pGame != nullptr && pGame->GetProtagonistId() == nId;
    const uint32_t nGore = pGame != nullptr ? pGame->GetOptions().m_gore : 1;
    base.m_generalState &= ~(kDeathStateStone | kDeathStateFrozen);

    // The death is announced.
    target.AutoPause(kAutoPauseDeath);
    if (bMember)
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->QueueDeathReaction(target.GetScriptName());
    if (pGame != nullptr && pGame->GetCharacterId(0) == nId && (!bSession || IsHostForDeath()))
        pGame->StartGameOver();
    target.RequestColorEffectsReset(1);
    PostSpriteMessage(
        new CMessagePlaySoundSetEntry(nGore == 0 ? kSoundSetDyingQuiet : kSoundSetDying, 1, 0, nId, nId));
    target.StartBounce();
    derived.SetStat(CGameSprite::kStatHeld, 0);

    // A corpse keeps no hold, stun or stun icon.
    for (CGameEffectList* pList : {&target.GetTimedEffectList(), &target.GetEquippedEffectList()}) {
        const CGameEffectList::Position pos = pList->GetCurrentPosition();
        for (uint16_t nOpcode : {uint16_t(109), uint16_t(175), uint16_t(185), uint16_t(45)})
            pList->RemoveEffects(target, nOpcode, pos);
        for (uint32_t nIcon : {13u, 55u})
            pList->RemoveEffects(target, 142, pos, nIcon);
    }

    const uint16_t nFacing = target.GetDirectionTo(GetSourcePoint());
    if (GetParam2() == kDeathFrozen) {
        // The frozen body shatters five seconds later.
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeDeath);
        record.m_nParam2 = kDeathFrozenShatter;
        record.m_nTiming = 4;
        record.m_nDuration = 5;
        std::unique_ptr<CGameEffect> pShatter(
            CGameEffect::DecodeEffect(record, target.GetPosition(), nId, CPoint(-1, -1), -1));
        if (pShatter != nullptr)
            PostSpriteMessage(new CMessageAddEffect(pShatter->Copy(), nId, nId));
    }
    if (bLocal && bSession)
        PostSpriteMessage(new CMessageDeath(GetParam2(), nId, nId));
    if (bLocal)
        PostSpriteMessage(
            new CMessageAddTrigger(CScriptTrigger(kTriggerDeathSelf, target.GetAIType(), 0), nId, nId));
    target.GetTimedEffectList().RemoveDispellable(target, target.GetTimedEffectList().GetCurrentPosition());
    for (CPeriodicEffectList* pList : {&target.GetPeriodicEffects(), &derived.m_periodicEffects}) {
        pList->FinishKind(3);
        pList->FinishKind(4);
    }
    derived.m_generalState &= ~kDeathStatePoisoned;
    base.m_generalState &= ~kDeathStatePoisoned;
    target.SetMorale(10);
    if (target.IsControllable(0)) {
        target.Unselect();
        if (pGame != nullptr) {
            pGame->UpdatePortraitById(nId, 1);
            pGame->UpdateButtonBarForSelection();
        }
        if (bLocal)
            target.RequestStateSync(1);
    }

    // Gore off, and a party member spared the special deaths.
    bool bGoreSuppressed = false;
    if (nGore == 0 && IsViolentDeath(GetParam2())) {
        SetParam2(kDeathPlain);
        bGoreSuppressed = true;
    }
    if (bMember && pGame != nullptr) {
        const CGameOptions& options = pGame->GetOptions();
        const int32_t nMultiplier = bSession ? options.m_nMPDifficultyMultiplier : options.m_nDifficultyMultiplier;
        if ((bArena || nMultiplier < 0 || target.GetActiveStats().GetStat(kStatNoDeathSpecials) != 0) &&
            IsViolentDeath(GetParam2())) {
            SetParam2(kDeathPlain);
            bGoreSuppressed = false;
        }
    }

    const uint32_t nKind = GetParam2();
    const CDeathKind* pKind = FindDeathKind(nKind);
    uint8_t nVisual = kDeathVisualNone;
    uint8_t bDrop = 0;
    if (pKind != nullptr) {
        if (nKind == kDeathStone && bLocal && bSession)
            PostSpriteMessage(new CMessagePetrifyState(1, nId, nId));
        base.m_hitPoints = pKind->nHitPoints;
        base.m_generalState |= pKind->dwState;
        derived.m_generalState |= pKind->dwState;
        nVisual = pKind->nVisual;
        bDrop = pKind->bDrop;
    }
    switch (nKind) {
    case kDeathFire:
        target.GetPeriodicEffects().Add(new CPeriodicEffectDeathFire);
        break;
    case kDeathElectric:
        target.GetPeriodicEffects().Add(new CPeriodicEffectDeathElectric);
        break;
    case kDeathPlain:
        target.SpawnHitEffect(0, nFacing, 3);
        target.SetSequence(CGameSprite::kSeqDie);
        break;
    case kDeathChunks:
        target.SetSequence(CGameSprite::kSeqDie);
        if (target.GetAnimation().GetColorChunks() == 0xFF) {
            target.SpawnHitEffect(0, nFacing, 3);
        } else {
            PlaySoundAtTarget("GORE", target);
            nVisual = 2;
        }
        break;
    case kDeathStone:
        target.StopBounce();
        if (bMember && (base.m_flags & kDeathFlagMultiDialog) != 0) {
            CResRef dialog;
            dialog = "MULTIJ";
            target.SetDialog(dialog);
            PostSpriteMessage(new CMessageSetDialog(dialog, nId, nId));
        }
        ColourTheBody(target, kDeathColorStone);
        break;
    case kDeathFrozen:
        target.StopBounce();
        ColourTheBody(target, kDeathColorIce);
        break;
    case kDeathShatter:
    case kDeathFrozenShatter:
        PlaySoundAtTarget("SHATTER", target);
        ThrowShards(target, GetSourcePoint(), nKind == kDeathShatter ? kSparkleShatter : kSparkleFrozenShatter);
        break;
    case kDeathRemains:
        target.SetSequence(CGameSprite::kSeqDie);
        break;
    default:
        break;
    }

    if (nKind != kDeathStone && nKind != kDeathFrozen) {
        target.RequestBackList();
        const bool bBodyStays = nVisual == kDeathVisualNone && base.m_hitPoints > -10;
        if (!bBodyStays && nVisual != kDeathVisualNone) {
            const CPoint pos = target.GetPosition();
            const CPoint cell(pos.x / 16, pos.y / 12);
            const uint8_t nEnemyAlly = target.GetAIType().GetEnemyAlly();
            const uint8_t nSpace = target.GetPersonalSpace();
            target.RemoveFromSearchMap(cell, nEnemyAlly, nSpace);
            target.SpawnDeathEffects(nVisual);
            target.AddToSearchMap(cell, nEnemyAlly, nSpace, target.IsYielding() ? 1 : 0, 1);
        }
        if ((!bBodyStays || bGoreSuppressed) && !bProtagonist && !bArena)
            PutOutOfParty(target, bMember);
        SetDeathGeneral(target, kDeathGeneralDead);
        target.SetDeathEffectCountdown(kCorpseUpdates);
        if (bLocal)
            target.DropAllItems(bDrop, bArena ? 1 : 0);
    } else {
        SetDeathGeneral(target, kDeathGeneralStone);
        if (!bProtagonist) {
            SetPartingDialog(target);
            PutOutOfParty(target, bMember);
        }
    }

    if (!bMember && (base.m_flags & kDeathFlagExpireAtOnce) != 0)
        target.SetExpiryTime(int32_t(WorldTime()));
    if (CGameArea* pArea = target.GetArea())
        if (pArea->GetVisibility().HasViewer(nId) && bLocal)
            PostSpriteMessage(new CMessageSetMapViewer(0, nId, nId));

    target.UnequipAll(true);
    target.DestroyItemInSlot(kCreatedWeaponSlotOfDeath);
    target.EquipAll(true);
    target.ClearAllActions(0);
    target.SetCurrentAction(CScriptAction());
    target.FreePath();
    target.CancelPathSearch();
    target.SetDisplayCountdown(0);
    if (pGame != nullptr)
        pGame->UpdatePortraitById(nId, 1);
    if (bLocal)
        target.RequestStateSync(1);
    target.SetPrevHitPoints(0);
    target.SetMorale(10);

    if (bArena && bMember && pGame != nullptr) {
        const int16_t nOrder = pGame->GetPartyOrderSlot(nId);
        const CGameVariable* pPoint = FindResurrectionPoint(target, *pGame, nOrder);
        if (pPoint != nullptr) {
            const CPoint ptBack(pPoint->m_nValue, pPoint->m_nInt);
            char szArea[33] = {};
            std::memcpy(szArea, pPoint->m_szString, sizeof pPoint->m_szString);
            CItemEffectRecord record;
            InitItemEffect(record, kOpcodeResurrection);
            record.m_nTiming = 1;
            CGameEffect* pRaise =
                CGameEffect::DecodeEffect(record, target.GetPosition(), nId, GetTargetPoint(), -1);
            if (pRaise != nullptr)
                target.AddEffect(pRaise, 1, 0, 1);
            CScriptAction back(kActionMoveToAreaPoint, ptBack, RandomRange(16), 0);
            back.SetString1(CString(szArea));
            back.SetString2(CString());
            PostSpriteMessage(new CMessageInsertAction(back, nId, nId));
        }
    }
    return 0;
}

void SetPartingDialog(CGameSprite& target)
{
    if (CVisGame* pGame = Game()) {
        const CGameRules& rules = pGame->GetRules();
        CString strDialog = rules.GetPartyDialog(target.GetScriptName());
        if (strDialog == rules.GetPartyDialogTable().GetDefault())
            strDialog = "MULTIJ";
        CResRef dialog;
        dialog = static_cast<const char*>(strDialog);
        target.SetDialog(dialog);
    }
    target.SetScript(7, new CScript());
}

void GiveDeathFrom(const CGameEffect& from, CGameSprite& target, uint32_t nKind)
{
    auto* pDeath = new CGameEffectDeath();
    pDeath->SetSourcePoint(from.GetSourcePoint());
    pDeath->SetSourceId(from.GetSourceId(), from.GetSecondObjectId());
    pDeath->SetParam2(nKind);
    target.AddEffect(pDeath, 1, 1, 1);
}
