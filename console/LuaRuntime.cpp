#include "console/LuaRuntime.h"

#include "console/OstrelLUA.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lualib.h>
}

namespace {

// Registry keys of the runtime's own tables.
constexpr const char* kRuntimeKey = "tolua.runtime";   // the runtime started in this state
constexpr const char* kNextTagKey = "tolua.nexttag";   // the next free tag number
constexpr const char* kErrorMethodKey = "lua.errormethod";
constexpr const char* kClassPrefix = "tolua.class.";    // + class name: the class's metatable

// Metatable slots.
constexpr const char* kTagField = "tag";
constexpr const char* kMethodsField = "methods";
constexpr const char* kGettersField = "getters";
constexpr const char* kSettersField = "setters";
constexpr const char* kValuesField = "values";  // weak: object -> its user value

lua_State* s_pLuaState = nullptr;

int LuaPanicToLog(lua_State* L)
{
    std::fprintf(stderr, "lua: unprotected error: %s\n", lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?");
    return 0;
}

// The message handler of every protected run: hands the message to the
// installed error method while the failing functions are still active.
int LuaRunHandler(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kErrorMethodKey);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    lua_settop(L, 1);
    return 1;
}

int LuaRun(lua_State* L, int nLoadStatus)
{
    if (nLoadStatus != LUA_OK) {
        // A chunk that does not compile never runs: the error method sees
        // the message alone.
        const int nBase = lua_gettop(L) - 1;
        lua_pushcfunction(L, LuaRunHandler);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
        lua_settop(L, nBase);
        return 1;
    }
    const int nBase = lua_gettop(L);
    lua_pushcfunction(L, LuaRunHandler);
    lua_insert(L, nBase);
    const int nStatus = lua_pcall(L, 0, 0, nBase);
    lua_settop(L, nBase - 1);
    return nStatus == LUA_OK ? 0 : 1;
}

void PushClassTable(lua_State* L, const char* pszClass)
{
    lua_pushfstring(L, "%s%s", kClassPrefix, pszClass);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void PushSubTable(lua_State* L, int nTable, const char* pszField)
{
    lua_getfield(L, nTable, pszField);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, nTable < 0 ? nTable - 2 : nTable, pszField);
    }
}

// __index of a class with fields: a field's reader, else a method.
int LuaClassIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    return 1;
}

// __newindex of a class with fields: the field's writer. A field with no
// writer keeps its value.
int LuaClassNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_pop(L, 1);
    const char* pszName = lua_tostring(L, 2);
    lua_pushfstring(L, "toLua - field '%s' is read-only.", pszName != nullptr ? pszName : "?");
    return lua_error(L);
}

}  // namespace

lua_State* LuaState()
{
    if (s_pLuaState == nullptr) {
        s_pLuaState = luaL_newstate();
        lua_atpanic(s_pLuaState, LuaPanicToLog);
        luaL_openlibs(s_pLuaState);
        // The first opening of the game's package, at the state's first use.
        tolua_OstrelLUA_open(s_pLuaState);
    }
    return s_pLuaState;
}

void lua_seterrormethod(lua_State* L)
{
    lua_setfield(L, LUA_REGISTRYINDEX, kErrorMethodKey);
}

int lua_dostring(lua_State* L, const char* pszText, size_t nSize, const char* pszChunkName)
{
    // Text only: precompiled chunks are not checked by the loader.
    return LuaRun(L, luaL_loadbufferx(L, pszText, nSize, pszChunkName, "t"));
}

int lua_dostring(const char* pszText)
{
    if (pszText == nullptr)
        return 1;
    return lua_dostring(LuaState(), pszText, std::strlen(pszText), pszText);
}

int lua_dofile(const char* pszFile)
{
    if (pszFile == nullptr)
        return 2;
    std::FILE* pFile = std::fopen(pszFile, "rb");
    if (pFile == nullptr)
        return 2;
    std::fclose(pFile);
    lua_State* L = LuaState();
    return LuaRun(L, luaL_loadfilex(L, pszFile, "t"));
}

