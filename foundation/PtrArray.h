#pragma once

#include "foundation/Object.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

// Growth rules shared by the arrays: elements are raw bytes of a fixed size,
// zero-filled when the array grows.
struct CArrayStore {
    void* pData = nullptr;  // element block, or null
    int nSize = 0;          // elements in use
    int nMaxSize = 0;       // elements allocated
    int nGrowBy = 0;        // step of growth; 0: size / 8 within 4..1024

    void SetSize(int nNewSize, int nNewGrowBy, size_t cbElement);
    void InsertAt(int nIndex, int nCount, size_t cbElement);  // opens a zeroed gap
    void RemoveAt(int nIndex, int nCount, size_t cbElement);
    void Free();
};

// Growable array of pointers.
class CPtrArray : public CObject {
public:
    CPtrArray() = default;
    ~CPtrArray() override { m_store.Free(); }
    CPtrArray(const CPtrArray&) = delete;
    CPtrArray& operator=(const CPtrArray&) = delete;

    int GetSize() const { return m_store.nSize; }
    int GetUpperBound() const { return m_store.nSize - 1; }
    int GetAllocSize() const { return m_store.nMaxSize; }
    void SetSize(int nNewSize, int nGrowBy = -1) { m_store.SetSize(nNewSize, nGrowBy, sizeof(void*)); }
    void RemoveAll() { SetSize(0); }

    void* GetAt(int nIndex) const { return Data()[nIndex]; }
    void SetAt(int nIndex, void* p) { Data()[nIndex] = p; }
    void*& ElementAt(int nIndex) { return Data()[nIndex]; }
    void* operator[](int nIndex) const { return GetAt(nIndex); }
    void*& operator[](int nIndex) { return ElementAt(nIndex); }
    void** GetData() { return Data(); }

    void SetAtGrow(int nIndex, void* p);
    int Add(void* p);
    void InsertAt(int nIndex, void* p, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    void** Data() const { return static_cast<void**>(m_store.pData); }

    CArrayStore m_store;
};

// Growable array of the resource manager's archive records; TRecord is a
// plain record copied by bytes.
template <class TRecord>
class CArchiveFileArray : public CObject {
    static_assert(std::is_trivially_copyable_v<TRecord>, "records are copied by bytes");

public:
    CArchiveFileArray() = default;
    ~CArchiveFileArray() override { m_store.Free(); }
    CArchiveFileArray(const CArchiveFileArray&) = delete;
    CArchiveFileArray& operator=(const CArchiveFileArray&) = delete;

    int GetSize() const { return m_store.nSize; }
    int GetAllocSize() const { return m_store.nMaxSize; }
    void SetSize(int nNewSize, int nGrowBy = -1) { m_store.SetSize(nNewSize, nGrowBy, sizeof(TRecord)); }
    TRecord* ElementAt(int nIndex) { return static_cast<TRecord*>(m_store.pData) + nIndex; }

    void SetAtGrow(int nIndex, const TRecord& rec)
    {
        assert(nIndex >= 0);
        if (nIndex >= m_store.nSize)
            SetSize(nIndex + 1);
        *ElementAt(nIndex) = rec;
    }
    int Add(const TRecord& rec)
    {
        int nIndex = m_store.nSize;
        SetAtGrow(nIndex, rec);
        return nIndex;
    }

private:
    CArrayStore m_store;
};
