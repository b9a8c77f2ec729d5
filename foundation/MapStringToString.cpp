#include "foundation/MapStringToString.h"

#include "foundation/Plex.h"

#include <cassert>
#include <cstring>
#include <new>

CMapStringToString::CMapStringToString(int nBlockSize) : m_nBlockSize(nBlockSize)
{
    assert(nBlockSize > 0);
}

CMapStringToString::~CMapStringToString()
{
    RemoveAll();
}

uint32_t CMapStringToString::HashKey(const char* key)
{
    uint32_t h = 0;
    for (; *key != '\0'; key++)
        h = h * 33 + uint32_t(int32_t(static_cast<int8_t>(*key)));
    return h;
}

void CMapStringToString::RemoveAll()
{
    if (m_pHashTable != nullptr) {
        for (uint32_t i = 0; i < m_nHashTableSize; i++) {
            for (CAssoc* p = m_pHashTable[i]; p != nullptr; p = p->pNext) {
                p->key.~CString();
                p->value.~CString();
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks != nullptr)
        m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
}

CMapStringToString::CAssoc* CMapStringToString::NewAssoc()
{
    if (m_pFreeList == nullptr)
        RefillFreeList(m_pBlocks, m_pFreeList, size_t(m_nBlockSize));
    CAssoc* pAssoc = m_pFreeList;
    m_pFreeList = pAssoc->pNext;
    m_nCount++;
    ::new (static_cast<void*>(&pAssoc->key)) CString;
    ::new (static_cast<void*>(&pAssoc->value)) CString;
    return pAssoc;
}

void CMapStringToString::FreeAssoc(CAssoc* pAssoc)
{
    pAssoc->key.~CString();
    pAssoc->value.~CString();
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    m_nCount--;
    assert(m_nCount >= 0);
    if (m_nCount == 0)
        RemoveAll();
}

CMapStringToString::CAssoc* CMapStringToString::GetAssocAt(const char* key, uint32_t nHash) const
{
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* p = m_pHashTable[nHash % m_nHashTableSize]; p != nullptr; p = p->pNext)
        if (p->nFullHash == nHash && strcmp(p->key, key) == 0)
            return p;
    return nullptr;
}

bool CMapStringToString::Lookup(const char* key, CString& rValue) const
{
    CAssoc* pAssoc = GetAssocAt(key, HashKey(key));
    if (pAssoc == nullptr)
        return false;
    rValue = pAssoc->value;
    return true;
}

CString& CMapStringToString::operator[](const char* key)
{
    const uint32_t nHash = HashKey(key);
    CAssoc* pAssoc = GetAssocAt(key, nHash);
    if (pAssoc == nullptr) {
        if (m_pHashTable == nullptr)
            m_pHashTable = new CAssoc*[m_nHashTableSize]();
        const uint32_t nBucket = nHash % m_nHashTableSize;
        pAssoc = NewAssoc();
        pAssoc->nHashValue = nBucket;
        pAssoc->nFullHash = nHash;
        pAssoc->key = key;
        pAssoc->pNext = m_pHashTable[nBucket];
        m_pHashTable[nBucket] = pAssoc;
    }
    return pAssoc->value;
}

bool CMapStringToString::RemoveKey(const char* key)
{
    if (m_pHashTable == nullptr)
        return false;
    const uint32_t nHash = HashKey(key);
    CAssoc** ppPrev = &m_pHashTable[nHash % m_nHashTableSize];
    for (CAssoc* p = *ppPrev; p != nullptr; p = p->pNext) {
        if (p->nFullHash == nHash && strcmp(p->key, key) == 0) {
            *ppPrev = p->pNext;
            FreeAssoc(p);
            return true;
        }
        ppPrev = &p->pNext;
    }
    return false;
}

void CMapStringToString::GetNextAssoc(POSITION& rNextPosition, CString& rKey, CString& rValue) const
{
    assert(m_pHashTable != nullptr && rNextPosition != nullptr);
    CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
    if (rNextPosition == BeforeStartPosition()) {
        pAssoc = nullptr;
        for (uint32_t i = 0; i < m_nHashTableSize && pAssoc == nullptr; i++)
            pAssoc = m_pHashTable[i];
        assert(pAssoc != nullptr);
    }
    CAssoc* pNext = pAssoc->pNext;
    for (uint32_t i = pAssoc->nHashValue + 1; pNext == nullptr && i < m_nHashTableSize; i++)
        pNext = m_pHashTable[i];
    rNextPosition = reinterpret_cast<POSITION>(pNext);
    rKey = pAssoc->key;
    rValue = pAssoc->value;
}
