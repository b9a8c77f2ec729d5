// Changing a character to a second class on the record screen: who may,
// the Done and Cancel of the dual-class sheet and the change itself.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffectList.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIPanel.h"

namespace record_dual {

constexpr uint32_t kSheetPanel = 5, kClassPanel = 6, kThiefSkillPanel = 7, kProficiencyPanel = 15,
                   kHatedRacePanel = 16;
constexpr uint16_t kOpcodeNoLevelUp = 216;
// The classes panel 6 offers, in the order of its buttons.
constexpr uint8_t kTargetClasses[6] = {2, 3, 1, 4, 11, 12};
constexpr uint32_t kPlainClassKit = 0x4000;
constexpr uint8_t kNoHatedRace = 255;

// The flag that marks the class left, by that class.
uint32_t OldClassFlag(uint8_t nClass)
{
    switch (nClass) {
    case 1: return 0x10;
    case 2: return 0x8;
    case 3: return 0x20;
    case 4: return 0x40;
    case 11: return 0x80;
    case 12: return 0x100;
    default: return 0;
    }
}

// The class nibble of an animation id by the class its wearer has.
uint16_t AnimationNibble(uint8_t nClass)
{
    switch (nClass) {
    case 1:
    case 19: return 0x200;
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18: return 0x100;
    case 4:
    case 5:
    case 13: return 0x300;
    default: return 0;
    }
}

bool ScoresReach(const CCreatureFileHeader& base, const uint8_t minimums[6])
{
    const uint8_t scores[6] = {base.m_STR, base.m_DEX, base.m_CON, base.m_INT, base.m_WIS, base.m_CHR};
    for (int n = 0; n < 6; n++) {
        if (scores[n] < minimums[n])
            return false;
    }
    return true;
}

void SetSaves(CGameSprite& creature, const CGameRules& rules, const CObjectSpecifier& type)
{
    static const char* const kKinds[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
    CCreatureFileHeader& base = creature.GetBaseStats();
    uint8_t* saves[5] = {&base.m_saveVsDeath, &base.m_saveVsWands, &base.m_saveVsPoly, &base.m_saveVsBreath,
                         &base.m_saveVsSpell};
    for (int n = 0; n < 5; n++)
        *saves[n] = uint8_t(rules.GetSavingThrow(type, creature.GetDerivedStats(), base.m_CON, kKinds[n]));
}

}  // namespace record_dual

bool CScreenRecord::CanDualClass(CGameSprite* pCreature) const
{
    using namespace record_dual;
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr || m_bMayChange == 0 || !pCreature->IsLocallyControlled())
        return false;
    const CGameRules& rules = pGame->GetRules();
    const CCreatureFileHeader& base = pCreature->GetBaseStats();
    const CObjectSpecifier type = pCreature->GetAIType();
    const uint8_t nClass = type.GetClass();
    const uint32_t nKit = pCreature->GetKit();
    const C2DArray* pRaces = rules.FindTable("CLSRCREQ");
    if (pRaces == nullptr)
        return false;
    const CString strCell = pRaces->GetAt(CGameRules::GetRaceString(type.GetRace()), CString("DUALCLASS"));
    if (strCell.IsEmpty() || strCell == "0")
        return false;
    if (base.m_level1 < 2 || rules.CanDualClass(nClass, 0, nKit) == 0)
        return false;
    if (pCreature->GetTimedEffectList().HasEffect(kOpcodeNoLevelUp))
        return false;
    uint8_t minimums[6] = {};
    rules.GetDualClassScoreRequirements(nClass, nKit, minimums[0], minimums[1], minimums[2], minimums[3], minimums[4],
                                        minimums[5]);
    if (!ScoresReach(base, minimums))
        return false;
    for (uint8_t nTarget : kTargetClasses) {
        if (nTarget == nClass || rules.CanDualClass(nClass, nTarget, nKit) == 0 ||
            rules.GetAlignmentTableValue(nTarget, type.GetAlignment(), kPlainClassKit) == 0)
            continue;
        rules.GetDualClassDestRequirements(nTarget, uint32_t(m_nKitValue), minimums[0], minimums[1], minimums[2],
                                           minimums[3], minimums[4], minimums[5]);
        if (ScoresReach(base, minimums))
            return true;
    }
    return false;
}

