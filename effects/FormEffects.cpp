// Effects that change what a creature is: turned to stone once, or given
// the body of another creature record while the effect lasts.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/CreatureRecord.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "creature/SpriteEquipment.h"
#include "effects/GameEffectList.h"
#include "area/SelectionGroup.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "script/ObjectPattern.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/Res.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint8_t kFormStoneColor = 72;
constexpr uint8_t kFormStoneGeneral = 6;
constexpr uint32_t kFormStateStone = 0x80;
constexpr uint32_t kFormFlagMultiDialog = 0x800;     // a petrified member talks "MULTIJ"
constexpr uint32_t kFormFlagExpireAtOnce = 0x2;
constexpr int kFormColorBytes = 7;
constexpr uint8_t kFormFlyingMove = 2;
constexpr uint16_t kFormSeqChange = 7;
constexpr uint8_t kStatPolymorphed = 59;
// The bodily statistics a full polymorph takes from the new form: armour
// class values, strength, dexterity, the resistances and two more.
constexpr uint8_t kFormStats[] = {2, 3, 4, 5, 6, 8, 36, 37, 40, 14, 15, 16, 17, 18, 19,
                                  20, 21, 22, 23, 24, 73, 74};

bool FormSessionOpen()
{
    return packet_access::SessionOpen();
}

bool FormIsHost()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsHost();
}

CPoint FormCellOf(const CPoint& pt)
{
    return CPoint(pt.x / 16, pt.y / 12);
}

}  // namespace

int32_t CGameEffectPetrification::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    const int32_t nId = target.GetId();
    const bool bMember = pGame != nullptr && pGame->GetPartySlot(nId) != -1;
    const bool bFirst = pGame != nullptr && pGame->GetCharacterId(0) == nId;
    const bool bSession = FormSessionOpen();
    const bool bLocal = target.IsLocallyControlled();
    const bool bThirdCampaign = pGame != nullptr && pGame->IsDuskMeresCampaign();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;

    if (bMember && pWorld != nullptr)
        pWorld->QueueDeathReaction(target.GetScriptName());
    if (bFirst && (bSession ? FormIsHost() : !bThirdCampaign))
        pGame->StartGameOver();
    if (bLocal && bSession)
        PostSpriteMessage(new CMessagePetrifyState(1, nId, nId));
    RecordCreatureDeath(target, GetSourceId(), false);

    CCreatureFileHeader& base = target.GetBaseStats();
    base.m_hitPoints = 0;
    base.m_generalState |= kFormStateStone;
    target.GetDerivedStats().m_generalState |= kFormStateStone;
    target.StopBounce();
    if (bLocal) {
        if (bMember && (base.m_flags & kFormFlagMultiDialog) != 0) {
            CResRef dialog;
            dialog = "MULTIJ";
            target.SetDialog(dialog);
            PostSpriteMessage(new CMessageSetDialog(dialog, nId, nId));
        }
        ColourTheBody(target, kFormStoneColor);
    }
    SetDeathGeneral(target, kFormStoneGeneral);
    // The first member outside the third campaign keeps its scripts and
    // its place: the game is over.
    if (!(bFirst && !bThirdCampaign)) {
        target.SetScript(7, new CScript());
        if (bMember)
            SetPartingDialog(target);
        PutOutOfParty(target, bMember);
    }
    if (!bMember && (base.m_flags & kFormFlagExpireAtOnce) != 0)
        target.SetExpiryTime(int32_t(WorldTime()));
    if (CGameArea* pArea = target.GetArea())
        if (pArea->GetVisibility().HasViewer(nId) && bLocal)
            PostSpriteMessage(new CMessageSetMapViewer(0, nId, nId));
    target.ClearAllActions(0);
    target.SetCurrentAction(CScriptAction());
    target.FreePath();
    if (pGame != nullptr)
        pGame->UpdatePortraitById(nId, 1);
    if (bLocal)
        target.RequestStateSync(1);
    SetDone(true);
    return 1;
}

void RequestOwnAnimation(CGameSprite& target)
{
    target.RequestAnimationRefresh(1);
}

