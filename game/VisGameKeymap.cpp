// Key bindings, kept in three places in step: the table of key codes that
// screens and tooltips read, the SQL table keybindings that the menus show
// and edit, and the options, where each binding is an integer option named
// by its row in the section of its category.

#include <SDL_keyboard.h>

#include "app/Options.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

namespace {

const char kSelectBindings[] = "SELECT id, ini_name, keybinding_categories.id[keybinding_category_id]^ini_name, "
                               "default_binding FROM keybindings;";
const char kUnbindKey[] = "UPDATE keybindings SET key = '', binding = 0 SEARCH key $1;";
const char kBindKey[] = "UPDATE keybindings SET key = $1 SEARCH id ?2;";

// One row of keybindings as the loader reads it.
struct CBindingRow {
    int32_t m_nId;         // binding index + 1
    CString m_strName;     // option name
    CString m_strSection;  // option section: the category's name
    int32_t m_nDefault;    // default key code
};

// Every row whose id names one of the table's bindings; a row outside
// 1..190 has no entry and is left out.
std::vector<CBindingRow> ReadBindingRows()
{
    std::vector<CBindingRow> rows;
    if (g_pDatabase == nullptr)
        return rows;
    sql_query(g_pDatabase, kSelectBindings);
    while (sql_query(g_pDatabase, nullptr) != 0) {
        int32_t nId = sql_columnasint(g_pDatabase, 0);
        if (nId <= 0 || nId > CVisGame::kKeyBindings)
            continue;
        rows.push_back({nId, sql_columnastext(g_pDatabase, 1), sql_columnastext(g_pDatabase, 2),
                        sql_columnasint(g_pDatabase, 3)});
    }
    return rows;
}

void ExecKeymap(const char* pszSql, const char* pszText, int32_t nValue = 0)
{
    sql_query(g_pDatabase, pszSql, pszText, nValue);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

}  // namespace

void CVisGame::LoadKeymap()
{
    for (int n = 0; n < kKeyBindings; n++)
        m_keymapKeys[n] = 0, m_keymapModifiers[n] = 0;
    for (const CBindingRow& row : ReadBindingRows()) {
        int32_t nKey = ReadOptionInt(row.m_strSection, row.m_strName, row.m_nDefault);
        SetKeymapEntry(uint32_t(nKey), int16_t(row.m_nId - 1));
    }
}

void CVisGame::SetKeymapEntry(uint32_t nKey, int16_t nIndex)
{
    if (nIndex < 0 || nIndex >= kKeyBindings)
        return;
    if (g_pDatabase != nullptr) {
        const char* pszName = SDL_GetKeyName(SDL_Keycode(nKey));
        ExecKeymap(kUnbindKey, pszName);
        ExecKeymap(kBindKey, pszName, nIndex + 1);
    }
    for (int n = 0; n < kKeyBindings; n++) {
        if (uint32_t(m_keymapKeys[n]) == nKey)
            m_keymapKeys[n] = 0;
    }
    m_keymapKeys[nIndex] = int32_t(nKey);
}

void CVisGame::WriteKeymapEntry(uint32_t nKey, const CString& strSection, const CString& strName, int16_t nIndex)
{
    if (nIndex < 0 || nIndex >= kKeyBindings)
        return;
    m_keymapKeys[nIndex] = int32_t(nKey);
    CString strValue;
    strValue.Format("%d", int32_t(nKey));
    WriteOption(strSection, strName, strValue, false);
}

void CVisGame::RevertKeymap()
{
    for (const CBindingRow& row : ReadBindingRows()) {
        int16_t nIndex = int16_t(row.m_nId - 1);
        if (ReadOptionInt(row.m_strSection, row.m_strName, row.m_nDefault) != row.m_nDefault)
            WriteKeymapEntry(uint32_t(row.m_nDefault), row.m_strSection, row.m_strName, nIndex);
        SetKeymapEntry(uint32_t(row.m_nDefault), nIndex);
    }
}
