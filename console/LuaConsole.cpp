#include "console/LuaConsole.h"

#include <cstdio>

#include "console/LuaCommands.h"
#include "console/LuaRuntime.h"
#include "console/OstrelLUA.h"
#include "foundation/CString.h"

namespace {

constexpr size_t kLevelTextSize = 256;  // one level's description, cut to fit

}  // namespace

int InitLuaConsole()
{
    lua_State* L = LuaState();
    lua_pushcfunction(L, OnLuaError);
    lua_seterrormethod(L);
    tolua_OstrelLUA_open(L);
    lua_dostring("C = CLUAConsole");
    return lua_dofile("luaAuto.cfg");
}

int OnLuaError(lua_State* L)
{
    const char* pszMessage = lua_tostring(L, 1);
    CString strLine;
    strLine.Format("lua: %s\n", pszMessage != nullptr ? pszMessage : "");
    CLUAConsole::DisplayText(strLine);
    LuaTraceback(L);
    return 0;
}

void LuaTraceback(lua_State* L)
{
    for (int nLevel = 1;; ++nLevel) {
        CLuaStackFunction fn = lua_stackedfunction(L, nLevel);
        if (!fn.m_bFound)
            break;
        const char* pszFile = "";
        int nDefined = 0;
        lua_funcinfo(L, fn, pszFile, nDefined);
        CLUAConsole::DisplayText(CString(nLevel == 1 ? "Active Stack:\n\t" : "\t"));

        char szText[kLevelTextSize];
        const char* pszName = nullptr;
        const char* pszStillFile = nullptr;  // the file name, when the description did not use it
        switch (lua_getobjname(L, fn, pszName)) {
        case LuaNameKind::Global:
            std::snprintf(szText, sizeof(szText), "function %s", pszName);
            pszStillFile = pszFile;
            break;
        case LuaNameKind::TagMethod:
            std::snprintf(szText, sizeof(szText), "`%s' tag method", pszName);
            pszStillFile = pszFile;
            break;
        case LuaNameKind::None:
            if (nDefined == 0)
                std::snprintf(szText, sizeof(szText), "main of %s", pszFile);
            else if (nDefined < 0)
                std::snprintf(szText, sizeof(szText), "%s", pszFile);
            else
                std::snprintf(szText, sizeof(szText), "function (%s:%d)", pszFile, nDefined);
            break;
        }
        CString strLine;
        const int nCurrent = lua_currentline(L, fn);
        if (pszStillFile != nullptr)
            strLine.Format("%s [in file %s]\n", szText, pszStillFile);
        else if (nCurrent > 0)
            strLine.Format("%s at line %d\n", szText, nCurrent);
        else
            strLine.Format("%s\n", szText);
        CLUAConsole::DisplayText(strLine);
    }
}
