#include "foundation/CString.h"

#include "foundation/FixedAlloc.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The nine pools: capacity in characters, element size, elements per block.
struct CPoolShape {
    int nCapacity;
    unsigned int nElementSize;
    unsigned int nBlockSize;
};

constexpr CPoolShape kPools[] = {
    {4, 20, 1024}, {8, 24, 512},   {16, 32, 256},  {32, 48, 256}, {64, 80, 256},
    {128, 144, 128}, {256, 272, 64}, {512, 528, 32}, {768, 784, 32},
};
constexpr int kPoolCount = int(sizeof kPools / sizeof kPools[0]);
constexpr int kLargestPooled = 768;

// Created on first use and kept for the life of the process.
CFixedAlloc* s_apPools[kPoolCount];

// The capacities double from 4 to 512, then 768 closes the row.
int PoolIndexForLength(int nLen)
{
    if (nLen <= 4)
        return 0;
    if (nLen > kLargestPooled)
        return -1;
    if (nLen > 512)
        return kPoolCount - 1;
    return 32 - __builtin_clz(unsigned(nLen - 1)) - 2;
}

CFixedAlloc& Pool(int i)
{
    if (s_apPools[i] == nullptr)
        s_apPools[i] = new CFixedAlloc(kPools[i].nElementSize, kPools[i].nBlockSize);
    return *s_apPools[i];
}

int SafeStrlen(const char* psz)
{
    return psz == nullptr ? 0 : int(strlen(psz));
}

} // namespace

alignas(8) int32_t CString::s_aNilData[4] = {-1, 0, 0, 0};

// ---- construction -------------------------------------------------------

CString::CString(const char* psz)
{
    Init();
    if (psz != nullptr && reinterpret_cast<uintptr_t>(psz) < 0x10000) {
        LoadString(unsigned(reinterpret_cast<uintptr_t>(psz)));
        return;
    }
    int nLen = SafeStrlen(psz);
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, psz, size_t(nLen));
    }
}

CString::CString(const char* pch, int nLength)
{
    assert(nLength >= 0);
    Init();
    if (nLength > 0) {
        AllocBuffer(nLength);
        memcpy(m_pchData, pch, size_t(nLength));
    }
}

CString::CString(char ch, int nRepeat)
{
    Init();
    if (nRepeat >= 1) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, size_t(nRepeat));
    }
}

void CString::InitFrom(const char* psz)
{
    Init();
    int nLen = SafeStrlen(psz);
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, psz, size_t(nLen));
    }
}

// ---- buffers ------------------------------------------------------------

void CString::AllocBuffer(int nLen)
{
    assert(nLen >= 0);
    if (nLen == 0) {
        Init();
        return;
    }
    CStringData* pData;
    int i = PoolIndexForLength(nLen);
    if (i >= 0) {
        pData = static_cast<CStringData*>(Pool(i).Alloc());
        pData->nAllocLength = kPools[i].nCapacity;
    } else {
        pData = static_cast<CStringData*>(::operator new(sizeof(CStringData) + size_t(nLen) + 1));
        pData->nAllocLength = nLen;
    }
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->data()[nLen] = '\0';
    m_pchData = pData->data();
}

void CString::FreeData(CStringData* pData)
{
    int nAlloc = pData->nAllocLength;
    int i = PoolIndexForLength(nAlloc);
    if (i >= 0 && kPools[i].nCapacity == nAlloc) {
        Pool(i).Free(pData);
        return;
    }
    ::operator delete(pData);
}

void CString::Release()
{
    Release(GetData());
    Init();
}

void CString::CopyBeforeWrite()
{
    CStringData* pData = GetData();
    if (pData->nRefs > 1) {
        Release();
        AllocBuffer(pData->nDataLength);
        memcpy(m_pchData, pData->data(), size_t(pData->nDataLength) + 1);
    }
}

void CString::AllocBeforeWrite(int nLen)
{
    CStringData* pData = GetData();
    if (pData->nRefs > 1 || nLen > pData->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(nNewLen);
    if (nCopyLen > 0)
        memcpy(dest.m_pchData, m_pchData + nCopyIndex, size_t(nCopyLen));
}

void CString::ConcatCopy(int nSrc1Len, const char* pszSrc1Data, int nSrc2Len, const char* pszSrc2Data)
{
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen == 0)
        return;
    AllocBuffer(nNewLen);
    if (nSrc1Len > 0)
        memcpy(m_pchData, pszSrc1Data, size_t(nSrc1Len));
    if (nSrc2Len > 0)
        memcpy(m_pchData + nSrc1Len, pszSrc2Data, size_t(nSrc2Len));
}

