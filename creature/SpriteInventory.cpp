// The items part of the creature record: the 20-byte item records and the
// 80-byte slot table (layout in creature/CreatureRecord.h), written from the
// equipment block and read back into it with the fist, the treasure tables,
// the item held on the pointer and the worn items equipped. Also the least
// forms of the ammunition choice and the class fist that reading calls.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "multiplayer/PacketAccess.h"
#include "resource/2DArray.h"
#include "screens/inventory/ScreenInventory.h"

using namespace CreatureRecord;

namespace {

constexpr int kWornFirst = 0;
constexpr int kWornLast = 9;
constexpr int kLooseFirst = 15;   // quick items, pack and the created weapon
constexpr int kLooseLast = 34;
constexpr uint8_t kMonkClass = 20;
constexpr int kSelectedEntry = kSlotEntries;        // entry 38
constexpr int kSelectedAbilityEntry = kSlotEntries + 1;

// The entries in the order their records are written: the worn slots with
// the cloak (entry 17) right after the boots, then weapons, quivers and the
// loose slots.
constexpr uint8_t kWriteOrder[kSlotEntries] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  17, 9,  10, 11,
                                               12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25,
                                               26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

uint16_t Entry(const uint8_t* pTable, int n) { return ReadLE16(pTable + 2 * n); }

CScreenInventory* InventoryScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetInventoryScreen() : nullptr;
}

// An item read from a record is kept when it names an item resource that
// is here: an unknown name (or a treasure roll that came to nothing) is
// deleted without a message and its slot stays empty. Without a game there
// is no resource index to ask, and the name is kept as a container keeps it.
bool IsKeptItem(const CItem& item)
{
    return !item.GetResRef().IsEmpty() && (item.IsValid() || Game() == nullptr);
}

// A record names a treasure table rather than an item.
bool IsTreasureTable(const uint8_t* pRecord)
{
    return (pRecord[0] == 'T' || pRecord[0] == 't') && pRecord[1] == '2';
}

// The items of a treasure table, one per row: name, three usage counts,
// expiry (each read as "%hd") and flags ("%ld"). Names that come to nothing
// are left out.
void ReadTreasureTable(const uint8_t* pRecord, std::vector<std::unique_ptr<CItem>>& out)
{
    CResRef name;
    name.SetResRef(pRecord);
    C2DArray table{C2DArray::CScratch()};
    table.Load(name);
    for (int16_t y = 0; y < table.GetHeight(); y++) {
        short values[4] = {};
        for (int x = 0; x < 4; x++)
            std::sscanf(static_cast<const char*>(table.GetAt(CPoint(x + 1, y))), "%hd", &values[x]);
        long nFlags = 0;
        std::sscanf(static_cast<const char*>(table.GetAt(CPoint(5, y))), "%ld", &nFlags);
        CResRef item;
        item = table.GetAt(CPoint(0, y));
        auto pItem = std::make_unique<CItem>(item, uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]),
                                             uint16_t(values[3]), uint32_t(nFlags));
        if (IsKeptItem(*pItem))
            out.push_back(std::move(pItem));
    }
}

}  // namespace

// ---- Writing ----

void CGameSprite::MarshalItems(uint8_t* pSlotTable, uint8_t*& pItems, uint32_t& nCount, bool bIncludeBags,
                               bool bIncludeHeld)
{
    memset(pSlotTable, 0xFF, kSlotTableSize);
    WriteLE16(pSlotTable + 2 * kSelectedEntry, kFistEntry);
    WriteLE16(pSlotTable + 2 * kSelectedAbilityEntry, 0);
    pItems = nullptr;
    nCount = 0;

    // The held item: one still waiting for the inventory screen, else the
    // one on the screen's pointer. It is written, never taken: a save or a
    // copy must not empty the player's hand.
    const CItem* pHeld = nullptr;
    if (bIncludeHeld) {
        pHeld = m_equipment.m_pPendingInventoryObject;
        if (pHeld == nullptr)
            if (CScreenInventory* pScreen = InventoryScreen())
                pHeld = dynamic_cast<const CItem*>(pScreen->GetHeldObject());
    }
    auto written = [bIncludeBags](const CItem* pItem) {
        return pItem != nullptr && (bIncludeBags || pItem->GetItemType() != kBagCategory);
    };
    uint32_t nTotal = pHeld != nullptr ? 1 : 0;
    for (uint8_t nSlot : kEntrySlots)
        nTotal += written(m_equipment.m_items[nSlot]) ? 1 : 0;
    if (nTotal == 0)
        return;

    pItems = new uint8_t[size_t(nTotal) * kItemSize]();
    if (pHeld != nullptr)
        pHeld->GetItemRecord(pItems + kItemSize * nCount++);
    for (uint8_t nEntry : kWriteOrder) {
        const CItem* pItem = m_equipment.m_items[kEntrySlots[nEntry]];
        if (!written(pItem))
            continue;
        WriteLE16(pSlotTable + 2 * nEntry, uint16_t(nCount));
        pItem->GetItemRecord(pItems + kItemSize * nCount++);
    }
    if (m_equipment.m_selectedWeapon != CGameSpriteEquipment::kFistSlot) {
        WriteLE16(pSlotTable + 2 * kSelectedEntry, uint16_t(int16_t(m_equipment.m_selectedWeapon - CGameSpriteEquipment::kWeaponFirst)));
        WriteLE16(pSlotTable + 2 * kSelectedAbilityEntry, m_equipment.m_selectedWeaponAbility);
    }
}

// ---- Reading ----

