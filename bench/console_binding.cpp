// A script calling a console command through the binding package beside the
// same call made to a bare C function global that does the same tests: the
// method lookup through the class value and the runtime's checks are the
// package's whole cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_verdict.h"
#include "console/LuaRuntime.h"

namespace {

constexpr const char* kThroughPackage = "for i = 1, 100000 do C:LogSet('x') end";
constexpr const char* kBare = "for i = 1, 100000 do BareLogSet(C, 'x') end";

// The package's tests for LogSet: self of the class, one text, no more.
int BareLogSet(lua_State* L)
{
    if (!tolua_istype(L, 1, "CLUAConsole", true))
        tolua_error_self(L, "LogSet");
    if (!lua_isnil(L, 2) && lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER)
        tolua_error_argument(L, 1, "LogSet", "char*");
    tolua_checkend(L, 1, "LogSet");
    return 0;
}

lua_State* BenchState()
{
    lua_State* L = LuaState();
    static bool s_bReady = false;
    if (!s_bReady) {
        lua_dostring("C = CLUAConsole");
        lua_register(L, "BareLogSet", BareLogSet);
        s_bReady = true;
    }
    return L;
}

void RunChunk(benchmark::State& state, const char* pszChunk)
{
    lua_State* L = BenchState();
    for (auto _ : state) {
        if (lua_dostring(L, pszChunk, std::strlen(pszChunk), "bench") != 0) {
            state.SkipWithError("the chunk failed");
            return;
        }
    }
}

void BM_ConsoleLogSet(benchmark::State& state) { RunChunk(state, kThroughPackage); }
BENCHMARK(BM_ConsoleLogSet);

void BM_BareLogSet(benchmark::State& state) { RunChunk(state, kBare); }
BENCHMARK(BM_BareLogSet);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv, {bench_verdict::Pair("console command through the package", "BM_ConsoleLogSet", "BM_BareLogSet", 2.0)});
}