// ---- assignment and concatenation ---------------------------------------

void CString::AssignCopy(int nSrcLen, const char* pszSrcData)
{
    AllocBeforeWrite(nSrcLen);
    if (nSrcLen > 0)
        memmove(m_pchData, pszSrcData, size_t(nSrcLen));  // the text may lie in this buffer
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

const CString& CString::operator=(const CString& src)
{
    if (m_pchData != src.m_pchData) {
        CStringData* pData = GetData();
        if ((pData->nRefs < 0 && pData != NilData()) || src.GetData()->nRefs < 0) {
            AssignCopy(src.GetLength(), src.m_pchData);
        } else {
            Release();
            m_pchData = src.m_pchData;
            AddRef(GetData());
        }
    }
    return *this;
}

const CString& CString::operator=(const char* psz)
{
    AssignCopy(SafeStrlen(psz), psz);
    return *this;
}

const CString& CString::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

void CString::ConcatGrow(int nSrcLen, const char* pszSrcData)
{
    // The old buffer goes only after the copy: the source may lie in it.
    CStringData* pOld = GetData();
    ConcatCopy(pOld->nDataLength, m_pchData, nSrcLen, pszSrcData);
    Release(pOld);
}

const CString& CString::operator+=(const CString& src)
{
    ConcatInPlace(src.GetLength(), src.m_pchData);
    return *this;
}

CString operator+(const CString& s1, const CString& s2)
{
    CString s;
    s.ConcatCopy(s1.GetLength(), s1.m_pchData, s2.GetLength(), s2.m_pchData);
    return s;
}

CString operator+(const CString& s, const char* psz)
{
    CString r;
    r.ConcatCopy(s.GetLength(), s.m_pchData, SafeStrlen(psz), psz);
    return r;
}

CString operator+(const char* psz, const CString& s)
{
    CString r;
    r.ConcatCopy(SafeStrlen(psz), psz, s.GetLength(), s.m_pchData);
    return r;
}

CString operator+(const CString& s, char ch)
{
    CString r;
    r.ConcatCopy(s.GetLength(), s.m_pchData, 1, &ch);
    return r;
}

CString operator+(char ch, const CString& s)
{
    CString r;
    r.ConcatCopy(1, &ch, s.GetLength(), s.m_pchData);
    return r;
}

void CString::Empty()
{
    if (GetData()->nDataLength == 0)
        return;
    if (GetData()->nRefs >= 0)
        Release();
    else
        *this = "";
}

void CString::SetAt(int nIndex, char ch)
{
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// ---- direct buffer access -----------------------------------------------

char* CString::GetBuffer(int nMinBufLength)
{
    assert(nMinBufLength >= 0);
    CStringData* pOld = GetData();
    if (pOld->nRefs > 1 || nMinBufLength > pOld->nAllocLength) {
        int nOldLen = pOld->nDataLength;
        if (nMinBufLength < nOldLen)
            nMinBufLength = nOldLen;
        AllocBuffer(nMinBufLength);
        memcpy(m_pchData, pOld->data(), size_t(nOldLen) + 1);
        GetData()->nDataLength = nOldLen;
        Release(pOld);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    if (nNewLength == -1)
        nNewLength = int(strlen(m_pchData));
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

char* CString::GetBufferSetLength(int nNewLength)
{
    GetBuffer(nNewLength);
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

bool CString::LoadString(unsigned int /*nID*/)
{
    // The executable carries no string table: every load yields "".
    *this = "";
    return false;
}

// ---- comparison ---------------------------------------------------------

int CString::Compare(const char* psz) const
{
    return strcmp(m_pchData, psz == nullptr ? "" : psz);
}

int CString::CompareNoCase(const char* psz) const
{
    return strcasecmp(m_pchData, psz == nullptr ? "" : psz);
}

bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool operator==(const CString& s1, const char* s2) { return s1.Compare(s2) == 0; }
bool operator==(const char* s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool operator!=(const CString& s1, const char* s2) { return s1.Compare(s2) != 0; }
bool operator!=(const char* s1, const CString& s2) { return s2.Compare(s1) != 0; }
