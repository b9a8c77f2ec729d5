// Putting items into a creature's bags and changing what they hold. A bag
// is an item of category 36; what it holds is the game's store of the
// bag's name, so these only pick the bags and pass names and counts on.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {


const CItem* BagIn(const CGameSpriteEquipment& equipment, int nSlot)
{
    const CItem* pItem = nSlot >= 0 && nSlot < CGameSpriteEquipment::kSlots ? equipment.m_items[nSlot] : nullptr;
    return pItem != nullptr && pItem->GetItemType() == CGameSprite::kBagCategory ? pItem : nullptr;
}

}  // namespace

int32_t CGameSprite::PutItemInBag(CItem* pItem, int32_t nSlot)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pItem == nullptr)
        return 0;
    uint32_t nRefusal = 0;
    if (nSlot != -1) {
        const CItem* pBag = BagIn(m_equipment, nSlot);
        return pBag != nullptr && pGame->PutItemInBag(pBag->GetResRef(), pItem, nRefusal) ? 1 : 0;
    }
    for (int n = 0; n < CGameSpriteEquipment::kSlots; n++) {
        const CItem* pBag = BagIn(m_equipment, n);
        if (pBag != nullptr && pGame->PutItemInBag(pBag->GetResRef(), pItem, nRefusal))
            return 1;
    }
    return 0;
}

int32_t CGameSprite::ReduceItemChargesInBags(const CResRef& item, int32_t nAmount, int32_t nAbility)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nAbility < 0)
        return 0;
    for (int n = 0; n < CGameSpriteEquipment::kSlots; n++) {
        const CItem* pBag = BagIn(m_equipment, n);
        if (pBag != nullptr && pGame->UseStoreItemCharges(pBag->GetResRef(), item, uint32_t(nAmount),
                                                          uint32_t(nAbility), 0))
            return 1;
    }
    return 0;
}

int32_t CGameSprite::CopyItemInBag(const CResRef& item, const CResRef& newItem, int32_t nSlot)
{
    CVisGame* pGame = Game();
    const CItem* pBag = BagIn(m_equipment, nSlot);
    return pGame != nullptr && pBag != nullptr && pGame->CopyItemInBag(pBag->GetResRef(), item, newItem) ? 1 : 0;
}
