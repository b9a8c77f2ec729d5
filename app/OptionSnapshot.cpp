#include "app/OptionSnapshot.h"

#include <algorithm>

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
int CompareLoweredName(const std::string& strLowered, const char* pszName)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(strLowered.c_str());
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
// whole table. An option with more than one row in the section is not
// answered here: which of them a single read gives depends on the order of
// the name index, so such options are read singly.
COptionSnapshot::COptionSnapshot(const char* pszSection) : m_strSection(pszSection != nullptr ? pszSection : "")
{
    if (g_pDatabase == nullptr)
        return;
    sql_query(g_pDatabase,
              "SELECT name, IF override like '' THEN value ELSE override FROM options SEARCH section $1;",
              m_strSection.c_str());
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const char* pszName = sql_columnastext(g_pDatabase, 0);
        std::string strName = pszName != nullptr ? pszName : "";
        std::transform(strName.begin(), strName.end(), strName.begin(), OptionSnapshotLower);
        m_values.push_back({std::move(strName), sql_columnasint(g_pDatabase, 1), false});
    }
    std::sort(m_values.begin(), m_values.end(),
              [](const CValue& a, const CValue& b) { return a.m_strName < b.m_strName; });
    for (size_t i = 1; i < m_values.size(); i++) {
        if (m_values[i].m_strName == m_values[i - 1].m_strName)
            m_values[i].m_bSeveral = m_values[i - 1].m_bSeveral = true;
    }
}

int32_t COptionSnapshot::ReadInt(const char* pszName, int32_t nDefault) const
{
    if (pszName == nullptr)
        pszName = "";
    auto found = std::lower_bound(m_values.begin(), m_values.end(), pszName, [](const CValue& value, const char* psz) {
        return CompareLoweredName(value.m_strName, psz) < 0;
    });
    if (found == m_values.end() || CompareLoweredName(found->m_strName, pszName) != 0)
        return nDefault;
    if (found->m_bSeveral)
        return ReadOptionInt(m_strSection.c_str(), pszName, nDefault);
    return found->m_nValue;
}
