#pragma once

// Game variables: named integer, float and text values that scripts test and
// set, kept in tables by scope. The record is also the form in which the
// game file stores a variable.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/PtrList.h"

// One variable, as the game file stores it (84 bytes, little-endian):
//   offset size meaning
//        0   32 name, zero padded, not terminated when 32 characters long
//       32    2 type
//       34    2 resource kind
//       36    4 first integer
//       40    4 second integer: the value used for object ids
//       44    8 floating value
//       52   32 string value
#pragma pack(push, 1)
struct CGameVariable {
    CGameVariable();
    void SetName(const char* pszName);
    // The name as a text (it may fill all 32 bytes).
    CString GetName() const;

    char m_szName[32];    // name, zero padded
    uint16_t m_nType;     // type
    uint16_t m_nResType;  // resource kind
    int32_t m_nValue;     // first integer
    int32_t m_nValue2;    // second integer: object ids
    double m_fValue;      // floating value
    char m_szString[32];  // string value, zero padded
};
#pragma pack(pop)
static_assert(sizeof(CGameVariable) == 84, "the game file's variable record");

// Variables keyed by name. Names compare without regard to ASCII case.
class CVariableTable {
public:
    static constexpr int kCapacity = 512;

    CVariableTable() = default;
    // A smaller table: a creature's own variables hold 16 records.
    explicit CVariableTable(int nCapacity) : m_nCapacity(nCapacity) {}
    ~CVariableTable();
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    // The record of that name, or null.
    CGameVariable* Find(const char* pszName) const;
    // Inserts a copy of the record, or overwrites the one of the same name.
    // False when the table is full or the name is empty.
    bool Add(const CGameVariable& variable);
    // Every record becomes an empty record.
    void Clear();
    int GetCount() const { return m_lVariables.GetCount(); }
    // The records in the order they were first added.
    const CTypedPtrList<CGameVariable*>& GetList() const { return m_lVariables; }

private:
    CTypedPtrList<CGameVariable*> m_lVariables{10};  // owned
    int m_nCapacity = kCapacity;                      // records it takes at most
};
