// The store cache and the store transfers of the game object.

#include "game/VisGame.h"

#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/Item.h"
#include "game/GameServices.h"
#include "game/Store.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint32_t kStrRefNotForBag = 54696;
constexpr uint32_t kStrRefBagFull = 54692;
constexpr uint32_t kNoStrRef = uint32_t(-1);

bool SameName(const CStore* pStore, const CResRef& name)
{
    return pStore != nullptr && std::memcmp(pStore->GetResRef().GetBytes(), name.GetBytes(), 8) == 0;
}

bool SameName(const CStoreFileItem& entry, const CResRef& name)
{
    return std::memcmp(entry.m_itemResRef, name.GetBytes(), 8) == 0;
}

// The first entry of the item that still has a unit: an entry sold or
// taken out to its last unit stays in the store until it is next cached,
// and must not give up a unit it no longer has.
uint32_t FindStocked(const CStore& store, const CResRef& item)
{
    for (int n = 0; n < store.GetItemCount(); n++) {
        if (SameName(*store.GetItemEntry(n), item) && store.GetItemStock(n) > 0)
            return uint32_t(n);
    }
    return CStore::kNotFound;
}

CMessageItemRecord Record(const CItem& item)
{
    uint8_t bytes[CItemRecord::kSize];
    item.GetItemRecord(bytes);
    CMessageItemRecord record;
    static_assert(sizeof record == sizeof bytes, "one item record");
    std::memcpy(&record, bytes, sizeof bytes);
    return record;
}

// One transfer's view of a store. Decisions are taken on a local copy;
// each change goes where the session says: outside a session to the local
// copy, written back by Write; on the host to the cached copy as well, with
// a message that makes the clients' copies stale; on a client only as a
// message to the host, after which its own copy is marked stale.
class CStoreTransfer {
public:
    CStoreTransfer(CVisGame& game, const CResRef& store);
    ~CStoreTransfer();
    CStoreTransfer(const CStoreTransfer&) = delete;
    CStoreTransfer& operator=(const CStoreTransfer&) = delete;

    // False when a client could not fetch the store: use nothing.
    bool IsOpen() const { return m_bOpen; }
    CStore& Local() { return m_local; }
    // The host's cached copy, null elsewhere (and when the cache was full).
    CStore* Cached() const { return m_bHost ? m_game.FindCachedStore(m_name) : nullptr; }
    bool InSession() const { return m_bSession; }
    // Sends a change: on a client the host is asked to hold the store
    // first, and the own copy goes stale after it.
    void Post(CObjectMessage* pMessage);
    // Outside a session the local copy goes back into the resource.
    void Write()
    {
        if (!m_bSession)
            m_local.Save();
    }

private:
    bool Fetch();

    CVisGame& m_game;
    CResRef m_name;             // the store's name
    CStore m_local;             // the local copy, freed with the transfer
    bool m_bSession = false;    // a session is open
    bool m_bHost = false;       // this machine hosts it
    bool m_bOpen = true;        // the store can be used
    bool m_bHostHolds = false;  // the host holds a reference for this client
};

CMultiplayerMessages* Exchange()
{
    return g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetMultiplayerMessages() : nullptr;
}

CNetwork* StoreNetwork()
{
    return g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetNetwork() : nullptr;
}

CStoreTransfer::CStoreTransfer(CVisGame& game, const CResRef& store) : m_game(game), m_name(store)
{
    CNetwork* pNetwork = StoreNetwork();
    m_bSession = pNetwork != nullptr && pNetwork->IsSessionOpen();
    m_bHost = m_bSession && pNetwork->IsHost();
    if (m_bHost)
        m_game.AcquireStore(store, true);
    m_local.Load(store);
    if (m_bSession && !m_bHost && !m_local.IsLoaded())
        m_bOpen = Fetch();
}

bool CStoreTransfer::Fetch()
{
    CMultiplayerMessages* pExchange = Exchange();
    if (pExchange == nullptr || !pExchange->RequestResource(m_name, RES_TYPE_STO, true, true, true)) {
        if (CNetwork* pNetwork = StoreNetwork())
            pNetwork->CloseSession(true);
        return false;
    }
    // Serving the request acquired the store on the host for this client.
    m_local.Load(m_name);
    m_bHostHolds = true;
    return true;
}

CStoreTransfer::~CStoreTransfer()
{
    if (m_bHost)
        m_game.ReleaseStore(m_name);
    else if (m_bHostHolds)
        PostObjectMessage(new CMessageReleaseStore(m_name));
}