void CGameEffectPolymorph::OnRemove(CGameSprite& target)
{
    RequestOwnAnimation(target);
}

void CGameEffectAnimationChange::OnRemove(CGameSprite& target)
{
    RequestOwnAnimation(target);
}

namespace {

// The creature of the record, never placed anywhere: an empty creature
// loaded from the resource. Null when the name has no creature that loads.
std::unique_ptr<CGameSprite> FormCreature(const CResRef& name)
{
    CResHelper<RES_TYPE_CRE> res;
    res.SetResRef(name);
    if (name.IsEmpty() || res.Demand() == nullptr)
        return nullptr;
    auto pForm = std::make_unique<CGameSprite>();
    if (!pForm->ReloadFromRecord(res.m_pRes->GetData(), res.m_pRes->GetSize()))
        return nullptr;
    return pForm;
}

// The full form's locks: wizard and priest spells and action buttons 2..5.
void LockForForm(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_spellKindFlags[0] = 1;
    stats.m_spellKindFlags[1] = 1;
    target.ClearQuickSpellButtons("SPWI", true);
    target.ClearQuickSpellButtons("SPPR", true);
    for (int n = 2; n <= 5; n++)
        stats.m_flags[n] = 1;
}

}  // namespace

int32_t CGameEffectPolymorph::ApplyEffect(CGameSprite& target)
{
    target.RequestColorSync(1);
    const CResRef name = GetResRef();
    if (name.IsEmpty()) {
        for (CGameEffectList* pList : {&target.GetTimedEffectList(), &target.GetEquippedEffectList()})
            pList->RemoveEffects(target, GetOpcode(), pList->GetCurrentPosition(), GetParam2(), nullptr, false);
        target.DestroyItemInSlot(CGameSpriteEquipment::kCreatedWeaponSlot);
        SetRebuildRequest(true);
        SetDone(true);
        return 1;
    }
    CEffectRecord& record = GetRecord();
    const bool bFirst = record.m_nFirstApply != 0;
    CGameAnimation& animation = target.GetAnimation();
    if (!bFirst && GetParam2() != 0 && GetParam1() == animation.GetAnimationId())
        return 1;
    std::unique_ptr<CGameSprite> pForm = FormCreature(name);
    if (pForm == nullptr)
        return 1;   // tried again on later passes
    record.m_nFirstApply = 0;
    const bool bFull = GetParam2() == 0;
    target.UnequipAll(true);
    if (bFull)
        LockForForm(target);
    const uint16_t nForm = pForm->GetBaseAnimationId();
    SetParam1(nForm);
    uint8_t* colors = target.GetBaseColors();
    if (bFirst) {
        std::unique_ptr<CCreatureAnimation> pProbe(CCreatureAnimation::Create(nForm, colors, target.GetFacing()));
        record.m_nParam3 = pProbe != nullptr ? pProbe->GetPersonalSpace() : animation.GetPersonalSpace();
    }
    bool bChanged = nForm != animation.GetAnimationId();
    for (int n = 0; n < kFormColorBytes && !bChanged; n++)
        bChanged = pForm->GetBaseColors()[n] != colors[n];
    if (bChanged)
        ChangeForm(target, nForm, bFull);
    target.EquipAll(true);
    if (bFull) {
        CDerivedStats& stats = target.GetDerivedStats();
        const CDerivedStats& form = pForm->GetDerivedStats();
        stats.SetStat(kStatPolymorphed, 1);
        for (uint8_t nStat : kFormStats)
            stats.SetStat(nStat, form.GetStat(nStat));
        if (bChanged)
            target.RestoreButtonBar(255);
    }
    pForm.reset();
    if (bChanged) {
        const CPoint pos = target.GetPosition();
        target.JumpToPoint(pos.x, pos.y, 1, 1, 0);
    }
    return 1;
}

