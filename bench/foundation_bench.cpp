// The string and containers beside the standard library doing the same work.
// Each pair shares a name and differs in its suffix (/CString, /std).
// Targets: a copy costs no more than the reference-counted standard string's
// (both are a count increment); building strings and the containers stay
// within 1.5 times the standard library, whose growth and hashing they match.
#include "foundation/CString.h"
#include "foundation/MapStringToString.h"
#include "foundation/PtrList.h"

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdio>
#include <new>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const std::string kText200(200, 'x');

void Copy200_CString(benchmark::State& state)
{
    CString src(kText200.c_str());
    for (auto _ : state) {
        CString copy(src);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(Copy200_CString)->Name("Copy200/CString");

// Peer: a CString copy shares the text and raises its count, so the same
// work in the standard library is copying a shared_ptr to a const string.
void Copy200_std(benchmark::State& state)
{
    auto src = std::make_shared<const std::string>(kText200);
    for (auto _ : state) {
        std::shared_ptr<const std::string> copy(src);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(Copy200_std)->Name("Copy200/std");

// The copy alone: a batch of copies is made while the clock runs and destroyed
// while it is stopped, so the std side pays its allocation and memcpy and the
// CString side its count increment, and neither pays for giving memory back.
template <class TString>
void CopyOnly200(benchmark::State& state, const TString& src)
{
    constexpr int kBatch = 256;
    alignas(TString) unsigned char storage[kBatch][sizeof(TString)];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i++)
            new (storage[i]) TString(src);
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (int i = 0; i < kBatch; i++)
            reinterpret_cast<TString*>(storage[i])->~TString();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
void CopyOnly200_CString(benchmark::State& state) { CopyOnly200(state, CString(kText200.c_str())); }
void CopyOnly200_std(benchmark::State& state)
{
    CopyOnly200(state, std::make_shared<const std::string>(kText200));  // the shared text, as above
}
BENCHMARK(CopyOnly200_CString)->Name("CopyOnly200x256/CString");
BENCHMARK(CopyOnly200_std)->Name("CopyOnly200x256/std");

void Append_CString(benchmark::State& state)
{
    for (auto _ : state) {
        CString s;
        for (int i = 0; i < 64; i++)
            s += "word ";
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Append_CString)->Name("Append64Words/CString");

void Append_std(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 64; i++)
            s += "word ";
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Append_std)->Name("Append64Words/std");

// A log or caption line built from 20 short pieces of mixed lengths.
const char* const kPieces[20] = {"area ", "AR0602", ": ", "door ", "7", " of ", "12", ", ", "x=", "1024",
                                 ", y=", "768", "; ", "state ", "open", " (", "locked", ")", " by ", "Ostrel"};

void Append20_CString(benchmark::State& state)
{
    for (auto _ : state) {
        CString s;
        for (const char* pszPiece : kPieces)
            s += pszPiece;
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Append20_CString)->Name("Append20Pieces/CString");

void Append20_std(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (const char* pszPiece : kPieces)
            s += pszPiece;
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(Append20_std)->Name("Append20Pieces/std");

void Format_CString(benchmark::State& state)
{
    CString s;
    int n = 0;
    for (auto _ : state) {
        s.Format("%s %d of %d: %x", "item", n, 1000, unsigned(n));
        benchmark::DoNotOptimize(s);
        n++;
    }
}
BENCHMARK(Format_CString)->Name("Format/CString");

void Format_std(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        int nLen = snprintf(nullptr, 0, "%s %d of %d: %x", "item", n, 1000, unsigned(n));
        std::string s(size_t(nLen), '\0');
        snprintf(s.data(), s.size() + 1, "%s %d of %d: %x", "item", n, 1000, unsigned(n));
        benchmark::DoNotOptimize(s);
        n++;
    }
}
BENCHMARK(Format_std)->Name("Format/std");

void ListAddRemove_CString(benchmark::State& state)
{
    CPtrList list(10);
    for (auto _ : state) {
        for (intptr_t i = 0; i < 100; i++)
            list.AddTail(reinterpret_cast<void*>(i));
        while (!list.IsEmpty())
            benchmark::DoNotOptimize(list.RemoveHead());
    }
}
BENCHMARK(ListAddRemove_CString)->Name("List100AddRemove/CString");

void ListAddRemove_std(benchmark::State& state)
{
    std::list<void*> list;
    for (auto _ : state) {
        for (intptr_t i = 0; i < 100; i++)
            list.push_back(reinterpret_cast<void*>(i));
        while (!list.empty()) {
            benchmark::DoNotOptimize(list.front());
            list.pop_front();
        }
    }
}
BENCHMARK(ListAddRemove_std)->Name("List100AddRemove/std");

std::vector<std::string> MapKeys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < 64; i++)
        keys.push_back("Option Name " + std::to_string(i));
    return keys;
}

void MapInsertLookup_CString(benchmark::State& state)
{
    const std::vector<std::string> keys = MapKeys();
    CString value;
    for (auto _ : state) {
        CMapStringToString map(10);
        for (const std::string& k : keys)
            map[k.c_str()] = "value";
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(map.Lookup(k.c_str(), value));
    }
}
BENCHMARK(MapInsertLookup_CString)->Name("Map64InsertLookup/CString");

void MapInsertLookup_std(benchmark::State& state)
{
    const std::vector<std::string> keys = MapKeys();
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> map;
        for (const std::string& k : keys)
            map[k] = "value";
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(map.find(k));
    }
}
BENCHMARK(MapInsertLookup_std)->Name("Map64InsertLookup/std");

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("CString copy", "Copy200/CString", "Copy200/std", 1.0),
                                    Pair("CString copy only x256", "CopyOnly200x256/CString", "CopyOnly200x256/std", 1.0),
                                    Pair("CString append 64 words", "Append64Words/CString", "Append64Words/std", 1.5),
                                    Pair("CString append 20 pieces", "Append20Pieces/CString", "Append20Pieces/std", 1.5),
                                    Pair("CString Format", "Format/CString", "Format/std", 1.5),
                                    Pair("CPtrList add/remove 100", "List100AddRemove/CString", "List100AddRemove/std", 1.5),
                                    Pair("CMapStringToString 64 insert+lookup", "Map64InsertLookup/CString",
                                         "Map64InsertLookup/std", 1.5)});
}
