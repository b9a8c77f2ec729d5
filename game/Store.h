#pragma once

// A store ("STORV1.0"): a shop, tavern, inn, temple, or a container that the
// party carries (a bag is the container store named like the bag item). It
// keeps the goods for sale as a list of entries that change while the party
// trades, prices items both ways and writes itself back into its resource,
// so that the changed store travels with the saved game. Store.cpp holds the
// file layout.

#include <bit>
#include <cstdint>

#include "foundation/PtrList.h"
#include "resource/ResRef.h"

class CItem;

static_assert(std::endian::native == std::endian::little, "store records are copied as they lie in the file");

#pragma pack(push, 1)
// An item for sale (28 bytes).
struct CStoreFileItem {
    uint8_t m_itemResRef[8];   // item resource name
    uint16_t m_nExpiry;        // 0 none; v >= 255 expires once the elapsed hours reach v - 255
    uint16_t m_usageCounts[3]; // count of abilities 0..2; count 0 of a stackable item is items per unit
    uint32_t m_dwItemFlags;    // the item instance's flags (bit 0 identified, bit 2 stolen)
    uint32_t m_nStock;         // units in stock
    uint32_t m_dwSupplyFlags;  // bit 0 unlimited supply
};

// A drink of the tavern panel (20 bytes).
struct CStoreFileDrink {
    uint8_t m_resRef[8];   // not used by the store; kept
    uint32_t m_nNameStrRef; // the drink's name
    uint32_t m_nPrice;      // its price
    uint32_t m_nStrength;   // how strong it is
};

// A cure of the temple panel (12 bytes).
struct CStoreFileCure {
    uint8_t m_spellResRef[8]; // the spell cast
    uint32_t m_nPrice;        // its price
};
#pragma pack(pop)
static_assert(sizeof(CStoreFileItem) == 28, "item for sale on disk");
static_assert(sizeof(CStoreFileDrink) == 20, "drink on disk");
static_assert(sizeof(CStoreFileCure) == 12, "cure on disk");

// The list of a store's goods, which takes the nodes for a whole file's
// entries in one block.
class CStoreItemList : public CTypedPtrList<CStoreFileItem*> {
public:
    // Appends the nItems entries that lie one after another from pFirst, in
    // order, their nodes made and linked in one pass over one new block.
    void AddTailRun(CStoreFileItem* pFirst, uint32_t nItems)
    {
        if (nItems == 0)
            return;
        auto* pNodes = static_cast<CNode*>(CPlex::Create(m_pBlocks, nItems, sizeof(CNode))->data());
        CNode* pPrev = m_pNodeTail;
        for (uint32_t i = 0; i < nItems; i++) {
            CNode* pNode = pNodes + i;
            pNode->pPrev = pPrev;
            pNode->pNext = pNode + 1;
            ::new (static_cast<void*>(&pNode->data)) void*(pFirst + i);
            pPrev = pNode;
        }
        pPrev->pNext = nullptr;
        if (m_pNodeTail != nullptr)
            m_pNodeTail->pNext = pNodes;
        else
            m_pNodeHead = pNodes;
        m_pNodeTail = pPrev;
        m_nCount += int(nItems);
    }
};

class CStore {
public:
    static constexpr uint32_t kHeaderSize = 156;     // signature and header on disk
    static constexpr uint32_t kHeaderBytes = 148;    // the header after the signature
    static constexpr uint32_t kNotFound = 0x7FFFFFFF; // FindItem without a match
    static constexpr uint32_t kUnlimitedStock = 65535;
    enum EStoreType : uint32_t { kShop = 0, kTavern = 1, kInn = 2, kTemple = 3, kPlain = 4, kContainer = 5 };
    // AddItemEx options: 2 sets the stock from the count, with 1 unlimited.
    static constexpr uint32_t kAddUnlimited = 1;
    static constexpr uint32_t kAddSetStock = 2;

    CStore() = default;
    explicit CStore(const CResRef& resRef);
    ~CStore();
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    // ---- Files ----
    // Replaces the whole content by the resource's. A stale copy (its
    // signature's 4th byte 'O') stays empty; a missing, empty or damaged
    // resource leaves the store empty and not loaded, with a log line.
    void Load(const CResRef& resRef);
    // Writes the store into its resource (created when missing) with
    // override id 0, counts and offsets recomputed; the resource owns the
    // bytes from then on. False, with a log line, when it cannot be written.
    bool Save();
    // The bytes Save stores; the caller owns the malloc block. Null, with a
    // log line, when the file would not fit its 32-bit offsets.
    uint8_t* Write(uint32_t& nSize) const;
    // The size of the file for these table counts, summed in 64 bits.
    static uint64_t FileSize(uint64_t nItems, uint64_t nBuyTypes, uint64_t nDrinks, uint64_t nCures);
    // Marks every copy of that store that this machine holds, written or
    // received in this game, as stale: the next Load of it fails.
    static void InvalidateCopy(const CResRef& resRef);
    // The resource is this game's own copy and its signature was right.
    bool IsLoaded() const;

