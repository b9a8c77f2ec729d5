// Effects that lock a spell type, make a creature cast, and teach a spell.
// The lock lives in the statistics being built, so it lasts exactly as
// long as its effect; the others act once.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/Numeric.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/2DArray.h"
#include "screens/inventory/ScreenInventory.h"
#include "script/Script.h"

namespace {

constexpr uint32_t kSpellKinds = 3;
constexpr uint16_t kActionCastAtObject = 113, kActionCastAtPoint = 114;
constexpr uint16_t kSpellTypeWizard = 1, kSpellTypePriest = 2;
constexpr uint16_t kGeneralistKit = 0x4000;
constexpr int32_t kSpecialistBonus = 15;
constexpr uint8_t kPartyEnemyAllyLast = 15;

// A cell of a rule table as a decimal number; 0 for a missing table or a
// cell that is not one.
int32_t RuleCell(const char* pszTable, int32_t nColumn, int32_t nRow)
{
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable(pszTable) : nullptr;
    int32_t n = 0;
    if (pTable == nullptr || !C2DArray::ReadPlainNumber(pTable->CellAt(CPoint(nColumn, nRow)), n))
        return 0;
    return n;
}

// Whether a party member of this class is told its kind of spells is
// locked: wizards for kind 0, priests for kind 1.
bool CastsKind(const CGameSprite& target, uint32_t nKind)
{
    static constexpr uint8_t kWizards[] = {1, 19, 5};
    static constexpr uint8_t kPriests[] = {3, 11, 6, 12};
    const CObjectSpecifier type = target.GetAIType();
    auto any = [&](const auto& classes) {
        for (uint8_t nClass : classes)
            if (class_parts::MatchClass(type, nClass))
                return true;
        return false;
    };
    return nKind == 0 ? any(kWizards) : nKind == 1 ? any(kPriests) : false;
}

void TellLocked(CGameSprite& target, uint32_t nKind)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(target.GetId()) == -1 || !CastsKind(target, nKind))
        return;
    const bool bWizard = nKind == 0;
    pGame->FeedbackEvent(bWizard ? CVisGame::kFeedbackSpellOff : CVisGame::kFeedbackSpellOn, target.GetId());
    CScreenInventory* pInventory = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetInventoryScreen() : nullptr;
    if (pInventory != nullptr && g_pMesoth->GetActiveEngine() == static_cast<CEngine*>(pInventory))
        pInventory->SetPendingMessage(bWizard ? 8856 : 8887);
}

}  // namespace

int32_t CGameEffectDisableSpellType::ApplyEffect(CGameSprite& target)
{
    static const char* const kPrefixes[kSpellKinds] = {"SPWI", "SPPR", "SPIN"};
    const uint32_t nKind = GetParam2();
    const bool bFirst = GetRecord().m_nFirstApply != 0;
    GetRecord().m_nFirstApply = 0;
    if (nKind >= kSpellKinds)
        return 1;
    target.GetDerivedStats().m_spellKindFlags[nKind] = 1;
    if (bFirst)
        TellLocked(target, nKind);
    target.ClearQuickSpellButtons(kPrefixes[nKind], true);
    return 1;
}

int32_t CGameEffectCastSpell::ApplyEffect(CGameSprite& target)
{
    if (GetSourceId() == -1)
        SetSourceId(target.GetId(), GetSecondObjectId());
    const CResRef spell = GetResRef();
    if (GetParam2() == 0) {
        CScriptAction action(kActionCastAtObject, target.GetAIType(), int32_t(GetParam1()), 0, 0);
        action.SetString1(spell.GetResRefStr());
        PostSpriteMessage(new CMessageAddAction(action, target.GetId(), GetSourceId()));
    } else {
        if (target.GetArea() == nullptr)
            return 1;
        PostSpriteMessage(new CMessageCastSpell(spell, target.GetId(), target.GetId(), GetSourceId()));
    }
    SetDone(true);
    return 1;
}

int32_t CGameEffectCastSpellPoint::ApplyEffect(CGameSprite& target)
{
    const CResRef spell = GetResRef();
    if (GetParam2() == 0) {
        CScriptAction action(kActionCastAtPoint, GetTargetPoint(), int32_t(GetParam1()), 0);
        action.SetString1(spell.GetResRefStr());
        PostSpriteMessage(new CMessageAddAction(action, target.GetId(), GetSourceId()));
    } else {
        target.CastSpellAtPoint(spell, GetTargetPoint(), true, -1, nullptr, true, true);
    }
    SetDone(true);
    return 1;
}

int32_t CGameEffectLearnSpell::ApplyEffect(CGameSprite& target)
{
    int32_t nChance = RuleCell("INTMOD", 0, target.GetTempStats().m_INT);
    int32_t nRoll = RandomRange(100);
    if (CVisGame* pGame = Game()) {
        const int32_t nMultiplier = packet_access::SessionOpen() ? pGame->GetOptions().m_nMPDifficultyMultiplier
                                                                 : pGame->GetOptions().m_nDifficultyMultiplier;
        if (nMultiplier < 0)
            nRoll = 1;
    }
    const CResRef spell = GetResRef();
    CSpellLink link(spell);
    const uint16_t nLevel = link.GetLevel();
    const uint16_t nType = link.GetType();
    const uint16_t nKit = uint16_t(target.GetBaseStats().GetKit());
    if (nKit != kGeneralistKit)
        nChance += CGameRules::GetFlagIndex(nKit) == link.GetSchool() ? kSpecialistBonus : -kSpecialistBonus;
    const bool bLearned = nRoll <= nChance || (nType != kSpellTypeWizard && nType != kSpellTypePriest);
    if (bLearned) {
        const uint16_t nBookLevel = uint16_t(nLevel - 1);
        if (nType == kSpellTypeWizard)
            target.AddKnownSpellMage(spell, nBookLevel);
        else if (nType == kSpellTypePriest)
            target.AddKnownSpellPriest(spell, nBookLevel);
        else
            target.AddSpell(spell, false);
        CVisGame* pGame = Game();
        if (pGame != nullptr && target.GetAIType().GetEnemyAlly() <= kPartyEnemyAllyLast) {
            const int32_t nBonus = RuleCell("XPBonus", int32_t(nLevel) - 1, 2);
            pGame->AddExperienceToParty(uint32_t(nBonus < 0 ? 0 : nBonus));
        }
    }
    SetDone(true);
    return 1;
}
