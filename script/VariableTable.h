#pragma once

// Game variables: named integer values that scripts test and set, kept in
// tables by scope, and the object-name tables that map script names to
// object ids. The record is also the form in which game, area and creature
// files store a variable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "foundation/CString.h"

class CGameSprite;
struct CEffectRecord;

// One variable, as the files store it (84 bytes, little-endian):
//   offset size meaning
//        0   32 name: normalised, zero-terminated; empty marks a free slot
//       32    2 first small field (kept, not interpreted)
//       34    2 second small field (kept)
//       36    4 first integer field (kept)
//       40    4 value; in an object-name table, the object id
//       44    8 floating-point field (kept)
//       52   32 second name (kept), zero-terminated
#pragma pack(push, 1)
struct CGameVariable {
    CGameVariable();
    // Stores the name as given, cut to 31 characters so it stays terminated.
    void SetName(const char* pszName);
    // The name as a text; a record from a file may fill all 32 bytes.
    CString GetName() const;
    // The record carried in a variable-setting effect, every byte of it:
    //   0x14 parameter 1  value          0x18 parameter 2  first integer
    //   0x54 flags        first small field (low 16 bits)
    //   0x58 parameter 3  second small field (low 16 bits)
    //   0x5C parameter 4  floating-point field as a whole number (0 when
    //                     out of 32-bit range)
    //   0x28, 0x68, 0x70  the second name's first 24 bytes, 8 in each
    //                     resource-name field
    //   0xA0 32 name
    //   0xCC  8 floating-point field, exactly (IEEE double)
    //   0xD4 32 second name, all of it
    // Reading back takes the exact fields at 0xCC and 0xD4 only when they
    // agree with parameter 4 and the resource names (case aside); a record
    // that carries nothing there gives parameter 4 as the floating-point
    // field and the three resource names as the second name.
    void ToEffectRecord(CEffectRecord& record) const;
    void FromEffectRecord(const CEffectRecord& record);

    char m_szName[32];    // name, zero padded
    uint16_t m_nType;     // first small field
    uint16_t m_nResType;  // second small field
    int32_t m_nInt;       // first integer field
    int32_t m_nValue;     // the value; object ids in name tables
    double m_fValue;      // floating-point field
    char m_szString[32];  // second name, zero padded
};
#pragma pack(pop)
static_assert(sizeof(CGameVariable) == 84, "the stored variable record");
static_assert(offsetof(CGameVariable, m_nValue) == 40, "the value every reader and writer uses");
static_assert(offsetof(CGameVariable, m_szString) == 52, "the second name");

// An open-addressing table of variable records keyed by the normalised name
// (blanks removed, upper case, at most 31 characters). Probing is linear; a
// table that finds no free slot doubles, so an insertion never fails.
class CVariableTable {
public:
    static constexpr int kCapacity = 512;  // the game's and areas' tables

    explicit CVariableTable(int32_t nSize = kCapacity);
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    // The slot that a name (already normalised) starts probing at.
    int32_t Hash(const char* pszName) const;
    // The record of that name (normalised first), or null.
    CGameVariable* Find(const char* pszName) const;
    // Normalises the record's name in the caller's record, then stores a
    // copy, replacing a record of the same name. An empty name stores
    // nothing (false).
    bool Add(CGameVariable& variable);
    // Every used record becomes an empty record; the size stays.
    void Clear();
    // A new array of n records holding every used record, each placed anew.
    void Resize(int32_t nSize);
    // Every used record in slot order as a new array that the caller frees
    // with delete[]; null and 0 when none is used.
    void Export(CGameVariable*& pVariables, uint32_t& nCount) const;
    // Replaces the creature's variable-carrying effects with one per used
    // record, so that the variables travel inside its stored record.
    void StoreAsEffects(CGameSprite& sprite) const;

    int32_t GetSize() const { return m_nSize; }
    // The number of used records.
    int GetCount() const;

    // Blanks removed, upper-cased (lead and trail bytes of double-byte
    // text kept as they are), cut to 31 characters.
    static void NormaliseName(const char* pszName, size_t nMax, char (&szOut)[32]);

private:
    // Room for m_nSize records, each made when its slot is first taken: a
    // table of 512 is 43 KB, most of it never used, and every area and
    // creature with a variable has one. Null until the first Add.
    struct CFreeRoom {
        void operator()(CGameVariable* p) const { ::operator delete(p); }
    };
    std::unique_ptr<CGameVariable, CFreeRoom> m_pVariables;
    std::unique_ptr<uint64_t[]> m_pUsed;  // bit i set: slot i holds a record
    int32_t m_nSize = 0;                            // number of records

    // ==== A record made from a name and a value ====
public:
    // What Add stores for a new record named by SetName with only its value
    // set, without building that record first: the object-name tables take
    // a name and an id for every object an area loads. False for a name
    // that normalises to nothing.
    bool AddValue(const char* pszName, int32_t nValue);
    // ==== end of the record made from a name and a value ====

    // ==== The slot reckoned while the name is normalised ====
private:
    // What NormaliseName writes, and the slot Hash gives the result, in one
    // pass over the name: every name an area loads is normalised and hashed.
    int32_t NormaliseAndHash(const char* pszName, size_t nMax, char (&szOut)[32]) const;
    // The slot of a normalised name, probing from nStart (its hash): its
    // record, or the free slot where it goes (the table doubling first when
    // none is free).
    CGameVariable& SlotFrom(const char (&szName)[32], int32_t nStart);
    // Room for m_nSize records and their used bits, none used.
    void MakeRoom();
    bool IsUsed(int32_t i) const { return (m_pUsed[size_t(i) / 64] >> (size_t(i) % 64) & 1) != 0; }
    CGameVariable& At(int32_t i) const { return m_pVariables.get()[size_t(i)]; }
    // ==== end of the slot reckoned while the name is normalised ====

    // ==== Slots from the name's words ====
public:
    // For a table whose slots nothing reads but its own lookups (an area's
    // object names are never exported nor walked in slot order): from now
    // on a name's first slot comes from the four eight-byte words of its
    // normalised form, a few multiplications for the whole name instead of
    // two for each character. The records held so far are placed anew.
    // Lookups and replacements answer as before; only the slots differ.
    void HashByWords();

private:
    int32_t WordSlot(const char (&szName)[32]) const;
    bool m_bWordSlots = false;  // HashByWords was called
    // ==== end of the slots from the name's words ====
};
