// What actions, status triggers and the creature's code share: variables by
// scope, the party's items, effects for the whole party, spell names and
// numbers, spell targets and reactions.
#include "script/GameAIObject.h"

#include <cstdio>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "script/VariableTable.h"

namespace {

constexpr uint16_t kBagCategory = 36;
constexpr uint8_t kTargetLiving = 1;   // spell ability target kind that a dead creature refuses
constexpr uint8_t kPartySide = 2;      // enemy-ally value of the party's own
constexpr int kCharismaStat = 42;
constexpr int kReputationStat = 48;

CGameSprite* ResolveSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
}

// Row 0, column n - 1 of a reaction table; 0 outside the table or for a cell
// without a number.
int32_t ReactionModifier(const C2DArray& table, int32_t n)
{
    if (n < 1 || n > table.GetWidth() || table.GetHeight() < 1)
        return 0;
    int32_t nValue = 0;
    return CGameRules::Scan(table.GetAt(CPoint(n - 1, 0)), nValue) ? nValue : 0;
}

}  // namespace

CVariableTable* CGameAIObject::GetVariableScope(const CString& strScope) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    if (strScope == "GLOBAL")
        return &pGame->GetGlobalVariables();
    if (strScope == "LOCALS") {
        auto* pSprite = GetObjectType() == kTypeSprite ? dynamic_cast<const CGameSprite*>(this) : nullptr;
        return pSprite != nullptr ? &const_cast<CGameSprite*>(pSprite)->GetLocalVariables() : nullptr;
    }
    CResRef area;
    if (strScope == "MYAREA") {
        if (GetArea() == nullptr)
            return nullptr;
        area = GetArea()->GetResRef();
    } else {
        area = strScope;
    }
    CGameArea* pArea = pGame->GetLoadedArea(area);
    return pArea != nullptr ? &pArea->GetVariables() : nullptr;
}

CGameVariable* CGameAIObject::FindVariable(const CString& strScope, const CString& strName) const
{
    CVariableTable* pTable = GetVariableScope(strScope);
    return pTable != nullptr ? pTable->Find(strName) : nullptr;
}

bool CGameAIObject::PartyHasItem(const CResRef& item) const
{
    CVisGame* pGame = Game();
    for (int16_t n = 0; pGame != nullptr && n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            return false;
        if (pMember->FindItemSlot(item, 0, false, false) != -1 || pMember->FindBagSlotReachingCount(item, 0, false) != -1)
            return true;
    }
    return false;
}

bool CGameAIObject::UsePartyItemCharges(const CResRef& item, int16_t nCount, uint16_t nAbility)
{
    CVisGame* pGame = Game();
    for (int16_t n = 0; pGame != nullptr && n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            return false;
        int16_t nSlot = pMember->FindItemSlot(item, 0, false, false);
        if (nSlot != -1) {
            PostObjectMessage(new CMessageUseItemCharges(uint16_t(nSlot), uint16_t(nCount), nAbility, GetId(), pMember->GetId()));
            return true;
        }
        for (const CItem* pBag : pMember->GetEquipment().m_items) {
            if (pBag != nullptr && pBag->GetItemType() == kBagCategory &&
                pGame->UseStoreItemCharges(pBag->GetResRef(), item, uint32_t(nCount), nAbility))
                return true;
        }
    }
    return false;
}

void CGameAIObject::ApplyEffectToParty(const CGameEffect& effect)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    bool bSession = g_pOstrelMesoth->GetNetwork().IsSessionOpen();
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        int32_t nMember = pGame->GetPartyMemberId(n);
        if (bSession) {
            CGameSprite* pMember = ResolveSprite(nMember);
            if (pMember == nullptr || !pMember->IsLocallyControlled())
                continue;
        }
        PostObjectMessage(new CMessageAddEffect(effect.Copy(), GetId(), nMember));
    }
}

void CGameAIObject::GetSpellResRef(int32_t nId, CString& strName)
{
    switch (nId / 1000) {
    case 1: strName = "SPPR"; break;
    case 2: strName = "SPWI"; break;
    case 3: strName = "SPIN"; break;
    case 4: strName = "SPCL"; break;
    default: strName = "MARW"; break;
    }
    CString strNumber;
    strNumber.Format("%03d", nId % 1000);
    strName += strNumber;
}

int32_t CGameAIObject::GetSpellId(CString& strName, int32_t nLevel)
{
    strName.MakeUpper();
    int32_t nId = 4000;
    if (strName.Left(2) == "SP") {
        CString strKind = strName.Mid(2, 2);
        if (strKind == "PR")
            nId = 1000;
        else if (strKind == "WI")
            nId = 2000;
        else if (strKind == "IN")
            nId = 3000;
    }
    int nNumber = 0;
    int nLength = strName.GetLength();
    if (sscanf(static_cast<const char*>(strName.Mid(nLength > 2 ? nLength - 2 : 0)), "%d", &nNumber) != 1)
        nNumber = 0;
    return nId + nLevel * 100 + nNumber;
}

bool CGameAIObject::CanTargetWithSpell(const CResRef& spell, const CGameObject* pTarget)
{
    auto* pSprite = pTarget != nullptr && pTarget->GetObjectType() == kTypeSprite
                        ? dynamic_cast<const CGameSprite*>(pTarget)
                        : nullptr;
    if (pSprite == nullptr)
        return true;
    CSpellLink link(spell);
    // The ability is read from the loaded spell only: load it first.
    const uint8_t* pAbility = link.IsValid() ? link.GetAbility(0) : nullptr;
    if (pAbility == nullptr)
        return false;
    bool bDead = (pSprite->GetActiveStats().m_generalState & CGameSprite::kStateDead) != 0;
    return !(pAbility[CSpellLink::kAbilityTarget] == kTargetLiving && bDead);
}

uint8_t CGameAIObject::GetReaction(const CGameSprite& creature) const
{
    CVisGame* pGame = Game();
    int32_t nReaction = GetBaseReaction();
    if (pGame != nullptr) {
        const CGameRules& rules = pGame->GetRules();
        const CDerivedStats& stats = creature.GetActiveStats();
        nReaction += ReactionModifier(rules.GetCharismaReactionTable(), stats.GetStat(kCharismaStat));
        int32_t nReputation = creature.GetAIType().GetEnemyAlly() == kPartySide ? pGame->GetReputation()
                                                                                 : stats.GetStat(kReputationStat);
        nReaction += ReactionModifier(rules.GetReputationReactionTable(), nReputation);
    }
    return uint8_t(nReaction < 0 ? 0 : nReaction);
}
