// Feeds arbitrary bytes to the store reader as a store resource of this
// game. A store that loads is traded with (units taken, renamed, empties
// dropped, items added) and written; what it writes must load again and
// write the same bytes, and once marked stale it must not load at all.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "creature/Item.h"
#include "fuzz/game_scratch_index.h"
#include "game/Store.h"
#include "resource/GameResources.h"

namespace {

CResRef Name(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

void Trade(CStore& store)
{
    CItem unit;
    uint32_t n1, n2, n3;
    CResRef name;
    for (int n = -1; n <= store.GetItemCount() && n < 64; n++) {
        (void)store.GetItemStock(n);
        (void)store.GetItemResRef(name, n);
        (void)store.GetDrink(n, n1, n2, n3);
        (void)store.GetCure(n, name, n1);
        (void)store.GetItem(n, unit);
    }
    (void)store.GetTotalStockCount();
    (void)store.TakeItemFromStock(0);
    (void)store.ChangeItemResRef(1, Name("FUZZA"));
    store.RemoveEmptyItems();
    store.GetItemResRef(name, 0);
    CItem item(name, 3, 2, 1, 0, 1);
    (void)store.AddItemEx(item, CStore::kAddSetStock);
    (void)store.GetBuyingPrice(item);
    (void)store.GetSellingPrice(item, 12, 10);
    (void)store.BuysItemType(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    OpenQuietGameScratchIndex();  // kept for the whole run: one store object is reused
    if (nSize > 0x100000)
        return 0;
    CRes* pRes = GetResObject(Name("FUZZSTO"), RES_TYPE_STO, true);
    pRes->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    CStore store(Name("FUZZSTO"));
    if (!store.IsLoaded())
        return 0;
    Trade(store);
    store.Save();
    std::vector<uint8_t> saved(pRes->GetData(), pRes->GetData() + pRes->GetSize());
    CStore again(Name("FUZZSTO"));
    uint32_t nWritten = 0;
    uint8_t* pWritten = again.Write(nWritten);
    bool bSame = again.IsLoaded() && nWritten == saved.size() && std::memcmp(pWritten, saved.data(), nWritten) == 0;
    std::free(pWritten);
    if (!bSame)
        abort();
    // A copy marked stale never loads again.
    CStore::InvalidateCopy(Name("FUZZSTO"));
    CStore stale(Name("FUZZSTO"));
    if (stale.IsLoaded() || stale.GetItemCount() != 0)
        abort();
    return 0;
}
