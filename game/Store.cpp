#include "game/Store.h"

// The store file "STORV1.0", little-endian throughout: a 156-byte header,
// then four tables that the header locates by offset (from the start of the
// file) and count. The writer puts them in the order items, purchased
// types, drinks, cures, right after the header; the reader takes whatever
// offsets the header gives.
//
//   offset size meaning
//     0x00    8 "STORV1.0"; a copy marked stale has 'O' as its 4th byte
//     0x08    4 store type: 0 shop, 1 tavern, 2 inn, 3 temple, 4 no services, 5 container
//     0x0C    4 strref of the name
//     0x10    4 flags: 0 buys, 1 sells, 2 identifies, 3 stealing, 5 cures,
//               6 drinks, 9-10 tavern quality, 12 buys stolen items,
//               13 prices ignore reputation
//     0x14    4 sell markup, percent of the value asked
//     0x18    4 buy markup, percent of the value paid
//     0x1C    4 depreciation: points off the buy markup per unit in stock
//     0x20    2 steal difficulty
//     0x22    2 capacity of a container in units, 0 no limit
//     0x24    8 kept as read
//     0x2C    4 offset of the purchased types (u32 item categories)
//     0x30    4 count of the purchased types
//     0x34    4 offset of the items for sale (28 bytes each, Store.h)
//     0x38    4 count of the items for sale
//     0x3C    4 lore: the highest lore requirement it identifies
//     0x40    4 identification price
//     0x44    8 dialog of the tavern rumours
//     0x4C    4 offset of the drinks (20 bytes each)
//     0x50    4 count of the drinks
//     0x54    8 dialog of the temple rumours
//     0x5C    4 room flags, bits 0..3 room kinds 1..4
//     0x60   16 prices of room kinds 1..4, u32 each
//     0x70    4 offset of the cures (12 bytes each)
//     0x74    4 count of the cures
//     0x78   36 kept as read
//
// Every offset and count is checked against the data before a byte is
// copied; a store that does not fit is refused whole.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr char kStoreSignature[8] = {'S', 'T', 'O', 'R', 'V', '1', '.', '0'};
constexpr uint32_t kOffBuyTypes = 0x2C;
constexpr uint32_t kOffItems = 0x34;
constexpr uint32_t kOffDrinks = 0x4C;
constexpr uint32_t kOffCures = 0x70;
constexpr uint32_t kFlagIgnoreReputation = 1u << 13;
constexpr uint32_t kAbilityFlags = 0x26;
constexpr uint32_t kAbilityFullValue = 0x800;
constexpr uint16_t kCategoryBag = 36;
constexpr const char kSelectCopies[] = "SELECT id, pRes, override_id FROM resources SEARCH name $1 WHERE type == ?2;";

bool IsUnlimited(const CStoreFileItem& entry)
{
    return (entry.m_dwSupplyFlags & 1) != 0;
}

// nCount records of nRecordSize bytes at nOffset lie inside nSize bytes;
// 64-bit sums, so nothing wraps.
bool Fits(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize, uint64_t nSize)
{
    return nOffset <= nSize && nCount * nRecordSize <= nSize - nOffset;
}

void RefuseStore(const CResRef& resRef, const char* pszWhy)
{
    SDL_Log("Store %s: %s; the store is left empty", static_cast<const char*>(resRef.GetResRefStr()), pszWhy);
}

// A copy of nCount records, or null for none. The copy covers every byte,
// so the table is not zeroed first.
template <class T>
T* CopyTable(const uint8_t* pData, uint32_t nOffset, uint32_t nCount)
{
    if (nCount == 0)
        return nullptr;
    T* pTable = new T[nCount];
    std::memcpy(pTable, pData + nOffset, size_t(nCount) * sizeof(T));
    return pTable;
}

// Writes a table at nPos and its offset and count into the header.
uint32_t WriteTable(uint8_t* pOut, uint32_t nPos, uint32_t nHeaderOffset, const void* pTable, uint32_t nCount,
                    uint32_t nRecordSize)
{
    WriteLE32(pOut + nHeaderOffset, nPos);
    WriteLE32(pOut + nHeaderOffset + 4, nCount);
    if (nCount != 0)
        std::memcpy(pOut + nPos, pTable, size_t(nCount) * nRecordSize);
    return nPos + nCount * nRecordSize;
}


