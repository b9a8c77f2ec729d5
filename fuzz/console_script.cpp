// Any bytes run as a console chunk with the binding package open on a game:
// the fixture area on screen with its creatures, the console started with
// its error hook. Each run is bounded by an instruction count and by the
// interpreter's memory; commands that reach files or the database outside
// the game, and the text library's backtracking matchers (whose time no
// instruction count bounds), are taken out first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/LuaConsole.h"
#include "console/LuaRuntime.h"
#include "fuzz/fuzz_game.h"

namespace {

constexpr int kInstructionsPerHook = 1000;
constexpr int kHooksPerRun = 200;               // 200,000 instructions a run
constexpr int64_t kMemoryLimit = 64 << 20;      // bytes the interpreter may hold

int s_nHooks = 0;
int64_t s_nMemory = 0;
lua_Alloc s_pfnAlloc = nullptr;
void* s_pAllocData = nullptr;

void CountHook(lua_State* L, lua_Debug*)
{
    if (++s_nHooks > kHooksPerRun)
        luaL_error(L, "the run is over its instructions");
}

void* LimitedAlloc(void* pData, void* p, size_t nOld, size_t nNew)
{
    const int64_t nWas = p != nullptr ? int64_t(nOld) : 0;
    if (nNew > size_t(nWas) && s_nMemory + int64_t(nNew) - nWas > kMemoryLimit)
        return nullptr;
    void* pNew = s_pfnAlloc(s_pAllocData, p, nOld, nNew);
    if (pNew != nullptr || nNew == 0)
        s_nMemory += int64_t(nNew) - nWas;
    (void)pData;
    return pNew;
}

lua_State* FuzzState()
{
    static lua_State* s_pState = nullptr;
    if (s_pState != nullptr)
        return s_pState;
    fuzz_game::App();
    InitLuaConsole();
    s_pState = LuaState();
    s_pfnAlloc = lua_getallocf(s_pState, &s_pAllocData);
    lua_setallocf(s_pState, LimitedAlloc, nullptr);
    const char* pszCut =
        "io = nil os = nil package = nil require = nil dofile = nil loadfile = nil debug = nil "
        "string.find = nil string.match = nil string.gmatch = nil string.gsub = nil "
        "local m = getmetatable(CLUAConsole).__index "
        "m.WriteScript = nil m.Exec = nil m.Sql = nil m.PlayMovie = nil m.CreateEngine = nil";
    if (lua_dostring(pszCut) != 0)
        std::abort();
    return s_pState;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    lua_State* L = FuzzState();
    fuzz_game::ResetGame(0);
    s_nHooks = 0;
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kInstructionsPerHook);
    lua_dostring(L, reinterpret_cast<const char*>(pData), nSize, "fuzz");
    lua_sethook(L, nullptr, 0, 0);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT);
    return 0;
}
