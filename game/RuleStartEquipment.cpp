// The expansion's starting equipment: "25StWeap" names, per class-kit
// column, an item for each inventory slot (a row each) or for the backpack.

#include <cstdio>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

constexpr int32_t kFixedColumn = 53;
constexpr int16_t kFirstWeaponSlot = 35;

// The inventory slot of a row; -1 for the rows that fill the backpack.
int16_t SlotOfRow(int nRow)
{
    static constexpr int16_t kSlots[20] = {1, 9, 6, -1, 7, 8, 4, 3, 0, 5, 2, 11, 12, 13, -1, -1, -1, -1, -1, 35};
    return nRow >= 0 && nRow < 20 ? kSlots[nRow] : -1;
}

// "name" or "name,count"; a count that is missing or not a number is 1.
void SplitCell(const CString& strCell, CString& strName, uint16_t& nCount)
{
    const char* psz = strCell;
    const char* pComma = strchr(psz, ',');
    strName = pComma != nullptr ? CString(psz, int(pComma - psz)) : strCell;
    int nValue = 0;
    nCount = pComma != nullptr && sscanf(pComma + 1, "%d", &nValue) == 1 ? uint16_t(nValue) : 1;
}

// Puts the item into its row's slot when the slot is free and the
// character may hold it there; false leaves the item with the caller.
bool EquipIntoSlot(CVisGame& game, CGameSprite& sprite, int16_t nPartySlot, int16_t nSlot, CItem*& pItem)
{
    if (nSlot == -1 || sprite.GetEquipment().m_items[nSlot] != nullptr)
        return false;
    uint32_t nStrref = uint32_t(-1);
    if (!game.CanPutItemInSlot(uint16_t(nPartySlot), nSlot, pItem, nStrref))
        return false;
    CItem* pHand = pItem;
    if (!game.MoveEquipmentItem(uint16_t(nPartySlot), nSlot, pHand, nStrref, 0xFFFF, false))
        return false;
    // The hand gave its item to the slot (and the slot was empty).
    pItem = pHand;
    if (nSlot == kFirstWeaponSlot) {
        sprite.SelectWeaponAbility(uint8_t(kFirstWeaponSlot), 0, 1, 1);
        const CButtonList buttons = sprite.GetItemAbilityButtonList(kFirstWeaponSlot, 1, 0);
        if (!buttons.empty())
            sprite.SetQuickWeaponButton(0, buttons.front());
    }
    return true;
}

}  // namespace

void CGameRules::GiveStartingEquipment(CGameSprite& sprite, int32_t bFixedColumn) const
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    class_parts::CSplit split = class_parts::Split(sprite.GetAIType());
    int32_t nColumn = bFixedColumn != 0 ? kFixedColumn : GetClassKitColumn(split.nCurrent, sprite.GetKitRaw());
    int16_t nPartySlot = pGame->GetPartySlot(sprite.GetId());
    const C2DArray& table = m_t25StWeap;
    for (int nRow = 0; nRow < table.GetHeight(); nRow++) {
        CString strCell = table.GetAt(CPoint(nColumn, nRow));
        if (strCell == table.GetDefault())
            continue;
        CString strName;
        uint16_t nCount;
        SplitCell(strCell, strName, nCount);
        CResRef name;
        name = strName;
        if (!ResourceExists(name, RES_TYPE_ITM))
            continue;
        auto* pItem = new CItem(name, nCount, 0, 0, 0, 0);
        pItem->SetIdentified();
        if (!EquipIntoSlot(*pGame, sprite, nPartySlot, SlotOfRow(nRow), pItem))
            sprite.GiveItem(pItem, 0, 1, 1, 1);
    }
}
