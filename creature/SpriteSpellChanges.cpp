// Spells given and taken by name (the book is chosen by the spell
// resource), and the party's own items that a leaving member hands over.

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

using namespace CreatureRecord;

namespace {

constexpr uint16_t kFeedbackSpellGained = 36;
constexpr uint32_t kLearnedSpellText = 61354;
constexpr uint32_t kGainedAbilityText = 10514;
constexpr uint32_t kPartyItemFlag = 0x1;  // item header flag: the item stays with the party

bool SameResRef(const char (&resRef)[8], const CResRef& spell)
{
    uint8_t name[8];
    spell.GetResRef(name);
    return memcmp(resRef, name, sizeof name) == 0;
}

// Book and 0-based level of a spell resource: 0 priest, 1 wizard, 2 innate.
void SpellBookOf(const CSpellLink& link, uint16_t& nKind, int& nLevel)
{
    uint16_t nType = link.GetType();
    nKind = nType == CGameSprite::kPriestSpell ? 0 : nType == CGameSprite::kWizardSpell ? 1 : 2;
    nLevel = nKind == 2 ? 0 : int(link.GetLevel()) - 1;
}

}  // namespace

void CGameSprite::AddSpell(const CResRef& spell, bool bFeedback)
{
    CSpellLink link(spell);
    if (!link.IsValid())
        return;
    uint16_t nKind;
    int nLevel;
    SpellBookOf(link, nKind, nLevel);
    if (KnownList(nKind, nLevel) == nullptr)
        return;
    uint32_t nText = kLearnedSpellText;
    if (nKind == 2) {
        // Every grant is one more use: the limit grows with the copies, and
        // the new copy is usable at once.
        const CMemorizationInfo* pInfo = GetMemorizationInfo(2, 0);
        SetMemorizationCountInnate(0, uint16_t(pInfo != nullptr ? pInfo->m_wNumMemorizable + 1 : 1));
        AddKnownSpellInnate(spell, 0);
        int nIndex;
        if (MemorizeSpellInnate(0, FindKnownSpellInnate(spell, 0), nIndex))
            GetMemorizedSpellInnate(0, nIndex)->m_wFlags |= 1;
        nText = kGainedAbilityText;
    } else if (nKind == 1) {
        AddKnownSpellMage(spell, uint16_t(nLevel));
    } else {
        AddKnownSpellPriest(spell, uint16_t(nLevel));
    }
    if (bFeedback)
        FeedBack(kFeedbackSpellGained, 0, 0, 0, nText, 0, GetSpellDisplayedName(spell));
}

void CGameSprite::RemoveSpell(const CResRef& spell)
{
    CSpellLink link(spell);
    uint16_t nKind;
    int nLevel;
    SpellBookOf(link, nKind, nLevel);
    if (KnownList(nKind, nLevel) != nullptr) {
        RemoveKnownSpell(spell, uint16_t(nLevel), nKind);
        const CMemorizedSpellList& copies = *MemorizedList(nKind, nLevel);
        for (size_t i = copies.size(); i-- > 0;) {
            if (!SameResRef(copies[i].m_resRef, spell))
                continue;
            UnmemorizeSpell(nKind, nLevel, int(i));
            // An innate copy takes its share of the limit along.
            const CMemorizationInfo* pInfo = GetMemorizationInfo(2, 0);
            if (nKind == 2 && pInfo != nullptr && pInfo->m_wNumMemorizable > 0)
                SetMemorizationCountInnate(0, uint16_t(pInfo->m_wNumMemorizable - 1));
        }
    }
    AdjustSpellButtons(spell, -1);
    RestoreButtonBar(255);
}

int32_t CGameSprite::CountInnateCopies(const CResRef& spell)
{
    CKnownSpellList& known = *KnownList(2, 0);
    bool bKnown = false;
    for (const CKnownSpell& entry : known)
        bKnown = bKnown || SameResRef(entry.m_resRef, spell);
    if (!bKnown)
        return 0;
    int32_t nCopies = 0;
    for (const CMemorizedSpell& copy : *MemorizedList(2, 0))
        nCopies += SameResRef(copy.m_resRef, spell) ? 1 : 0;
    return nCopies > 0 ? nCopies : 1;
}

// The items that belong to the party go to the protagonist by message; the
// leaver's own objects wait for deletion, as a hand or panel may still show
// them.
void CGameSprite::HandOverPartyItems()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    int32_t nProtagonist = pGame != nullptr ? pGame->GetProtagonistId() : -1;
    if (nProtagonist == -1 || nProtagonist == GetId())
        return;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem*& pItem = GetEquipment().m_items[nSlot];
        if (nSlot == CGameSpriteEquipment::kFistSlot || pItem == nullptr || (pItem->GetFlags() & kPartyItemFlag) == 0)
            continue;
        CMessageItemRecord record;
        pItem->GetItemRecord(reinterpret_cast<uint8_t*>(&record));
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageGiveItem(record, GetId(), nProtagonist), 0);
        UnequipSlot(nSlot);
        pGame->QueueObjectForDeletion(pItem);
        pItem = nullptr;
    }
}
