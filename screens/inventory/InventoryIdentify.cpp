// Identifying the described item: by a memorised identifying spell, or by
// a charge of the identifying wand or, failing that, the scroll.

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "screens/inventory/ScreenInventory.h"

namespace inventory_identify {

constexpr const char* kIdentifySpell = "SPWI110";
constexpr const char* kIdentifyWand = "MISC3P";
constexpr const char* kIdentifyScroll = "SCRL75";

}  // namespace inventory_identify

namespace iid = inventory_identify;

int16_t CScreenInventory::FindIdentifyItem(bool bUsableOnly)
{
    CGameSprite* pSprite = ShownSprite();
    CVisGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr)
        return -1;
    auto usable = [&](int16_t nSlot, bool bNeedsCharge) {
        if (nSlot < 0)
            return false;
        CItem* pItem = pSprite->GetEquipment().m_items[nSlot];
        if (pItem == nullptr || (bNeedsCharge && pItem->GetUsageCount(0) == 0))
            return false;
        uint32_t nStrref = 0;
        return !bUsableOnly || pGame->CanUseItem(uint16_t(GetPortraitSelection()), pItem, nStrref);
    };
    // The wand only while it has a charge left; the scroll otherwise.
    const int16_t nWand = pSprite->FindItemSlot(ResRefOf(iid::kIdentifyWand), 0, false, false);
    if (usable(nWand, true))
        return nWand;
    const int16_t nScroll = pSprite->FindItemSlot(ResRefOf(iid::kIdentifyScroll), 0, false, false);
    return usable(nScroll, false) ? nScroll : int16_t(-1);
}

bool CScreenInventory::IsIdentifyOptionEnabled(int32_t nButton)
{
    if (nButton == 2)
        return true;
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CGameSprite* pSprite = ShownSprite();
    if (pItem == nullptr || pSprite == nullptr || pItem->IsIdentified())
        return false;
    if (nButton == 0)
        return pSprite->HasMemorizedSpell(CString(iid::kIdentifySpell)) != 0;
    return nButton == 1 && FindIdentifyItem(true) != -1;
}

void CScreenInventory::IdentifyBySpell()
{
    CGameSprite* pSprite = ShownSprite();
    if (pSprite == nullptr || !pSprite->SpendMemorizedSpell(ResRefOf(iid::kIdentifySpell)))
        return;
    MarkDescribedItemIdentified();
}

void CScreenInventory::IdentifyByItem()
{
    CGameSprite* pSprite = ShownSprite();
    const int16_t nSlot = FindIdentifyItem(false);
    if (pSprite == nullptr || nSlot == -1)
        return;
    CItem* pItem = pSprite->GetEquipment().m_items[nSlot];
    pItem->SetUsageCount(0, int32_t(pItem->GetUsageCount(0)) - 1);
    pSprite->OnItemDepleted(nSlot, 0);
    MarkDescribedItemIdentified();
}

void CScreenInventory::MarkDescribedItemIdentified()
{
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    if (pItem == nullptr)
        return;
    pItem->SetIdentified();
    if (CVisGame* pGame = Game())
        pGame->UpdateButtonBarForSelection();
    if (GetTopPopupId() == kDescriptionPanel)
        RefreshDescriptionPanel(false);
}
