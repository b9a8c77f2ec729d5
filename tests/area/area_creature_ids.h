#pragma once

// The area file with the instance word (0x27C) of every embedded creature
// record zeroed: a creature writes its own object id there and no reader
// takes it, so two loads of one file write different ids. Entries and
// records that do not lie inside the bytes are left alone.

#include <cstdint>
#include <vector>

#include "area/AreaFile.h"
#include "foundation/ByteOrder.h"

namespace area_fixture {

inline std::vector<uint8_t> WithoutCreatureIds(std::vector<uint8_t> bytes)
{
    constexpr uint64_t kEntrySize = 272;
    constexpr uint64_t kIdAt = 0x27C;
    const uint64_t nSize = bytes.size();
    if (nSize < AreaFile::kOffSections + 8)
        return bytes;
    const uint64_t nAt = ReadLE32(bytes.data() + AreaFile::kOffSections);
    const uint64_t nCount = ReadLE32(bytes.data() + AreaFile::kOffSections + 4);
    for (uint64_t i = 0; i < nCount && nAt + kEntrySize * (i + 1) <= nSize; i++) {
        const uint8_t* pEntry = bytes.data() + nAt + kEntrySize * i;
        const uint64_t nRecord = ReadLE32(pEntry + 0x88);
        if (ReadLE32(pEntry + 0x8C) >= kIdAt + 0x58 && nRecord + kIdAt + 4 <= nSize)
            WriteLE32(bytes.data() + nRecord + kIdAt, 0);
    }
    return bytes;
}

}  // namespace area_fixture