CLuaStackFunction lua_stackedfunction(lua_State* L, int nLevel)
{
    CLuaStackFunction fn;
    int nFound = 0;
    for (int i = 0; lua_getstack(L, i, &fn.m_ar) != 0; ++i) {
        if (lua_getinfo(L, "Snl", &fn.m_ar) == 0 || std::strcmp(fn.m_ar.what, "C") == 0)
            continue;
        if (++nFound == nLevel) {
            fn.m_bFound = true;
            return fn;
        }
    }
    return CLuaStackFunction{};
}

void lua_funcinfo(lua_State*, CLuaStackFunction& fn, const char*& pszFile, int& nLine)
{
    const lua_Debug& ar = fn.m_ar;
    pszFile = ar.source != nullptr && ar.source[0] == '@' ? ar.source + 1 : ar.short_src;
    nLine = ar.linedefined;
}

LuaNameKind lua_getobjname(lua_State*, CLuaStackFunction& fn, const char*& pszName)
{
    pszName = fn.m_ar.name;
    const char* pszWhat = fn.m_ar.namewhat != nullptr ? fn.m_ar.namewhat : "";
    if (pszName != nullptr && std::strcmp(pszWhat, "global") == 0)
        return LuaNameKind::Global;
    if (pszName != nullptr && std::strcmp(pszWhat, "metamethod") == 0)
        return LuaNameKind::TagMethod;
    return LuaNameKind::None;
}

int lua_currentline(lua_State*, CLuaStackFunction& fn)
{
    return fn.m_ar.currentline;
}

void tolua_open(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
    const bool bStarted = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (bStarted)
        return;
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
    lua_pushinteger(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kNextTagKey);
}

int tolua_tag(lua_State* L, const char* pszClass)
{
    PushClassTable(L, pszClass);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, kTagField);
        const int nTag = int(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return nTag;
    }
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kNextTagKey);
    const int nTag = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    lua_pushinteger(L, nTag + 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kNextTagKey);

    lua_newtable(L);  // the class's metatable
    lua_pushinteger(L, nTag);
    lua_setfield(L, -2, kTagField);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, kMethodsField);
    lua_setfield(L, -2, "__index");
    lua_newtable(L);  // the user values by object, held weakly
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, kValuesField);
    lua_pushstring(L, pszClass);
    lua_setfield(L, -2, "__name");
    lua_pushfstring(L, "%s%s", kClassPrefix, pszClass);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return nTag;
}

void tolua_pushusertype(lua_State* L, void* pObject, const char* pszClass)
{
    tolua_tag(L, pszClass);
    PushClassTable(L, pszClass);
    const int nClass = lua_gettop(L);
    lua_getfield(L, nClass, kValuesField);
    lua_pushlightuserdata(L, pObject);
    lua_rawget(L, -2);
    if (!lua_isuserdata(L, -1)) {
        lua_pop(L, 1);
        *static_cast<void**>(lua_newuserdatauv(L, sizeof(void*), 0)) = pObject;
        lua_pushvalue(L, nClass);
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, pObject);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_replace(L, nClass);
    lua_settop(L, nClass);
}

bool tolua_istype(lua_State* L, int nIndex, const char* pszClass, bool bNilOk)
{
    if (lua_isnil(L, nIndex))
        return bNilOk;
    if (lua_type(L, nIndex) != LUA_TUSERDATA || lua_getmetatable(L, nIndex) == 0)
        return false;
    PushClassTable(L, pszClass);
    const bool bSame = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return bSame;
}

void* tolua_getobject(lua_State* L, int nIndex)
{
    if (lua_type(L, nIndex) != LUA_TUSERDATA)
        return nullptr;
    void** ppObject = static_cast<void**>(lua_touserdata(L, nIndex));
    return ppObject != nullptr && lua_rawlen(L, nIndex) == sizeof(void*) ? *ppObject : nullptr;
}

void tolua_error_self(lua_State* L, const char* pszFunction)
{
    lua_pushfstring(L, "toLua - 'self' is not appropriate to function '%s'.", pszFunction);
    lua_error(L);
    __builtin_unreachable();
}