// The world clock's whole hours, as an entry's expiry compares them.
uint16_t ElapsedHours()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? uint16_t(pGame->GetWorldTimer().GetElapsedHours()) : 0;
}

// The item's value scaled by its charges left: M sums the full charge
// counts, C the charges it still has; with bFullValue an ability of flag
// 0x800 counts as full.
uint32_t ValueByCharges(const CItem& item, bool bFullValue)
{
    uint32_t nValue = item.GetPrice();
    if (item.GetMaxStackCount() > 1)
        return nValue * item.GetRawUsage(0);
    uint32_t nFull = 0;
    uint32_t nLeft = 0;
    for (int i = 0; i < 3; i++) {
        uint32_t nMax = item.GetMaxCharges(i);
        if (nMax == 0)
            continue;
        nFull += nMax;
        const uint8_t* pAbility = item.GetAbility(i);
        bool bFull = bFullValue && pAbility != nullptr && (ReadLE32(pAbility + kAbilityFlags) & kAbilityFullValue) != 0;
        nLeft += bFull ? nMax : item.GetRawUsage(i);
    }
    return nFull > 0 ? nValue * nLeft / nFull : nValue;
}

}  // namespace

CStore::CStore(const CResRef& resRef)
{
    Load(resRef);
}

CStore::~CStore()
{
    Clear();
}

void CStore::DeleteEntry(CStoreFileItem* pEntry)
{
    auto nAt = reinterpret_cast<uintptr_t>(pEntry);
    auto nBlock = reinterpret_cast<uintptr_t>(m_pReadItems);
    if (nAt - nBlock >= uintptr_t(m_nReadItems) * sizeof(CStoreFileItem)) {
        delete pEntry;
        m_nAddedItems--;
    }
}

bool CStore::ListIsReadBlock() const
{
    return m_bNodesPending || (m_nAddedItems == 0 && uint32_t(m_lInventory.GetCount()) == m_nReadItems);
}

CStoreItemList& CStore::Inventory() const
{
    if (m_bNodesPending) {
        m_lInventory.AddTailRun(m_pReadItems, m_nReadItems);
        m_bNodesPending = false;
    }
    return m_lInventory;
}

void CStore::Clear()
{
    if (m_nAddedItems != 0) {
        for (POSITION pos = m_lInventory.GetHeadPosition(); pos != nullptr;)
            DeleteEntry(m_lInventory.GetNext(pos));
    }
    m_lInventory.RemoveAll();
    m_bNodesPending = false;
    delete[] m_pReadItems;
    m_pReadItems = nullptr;
    m_nReadItems = 0;
    m_nAddedItems = 0;
    delete[] m_pBuyTypes;
    delete[] m_pDrinks;
    delete[] m_pCures;
    m_pBuyTypes = nullptr;
    m_pDrinks = nullptr;
    m_pCures = nullptr;
    m_nBuyTypes = m_nDrinks = m_nCures = 0;
}

// ---- Files ----

void CStore::Load(const CResRef& resRef)
{
    Clear();
    m_resRef = resRef;
    CResHelper<RES_TYPE_STO> link;
    link.SetResRef(resRef);
    if (link.m_pRes == nullptr) {
        std::memset(m_signature, 0, sizeof m_signature);
        RefuseStore(resRef, "no store resource of that name");
        return;
    }
    const auto* pData = static_cast<const uint8_t*>(link.Demand());
    uint32_t nSize = link.m_pRes->GetSize();
    if (pData == nullptr || nSize < sizeof kStoreSignature) {
        std::memset(m_signature, 0, sizeof m_signature);
        RefuseStore(resRef, "the resource has no data");
        return;
    }
    std::memcpy(m_signature, pData, sizeof m_signature);
    // A copy marked stale is simply not ours to read: no message.
    if (std::memcmp(m_signature, kStoreSignature, sizeof kStoreSignature) != 0)
        return;
    m_bResourceOverridden = GetResOverrideId(link.m_pRes->GetId()) != -1 ? 1 : 0;
    if (nSize < kHeaderSize || !ReadTables(pData, nSize)) {
        Clear();
        std::memset(m_header, 0, sizeof m_header);
        std::memset(m_signature, 0, sizeof m_signature);
        m_bResourceOverridden = 0;
        RefuseStore(resRef, nSize < kHeaderSize ? "the header is cut short" : "a table lies outside the data");
    }
}

