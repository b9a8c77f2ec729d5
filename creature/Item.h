#pragma once

// An item as containers and inventories hold it: which item, its wear, its
// three usage counts and its flags. Stored as the 20-byte item record:
//   0x00 8 item resource   0x08 2 wear     0x0A 2 first usage count
//   0x0C 2 second usage    0x0E 2 third    0x10 4 item flags

#include <cstdint>
#include "foundation/PooledNew.h"
#include <cstring>

#include "foundation/ByteOrder.h"
#include "resource/ResRef.h"

struct CItemRecord {
    static constexpr uint32_t kSize = 20;
    uint8_t m_bytes[kSize] = {};         // the record, little-endian
};

class CItem {
public:
    OSTREL_POOLED_NEW(CItem)
    CItem() = default;
    // From a whole record.
    explicit CItem(const uint8_t* pRecord)
    {
        m_resRef.CopyResRef(pRecord);
        m_nWear = ReadLE16(pRecord + 0x08);
        for (int i = 0; i < 3; i++)
            m_nUsage[i] = ReadLE16(pRecord + 0x0A + 2 * i);
        m_dwFlags = ReadLE32(pRecord + 0x10);
    }
    // Writes the whole record.
    void GetItemRecord(uint8_t* pRecord) const
    {
        memset(pRecord, 0, CItemRecord::kSize);
        m_resRef.GetResRef(pRecord);
        WriteLE16(pRecord + 0x08, m_nWear);
        for (int i = 0; i < 3; i++)
            WriteLE16(pRecord + 0x0A + 2 * i, m_nUsage[i]);
        WriteLE32(pRecord + 0x10, m_dwFlags);
    }
    // From a name (upper-cased and bound), three usage counts, expiry and
    // flags; an item of lore 0 is identified at once.
    CItem(const CResRef& resRef, uint16_t nUsage0, uint16_t nUsage1, uint16_t nUsage2, uint16_t nExpiry,
          uint32_t dwFlags);
    const CResRef& GetResRef() const { return m_resRef; }
    uint16_t GetUsageCount(int n) const { return m_nUsage[n]; }
    // A negative count becomes 0.
    void SetUsageCount(int n, int16_t nValue) { m_nUsage[n] = nValue < 0 ? 0 : uint16_t(nValue); }
    uint16_t GetExpiry() const { return m_nWear; }
    void SetExpiryValue(uint16_t n) { m_nWear = n; }

    // ---- The item resource (ItemResource.cpp) ----
    // Each answers 0, null or an empty name when the item is empty or its
    // resource is missing.
    // Binds the name; a name without an item resource empties the item.
    void SetResRef(const CResRef& resRef);
    // The name is not empty and an item resource of it exists.
    bool IsValid() const;
    uint16_t GetItemType() const;       // the category
    uint16_t GetMaxStackCount() const;  // the stack size; above 1 for stackable items
    uint32_t GetPrice() const;
    uint16_t GetLoreToIdentify() const;
    CResRef GetReplacementItem() const;
    uint16_t GetAbilityCount() const;
    // The 56-byte ability record inside the loaded resource, null when absent.
    const uint8_t* GetAbility(int n) const;
    // 0 for a stackable item or a missing ability.
    uint16_t GetMaxCharges(int n) const;

    CResRef m_resRef;          // the item resource
    uint16_t m_nWear = 0;      // wear
    uint16_t m_nUsage[3] = {}; // usage counts (charges, or the stack size first)
    uint32_t m_dwFlags = 0;    // item flags
};
