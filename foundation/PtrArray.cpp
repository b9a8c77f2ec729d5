#include "foundation/PtrArray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

unsigned char* Bytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

} // namespace

void CArrayStore::Free()
{
    ::operator delete(pData);
    pData = nullptr;
    nSize = nMaxSize = 0;
}

void CArrayStore::SetSize(int nNewSize, int nNewGrowBy, size_t cbElement)
{
    assert(nNewSize >= 0);
    if (nNewGrowBy != -1)
        nGrowBy = nNewGrowBy;

    if (nNewSize == 0) {
        Free();
    } else if (pData == nullptr) {
        pData = ::operator new(size_t(nNewSize) * cbElement);
        memset(pData, 0, size_t(nNewSize) * cbElement);
        nSize = nMaxSize = nNewSize;
    } else if (nNewSize <= nMaxSize) {
        if (nNewSize > nSize)
            memset(Bytes(pData) + size_t(nSize) * cbElement, 0, size_t(nNewSize - nSize) * cbElement);
        nSize = nNewSize;
    } else {
        int nStep = nGrowBy;
        if (nStep == 0)
            nStep = std::clamp(nSize / 8, 4, 1024);
        int nNewMax = std::max(nMaxSize + nStep, nNewSize);
        void* pNew = ::operator new(size_t(nNewMax) * cbElement);
        memcpy(pNew, pData, size_t(nSize) * cbElement);
        memset(Bytes(pNew) + size_t(nSize) * cbElement, 0, size_t(nNewSize - nSize) * cbElement);
        ::operator delete(pData);
        pData = pNew;
        nSize = nNewSize;
        nMaxSize = nNewMax;
    }
}

void CArrayStore::InsertAt(int nIndex, int nCount, size_t cbElement)
{
    assert(nIndex >= 0 && nCount > 0);
    if (nIndex < nSize) {
        int nOldSize = nSize;
        SetSize(nSize + nCount, -1, cbElement);
        unsigned char* pAt = Bytes(pData) + size_t(nIndex) * cbElement;
        memmove(pAt + size_t(nCount) * cbElement, pAt, size_t(nOldSize - nIndex) * cbElement);
        memset(pAt, 0, size_t(nCount) * cbElement);
    } else {
        SetSize(nIndex + nCount, -1, cbElement);
    }
}

void CArrayStore::RemoveAt(int nIndex, int nCount, size_t cbElement)
{
    assert(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= nSize);
    int nMoveCount = nSize - (nIndex + nCount);
    unsigned char* pAt = Bytes(pData) + size_t(nIndex) * cbElement;
    if (nMoveCount > 0)
        memmove(pAt, pAt + size_t(nCount) * cbElement, size_t(nMoveCount) * cbElement);
    nSize -= nCount;
}

void CPtrArray::SetAtGrow(int nIndex, void* p)
{
    assert(nIndex >= 0);
    if (nIndex >= m_store.nSize)
        SetSize(nIndex + 1);
    Data()[nIndex] = p;
}

int CPtrArray::Add(void* p)
{
    int nIndex = m_store.nSize;
    SetAtGrow(nIndex, p);
    return nIndex;
}

void CPtrArray::InsertAt(int nIndex, void* p, int nCount)
{
    m_store.InsertAt(nIndex, nCount, sizeof(void*));
    std::fill_n(Data() + nIndex, nCount, p);
}

void CPtrArray::RemoveAt(int nIndex, int nCount)
{
    m_store.RemoveAt(nIndex, nCount, sizeof(void*));
}