bool CStore::ReadTables(const uint8_t* pData, uint32_t nSize)
{
    const uint8_t* p = pData;
    uint32_t nItems = ReadLE32(p + kOffItems + 4);
    uint32_t nBuyTypes = ReadLE32(p + kOffBuyTypes + 4);
    uint32_t nDrinks = ReadLE32(p + kOffDrinks + 4);
    uint32_t nCures = ReadLE32(p + kOffCures + 4);
    if (!Fits(ReadLE32(p + kOffItems), nItems, sizeof(CStoreFileItem), nSize) ||
        !Fits(ReadLE32(p + kOffBuyTypes), nBuyTypes, sizeof(uint32_t), nSize) ||
        !Fits(ReadLE32(p + kOffDrinks), nDrinks, sizeof(CStoreFileDrink), nSize) ||
        !Fits(ReadLE32(p + kOffCures), nCures, sizeof(CStoreFileCure), nSize))
        return false;
    std::memcpy(m_header, pData + sizeof kStoreSignature, kHeaderBytes);
    // The entries lie in one block; their list nodes, one more block, are
    // made when the list is first walked (Inventory). A store that is only
    // read and written back, as a saved game's stores mostly are, never
    // makes them.
    if (nItems != 0) {
        m_pReadItems = new CStoreFileItem[nItems];
        m_nReadItems = nItems;
        m_bNodesPending = true;
        std::memcpy(m_pReadItems, pData + ReadLE32(p + kOffItems), size_t(nItems) * sizeof(CStoreFileItem));
    }
    m_pBuyTypes = CopyTable<uint32_t>(pData, ReadLE32(p + kOffBuyTypes), nBuyTypes);
    m_nBuyTypes = nBuyTypes;
    m_pDrinks = CopyTable<CStoreFileDrink>(pData, ReadLE32(p + kOffDrinks), nDrinks);
    m_nDrinks = nDrinks;
    m_pCures = CopyTable<CStoreFileCure>(pData, ReadLE32(p + kOffCures), nCures);
    m_nCures = nCures;
    return true;
}

uint64_t CStore::FileSize(uint64_t nItems, uint64_t nBuyTypes, uint64_t nDrinks, uint64_t nCures)
{
    return kHeaderSize + sizeof(CStoreFileItem) * nItems + sizeof(uint32_t) * nBuyTypes +
           sizeof(CStoreFileDrink) * nDrinks + sizeof(CStoreFileCure) * nCures;
}

uint8_t* CStore::Write(uint32_t& nSize) const
{
    nSize = 0;
    uint64_t nFull = FileSize(uint64_t(GetItemCount()), m_nBuyTypes, m_nDrinks, m_nCures);
    if (nFull > UINT32_MAX) {
        RefuseStore(m_resRef, "its tables exceed what a store file's offsets reach");
        return nullptr;
    }
    nSize = uint32_t(nFull);
    // Every byte is written below: the header, then the tables back to back.
    auto* pOut = static_cast<uint8_t*>(std::malloc(nSize));
    if (pOut == nullptr)
        return nullptr;
    std::memcpy(pOut, kStoreSignature, sizeof kStoreSignature);
    std::memcpy(pOut + sizeof kStoreSignature, m_header, kHeaderBytes);
    uint32_t nPos = kHeaderSize;
    WriteLE32(pOut + kOffItems, nPos);
    WriteLE32(pOut + kOffItems + 4, uint32_t(GetItemCount()));
    if (ListIsReadBlock()) {
        if (m_nReadItems != 0)
            std::memcpy(pOut + nPos, m_pReadItems, size_t(m_nReadItems) * sizeof(CStoreFileItem));
        nPos += m_nReadItems * uint32_t(sizeof(CStoreFileItem));
    } else {
        for (POSITION pos = m_lInventory.GetHeadPosition(); pos != nullptr; nPos += sizeof(CStoreFileItem))
            std::memcpy(pOut + nPos, m_lInventory.GetNext(pos), sizeof(CStoreFileItem));
    }
    nPos = WriteTable(pOut, nPos, kOffBuyTypes, m_pBuyTypes, m_nBuyTypes, sizeof(uint32_t));
    nPos = WriteTable(pOut, nPos, kOffDrinks, m_pDrinks, m_nDrinks, sizeof(CStoreFileDrink));
    WriteTable(pOut, nPos, kOffCures, m_pCures, m_nCures, sizeof(CStoreFileCure));
    return pOut;
}

