#include "script/IdsTable.h"

#include <SDL.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/TextHelpers.h"

namespace {

constexpr size_t kMaxWord = 255;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%i %s" of one line: the number (decimal, 0x hexadecimal, leading-0
// octal, signed), then the first word after it, at most 255 bytes (bLong
// set when it was longer). False when either is missing.
bool ScanLine(const char* pLine, size_t nLength, int32_t& nId, CString& strWord, bool& bLong)
{
    std::string line(pLine, nLength);
    const char* p = line.c_str();
    char* pEnd = nullptr;
    long long nValue = strtoll(p, &pEnd, 0);
    if (pEnd == p)
        return false;
    while (*pEnd != '\0' && IsBlank(*pEnd))
        pEnd++;
    const char* pWord = pEnd;
    while (*pEnd != '\0' && !IsBlank(*pEnd))
        pEnd++;
    size_t nWord = size_t(pEnd - pWord);
    if (nWord == 0)
        return false;
    nId = int32_t(uint32_t(uint64_t(nValue)));  // kept in 32 bits, as "%i" stores it
    bLong = nWord > kMaxWord;
    strWord = CString(pWord, int(bLong ? kMaxWord : nWord));
    return true;
}

}  // namespace

void CIdsTable::Clear()
{
    m_entries.clear();
    m_index.clear();
    m_bIndexed = false;
}

void CIdsTable::Load(const CResRef& resRef, bool bBuildIndex)
{
    Clear();
    m_res.SetResRef(resRef);
    Parse(bBuildIndex);
}

void CIdsTable::Parse(bool bBuildIndex)
{
    if (m_res.m_pRes == nullptr || m_res.Demand() == nullptr)
        return;
    CRes* pRes = m_res.m_pRes;
    ParseText(reinterpret_cast<const char*>(pRes->GetData()), pRes->GetSize(), bBuildIndex);
}

void CIdsTable::ParseText(const char* pText, uint32_t nLength, bool bBuildIndex)
{
    Clear();
    const char* pEnd = pText + nLength;
    const char* p = static_cast<const char*>(memchr(pText, '\n', nLength));
    if (p == nullptr)
        return;
    // One entry per line after the first: counted up front, so the list
    // grows once rather than copying its strings at each doubling.
    size_t nLines = 0;
    for (const char* q = p + 1; q < pEnd; nLines++) {
        const char* pNext = static_cast<const char*>(memchr(q, '\n', size_t(pEnd - q)));
        q = pNext == nullptr ? pEnd : pNext + 1;
    }
    m_entries.reserve(nLines);
    int32_t nId = 0;
    CString strWord;
    bool bNegative = false;
    bool bLogged = false;
    for (p++; p < pEnd;) {
        const char* pLineEnd = static_cast<const char*>(memchr(p, '\n', size_t(pEnd - p)));
        if (pLineEnd == nullptr)
            pLineEnd = pEnd;
        bool bLong = false;
        ScanLine(p, size_t(pLineEnd - p), nId, strWord, bLong);
        if (bLong && !bLogged) {
            SDL_Log("Symbol table %.8s: a word longer than %d bytes is cut",
                    reinterpret_cast<const char*>(m_res.m_resRef.GetBytes()), int(kMaxWord));
            bLogged = true;
        }
        // The word holds no blanks (the scan stops at the first), so the
        // text and the name before its "(" need no trimming: they share
        // the word's buffer rather than each taking a trimmed copy.
        CIdsEntry& entry = m_entries.emplace_back();
        entry.m_nId = nId;
        entry.m_strText = strWord;
        entry.m_strName = TextBeforeChar(strWord, '(');
        bNegative = bNegative || nId < 0;
        p = pLineEnd + 1;
    }
    if (!bBuildIndex || bNegative)
        return;
    m_bIndexed = true;
    m_index.reserve(m_entries.size());
    for (const CIdsEntry& entry : m_entries)
        m_index[entry.m_nId] = &entry;
}

const CIdsEntry* CIdsTable::FindByName(const CString& strName, bool bCaseSensitive) const
{
    CString strWanted = strName;
    strWanted.TrimLeft();
    strWanted.TrimRight();
    if (!bCaseSensitive)
        strWanted.MakeUpper();
    for (const CIdsEntry& entry : m_entries) {
        CString strEntry = entry.m_strName;
        if (!bCaseSensitive)
            strEntry.MakeUpper();
        if (strEntry == strWanted)
            return &entry;
    }
    return nullptr;
}

const CIdsEntry* CIdsTable::FindById(int32_t nId) const
{
    if (m_bIndexed)
    {
        if (nId < 1)
            return nullptr;
        auto it = m_index.find(nId);
        return it != m_index.end() ? it->second : nullptr;
    }
    for (const CIdsEntry& entry : m_entries) {
        if (entry.m_nId == nId)
            return &entry;
    }
    return nullptr;
}

void CActionIdSet::Build(const CIdsTable& table, bool bWithZero)
{
    auto isMember = [bWithZero](int32_t nId) {
        return (nId != 0 || bWithZero) && nId >= INT16_MIN && nId <= INT16_MAX;
    };
    size_t nWords = 0;
    for (int n = 0; n < table.GetCount(); n++) {
        const int32_t nId = table.GetEntry(n).m_nId;
        if (isMember(nId))
            nWords = std::max(nWords, size_t(uint16_t(nId)) / 64 + 1);
    }
    m_words.assign(nWords, 0);
    for (int n = 0; n < table.GetCount(); n++) {
        const int32_t nId = table.GetEntry(n).m_nId;
        if (isMember(nId))
            m_words[uint16_t(nId) / 64] |= uint64_t(1) << (uint16_t(nId) % 64);
    }
}