void CGameEffectPolymorph::ChangeForm(CGameSprite& target, uint16_t nForm, bool bFull)
{
    CGameAnimation& animation = target.GetAnimation();
    const uint8_t* colors = target.GetBaseColors();
    if (nForm != animation.GetAnimationId())
        target.SetSequence(kFormSeqChange);
    const uint8_t nOldSpace = animation.GetPersonalSpace();
    const bool bSpaceChanged = nOldSpace != GetRecord().m_nParam3;
    if (bSpaceChanged && target.GetPath() != nullptr)
        PostSpriteMessage(new CMessageClearPath(target.GetId(), target.GetId()));
    const bool bKeepRate = bFull && animation.GetMoveScale() != animation.GetMoveScaleDefault();
    const uint8_t nKeptRate = animation.GetMoveScale();
    const CPoint cell = FormCellOf(target.GetPosition());
    const bool bOnMap = bSpaceChanged && target.GetArea() != nullptr && animation.GetMoveType() != kFormFlyingMove;
    if (bOnMap)
        target.RemoveFromSearchMap(cell, target.GetAIType().GetEnemyAlly(), nOldSpace, 1);
    animation.SetAnimationType(nForm, colors, target.GetFacing());
    for (uint8_t n = 0; n < kFormColorBytes; n++) {
        CColorRange range;
        range.m_nRange = n;
        range.m_nColor = colors[n];
        target.GetDerivedStats().m_colorRanges.push_back(range);
    }
    if (bOnMap)
        target.AddToSearchMap(cell);
    PostSpriteMessage(new CMessageSetAnimation(nForm, target.GetId(), target.GetId()));
    PostSpriteMessage(new CMessageSetColors(colors, 0, target.GetId(), target.GetId()));
    if (bKeepRate && animation.GetMoveScale() != nKeptRate)
        animation.SetMoveScale(nKeptRate);
}

// ---- Drained levels ----

namespace {

constexpr uint32_t kDrainStateDead = 0x800;
constexpr uint32_t kDrainStateNoDeath = 0x80 | 0x40;  // stone, or already dying
constexpr uint32_t kDrainDeathLevelsGone = 0x40, kDrainDeathPlain = 4;
constexpr uint16_t kDrainIcon = 53;
constexpr int32_t kDrainSkillCeiling = 250;
constexpr int16_t kDrainSkillStats[] = {26, 27, 28, 29, 135, 136, 137};
const char* const kDrainSaveNames[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};

uint16_t DrainLowered16(uint16_t nLevel, uint32_t nDrain)
{
    return uint16_t(nLevel > nDrain ? nLevel - nDrain : 0);
}

// The three class-level fields lowered by the drain, none below 0.
void DrainLowerLevels(CDerivedStats& stats, uint32_t nDrain)
{
    stats.m_level1 = DrainLowered16(stats.m_level1, nDrain);
    stats.m_level2 = DrainLowered16(stats.m_level2, nDrain);
    stats.m_level3 = DrainLowered16(stats.m_level3, nDrain);
}

void DrainAddBonus(CDerivedStats& bonus, int16_t nStat, int32_t nDelta)
{
    bonus.SetStat(nStat, bonus.GetStat(nStat) + nDelta);
}

const CGameRules* DrainRules()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

}  // namespace

void CGameEffect216::OnAddSpecific(CGameSprite& target)
{
    const CGameRules* pRules = DrainRules();
    if (pRules == nullptr)
        return;
    const uint32_t nDrain = GetParam1();
    CDerivedStats oldStats = target.GetDerivedStats();
    CDerivedStats newStats = oldStats;
    DrainLowerLevels(newStats, nDrain);
    const CObjectSpecifier type = target.GetAIType();
    uint8_t nFirst = 0, nSecond = 0;
    type.SplitMultiClass(nFirst, nSecond);
    const uint8_t nClass = type.GetClass();
    int64_t nXP = 0;
    if (nClass == nFirst) {
        nXP = pRules->GetXPForLevelByName(pRules->GetClassString(nClass, CGameRules::kNoKit),
                                          int32_t(oldStats.m_level1) - int32_t(nDrain));
        target.GetDerivedStats().m_xp = uint32_t(nXP < 0 ? 0 : nXP);
    } else {
        // Each part at its lowered level; the experience the other parts
        // count comes from the previous pass.
        const CDerivedStats& previous = target.GetTempStats();
        for (uint8_t nPart : {nFirst, nSecond}) {
            if (nPart == 0)
                continue;
            const int32_t nLevel = int32_t(oldStats.GetClassLevel(nClass, nPart)) - int32_t(nDrain);
            const int32_t nPartXP =
                nLevel > 0 ? pRules->GetXPForLevelByName(pRules->GetClassString(nPart, CGameRules::kNoKit), nLevel)
                           : int32_t(previous.GetClassXP(nClass, nPart, nClass, nClass));
            nXP += nPartXP;
        }
    }
    const int32_t nLost = pRules->GetLevelUpHitPoints(type, oldStats, newStats, target.GetBaseStats().m_CON);
    GetRecord().m_nParam3 = uint32_t(nLost < 0 ? 0 : nLost);
    GetRecord().m_nParam4 = uint32_t(std::clamp<int64_t>(nXP, 0, UINT32_MAX));
}

