#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <sys/single_threaded.h>

// Header that sits right before the characters of every string buffer.
struct CStringData {
    int32_t nRefs;         // strings sharing the buffer; negative: never shared or freed
    int32_t nDataLength;   // characters in use, terminator not counted
    int32_t nAllocLength;  // characters the buffer holds: a pool capacity, or the exact heap length

    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(CStringData) == 12, "the header is three 32-bit words");

// The one text type of the program: 8-bit characters with their length kept
// beside them, so the bytes may include zeros. Copies share one buffer by an
// interlocked reference count until one of them is changed (copy on write).
// Buffers of up to 768 characters come from nine fixed-size pools; longer
// ones from the heap at their exact length. The character pointer is never
// null: an empty string points at one static shared empty buffer.
//
// No operation raises except on heap exhaustion: out-of-range arguments are
// clamped, indexes of GetAt/SetAt are the caller's to keep in range.
class CString {
public:
    CString();
    CString(const CString& src);
    CString(const char* psz);              // below 0x10000: a string-resource number
    CString(const char* pch, int nLength); // exactly nLength bytes, zeros included
    CString(char ch, int nRepeat = 1);
    ~CString();

    void Init();                      // point at the empty buffer, releasing nothing
    void InitFrom(const char* psz);   // construction from a text, no resource numbers

    // Reading
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    operator const char*() const { return m_pchData; }
    char GetAt(int nIndex) const { return m_pchData[nIndex]; }
    int Compare(const char* psz) const;        // stops at the first zero byte
    int CompareNoCase(const char* psz) const;  // ASCII letters folded

    // Changing
    const CString& operator=(const CString& src);
    const CString& operator=(const char* psz);
    // The same assignment under a name for callers that chain it.
    CString& AssignCStr(const char* psz)
    {
        *this = psz;
        return *this;
    }
    const CString& operator=(char ch);
    const CString& operator+=(const CString& src);
    const CString& operator+=(const char* psz)
    {
        ConcatInPlace(psz == nullptr ? 0 : int(__builtin_strlen(psz)), psz);
        return *this;
    }
    const CString& operator+=(char ch)
    {
        ConcatInPlace(1, &ch);
        return *this;
    }
    void AssignCopy(int nSrcLen, const char* pszSrcData);
    // Inline while the text fits the buffer it owns; out of line when it grows.
    void ConcatInPlace(int nSrcLen, const char* pszSrcData);
    void Empty();
    void SetAt(int nIndex, char ch);
    void Release();

    friend CString operator+(const CString& s1, const CString& s2);
    friend CString operator+(const CString& s, const char* psz);
    friend CString operator+(const char* psz, const CString& s);
    friend CString operator+(const CString& s, char ch);
    friend CString operator+(char ch, const CString& s);

    // Direct buffer access
    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength);

    // String resources of the executable (it has none: always empty, false).
    bool LoadString(unsigned int nID);

    // Substrings; arguments are clamped, the whole string is shared not copied.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    // Searching: byte indexes, -1 when absent; the text ends at its first zero byte.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(const char* pszSub) const;
    int Find(const char* pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Replacing, deleting and trimming
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Delete(int nIndex, int nCount = 1);
    // Cuts str to n bytes when it is longer; returns the smaller of the
    // caret and n, the caret's place in what is left.
    static int Truncate(CString& str, int nCaret, int n);
    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(const char* pszTargets);
    void TrimLeft();

    // Case mapping in the system code page, and over UTF-8 text.
    void MakeUpper();
    void MakeLower();
    void MakeUpperUTF8();
    void MakeLowerUTF8();

    // printf-style formatting that replaces the text.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list argList);

protected:
    void AllocBuffer(int nLen);
    void AllocBeforeWrite(int nLen);
    void CopyBeforeWrite();
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    void ConcatCopy(int nSrc1Len, const char* pszSrc1Data, int nSrc2Len, const char* pszSrc2Data);
    void ConcatGrow(int nSrcLen, const char* pszSrcData);
    static void Release(CStringData* pData);
    static void AddRef(CStringData* pData);
    static void FreeData(CStringData* pData);
    static CStringData* NilData() { return reinterpret_cast<CStringData*>(s_aNilData); }

    // The shared empty buffer: refs -1, length 0, allocated 0, one zero character.
    alignas(8) static int32_t s_aNilData[4];

    char* m_pchData;  // first character; the header lies right before it
};

// Copying and destroying are the hot paths: kept inline.
//
// The count is changed by interlocked operations only once the process may
// run a second thread. The C library clears its single-thread flag before a
// second thread starts and never sets it again, so while it holds no other
// thread can see the count, and plain arithmetic is the same as the
// interlocked kind (the standard library's shared pointers count this way).
inline void CString::AddRef(CStringData* pData)
{
    if (__libc_single_threaded)
        ++pData->nRefs;
    else
        __atomic_add_fetch(&pData->nRefs, 1, __ATOMIC_RELAXED);
}

inline void CString::Init()
{
    m_pchData = reinterpret_cast<char*>(&s_aNilData[3]);
}

inline CString::CString()
{
    Init();
}

inline CString::CString(const CString& src)
{
    if (src.GetData()->nRefs >= 0) {
        m_pchData = src.m_pchData;
        AddRef(GetData());
    } else {
        Init();
        AssignCopy(src.GetLength(), src.m_pchData);
    }
}

inline void CString::Release(CStringData* pData)
{
    if (pData == NilData())
        return;
    if (__libc_single_threaded) {
        if (pData->nRefs == 1 || --pData->nRefs <= 0)
            FreeData(pData);
        return;
    }
    // A sole owner cannot race with a copy (a copy needs a string that holds
    // the buffer), so it frees without the interlocked decrement.
    if (__atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) == 1 ||
        __atomic_sub_fetch(&pData->nRefs, 1, __ATOMIC_ACQ_REL) <= 0)
        FreeData(pData);
}

inline void CString::ConcatInPlace(int nSrcLen, const char* pszSrcData)
{
    CStringData* pData = GetData();
    if (nSrcLen == 0)
        return;
    // Written in place only into an unshared buffer with room; the growth to
    // the exact new length keeps the pools' capacities as the only reserve.
    if (pData->nRefs > 1 || pData->nDataLength + nSrcLen > pData->nAllocLength) {
        ConcatGrow(nSrcLen, pszSrcData);
        return;
    }
    __builtin_memcpy(m_pchData + pData->nDataLength, pszSrcData, size_t(nSrcLen));
    pData->nDataLength += nSrcLen;
    m_pchData[pData->nDataLength] = '\0';
}

inline CString::~CString()
{
    Release(GetData());
}

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, const char* s2);
bool operator==(const char* s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, const char* s2);
bool operator!=(const char* s1, const CString& s2);