bool CStore::Save()
{
    uint32_t nSize;
    uint8_t* pOut = Write(nSize);
    CRes* pRes = pOut != nullptr ? GetResObject(m_resRef, RES_TYPE_STO, true) : nullptr;
    if (pOut == nullptr || pRes == nullptr) {
        std::free(pOut);
        RefuseStore(m_resRef, "the store could not be written");
        return false;
    }
    pRes->SetData(pOut, nSize, 0, false);
    return true;
}

void CStore::InvalidateCopy(const CResRef& resRef)
{
    if (g_pDatabase == nullptr)
        return;
    char szName[9];
    SDL_snprintf(szName, sizeof szName, "%.8s", reinterpret_cast<const char*>(resRef.GetBytes()));
    std::vector<CRes*> copies;
    sql_query(g_pDatabase, kSelectCopies, static_cast<const char*>(szName), int32_t(RES_TYPE_STO));
    while (sql_query(g_pDatabase, nullptr) != 0) {
        auto* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, sql_columnasint(g_pDatabase, 1)));
        if (pRes != nullptr && sql_columnasint(g_pDatabase, 2) == 0)
            copies.push_back(pRes);
    }
    for (CRes* pRes : copies) {
        if (pRes->Demand() == nullptr || pRes->GetSize() < 4)
            continue;
        // A mapped file is read-only: mark a copy of its bytes instead.
        if (!pRes->IsOwned()) {
            pRes->SetData(pRes->GetData(), pRes->GetSize(), -1, true);
            if (pRes->Demand() == nullptr)
                continue;
        }
        pRes->GetData()[3] = 'O';
    }
}

bool CStore::IsLoaded() const
{
    return m_bResourceOverridden != 0 && std::memcmp(m_signature, kStoreSignature, sizeof kStoreSignature) == 0;
}

// ---- Header ----

uint32_t CStore::Header32(uint32_t nOffset) const
{
    return ReadLE32(m_header + nOffset - sizeof kStoreSignature);
}

uint16_t CStore::Header16(uint32_t nOffset) const
{
    return ReadLE16(m_header + nOffset - sizeof kStoreSignature);
}

CResRef CStore::HeaderResRef(uint32_t nOffset) const
{
    CResRef resRef;
    resRef.CopyResRef(m_header + nOffset - sizeof kStoreSignature);
    return resRef;
}

// ---- Entries ----

CStoreFileItem* CStore::GetItemEntry(int n) const
{
    POSITION pos = Inventory().FindIndex(n);
    return pos != nullptr ? m_lInventory.GetNext(pos) : nullptr;
}

CResRef& CStore::GetItemResRef(CResRef& out, int n) const
{
    const CStoreFileItem* pEntry = GetItemEntry(n);
    out = CResRef();
    if (pEntry != nullptr)
        out.CopyResRef(pEntry->m_itemResRef);
    return out;
}

uint32_t CStore::GetItemStock(int n) const
{
    const CStoreFileItem* pEntry = GetItemEntry(n);
    if (pEntry == nullptr)
        return 0;
    return IsUnlimited(*pEntry) ? kUnlimitedStock : pEntry->m_nStock;
}