// Gives the creature a death of the kind from this effect's source, and
// ends the drain.
void CGameEffect216::Kill(CGameSprite& target, uint32_t nKind)
{
    GiveDeathFrom(*this, target, nKind);
    SetDone(true);
}

int32_t CGameEffect216::ApplyEffect(CGameSprite& target)
{
    const CGameRules* pRules = DrainRules();
    if (pRules == nullptr || target.GetReloadedFlag() || target.GetResRef().IsEmpty())
        return 1;
    const uint32_t nDrain = GetParam1();
    CDerivedStats& stats = target.GetDerivedStats();
    CDerivedStats& previous = target.GetTempStats();
    CDerivedStats& bonus = target.GetBonusStats();
    CCreatureFileHeader& base = target.GetBaseStats();
    const CObjectSpecifier type = target.GetAIType();
    const uint8_t nClass = type.GetClass();
    uint8_t nFirst = 0, nSecond = 0;
    type.SplitMultiClass(nFirst, nSecond);
    DrainAddBonus(bonus, 200, int32_t(std::min<uint32_t>(nDrain, INT32_MAX)));

    // Levels.
    if (nClass == nFirst) {
        DrainLowerLevels(previous, nDrain);
        DrainLowerLevels(stats, nDrain);
        if (stats.GetAverageLevel(nClass) == 0) {
            Kill(target, kDrainDeathLevelsGone);
            return 1;
        }
    } else {
        const int32_t nLevel = int32_t(stats.GetClassLevel(nClass, nFirst)) - int32_t(std::min<uint32_t>(nDrain, 255));
        stats.SetClassLevel(nClass, nFirst, uint8_t(nLevel < 0 ? 0 : nLevel));
        previous.SetClassLevel(nClass, nFirst, uint8_t(nLevel < 0 ? 0 : nLevel));
        if (nLevel <= 0) {
            Kill(target, kDrainDeathLevelsGone);
            return 1;
        }
    }
    stats.m_xp = GetRecord().m_nParam4;

    // Saves, hit points.
    const uint8_t* pStoredSaves = &base.m_saveVsDeath;
    for (int n = 0; n < 5; n++)
        DrainAddBonus(bonus, int16_t(9 + n),
                 pRules->GetSavingThrow(type, stats, base.m_CON, kDrainSaveNames[n]) - int8_t(pStoredSaves[n]));
    const int64_t nMax = int64_t(stats.m_maxHitPoints) - int64_t(GetRecord().m_nParam3);
    stats.m_maxHitPoints = int16_t(std::clamp<int64_t>(nMax, 1, INT16_MAX));
    const bool bFirst = GetRecord().m_nFirstApply != 0;
    if (bFirst && (base.m_generalState & kDrainStateDead) == 0)
        base.m_hitPoints = int16_t(std::clamp<int64_t>(int64_t(base.m_hitPoints) - GetRecord().m_nParam3, INT16_MIN,
                                                       INT16_MAX));
    if (base.m_hitPoints < 1 && (base.m_generalState & kDrainStateNoDeath) == 0) {
        Kill(target, base.m_hitPoints < -9 ? kDrainDeathLevelsGone : kDrainDeathPlain);
        return 1;
    }

    // To-hit, spell slots, lore.
    DrainAddBonus(bonus, 7, pRules->GetCreatureThac0(type, stats) - base.m_thac0);
    for (int n = 0; n < CDerivedStats::kPriestLevels; n++) {
        CMemorizationInfo& level = stats.m_priestMemorization[n];
        int32_t nWisdom = 0;
        if (level.m_wNumMemorizable != 0) {
            const int32_t nDelta = pRules->GetMaxPriestSpells(type, stats, n + 1, nWisdom) - level.m_wNumMemorizable;
            level.m_wNumMemorizable = uint16_t(level.m_wNumMemorizable + nDelta);
            level.m_wNumMemorizableAfterEffects = uint16_t(level.m_wNumMemorizableAfterEffects + nDelta);
        }
    }
    for (int n = 0; n < CDerivedStats::kWizardLevels; n++) {
        CMemorizationInfo& level = stats.m_wizardMemorization[n];
        if (level.m_wNumMemorizable != 0) {
            const int32_t nDelta =
                pRules->GetMaxWizardSpells(type, stats, target.GetKit(), n + 1) - level.m_wNumMemorizable;
            level.m_wNumMemorizable = uint16_t(level.m_wNumMemorizable + nDelta);
            level.m_wNumMemorizableAfterEffects = uint16_t(level.m_wNumMemorizableAfterEffects + nDelta);
        }
    }
    DrainAddBonus(bonus, 25, int32_t(pRules->GetLore(type, stats)) - base.m_lore);
    DrainSkills(target, nClass, nFirst, nDrain);

    target.AddPortraitIcon(kDrainIcon);
    if (bFirst)
        if (CVisGame* pGame = Game()) {
            const CSelectionGroup& group = pGame->GetSelectionGroup();
            if (group.GetCount() == 1 && group.GetLeader() == target.GetId())
                pGame->UpdateButtonBarForSelection();
        }
    GetRecord().m_nFirstApply = 0;
    return 1;
}

