// Arbitrary bytes as the items part of a creature record: bit 0 of the first
// byte says record 0 is the held item, the next 80 bytes are the slot table
// and the rest item records (20 bytes each; a part record is dropped). They
// are read into a creature, written back, read into a second creature and
// written again: the two writings must be equal, and nothing may fault,
// leak or read past its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "fuzz/fuzz_game.h"
#include "screens/inventory/ScreenInventory.h"

namespace {

struct CWritten {
    std::vector<uint8_t> table;
    std::vector<uint8_t> items;
    bool bHeld = false;  // record 0 is the held item
};

// Reads the items into a new creature and writes them back.
CWritten ReadAndWrite(const uint8_t* pTable, const std::vector<uint8_t>& items, bool bHeld)
{
    CScreenInventory* pScreen = fuzz_game::App().GetInventoryScreen();
    pScreen->SetHeldObject(nullptr);
    CWritten out;
    CGameSprite sprite;
    sprite.UnmarshalItems(pTable, items.empty() ? nullptr : items.data(),
                          uint32_t(items.size() / CreatureRecord::kItemSize), &sprite, bHeld);
    out.bHeld = sprite.GetEquipment().m_pPendingInventoryObject != nullptr || pScreen->GetHeldObject() != nullptr;
    out.table.resize(CreatureRecord::kSlotTableSize);
    uint8_t* pItems = nullptr;
    uint32_t nCount = 0;
    sprite.MarshalItems(out.table.data(), pItems, nCount, true, true);
    out.items.assign(pItems, pItems + size_t(nCount) * CreatureRecord::kItemSize);
    delete[] pItems;
    pScreen->SetHeldObject(nullptr);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    constexpr size_t kHead = 1 + CreatureRecord::kSlotTableSize;
    if (nSize < kHead)
        return 0;
    fuzz_game::ResetGame(-1);
    // Copies of their exact sizes, so that a read past either is caught.
    const std::vector<uint8_t> table(pData + 1, pData + kHead);
    const size_t nRecords = (nSize - kHead) / CreatureRecord::kItemSize;
    const std::vector<uint8_t> items(pData + kHead, pData + kHead + nRecords * CreatureRecord::kItemSize);

    const CWritten first = ReadAndWrite(table.data(), items, (pData[0] & 1) != 0);
    const CWritten second = ReadAndWrite(first.table.data(), first.items, first.bHeld);
    if (first.table != second.table || first.items != second.items || first.bHeld != second.bHeld)
        std::abort();
    return 0;
}