bool CStore::GetItem(int n, CItem& out)
{
    const CStoreFileItem* pEntry = GetItemEntry(n);
    if (pEntry == nullptr)
        return false;
    CResRef resRef;
    out.SetResRef(resRef.CopyResRef(pEntry->m_itemResRef));
    bool bReplaced = false;
    uint16_t nExpiry = pEntry->m_nExpiry;
    if (nExpiry >= 255 && uint16_t(nExpiry - 255) <= ElapsedHours()) {
        CResRef replacement = out.GetReplacementItem();
        if (replacement.IsEmpty()) {
            TakeItemFromStock(n);
            RemoveEmptyItems();
            return false;
        }
        out.SetResRef(replacement);
        out.SetExpiry(0);
        bReplaced = true;
    }
    if (out.GetResRef().IsEmpty())
        return false;
    if (!bReplaced)
        out.SetExpiry(nExpiry);
    out.SetInstanceFlags(pEntry->m_dwItemFlags);
    if (out.GetLoreToIdentify() == 0 || IsUnlimited(*pEntry))
        out.SetIdentified();
    for (int i = 0; i < 3; i++) {
        uint16_t nCount = pEntry->m_usageCounts[i];
        out.SetRawUsage(i, int16_t(IsContainer() ? nCount : std::max<uint16_t>(nCount, 1)));
    }
    return true;
}

uint32_t CStore::FindItem(const CResRef& resRef, bool bMatchIdentified, bool bIdentified) const
{
    uint32_t n = 0;
    for (POSITION pos = Inventory().GetHeadPosition(); pos != nullptr; n++) {
        const CStoreFileItem* pEntry = m_lInventory.GetNext(pos);
        if (std::memcmp(pEntry->m_itemResRef, resRef.GetBytes(), 8) != 0)
            continue;
        if (!bMatchIdentified || ((pEntry->m_dwItemFlags & 1) != 0) == bIdentified)
            return n;
    }
    return kNotFound;
}

bool CStore::TakeItemFromStock(int n)
{
    CStoreFileItem* pEntry = GetItemEntry(n);
    if (pEntry == nullptr)
        return false;
    if (IsUnlimited(*pEntry))
        return true;
    if (pEntry->m_nStock == 0)
        return false;
    pEntry->m_nStock--;
    return true;
}

// The entry that an added item joins, -1 for none: outside containers the
// first of its name; in a container one that also has its flags and, for
// each ability with charges, its charges left.
int CStore::FindAddTarget(const CItem& item) const
{
    int n = 0;
    for (POSITION pos = Inventory().GetHeadPosition(); pos != nullptr; n++) {
        const CStoreFileItem* pEntry = m_lInventory.GetNext(pos);
        if (std::memcmp(pEntry->m_itemResRef, item.GetResRef().GetBytes(), 8) != 0)
            continue;
        if (!IsContainer())
            return n;
        if (pEntry->m_dwItemFlags != item.GetInstanceFlags())
            continue;
        bool bSame = true;
        for (int i = 0; i < 3 && bSame; i++) {
            if (item.GetMaxCharges(i) > 0)
                bSame = std::max<uint16_t>(pEntry->m_usageCounts[i], 1) == item.GetRawUsage(i);
        }
        if (bSame)
            return n;
    }
    return -1;
}