void CGameEffect216::DrainSkills(CGameSprite& target, uint8_t nClass, uint8_t nFirst, uint32_t nDrain)
{
    const CGameRules* pRules = DrainRules();
    CDerivedStats& bonus = target.GetBonusStats();
    const CDerivedStats& stats = target.GetDerivedStats();
    const CDerivedStats& previous = target.GetTempStats();
    const CCreatureFileHeader& base = target.GetBaseStats();
    int64_t nPoints = 0;
    switch (nClass) {
    case 4: case 9: case 10: case 13: case 15: {
        const uint8_t stored[] = {base.m_hideInShadows, base.m_detectIllusion, base.m_setTraps, base.m_lockPicking,
                                  base.m_stealth,       base.m_traps,          base.m_pickPocket};
        int64_t nCapacity = 0;
        for (uint8_t n : stored)
            nCapacity += n < kDrainSkillCeiling ? kDrainSkillCeiling - n : 0;
        const uint32_t nKit = target.GetKit();
        const int64_t nRate = nKit == 0x80000 ? 20 : nKit == 0x40000 ? 15 : 25;
        (void)nFirst;
        nPoints = std::min<int64_t>(nCapacity, int64_t(std::min<uint32_t>(nDrain, 255)) * nRate);
        break;
    }
    case 5: {
        uint8_t nValue = 0;
        pRules->GetBardSkills(uint8_t(stats.m_level1), nValue);
        DrainAddBonus(bonus, 29, int32_t(nValue) - base.m_pickPocket);
        break;
    }
    case 12: case 18: {
        uint8_t nValue = 0;
        pRules->GetRangerSkills(uint8_t(stats.GetClassLevel(nClass, 12)), nValue);
        DrainAddBonus(bonus, 27, int32_t(nValue) - base.m_stealth);
        DrainAddBonus(bonus, 135, int32_t(nValue) - base.m_hideInShadows);
        break;
    }
    default:
        break;
    }
    while (nPoints > 0) {
        bool bLowered = false;
        for (int16_t nStat : kDrainSkillStats) {
            if (nPoints > 0 && previous.GetStat(nStat) > 0) {
                DrainAddBonus(bonus, nStat, -1);
                nPoints--;
                bLowered = true;
            }
        }
        if (!bLowered)
            break;
    }
}
