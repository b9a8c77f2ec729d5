// What a creature answers the status triggers: item counts over its slots
// and bags.
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

int16_t CGameSprite::CountItem(const CResRef& item) const
{
    int32_t nCount = 0;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem != nullptr && pItem->GetResRef() == item)
            nCount += pItem->GetCountedAmount();
    }
    return int16_t(nCount);
}

int32_t CGameSprite::CountItemInBags(const CResRef& item) const
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return 0;
    uint32_t nCount = 0;
    for (const CItem* pBag : m_equipment.m_items) {
        if (pBag != nullptr && pBag->GetItemType() == kBagCategory)
            nCount += pGame->CountStoreItem(pBag->GetResRef(), item, false);
    }
    return int32_t(nCount);
}