    // ---- Entries (n counts from 0 in list order) ----
    int GetItemCount() const { return m_bNodesPending ? int(m_nReadItems) : m_lInventory.GetCount(); }
    CStoreFileItem* GetItemEntry(int n) const;
    CResRef& GetItemResRef(CResRef& out, int n) const;
    // 65535 for an unlimited entry; 0 out of range.
    uint32_t GetItemStock(int n) const;
    // One unit of entry n as an item; false when there is none or it
    // expired (an expired entry without a replacement loses the unit).
    bool GetItem(int n, CItem& out);
    uint32_t FindItem(const CResRef& resRef, bool bMatchIdentified, bool bIdentified) const;
    bool TakeItemFromStock(int n);
    // Adds the item as units of stock; the position of the entry that took
    // it, 0 for an item without a name.
    uint32_t AddItem(const CItem& item);
    uint32_t AddItemEx(const CItem& item, uint32_t nOptions);
    uint32_t ChangeItemResRef(int n, const CResRef& resRef);
    // Inserts right after entry n a copy of it (counts, flags, stock and
    // supply) under another name; false when there is no entry n.
    bool CopyItemEntry(int n, const CResRef& resRef);
    void RemoveEmptyItems();
    uint32_t GetTotalStockCount() const;

    // ---- Trade rules ----
    bool BuysItemType(const CItem& item) const;
    bool CanIdentifyItem(const CItem& item) const;
    uint32_t GetBuyingPrice(const CItem& item) const;
    uint32_t GetSellingPrice(const CItem& item, uint8_t nCharisma, int16_t nReputation) const;
    bool GetDrink(int n, uint32_t& nNameStrRef, uint32_t& nPrice, uint32_t& nStrength) const;
    bool GetCure(int n, CResRef& spell, uint32_t& nPrice) const;

    // ---- Header ----
    const CResRef& GetResRef() const { return m_resRef; }
    uint32_t GetStoreType() const { return Header32(0x08); }
    uint32_t GetNameStrRef() const { return Header32(0x0C); }
    uint32_t GetFlags() const { return Header32(0x10); }
    uint32_t GetSellMarkup() const { return Header32(0x14); }
    uint32_t GetBuyMarkup() const { return Header32(0x18); }
    // A script's new selling and buying percentages.
    void SetMarkups(uint32_t nSell, uint32_t nBuy);
    uint32_t GetDepreciation() const { return Header32(0x1C); }
    uint16_t GetStealDifficulty() const { return Header16(0x20); }
    uint16_t GetCapacity() const { return Header16(0x22); }
    uint32_t GetLore() const { return Header32(0x3C); }
    uint32_t GetIdentifyPrice() const { return Header32(0x40); }
    CResRef GetRumourDialog() const { return HeaderResRef(0x44); }
    CResRef GetDonationDialog() const { return HeaderResRef(0x54); }
    uint32_t GetRoomFlags() const { return Header32(0x5C); }
    // Room kinds 1..4; 0 for any other.
    uint32_t GetRoomPrice(int nKind) const { return nKind >= 1 && nKind <= 4 ? Header32(0x5C + 4 * nKind) : 0; }
    uint32_t GetDrinkCount() const { return m_nDrinks; }
    uint32_t GetCureCount() const { return m_nCures; }
    uint32_t GetBuyTypeCount() const { return m_nBuyTypes; }

private:
    // Header fields by their file offset (from the signature's start).
    uint32_t Header32(uint32_t nOffset) const;
    uint16_t Header16(uint32_t nOffset) const;
    CResRef HeaderResRef(uint32_t nOffset) const;
    void Clear();
    // Frees an entry taken out of the list (one of the read block stays).
    void DeleteEntry(CStoreFileItem* pEntry);
    // Whether the list holds exactly the read block's entries in order.
    bool ListIsReadBlock() const;
    // The list of entries, its nodes for the read block made first if they
    // are still waiting.
    CStoreItemList& Inventory() const;
    bool ReadTables(const uint8_t* pData, uint32_t nSize);
    bool IsContainer() const { return GetStoreType() == kContainer; }
    bool IsBuyType(uint16_t nCategory) const;
    uint32_t DepreciatedMarkup(const CItem& item) const;
    int FindAddTarget(const CItem& item) const;

    CResRef m_resRef;                            // the store resource's name
    uint8_t m_header[kHeaderBytes] = {};         // file bytes 0x08..0x9B as read
    mutable CStoreItemList m_lInventory;         // the items for sale; owned
    // The entries read from the file lie in one block, freed whole by Clear;
    // entries added later are allocated one by one.
    CStoreFileItem* m_pReadItems = nullptr;      // owned
    uint32_t m_nReadItems = 0;                   // entries at m_pReadItems
    // Entries allocated one by one and in the list. With none, the list is
    // the read block whole and in order (a read entry, once removed, never
    // comes back, and insertions are all allocated ones), so writing and
    // clearing need not walk it.
    uint32_t m_nAddedItems = 0;
    // The read block's entries have no list nodes yet: the list stands for
    // them whole and in order until Inventory makes the nodes.
    mutable bool m_bNodesPending = false;
    uint32_t* m_pBuyTypes = nullptr;             // item categories bought; owned
    uint32_t m_nBuyTypes = 0;                    // entries at m_pBuyTypes
    CStoreFileDrink* m_pDrinks = nullptr;        // drinks; owned
    uint32_t m_nDrinks = 0;                      // entries at m_pDrinks
    CStoreFileCure* m_pCures = nullptr;          // cures; owned
    uint32_t m_nCures = 0;                       // entries at m_pCures
    uint8_t m_signature[8] = {};                 // signature of the last read
    uint32_t m_bResourceOverridden = 0;          // the resource's row has an override id
};
