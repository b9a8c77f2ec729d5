#pragma once

// Symbol tables (resources of type ids) that give numbers their names. The
// text:
//
//   line 1    a header, skipped unchecked
//   further   "<number> <word>": the number as C reads "%i" (decimal, 0x
//             hexadecimal, leading-0 octal, signed), then the first word
//
// A line that cannot be scanned repeats the entry before it (the first such
// line repeats the entry {0, ""}). The entry's name is the word's part
// before "(", so an action signature "See(O:Object*)" is named "See". Words
// longer than 255 bytes are cut there, with a log line naming the table.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/CString.h"
#include "resource/Res.h"

struct CIdsEntry {
    int32_t m_nId = 0;  // the number
    CString m_strText;  // the word after it, trimmed
    CString m_strName;  // the text before its first "(", trimmed
};

class CIdsTable {
public:
    CIdsTable() = default;
    explicit CIdsTable(const CResRef& resRef) { Load(resRef, false); }
    virtual ~CIdsTable() = default;
    CIdsTable(const CIdsTable&) = delete;
    CIdsTable& operator=(const CIdsTable&) = delete;

    // Binds the table's resource and parses it; a missing resource leaves
    // the table without entries.
    void Load(const CResRef& resRef, bool bBuildIndex);
    // Parses the bound resource again; nothing without one.
    void Parse(bool bBuildIndex);
    // Parses text that is already in memory, as Load does with the resource.
    void ParseText(const char* pText, uint32_t nLength, bool bBuildIndex);

    // The first entry of that name (trimmed; case blind unless asked), else
    // null.
    const CIdsEntry* FindByName(const CString& strName, bool bCaseSensitive) const;
    // An indexed table answers ids 1..largest by the last entry of the id;
    // otherwise the first entry of the id in file order. Null when none.
    const CIdsEntry* FindById(int32_t nId) const;

    int GetCount() const { return int(m_entries.size()); }
    const CIdsEntry& GetEntry(int n) const { return m_entries[size_t(n)]; }
    bool IsIndexed() const { return m_bIndexed; }

private:
    void Clear();

    CResHelper<RES_TYPE_IDS> m_res;           // the table's resource
    std::vector<CIdsEntry> m_entries;         // in file order
    bool m_bIndexed = false;                  // m_index is built
    // Entry by id (ids 1 and up, the last entry of each id); into m_entries.
    // Keyed rather than an array by the largest id, so a huge id costs
    // nothing.
    std::unordered_map<int32_t, const CIdsEntry*> m_index;
};

// Membership of action ids in a table, built once from its entries: one bit
// test per question where FindById would walk an unindexed list. Answers as
// FindById does for every 16-bit id except 0, which is a member only when
// asked for: the empty action stands for nothing to do, and unreadable lines
// repeat it, but a table of what a sleeper may still do lists it on purpose.
class CActionIdSet {
public:
    // Id 0 is left out unless bWithZero: for most tables it stands for
    // the empty action, which no table means to list.
    void Build(const CIdsTable& table, bool bWithZero = false);
    bool Contains(int16_t nId) const
    {
        const size_t nBit = uint16_t(nId);
        return nBit / 64 < m_words.size() && (m_words[nBit / 64] >> (nBit % 64) & 1) != 0;
    }

private:
    // By the id's 16 bits, only as far as the largest member: the tables
    // list a few hundred small ids, and a full 16-bit map would be 8 KB of
    // zeros written each time the rules are built.
    std::vector<uint64_t> m_words;
};
