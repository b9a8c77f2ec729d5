#include "creature/CreatureRecord.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/ByteOrder.h"

namespace CreatureRecord {

const uint8_t kEntrySlots[kSlotEntries] = {
    6,  1,  9,  5,  7,  8,  0,  2,  3,                                          // worn
    35, 36, 37, 38,                                                             // weapons
    11, 12, 13, 14,                                                             // quivers
    4,                                                                          // the belt's neighbour
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
};

namespace {

bool Refuse(const char* pszSource, const char* pszSection, const char* pszWhy)
{
    SDL_Log("Creature %s: the %s section %s; the record is refused", pszSource, pszSection, pszWhy);
    return false;
}

// A section of nCount records of nRecordSize bytes at nAt lies inside the
// record; sums in 64 bits so that no count wraps.
bool FitsInside(uint32_t nAt, uint32_t nCount, uint32_t nRecordSize, uint32_t nSize)
{
    if (nCount == 0)
        return true;
    return uint64_t(nAt) + uint64_t(nCount) * nRecordSize <= nSize;
}

bool ReadSection(const uint8_t* pRecord, uint32_t nSize, uint32_t nField, uint32_t nRecordSize, uint32_t& nAt,
                 uint32_t& nCount, const char* pszSource, const char* pszSection)
{
    nAt = ReadLE32(pRecord + nField);
    nCount = ReadLE32(pRecord + nField + 4);
    if (!FitsInside(nAt, nCount, nRecordSize, nSize))
        return Refuse(pszSource, pszSection, "lies past the end of the record");
    return true;
}

// Each memorised-spell record belongs to one run at most: runs that overlap
// (or name the same records again) would each be copied, and a few
// kilobytes of record would build hundreds of megabytes of lists. The
// writer lays the runs out in order; any other order is sorted first.
bool RunsAreDisjoint(const uint8_t* pRecord, const CSections& s)
{
    auto infoAt = [&](uint32_t i) {
        CMemorizationInfo info;
        memcpy(&info, pRecord + s.nInfoAt + i * sizeof info, sizeof info);
        return info;
    };
    uint64_t nEnd = 0;
    bool bInOrder = true;
    for (uint32_t i = 0; i < s.nInfoCount && bInOrder; i++) {
        const CMemorizationInfo info = infoAt(i);
        if (info.m_dwCount == 0)
            continue;
        bInOrder = info.m_dwIndex >= nEnd;
        nEnd = uint64_t(info.m_dwIndex) + info.m_dwCount;
    }
    if (bInOrder)
        return true;
    std::vector<std::pair<uint64_t, uint64_t>> runs;
    for (uint32_t i = 0; i < s.nInfoCount; i++) {
        const CMemorizationInfo info = infoAt(i);
        if (info.m_dwCount != 0)
            runs.emplace_back(info.m_dwIndex, uint64_t(info.m_dwIndex) + info.m_dwCount);
    }
    std::sort(runs.begin(), runs.end());
    for (size_t i = 1; i < runs.size(); i++)
        if (runs[i].first < runs[i - 1].second)
            return false;
    return true;
}

bool CheckSpellKinds(const uint8_t* pRecord, const CSections& s, const char* pszSource)
{
    for (uint32_t i = 0; i < s.nKnownCount; i++) {
        CKnownSpell spell;
        memcpy(&spell, pRecord + s.nKnownAt + i * sizeof spell, sizeof spell);
        if (spell.m_wLevel >= LevelsOfKind(spell.m_wType))
            return Refuse(pszSource, "known-spells", "holds a spell of no book or level");
    }
    for (uint32_t i = 0; i < s.nInfoCount; i++) {
        CMemorizationInfo info;
        memcpy(&info, pRecord + s.nInfoAt + i * sizeof info, sizeof info);
        if (info.m_wLevel >= LevelsOfKind(info.m_wType))
            return Refuse(pszSource, "memorisation-info", "holds a record of no book or level");
        if (uint64_t(info.m_dwIndex) + info.m_dwCount > s.nMemorizedCount)
            return Refuse(pszSource, "memorisation-info", "names memorised spells past its section");
    }
    if (!RunsAreDisjoint(pRecord, s))
        return Refuse(pszSource, "memorisation-info", "names memorised spells of another record's run");
    return true;
}

// An entry past the items does not refuse the record: the items reader
// leaves that slot empty, and the creature (an area's actor, a saved party
// member) is kept rather than lost with the next save. Only logged here.
void NoteSlotTable(const uint8_t* pRecord, const CSections& s, const char* pszSource)
{
    // Each entry plus one, in 16 bits: the empty entry wraps to 0 and passes,
    // any other passes when its item lies below the count. The highest of
    // them is taken over the whole table, in a loop without branches.
    static_assert(kEmptyEntry == 0xFFFF, "the empty entry wraps to 0");
    const uint8_t* pTable = pRecord + s.nSlotTableAt;
    uint16_t nHighest = 0;
    for (int i = 0; i < kSlotEntries; i++)
        nHighest = std::max(nHighest, uint16_t(ReadLE16(pTable + 2 * i) + 1));
    if (nHighest > s.nItemsCount)
        SDL_Log("Creature %s: the slot-table section names an item past the %u items; that slot stays empty",
                pszSource, s.nItemsCount);
}

}  // namespace

bool CheckRecord(const uint8_t* pRecord, uint32_t nSize, const char* pszSource, CSections& s)
{
    if (pRecord == nullptr || nSize < kFixedSize)
        return Refuse(pszSource, "fixed", "is shorter than 0x2D4 bytes");
    const uint8_t nVersion = pRecord[kHeaderAt + offsetof(CCreatureFileHeader, m_effectVersion)];
    s.nEffectSize = nVersion == 0 ? kItemEffectSize : kEffectSize;
    if (!ReadSection(pRecord, nSize, kKnownSpells, sizeof(CKnownSpell), s.nKnownAt, s.nKnownCount, pszSource,
                     "known-spells") ||
        !ReadSection(pRecord, nSize, kMemorizationInfo, sizeof(CMemorizationInfo), s.nInfoAt, s.nInfoCount,
                     pszSource, "memorisation-info") ||
        !ReadSection(pRecord, nSize, kMemorizedSpells, sizeof(CMemorizedSpell), s.nMemorizedAt, s.nMemorizedCount,
                     pszSource, "memorised-spells") ||
        !ReadSection(pRecord, nSize, kItems, kItemSize, s.nItemsAt, s.nItemsCount, pszSource, "items") ||
        !ReadSection(pRecord, nSize, kEffects, s.nEffectSize, s.nEffectsAt, s.nEffectsCount, pszSource, "effects"))
        return false;
    s.nSlotTableAt = ReadLE32(pRecord + kSlotTable);
    if (!FitsInside(s.nSlotTableAt, 1, kSlotTableSize, nSize))
        return Refuse(pszSource, "slot-table", "lies past the end of the record");
    if (!CheckSpellKinds(pRecord, s, pszSource))
        return false;
    NoteSlotTable(pRecord, s, pszSource);
    return true;
}

}  // namespace CreatureRecord