void CScreenRecord::OnDualClassButtonClick()
{
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr || !CanDualClass(pCreature))
        return;
    m_nDualClassStep = 0;
    m_nDualClassTarget = 0;
    ShowPopup(record_dual::kSheetPanel, pCreature);
}

void CScreenRecord::OnDualClassDone(CGameSprite* pCreature)
{
    const uint8_t nClass = pCreature->GetAIType().GetClass();
    uint8_t nCombined = 0;
    CGameRules::GetMultiClassId(nClass, m_nDualClassTarget, nCombined);
    const int32_t nResult = CheckEquipmentForClass(nCombined, m_nDualClassTarget, nClass, false,
                                                   pCreature->GetFlags(), pCreature->GetKit());
    switch (nResult) {
    case 0:
        StripClassFeatures(pCreature, m_nDualClassTarget, true);
        ApplyDualClass(pCreature, m_nDualClassTarget);
        HidePopup(pCreature);
        break;
    case 1: ShowMessage(kMessageDualClassItems, 20648, 7174, 13727); break;
    case 2: ShowMessage(kMessageDualClassStuck, 10947, 13727); break;
    default: ShowMessage(kMessageDualClassWeapons, 6457, 7174, 13727); break;
    }
}

void CScreenRecord::CancelDualClass(CGameSprite* pCreature)
{
    StripClassFeatures(pCreature, 0, false);
    for (int16_t nId = 89; nId <= 133; nId++) {
        if (pCreature->GetProficiencySecond(nId) > 0)
            pCreature->SetProficiencySecond(nId, 0, true);
    }
    HidePopup(pCreature);
}

void CScreenRecord::OnDualClassProficiencyDone(CGameSprite* pCreature)
{
    switch (m_nDualClassTarget) {
    case 1:
    case 19:
        HidePopup(pCreature);
        ShowPopup(kSpellPanel, pCreature);
        break;
    case 2:
    case 3:
    case 11:
        AdvanceDualClassStep();
        HidePopup(pCreature);
        break;
    case 4:
    case 20:
        HidePopup(pCreature);
        ShowPopup(record_dual::kThiefSkillPanel, pCreature);
        break;
    case 12:
        HidePopup(pCreature);
        ShowPopup(record_dual::kHatedRacePanel, pCreature);
        break;
    default: break;
    }
}

void CScreenRecord::StripClassFeatures(CGameSprite* pCreature, uint8_t nNewClass, bool bRemoveAbilities)
{
    if (pCreature == nullptr)
        return;
    const uint8_t nClass = pCreature->GetAIType().GetClass();
    const auto Either = [&](std::initializer_list<uint8_t> classes) {
        for (uint8_t c : classes) {
            if (c == nNewClass || c == nClass)
                return true;
        }
        return false;
    };
    if (!Either({1, 5, 19}))
        pCreature->ClearMemorizedMage();
    if (!Either({3, 11, 6, 12}))
        pCreature->ClearMemorizedPriest();
    if (!Either({4, 20})) {
        for (uint8_t n = 0; n < 7; n++)
            pCreature->SetThiefSkill(n, 0);
    }
    if (!Either({12}))
        pCreature->GetBaseStats().m_hatedRace = record_dual::kNoHatedRace;
    if (bRemoveAbilities) {
        CDerivedStats zero(pCreature->GetDerivedStats());
        for (int16_t nStat : {CDerivedStats::kLevel1, CDerivedStats::kLevel2, CDerivedStats::kLevel3})
            zero.SetStat(nStat, 0);
        pCreature->RemoveClassAbilities(zero);
    }
}