void CStoreTransfer::Post(CObjectMessage* pMessage)
{
    if (!m_bSession) {
        delete pMessage;
        return;
    }
    if (!m_bHost && !m_bHostHolds) {
        PostObjectMessage(new CMessageAcquireStore(m_name));
        m_bHostHolds = true;
    }
    PostObjectMessage(pMessage);
    if (!m_bHost)
        CStore::InvalidateCopy(m_name);
}

}  // namespace

// ---- The cache ----

void CVisGame::AcquireStore(const CResRef& store, bool bSave)
{
    int nFree = -1;
    for (int n = 0; n < kStoreSlots; n++) {
        if (SameName(m_stores[n], store)) {
            if (bSave)
                m_stores[n]->Save();
            m_storeUses[n]++;
            return;
        }
        if (m_stores[n] == nullptr && nFree < 0)
            nFree = n;
    }
    if (nFree < 0)
        return;
    auto* pStore = new CStore(store);
    if (pStore->GetResRef().IsEmpty()) {
        delete pStore;
        return;
    }
    pStore->RemoveEmptyItems();
    m_stores[nFree] = pStore;
    m_storeUses[nFree] = 1;
}

void CVisGame::ReleaseStore(const CResRef& store)
{
    for (int n = 0; n < kStoreSlots; n++) {
        if (!SameName(m_stores[n], store))
            continue;
        if (m_storeUses[n]-- == 1) {
            m_stores[n]->Save();
            delete m_stores[n];
            m_stores[n] = nullptr;
        }
        return;
    }
}

CStore* CVisGame::FindCachedStore(const CResRef& store) const
{
    for (CStore* pStore : m_stores) {
        if (SameName(pStore, store))
            return pStore;
    }
    return nullptr;
}

// ---- Transfers ----

bool CVisGame::PutItemInBag(const CResRef& bag, CItem* pItem, uint32_t& nStrRef)
{
    nStrRef = kNoStrRef;
    CStoreTransfer transfer(*this, bag);
    if (!transfer.IsOpen() || pItem == nullptr)
        return false;
    CStore& local = transfer.Local();
    if (local.GetStoreType() != CStore::kContainer || !local.BuysItemType(*pItem)) {
        nStrRef = kStrRefNotForBag;
        return false;
    }
    uint32_t nUnits = pItem->GetMaxStackCount() > 1 ? pItem->GetRawUsage(0) : 1;
    uint32_t nCapacity = local.GetCapacity();
    if (nCapacity != 0 && local.GetTotalStockCount() + nUnits > nCapacity) {
        nStrRef = kStrRefBagFull;
        return false;
    }
    AddPartyGold(int32_t(local.GetBuyingPrice(*pItem)));
    local.AddItem(*pItem);
    if (CStore* pCached = transfer.Cached())
        pCached->AddItem(*pItem);
    transfer.Post(new CMessageStoreAddItem(bag, Record(*pItem), 0));
    transfer.Write();
    return true;
}

uint32_t CVisGame::CountStoreItem(const CResRef& store, const CResRef& item, bool bIdentifiedOnly)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return 0;
    CStore& local = transfer.Local();
    uint32_t nCount = 0;
    for (int n = 0; n < local.GetItemCount(); n++) {
        if (!SameName(*local.GetItemEntry(n), item))
            continue;
        if (bIdentifiedOnly) {
            CItem unit;
            if (!local.GetItem(n, unit) || (unit.GetInstanceFlags() & 1) == 0)
                continue;
        }
        nCount += local.GetItemStock(n);
    }
    return nCount;
}

int16_t CVisGame::RemoveStoreItem(const CResRef& store, const CResRef& item, uint32_t nCount)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return 0;
    CStore& local = transfer.Local();
    int16_t nResult = 0;
    for (int n = 0; n < local.GetItemCount(); n++) {
        if (!SameName(*local.GetItemEntry(n), item))
            continue;
        uint32_t nStock = local.GetItemStock(n);
        uint32_t nTaken = 0;
        for (; nTaken < nStock && nTaken < nCount; nTaken++) {
            local.TakeItemFromStock(n);
            if (CStore* pCached = transfer.Cached())
                pCached->TakeItemFromStock(n);
            transfer.Post(new CMessageStoreTakeItem(store, item));
        }
        if (nTaken == nCount) {
            nResult = int16_t(nCount);
            break;
        }
    }
    transfer.Write();
    return nResult;
}

