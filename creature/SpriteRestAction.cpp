// A creature's own rest: the rest effect, spells castable again (a sorcerer
// class rebuilds its wizard lists from what it knows), items and the
// containers carried recharged, and the protagonist's autosave.
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint16_t kRestOpcode = 93;
constexpr uint32_t kRestedIcon = 39;
constexpr uint8_t kRebuildsWizardSpells = 19;
constexpr int kSkippedSlot = 10;
constexpr int32_t kQuickItemLocation = 3;  // the button location of quick-item abilities
constexpr uint16_t kBagType = 36;
constexpr int kAbilityFlags = 0x26;
constexpr uint32_t kRechargesOnRest = 0x800;
constexpr int32_t kSecondCampaignSlot = 3;

CAbilityId SpellButton(const CMemorizedSpell& spell)
{
    CResRef name;
    name.SetResRef(reinterpret_cast<const uint8_t*>(spell.m_resRef));
    return CAbilityId::OfSpell(name);
}

bool RechargesOnRest(const uint8_t* pAbility)
{
    return pAbility != nullptr && (ReadLE32(pAbility + kAbilityFlags) & kRechargesOnRest) != 0;
}

// Every item kept in the bag's store gets the charges of its abilities back.
void RechargeStore(CStore& store)
{
    for (int n = 0; n < store.GetItemCount(); n++) {
        CStoreFileItem* pEntry = store.GetItemEntry(n);
        if (pEntry == nullptr)
            continue;
        CResRef name;
        name.SetResRef(pEntry->m_itemResRef);
        CItem unit;
        unit.SetResRef(name);
        for (int i = 0; i < 3; i++)
            unit.SetRawUsage(i, pEntry->m_usageCounts[i]);
        for (int i = 0; i < unit.GetAbilityCount(); i++) {
            const uint8_t* pAbility = unit.GetAbility(i);
            if (RechargesOnRest(pAbility))
                unit.SetUsageCount(i, ReadLE16(pAbility + CGameSprite::kAbilityCharges));
        }
        for (int i = 0; i < 3; i++)
            pEntry->m_usageCounts[i] = unit.GetRawUsage(i);
    }
}

// A bag the game's store cache holds is recharged there: the cached copy is
// written over the resource when it is released, and would undo a recharge
// made to the resource behind it.
void RechargeBag(const CResRef& bag)
{
    CVisGame* pGame = Game();
    if (CStore* pCached = pGame != nullptr ? pGame->FindCachedStore(bag) : nullptr) {
        if (pCached->GetStoreType() != CStore::kContainer)
            return;
        RechargeStore(*pCached);
        pCached->Save();
        return;
    }
    CStore store(bag);
    if (!store.IsLoaded() || store.GetStoreType() != CStore::kContainer)
        return;
    RechargeStore(store);
    store.Save();
}

}  // namespace

void CGameSprite::ReadyMemorizedList(CMemorizedSpellList& list, uint8_t bRestore)
{
    for (CMemorizedSpell& spell : list) {
        if (bRestore != 0)
            spell.m_wFlags |= 1;
        AdjustQuickButtonCount(SpellButton(spell), 1, false, false);
    }
}

void CGameSprite::RebuildWizardSpells()
{
    const CKnownBooks& books = ReadKnownBooks();
    for (int nLevel = 0; nLevel < CreatureRecord::kMageLevels; nLevel++) {
        CMemorizedSpellList& list = m_memorizedSpellsMage[nLevel];
        for (const CMemorizedSpell& spell : list)
            AdjustQuickButtonCount(SpellButton(spell), -1, false, false);
        list.clear();
        const CMemorizationInfo* pInfo = GetMemorizationInfo(1, nLevel);
        const int nCopies = pInfo != nullptr ? pInfo->m_wNumMemorizable : 0;
        for (const CKnownSpell& known : books.m_knownSpellsMage[nLevel]) {
            CMemorizedSpell copy{};
            std::memcpy(copy.m_resRef, known.m_resRef, sizeof copy.m_resRef);
            list.insert(list.end(), size_t(nCopies), copy);
        }
    }
}

void CGameSprite::RechargeItemsOnRest()
{
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == kSkippedSlot || pItem == nullptr)
            continue;
        if (pItem->GetItemType() == kBagType)
            RechargeBag(pItem->GetResRef());
        const bool bQuickItem = nSlot >= CGameSpriteEquipment::kQuickItemFirst && nSlot <= CGameSpriteEquipment::kQuickItemLast;
        for (int n = 0; n < pItem->GetAbilityCount(); n++) {
            const uint8_t* pAbility = pItem->GetAbility(n);
            if (!RechargesOnRest(pAbility))
                continue;
            const int32_t nOld = pItem->GetUsageCount(n);
            const int32_t nCharges = ReadLE16(pAbility + kAbilityCharges);
            pItem->SetUsageCount(n, nCharges);
            if (bQuickItem) {
                AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, n), nCharges - nOld, false, false);
                const CButtonList buttons = GetItemAbilityButtonList(nSlot, kQuickItemLocation, 0);
                if (!buttons.empty())
                    SetQuickItemButton(nSlot - CGameSpriteEquipment::kQuickItemFirst, buttons.front());
            }
        }
    }
}

int16_t CGameSprite::Rest(uint8_t bRestore, uint8_t bAutoSave)
{
    CItemEffectRecord record;
    InitItemEffect(record, kRestOpcode);
    record.m_nParam1 = 0;
    record.m_nParam2 = 1;
    record.m_nTiming = 1;
    if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, GetPosition(), GetId(), GetPosition(), GetId()))
        PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));

    RemovePortraitIcon(kRestedIcon);
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        m_nLastRestTime = pGame->GetWorldTimer().GetGameTime();

    for (CMemorizedSpellList& list : m_memorizedSpellsPriest)
        ReadyMemorizedList(list, bRestore);
    if (bRestore != 0 && m_typeAI.GetClass() == kRebuildsWizardSpells)
        RebuildWizardSpells();
    for (CMemorizedSpellList& list : m_memorizedSpellsMage)
        ReadyMemorizedList(list, bRestore);
    for (CMemorizedSpellList& list : m_memorizedSpellsInnate)
        ReadyMemorizedList(list, bRestore);

    RechargeItemsOnRest();
    RestoreButtonBar(255);

    const bool bLocal = IsLocallyControlled();
    if (bLocal)
        PostMessage(new CMessageCreatureState(this, GetId(), GetId()));
    if (bRestore != 0 && bAutoSave != 0 && bLocal && pGame != nullptr && pGame->GetProtagonistId() == GetId()) {
        const uint32_t nSlot = pGame->GetExpansionRules() != 0 ? kSecondCampaignSlot : kAutoSaveSlot;
        PostMessage(new CMessageAutoSave(nSlot, GetId(), GetId()));
    }
    return kActionDone;
}
