#include "app/OptionSnapshot.h"

#include <algorithm>
#include <cstring>

#include "app/Options.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

namespace {

// ASCII letters only, as the database lowers text when it compares it.
char OptionSnapshotLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Negative, zero or positive as a lowered name sorts before, with or after
// a name not yet lowered.
int CompareLoweredName(const char* pszLowered, const char* pszName)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pszLowered);
    for (;; ++a, ++pszName) {
        const int cb = static_cast<unsigned char>(OptionSnapshotLower(*pszName));
        if (*a != cb)
            return int(*a) - cb;
        if (cb == 0)
            return 0;
    }
}

}  // namespace

// The section's rows through its index: a few dozen rows rather than the
// whole table. The names share one buffer, so that a snapshot costs a few
// allocations rather than one per option. An option with more than one row
// in the section is not answered here: which of them a single read gives
// depends on the order of the name index, so such options are read singly.
COptionSnapshot::COptionSnapshot(const char* pszSection) : m_strSection(pszSection != nullptr ? pszSection : "")
{
    if (g_pDatabase == nullptr)
        return;
    m_values.reserve(64);
    m_strNames.reserve(1024);
    sql_query(g_pDatabase,
              "SELECT name, IF override like '' THEN value ELSE override FROM options SEARCH section $1;",
              m_strSection.c_str());
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const char* pszName = sql_columnastext(g_pDatabase, 0);
        if (pszName == nullptr)
            pszName = "";
        const size_t nStart = m_strNames.size();
        const size_t nLength = strlen(pszName);
        m_strNames.resize(nStart + nLength + 1);
        char* pOut = m_strNames.data() + nStart;
        for (size_t i = 0; i <= nLength; i++)
            pOut[i] = OptionSnapshotLower(pszName[i]);
        m_values.push_back({uint32_t(nStart), sql_columnasint(g_pDatabase, 1), false});
    }
    std::sort(m_values.begin(), m_values.end(),
              [this](const CValue& a, const CValue& b) { return strcmp(NameOf(a), NameOf(b)) < 0; });
    for (size_t i = 1; i < m_values.size(); i++) {
        if (strcmp(NameOf(m_values[i]), NameOf(m_values[i - 1])) == 0)
            m_values[i].m_bSeveral = m_values[i - 1].m_bSeveral = true;
    }
}

int32_t COptionSnapshot::ReadInt(const char* pszName, int32_t nDefault) const
{
    if (pszName == nullptr)
        pszName = "";
    auto found = std::lower_bound(m_values.begin(), m_values.end(), pszName, [this](const CValue& value, const char* psz) {
        return CompareLoweredName(NameOf(value), psz) < 0;
    });
    if (found == m_values.end() || CompareLoweredName(NameOf(*found), pszName) != 0)
        return nDefault;
    if (found->m_bSeveral)
        return ReadOptionInt(m_strSection.c_str(), pszName, nDefault);
    return found->m_nValue;
}