CItem* CVisGame::TakeStoreItem(const CResRef& store, const CResRef& item)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return nullptr;
    CStore& local = transfer.Local();
    uint32_t n = FindStocked(local, item);
    if (n == CStore::kNotFound)
        return nullptr;
    auto pTaken = std::make_unique<CItem>();
    local.GetItem(int(n), *pTaken);
    local.TakeItemFromStock(int(n));
    if (CStore* pCached = transfer.Cached())
        pCached->TakeItemFromStock(int(n));
    transfer.Post(new CMessageStoreTakeItem(store, item));
    transfer.Write();
    return pTaken.release();
}

bool CVisGame::ReplaceStoreItem(const CResRef& store, const CResRef& oldItem, const CResRef& newItem)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return false;
    CStore& local = transfer.Local();
    uint32_t n = local.FindItem(oldItem, false, false);
    if (n == CStore::kNotFound)
        return false;
    local.ChangeItemResRef(int(n), newItem);
    if (CStore* pCached = transfer.Cached())
        pCached->ChangeItemResRef(int(n), newItem);
    transfer.Post(new CMessageStoreReplaceItem(store, oldItem, newItem));
    transfer.Write();
    return true;
}

bool CVisGame::AddStoreItem(const CResRef& store, const CResRef& item, uint32_t nCount, uint32_t nItemFlags)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return false;
    auto nUsage = uint16_t(nCount);
    CItem added(item, nUsage, nUsage, nUsage, 0, nItemFlags);
    uint32_t nOptions = nCount == 0 ? CStore::kAddSetStock | CStore::kAddUnlimited : CStore::kAddSetStock;
    transfer.Local().AddItemEx(added, nOptions);
    if (CStore* pCached = transfer.Cached())
        pCached->AddItemEx(added, nOptions);
    // A host that gets a counted addition from a client adds it plainly.
    transfer.Post(new CMessageStoreAddItem(store, Record(added), nCount == 0 ? nOptions : 0));
    transfer.Write();
    return true;
}

bool CVisGame::UseStoreItemCharges(const CResRef& store, const CResRef& item, uint32_t nAmount, uint32_t nAbility,
                                   uint16_t nLeast)
{
    CStoreTransfer transfer(*this, store);
    if (!transfer.IsOpen())
        return false;
    CStore& local = transfer.Local();
    uint32_t n = FindStocked(local, item);
    if (n == CStore::kNotFound)
        return false;
    CItem unit;
    local.GetItem(int(n), unit);
    local.TakeItemFromStock(int(n));
    // The item keeps nLeast charges: spending never destroys it here.
    if (nAbility < 3) {
        auto nLeft = int16_t(int16_t(unit.GetRawUsage(int(nAbility))) - int16_t(nAmount));
        unit.SetRawUsage(int(nAbility), nLeft > int16_t(nLeast) ? nLeft : int16_t(nLeast));
    }
    local.AddItem(unit);
    if (CStore* pCached = transfer.Cached()) {
        pCached->TakeItemFromStock(int(n));
        pCached->AddItem(unit);
    }
    transfer.Post(new CMessageStoreTakeItem(store, item));
    transfer.Post(new CMessageStoreAddItem(store, Record(unit), 0));
    transfer.Write();
    return true;
}

bool CVisGame::CopyItemInBag(const CResRef& bag, const CResRef& item, const CResRef& newItem)
{
    CStoreTransfer transfer(*this, bag);
    if (!transfer.IsOpen())
        return false;
    CStore& local = transfer.Local();
    const uint32_t n = local.FindItem(item, false, false);
    if (n == CStore::kNotFound)
        return false;
    local.CopyItemEntry(int(n), newItem);
    if (CStore* pCached = transfer.Cached())
        pCached->CopyItemEntry(int(n), newItem);
    // The other machines hear of the copy as its units added.
    CItem copy;
    local.GetItem(int(n) + 1, copy);
    const uint32_t nStock = local.GetItemStock(int(n) + 1);
    if (nStock == CStore::kUnlimitedStock) {
        transfer.Post(new CMessageStoreAddItem(bag, Record(copy), CStore::kAddSetStock | CStore::kAddUnlimited));
    } else if (transfer.InSession()) {
        for (uint32_t i = 0; i < nStock; i++)
            transfer.Post(new CMessageStoreAddItem(bag, Record(copy), 0));
    }
    transfer.Write();
    return true;
}