uint32_t CStore::AddItem(const CItem& item)
{
    if (item.GetResRef().IsEmpty())
        return 0;
    int32_t nStack = item.GetMaxStackCount();
    int32_t nItems = nStack > 1 ? item.GetRawUsage(0) : 1;
    uint16_t nCategory = item.GetItemType();
    int n = FindAddTarget(item);
    if (n >= 0) {
        CStoreFileItem* pEntry = GetItemEntry(n);
        if (IsUnlimited(*pEntry))
            return uint32_t(n);
        int32_t nUnit = nStack > 1 ? std::max<int32_t>(pEntry->m_usageCounts[0], 1) : 1;
        if (nStack > 1 && (nCategory == 9 || nCategory == 11))
            pEntry->m_usageCounts[0] = 1;
        pEntry->m_nStock += uint32_t((nItems + nUnit - 1) / nUnit);
        pEntry->m_nExpiry = std::min(pEntry->m_nExpiry, item.GetExpiry());
        return uint32_t(n);
    }
    auto* pEntry = new CStoreFileItem();
    item.GetResRef().GetResRef(pEntry->m_itemResRef);
    pEntry->m_nExpiry = item.GetExpiry();
    pEntry->m_dwItemFlags = item.GetInstanceFlags();
    // Free stackable goods of a shop come as whole stacks.
    int32_t nUnit = !IsContainer() && nStack > 1 && item.GetPrice() == 0 ? nStack : 1;
    pEntry->m_usageCounts[0] = uint16_t(nUnit);
    pEntry->m_nStock = uint32_t((nItems + nUnit - 1) / nUnit);
    for (int i = 0; i < 3; i++) {
        uint16_t nMax = item.GetMaxCharges(i);
        if (nMax > 0)
            pEntry->m_usageCounts[i] = IsContainer() ? item.GetRawUsage(i) : nMax;
    }
    if ((nStack > 1 && nCategory == 9) || nCategory == 11) {
        pEntry->m_usageCounts[0] = 1;
        pEntry->m_nStock = std::max<uint32_t>(item.GetRawUsage(0), 1);
    }
    Inventory().AddTail(pEntry);
    m_nAddedItems++;
    return uint32_t(m_lInventory.GetCount() - 1);
}

uint32_t CStore::AddItemEx(const CItem& item, uint32_t nOptions)
{
    uint32_t n = AddItem(item);
    CStoreFileItem* pEntry = GetItemEntry(int(n));
    if ((nOptions & kAddSetStock) == 0 || item.GetResRef().IsEmpty() || pEntry == nullptr)
        return n;
    if ((nOptions & kAddUnlimited) != 0)
        pEntry->m_dwSupplyFlags = 1;
    else
        pEntry->m_nStock = item.GetRawUsage(0) / std::max<uint32_t>(pEntry->m_usageCounts[0], 1);
    return n;
}

uint32_t CStore::ChangeItemResRef(int n, const CResRef& resRef)
{
    CStoreFileItem* pEntry = GetItemEntry(n);
    if (pEntry == nullptr)
        return 0;
    resRef.GetResRef(pEntry->m_itemResRef);
    pEntry->m_usageCounts[1] = 0;
    pEntry->m_usageCounts[2] = 0;
    return 0;
}

bool CStore::CopyItemEntry(int n, const CResRef& resRef)
{
    POSITION pos = n >= 0 ? Inventory().FindIndex(n) : nullptr;
    if (pos == nullptr)
        return false;
    auto* pCopy = new CStoreFileItem(*m_lInventory.GetAt(pos));
    resRef.GetResRef(pCopy->m_itemResRef);
    m_lInventory.InsertAfter(pos, pCopy);
    m_nAddedItems++;
    return true;
}

void CStore::RemoveEmptyItems()
{
    for (POSITION pos = Inventory().GetHeadPosition(); pos != nullptr;) {
        POSITION here = pos;
        CStoreFileItem* pEntry = m_lInventory.GetNext(pos);
        if (!IsUnlimited(*pEntry) && pEntry->m_nStock == 0) {
            DeleteEntry(pEntry);
            m_lInventory.RemoveAt(here);
        }
    }
}

uint32_t CStore::GetTotalStockCount() const
{
    uint32_t nTotal = 0;
    for (POSITION pos = Inventory().GetHeadPosition(); pos != nullptr;) {
        const CStoreFileItem* pEntry = m_lInventory.GetNext(pos);
        if (!IsUnlimited(*pEntry)) {
            nTotal += pEntry->m_nStock;
            continue;
        }
        if (!IsContainer())
            return kNotFound;
        nTotal += 1;
    }
    return nTotal;
}

// ---- Trade rules ----

bool CStore::IsBuyType(uint16_t nCategory) const
{
    return std::find(m_pBuyTypes, m_pBuyTypes + m_nBuyTypes, uint32_t(nCategory)) != m_pBuyTypes + m_nBuyTypes;
}

