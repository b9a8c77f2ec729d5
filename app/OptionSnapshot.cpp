#include "app/OptionSnapshot.h"

#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

// The rows come in the order of the name index, the order in which a single
// read meets the rows of one option, so the last assignment to a key is the
// row that read would return.
COptionSnapshot::COptionSnapshot(const char* pszSection)
{
    if (g_pDatabase == nullptr)
        return;
    if (pszSection != nullptr)
        sql_query(g_pDatabase,
                  "SELECT section, name, IF override like '' THEN value ELSE override FROM options SEARCH name "
                  "WHERE section like $1;",
                  pszSection);
    else
        sql_query(g_pDatabase,
                  "SELECT section, name, IF override like '' THEN value ELSE override FROM options SEARCH name;");
    while (sql_query(g_pDatabase, nullptr) != 0)
        m_values[KeyOf(sql_columnastext(g_pDatabase, 0), sql_columnastext(g_pDatabase, 1))] =
            sql_columnasint(g_pDatabase, 2);
}

int32_t COptionSnapshot::ReadInt(const char* pszSection, const char* pszName, int32_t nDefault) const
{
    auto found = m_values.find(KeyOf(pszSection, pszName));
    return found != m_values.end() ? found->second : nDefault;
}

// Section and name lowered the way the database compares text (ASCII
// letters only), with a NUL between them, which neither can hold.
std::string COptionSnapshot::KeyOf(const char* pszSection, const char* pszName)
{
    std::string strKey;
    for (const char* psz : {pszSection, pszName}) {
        for (const char* p = psz != nullptr ? psz : ""; *p != '\0'; ++p)
            strKey += *p >= 'A' && *p <= 'Z' ? char(*p + ('a' - 'A')) : *p;
        strKey += '\0';
    }
    return strKey;
}
