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
    const CResRef& GetResRef() const { return m_resRef; }
    uint16_t GetUsageCount(int n) const { return m_nUsage[n]; }

    CResRef m_resRef;          // the item resource
    uint16_t m_nWear = 0;      // wear
    uint16_t m_nUsage[3] = {}; // usage counts (charges, or the stack size first)
    uint32_t m_dwFlags = 0;    // item flags
};