void tolua_error_argument(lua_State* L, int nArg, const char* pszFunction, const char* pszType)
{
    lua_pushfstring(L, "toLua - argument %d of function '%s' should be of type '%s'.", nArg, pszFunction, pszType);
    lua_error(L);
    __builtin_unreachable();
}

void tolua_error_toomany(lua_State* L, const char* pszFunction)
{
    lua_pushfstring(L, "toLua - too many arguments to function '%s'.", pszFunction);
    lua_error(L);
    __builtin_unreachable();
}

void tolua_error_variable(lua_State* L)
{
    lua_pushstring(L, "tolua: incompatible variable type.");
    lua_error(L);
    __builtin_unreachable();
}

uint64_t tolua_truncate(lua_State* L, int nIndex)
{
    if (lua_isinteger(L, nIndex))
        return uint64_t(lua_tointeger(L, nIndex));
    const double d = double(lua_tonumber(L, nIndex));
    if (!std::isfinite(d))
        return 0;
    // The low 64 bits of the whole part, for numbers of any size.
    const double whole = std::trunc(d);
    constexpr double kTwo63 = 9223372036854775808.0, kTwo64 = 18446744073709551616.0;
    if (whole > -kTwo63 && whole < kTwo63)
        return uint64_t(int64_t(whole));
    const uint64_t low = uint64_t(std::fmod(std::fabs(whole), kTwo64));
    return whole < 0 ? uint64_t(0) - low : low;
}

CString tolua_gettext(lua_State* L, int nArg, const char* pszFunction)
{
    const int nIndex = nArg + 1;
    if (lua_isnil(L, nIndex))
        return CString();
    if (lua_type(L, nIndex) != LUA_TSTRING && lua_type(L, nIndex) != LUA_TNUMBER)
        tolua_error_argument(L, nArg, pszFunction, "char*");
    size_t nSize = 0;
    const char* psz = lua_tolstring(L, nIndex, &nSize);
    return CString(psz, int(nSize));
}

int64_t tolua_getnumber(lua_State* L, int nArg, const char* pszFunction, const char* pszType, int nBits,
                        const int64_t* pDefault)
{
    const int nIndex = nArg + 1;
    if (!lua_isnumber(L, nIndex)) {
        if (pDefault != nullptr && lua_isnone(L, nIndex))
            return *pDefault;
        tolua_error_argument(L, nArg, pszFunction, pszType);
    }
    const uint64_t u = tolua_truncate(L, nIndex);
    const int nShift = 64 - nBits;
    return int64_t(u << nShift) >> nShift;
}

void tolua_checkend(lua_State* L, int nArgs, const char* pszFunction)
{
    if (lua_gettop(L) > nArgs + 1)
        tolua_error_toomany(L, pszFunction);
}

void tolua_function(lua_State* L, const char* pszClass, const char* pszName, lua_CFunction fn)
{
    tolua_tag(L, pszClass);
    PushClassTable(L, pszClass);
    PushSubTable(L, -1, kMethodsField);
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, pszName);
    lua_pop(L, 2);
}

void tolua_variable(lua_State* L, const char* pszClass, const char* pszName, lua_CFunction get, lua_CFunction set)
{
    tolua_tag(L, pszClass);
    PushClassTable(L, pszClass);
    const int nClass = lua_gettop(L);
    PushSubTable(L, nClass, kGettersField);
    lua_pushcfunction(L, get);
    lua_setfield(L, -2, pszName);
    PushSubTable(L, nClass, kSettersField);
    if (set != nullptr) {
        lua_pushcfunction(L, set);
        lua_setfield(L, -2, pszName);
    }
    // A class with fields looks a name up among its readers first.
    lua_pushvalue(L, -2);
    PushSubTable(L, nClass, kMethodsField);
    lua_pushcclosure(L, LuaClassIndex, 2);
    lua_setfield(L, nClass, "__index");
    lua_pushcclosure(L, LuaClassNewIndex, 1);
    lua_setfield(L, nClass, "__newindex");
    lua_settop(L, nClass - 1);
}
