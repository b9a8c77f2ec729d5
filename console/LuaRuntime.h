#pragma once

// The interpreter the console runs, and the binding runtime that the game's
// package is built on: one interpreter state for the process, chunks and
// files run under the installed error method, the debug queries the error
// hook's trace uses, and class tags by name with tagged user values,
// argument tests and the binding errors.

#include <cstdint>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "foundation/CString.h"

// ---- The interpreter ----

// The process's one interpreter state, made on first use.
lua_State* LuaState();
// Installs the function on top of the stack as the error method (popped):
// every error of a chunk or file run below calls it with the message as its
// one argument, while the failing functions are still on the stack.
void lua_seterrormethod(lua_State* L);
// Runs a text / a file as a chunk. 0 when it ran through; a file that cannot
// be opened runs nothing, shows nothing and answers 2; an error, after the
// error method has seen it, answers 1.
int lua_dostring(const char* pszText);
int lua_dostring(lua_State* L, const char* pszText, size_t nSize, const char* pszChunkName);
int lua_dofile(const char* pszFile);

// The debug queries of the trace. A level names the Lua functions active
// below the error method, 1 the innermost; C functions between them are
// not counted.
struct CLuaStackFunction {
    lua_Debug m_ar{};
    bool m_bFound = false;
};
CLuaStackFunction lua_stackedfunction(lua_State* L, int nLevel);
// The file the function was defined in, and the line of its definition: 0
// for a main chunk, negative for a C function.
void lua_funcinfo(lua_State* L, CLuaStackFunction& fn, const char*& pszFile, int& nLine);
// The kind of name the function was called by, and the name.
enum class LuaNameKind { None, Global, TagMethod };
LuaNameKind lua_getobjname(lua_State* L, CLuaStackFunction& fn, const char*& pszName);
// The line the function is at; -1 when it is not known.
int lua_currentline(lua_State* L, CLuaStackFunction& fn);

// ---- The binding runtime ----

// Starts the runtime in the state; its own tables are made on the first call.
void tolua_open(lua_State* L);
// The tag of a class name: made on the first request, the same one on every
// later request.
int tolua_tag(lua_State* L, const char* pszClass);
// Pushes a user value referring to pObject (null: none) with the class's
// tag. Values with the same object and tag are the same value.
void tolua_pushusertype(lua_State* L, void* pObject, const char* pszClass);
// Whether the value at the index carries the class's tag (nil counts as one
// when bNilOk).
bool tolua_istype(lua_State* L, int nIndex, const char* pszClass, bool bNilOk);
// The object a user value refers to; null for nil or a value with none.
void* tolua_getobject(lua_State* L, int nIndex);

// Raises the binding errors; none returns.
[[noreturn]] void tolua_error_self(lua_State* L, const char* pszFunction);
[[noreturn]] void tolua_error_argument(lua_State* L, int nArg, const char* pszFunction, const char* pszType);
[[noreturn]] void tolua_error_toomany(lua_State* L, const char* pszFunction);
[[noreturn]] void tolua_error_variable(lua_State* L);

// Truncation toward zero to the low bits: NaN and the infinities give 0, a
// number beyond 64 bits its low 64 bits.
uint64_t tolua_truncate(lua_State* L, int nIndex);

// The argument readers of a wrapper: nArg counts after self (1 is the first
// argument, at stack index 2). A missing argument with a default takes it.
CString tolua_gettext(lua_State* L, int nArg, const char* pszFunction);
int64_t tolua_getnumber(lua_State* L, int nArg, const char* pszFunction, const char* pszType, int nBits,
                        const int64_t* pDefault = nullptr);
// Checks that no argument follows the last of n.
void tolua_checkend(lua_State* L, int nArgs, const char* pszFunction);

// Registers a function in the class's method table.
void tolua_function(lua_State* L, const char* pszClass, const char* pszName, lua_CFunction fn);
// Registers a field reader (and a writer, or none for a read-only field).
void tolua_variable(lua_State* L, const char* pszClass, const char* pszName, lua_CFunction get, lua_CFunction set);