void CGameSprite::MakeFist()
{
    if (GetAIType().GetClass() == kMonkClass) {
        UpdateMonkFist();
        return;
    }
    // Every creature read makes its fist: the name is made once.
    static const CResRef s_fist = [] {
        CResRef name;
        name = "FIST";
        return name;
    }();
    const CResRef& fist = s_fist;
    CItem*& pSlot = m_equipment.m_items[CGameSpriteEquipment::kFistSlot];
    delete pSlot;
    pSlot = new CItem(fist, 0, 0, 0, 0, 0);
}

void CGameSprite::UnmarshalItems(const uint8_t* pSlotTable, const uint8_t* pItems, uint32_t nCount,
                                 CGameSprite* pOwner, bool bHeldItemFirst)
{
    CGameSpriteEquipment& equipment = m_equipment;
    auto put = [&equipment](int nSlot, CItem* pItem) {
        delete equipment.m_items[nSlot];
        equipment.m_items[nSlot] = pItem;
    };
    if (nCount == 0 || pItems == nullptr || pSlotTable == nullptr) {
        MakeFist();
        equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
        equipment.m_selectedWeaponAbility = 0;
        return;
    }
    equipment.m_pOwner = pOwner;
    MakeFist();

    // The table is repaired here, never where it came from: the record may
    // lie in a read-only mapping, and the caller's bytes stay as they were.
    uint8_t table[kSlotTableSize];
    memcpy(table, pSlotTable, kSlotTableSize);

    if (bHeldItemFirst) {
        auto* pHeld = new CItem(pItems);
        if (!IsKeptItem(*pHeld)) {
            delete pHeld;
        } else {
            CScreenInventory* pScreen = InventoryScreen();
            if (!packet_access::SessionOpen() && pScreen != nullptr) {
                pScreen->SetHeldObject(pHeld);
            } else {
                // In a session (or with no screen to take it) the item
                // waits in the equipment block.
                delete equipment.m_pPendingInventoryObject;
                equipment.m_pPendingInventoryObject = pHeld;
            }
        }
    }

    std::vector<std::unique_ptr<CItem>> overflow;
    for (int nEntry = 0; nEntry < kSlotEntries; nEntry++) {
        const uint16_t nIndex = Entry(table, nEntry);
        if (nIndex == kEmptyEntry)
            continue;
        if (nIndex >= nCount) {
            WriteLE16(table + 2 * nEntry, kEmptyEntry);
            continue;
        }
        const int nSlot = kEntrySlots[nEntry];
        const uint8_t* pRecord = pItems + size_t(nIndex) * kItemSize;
        if (nSlot >= kLooseFirst && nSlot <= kLooseLast && IsTreasureTable(pRecord)) {
            ReadTreasureTable(pRecord, overflow);
            continue;
        }
        auto* pItem = new CItem(pRecord);
        if (!IsKeptItem(*pItem)) {
            delete pItem;
            continue;
        }
        put(nSlot, pItem);
        if (nSlot >= kWornFirst && nSlot <= kWornLast)
            pItem->Equip(this, nSlot, false);
    }

    // The selected weapon, the fist whenever the stored choice no longer fits.
    const int16_t nStored = int16_t(Entry(table, kSelectedEntry));
    const uint16_t nAbility = Entry(table, kSelectedAbilityEntry);
    equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
    equipment.m_selectedWeaponAbility = 0;
    if (nStored != int16_t(kFistEntry)) {
        const int nSlot = nStored + CGameSpriteEquipment::kWeaponFirst;
        const CItem* pItem =
            nSlot >= 0 && nSlot < CGameSpriteEquipment::kSlots ? equipment.m_items[nSlot] : nullptr;
        // An item whose resource is not here (yet) keeps the stored
        // ability: its abilities cannot be counted.
        if (pItem != nullptr && (!pItem->IsValid() || nAbility < pItem->GetAbilityCount())) {
            equipment.m_selectedWeapon = uint8_t(nSlot);
            equipment.m_selectedWeaponAbility = nAbility;
        }
    }

    const uint8_t nSelected = equipment.m_selectedWeapon;
    const uint16_t nSelectedAbility = equipment.m_selectedWeaponAbility;
    if (const CItem* pSelected = equipment.m_items[nSelected]) {
        int32_t nLauncherSlot = 0;
        if (const CItem* pLauncher = GetLauncher(pSelected->GetAbility(nSelectedAbility), nLauncherSlot))
            pLauncher->Equip(this, nLauncherSlot, false);
        // An equipping effect of the launcher may have taken the weapon.
        if (equipment.m_items[nSelected] == pSelected)
            pSelected->Equip(this, nSelected, false);
    }
    if (equipment.m_selectedWeapon == nSelected && equipment.m_selectedWeaponAbility == nSelectedAbility) {
        const CItem* pSelected = equipment.m_items[nSelected];
        const uint8_t* pFirst = pSelected != nullptr ? pSelected->GetAbility(0) : nullptr;
        if (pFirst != nullptr && pFirst[0] == kAbilityLauncher)
            SelectAmmunitionFor(pSelected, CResRef());
    }

    for (std::unique_ptr<CItem>& pItem : overflow) {
        for (int nSlot = kLooseFirst; nSlot <= kLooseLast && pItem != nullptr; nSlot++)
            if (equipment.m_items[nSlot] == nullptr)
                equipment.m_items[nSlot] = pItem.release();
        if (pItem != nullptr)
            SDL_Log("Creature %s: no free slot for treasure item %s; the item is destroyed",
                    static_cast<const char*>(m_strScriptName),
                    static_cast<const char*>(pItem->GetResRef().GetResRefStr()));
    }
}