bool CStore::BuysItemType(const CItem& item) const
{
    if (item.GetResRef().IsEmpty())
        return false;
    // Containers are not put into containers.
    if (IsContainer() && item.GetItemType() == kCategoryBag)
        return false;
    return IsBuyType(item.GetItemType());
}

bool CStore::CanIdentifyItem(const CItem& item) const
{
    return !item.GetResRef().IsEmpty() && IsBuyType(item.GetItemType()) && (item.GetInstanceFlags() & 1) == 0 &&
           GetLore() >= item.GetLoreToIdentify();
}

// The percent paid after depreciation by the units of that item in stock;
// never below min(markup, 20), and goods of categories 1, 10 and 34 keep
// the markup.
uint32_t CStore::DepreciatedMarkup(const CItem& item) const
{
    uint32_t nMarkup = GetBuyMarkup();
    uint16_t nCategory = item.GetItemType();
    if (nCategory == 34 || nCategory == 10 || nCategory == 1)
        return nMarkup;
    uint32_t nFloor = std::min<uint32_t>(nMarkup, 20);
    bool bStackable = item.GetMaxStackCount() > 1;
    uint32_t nUnits = 0;
    for (POSITION pos = Inventory().GetHeadPosition(); pos != nullptr;) {
        const CStoreFileItem* pEntry = m_lInventory.GetNext(pos);
        if (std::memcmp(pEntry->m_itemResRef, item.GetResRef().GetBytes(), 8) != 0)
            continue;
        if (IsUnlimited(*pEntry))
            return nFloor;
        nUnits += bStackable ? pEntry->m_nStock * std::max<uint32_t>(pEntry->m_usageCounts[0], 1) : pEntry->m_nStock;
    }
    uint32_t nDepreciated = nMarkup - GetDepreciation() * nUnits;
    return int32_t(nDepreciated) > int32_t(nFloor) ? nDepreciated : nFloor;
}

uint32_t CStore::GetBuyingPrice(const CItem& item) const
{
    if (item.GetResRef().IsEmpty())
        return 0;
    if ((item.GetInstanceFlags() & 1) == 0)
        return GetBuyMarkup() <= 1 ? GetBuyMarkup() : 1;
    if (item.GetPrice() == 0)
        return 0;
    uint32_t nPercent = DepreciatedMarkup(item);
    uint32_t nPrice = ValueByCharges(item, true) * nPercent / 100;
    return IsContainer() ? nPrice : std::max<uint32_t>(nPrice, 1);
}

uint32_t CStore::GetSellingPrice(const CItem& item, uint8_t nCharisma, int16_t nReputation) const
{
    if (item.GetResRef().IsEmpty())
        return 0;
    uint32_t nValue = ValueByCharges(item, false);
    if ((GetFlags() & kFlagIgnoreReputation) != 0)
        nReputation = 10;
    uint32_t nPercent = GetSellMarkup();
    if (CVisGame* pGame = Game())
        pGame->GetRules().ApplyStorePriceModifiers(nCharisma, nReputation, nPercent);
    uint32_t nPrice = nValue * nPercent / 100;
    return IsContainer() ? nPrice : std::max<uint32_t>(nPrice, 1);
}

bool CStore::GetDrink(int n, uint32_t& nNameStrRef, uint32_t& nPrice, uint32_t& nStrength) const
{
    if (n < 0 || uint32_t(n) >= m_nDrinks)
        return false;
    nNameStrRef = m_pDrinks[n].m_nNameStrRef;
    nPrice = m_pDrinks[n].m_nPrice;
    nStrength = m_pDrinks[n].m_nStrength;
    return true;
}

bool CStore::GetCure(int n, CResRef& spell, uint32_t& nPrice) const
{
    if (n < 0 || uint32_t(n) >= m_nCures)
        return false;
    spell.CopyResRef(m_pCures[n].m_spellResRef);
    nPrice = m_pCures[n].m_nPrice;
    return true;
}

void CStore::SetMarkups(uint32_t nSell, uint32_t nBuy)
{
    WriteLE32(m_header + 0x14 - sizeof kStoreSignature, nSell);
    WriteLE32(m_header + 0x18 - sizeof kStoreSignature, nBuy);
}
