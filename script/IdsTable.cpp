#include "script/IdsTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/TextHelpers.h"

namespace {

constexpr int32_t kMaxIndexedId = 1 << 20;

// "%i %s" of one line: the number, then the first word after it (at most
// 255 bytes). False when either is missing.
bool ScanLine(const char* pLine, size_t nLength, int32_t& nId, CString& strWord)
{
    std::string line(pLine, nLength);
    char szWord[256];
    int nScanned = sscanf(line.c_str(), "%i %255s", &nId, szWord);
    if (nScanned != 2)
        return false;
    strWord = szWord;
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
    if (m_res.Demand() == nullptr)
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
    int32_t nId = 0;
    CString strWord;
    int32_t nLargest = 0;
    bool bNegative = false;
    for (p++; p < pEnd;) {
        const char* pLineEnd = static_cast<const char*>(memchr(p, '\n', size_t(pEnd - p)));
        if (pLineEnd == nullptr)
            pLineEnd = pEnd;
        ScanLine(p, size_t(pLineEnd - p), nId, strWord);
        CIdsEntry entry;
        entry.m_nId = nId;
        entry.m_strText = strWord;
        entry.m_strText.TrimLeft();
        entry.m_strText.TrimRight();
        entry.m_strName = TextBeforeChar(entry.m_strText, '(');
        entry.m_strName.TrimLeft();
        entry.m_strName.TrimRight();
        m_entries.push_back(entry);
        nLargest = nId > nLargest ? nId : nLargest;
        bNegative = bNegative || nId < 0;
        p = pLineEnd + 1;
    }
    // An index of a table with a huge id would cost gigabytes; such a table
    // is searched in file order like one with a negative id.
    if (!bBuildIndex || bNegative || nLargest > kMaxIndexedId)
        return;
    m_bIndexed = true;
    m_index.assign(size_t(nLargest) + 1, nullptr);
    for (const CIdsEntry& entry : m_entries)
        m_index[size_t(entry.m_nId)] = &entry;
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
        return nId >= 1 && size_t(nId) < m_index.size() ? m_index[size_t(nId)] : nullptr;
    for (const CIdsEntry& entry : m_entries) {
        if (entry.m_nId == nId)
            return &entry;
    }
    return nullptr;
}