void CScreenRecord::ApplyDualClass(CGameSprite* pCreature, uint8_t nNewClass)
{
    using namespace record_dual;
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    CGameRules& rules = pGame->GetRules();
    CCreatureFileHeader& base = pCreature->GetBaseStats();
    CObjectSpecifier type = pCreature->GetAIType();
    const uint8_t nOldClass = type.GetClass();
    // 1-3: the old class keeps its level, the new one starts at 1.
    CDerivedStats& stats = pCreature->GetDerivedStats();
    const uint8_t nOldLevel = stats.GetClassLevel(nOldClass, nOldClass);
    base.m_xp = 0;
    base.m_flags |= OldClassFlag(nOldClass);
    uint8_t nCombined = 0;
    if (OldClassFlag(nOldClass) != 0 && CGameRules::GetMultiClassId(nOldClass, nNewClass, nCombined) != 0) {
        type.SetClass(nCombined);
        stats.SetClassLevel(nCombined, nOldClass, nOldLevel);
        stats.SetClassLevel(nCombined, nNewClass, 1);
    }
    base.m_level1 = uint8_t(stats.GetStat(CDerivedStats::kLevel1));
    base.m_level2 = uint8_t(stats.GetStat(CDerivedStats::kLevel2));
    base.m_level3 = uint8_t(stats.GetStat(CDerivedStats::kLevel3));
    pCreature->SetAITypeEx(type, true, true);
    // 4-6: spells of the new class.
    pCreature->ClearMemorizedMage();
    pCreature->ClearMemorizedPriest();
    const CDerivedStats& now = pCreature->GetDerivedStats();
    if (nNewClass == 3 || nNewClass == 11 || nNewClass == 12 || nNewClass == 6) {
        const int32_t nSpells = rules.GetPriestSpellTableValue(1);
        for (int32_t n = 0; n < nSpells; n++) {
            const CResRef spell = CGameRules::GetPriestSpellResref(1, n);
            CSpellLink link(spell);
            if (!link.IsValid())
                continue;
            const uint32_t nExclusion = link.GetExclusionFlags();
            if (!CGameRules::IsAlignmentAllowed(int32_t(nExclusion), type.GetAlignment()))
                continue;
            if ((nNewClass == 3 && (nExclusion & 0x40000000) == 0) ||
                (nNewClass == 11 && (nExclusion & 0x80000000) == 0))
                pCreature->AddKnownSpellPriest(spell, 0);
        }
        for (int nLevel = 1; nLevel <= 7; nLevel++) {
            int32_t nWisdom = 0;
            pCreature->SetMemorizationCountPriest(
                uint16_t(nLevel - 1), uint16_t(std::max(0, rules.GetMaxPriestSpells(type, now, nLevel, nWisdom))));
        }
    }
    if (nNewClass == 1 || nNewClass == 5 || nNewClass == 19) {
        for (int nLevel = 1; nLevel <= 9; nLevel++)
            pCreature->SetMemorizationCountMage(
                uint16_t(nLevel - 1),
                uint16_t(std::max(0, rules.GetMaxWizardSpells(type, now, pCreature->GetKit(), nLevel))));
    }
    // 7: the new class's first-level abilities.
    {
        CDerivedStats first(pCreature->GetDerivedStats());
        first.SetClassLevel(type.GetClass(), nNewClass, 0);
        pCreature->AddClassAbilities(first, 1);
    }
    // 8
    base.m_thac0 = int8_t(rules.GetCreatureThac0(type, pCreature->GetDerivedStats()));
    pCreature->GetDerivedStats().SetStat(56, rules.GetBackstabMultiplier(type, pCreature->GetDerivedStats(),
                                                                          pCreature->GetKit()));
    base.m_lore = rules.GetLore(type, pCreature->GetDerivedStats());
    SetSaves(*pCreature, rules, type);
    // 9: the old class's proficiencies rest until it is regained.
    pCreature->SwapProficiencies();
    // 10
    pCreature->SetStateMessagePending();
    pCreature->SetEvaluateEffects(true);
    pCreature->ProcessEffectList();
    pCreature->LearnAllPriestSpells();
    DropUnusableEquipment(pCreature);
    pCreature->UpdateInnateAvailability();
    pGame->UpdateButtonBarForSelection();
    // 11: the animation of the new class.
    const uint16_t nAnimation =
        uint16_t((pCreature->GetBaseAnimationId() & 0xF0FF) | AnimationNibble(pCreature->GetAIType().GetClass()));
    pCreature->EquipAll(true);
    CGameAnimation& animation = pCreature->GetAnimation();
    const bool bOnMap = pCreature->GetArea() != nullptr && animation.GetMoveType() != 2;
    const CPoint cell(pCreature->GetPosition().x / 16, pCreature->GetPosition().y / 12);
    if (bOnMap)
        pCreature->RemoveFromSearchMap(cell, pCreature->GetAIType().GetEnemyAlly(), pCreature->GetPersonalSpace());
    pCreature->SetBaseAnimationId(nAnimation);
    animation.SetAnimationType(nAnimation, pCreature->GetBaseColors(), pCreature->GetFacing());
    if (bOnMap)
        pCreature->AddToSearchMap(cell);
    pCreature->UnequipAll(true);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageSetAnimation(nAnimation, pCreature->GetId(), pCreature->GetId()), false);
}
