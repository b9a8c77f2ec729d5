#pragma once

#include "foundation/CString.h"
#include "foundation/Object.h"

#include <cstdint>

struct CPlex;

// Hash map from string to string. Keys compare byte for byte; the bucket of
// a key is its hash modulo the table size (17). Iteration walks the buckets
// in index order and, within a bucket, from the newest association to the
// oldest. Associations come from CPlex blocks and a free list; the map gives
// all its memory back when its last association goes.
class CMapStringToString : public CObject {
public:
    explicit CMapStringToString(int nBlockSize = 10);
    ~CMapStringToString() override;
    CMapStringToString(const CMapStringToString&) = delete;
    CMapStringToString& operator=(const CMapStringToString&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    unsigned int GetHashTableSize() const { return m_nHashTableSize; }

    bool Lookup(const char* key, CString& rValue) const;
    CString& operator[](const char* key);      // adds the key with an empty value when missing
    void SetAt(const char* key, const char* newValue) { (*this)[key] = newValue; }
    bool RemoveKey(const char* key);
    void RemoveAll();

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BeforeStartPosition(); }
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, CString& rValue) const;

    // h = h * 33 + byte, bytes taken as signed 8-bit, 32-bit wrap-around.
    static uint32_t HashKey(const char* key);

private:
    struct CAssoc {
        CAssoc* pNext;        // next association of the same bucket
        uint32_t nHashValue;  // bucket index
        uint32_t nFullHash;   // HashKey of the key: most other keys differ in it
        CString key;
        CString value;
    };

    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
    CAssoc* GetAssocAt(const char* key, uint32_t nHash) const;

    CAssoc** m_pHashTable = nullptr;  // bucket heads, null until the first insertion
    uint32_t m_nHashTableSize = 17;   // buckets
    int m_nCount = 0;                 // associations
    CAssoc* m_pFreeList = nullptr;    // unused associations of the blocks
    CPlex* m_pBlocks = nullptr;       // association blocks, newest first
    int m_nBlockSize;                 // associations per block
};
