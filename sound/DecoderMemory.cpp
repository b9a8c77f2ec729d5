#include "sound/DecoderMemory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kTableEntries = 65536;  // signed 16-bit entries of the shared area

void* DefaultAlloc(size_t bytes) { return std::malloc(bytes); }
void  DefaultFree(void* block) { std::free(block); }

DecoderAllocHook g_pAlloc = DefaultAlloc;  // allocation hook of every decoder
DecoderFreeHook  g_pFree  = DefaultFree;   // matching release hook
int      g_nOpen  = 0;        // decoders between open and close, of any kind
int16_t* g_pTable = nullptr;  // shared table area, owned by the open count

} // namespace

void DecoderSetMemoryHooks(DecoderAllocHook alloc, DecoderFreeHook release)
{
    assert(g_nOpen == 0);
    g_pAlloc = alloc ? alloc : DefaultAlloc;
    g_pFree  = release ? release : DefaultFree;
}

void* DecoderAlloc(size_t bytes) { return g_pAlloc(bytes); }

void DecoderFree(void* block)
{
    if (block)
        g_pFree(block);
}

void DecoderOpened() { ++g_nOpen; }

void DecoderClosed()
{
    assert(g_nOpen > 0);
    if (--g_nOpen == 0) {
        DecoderFree(g_pTable);
        g_pTable = nullptr;
    }
}

int DecoderOpenCount() { return g_nOpen; }

bool DecoderAcquireTableArea()
{
    assert(g_nOpen > 0);
    if (!g_pTable) {
        g_pTable = static_cast<int16_t*>(DecoderAlloc(kTableEntries * sizeof(int16_t)));
        if (!g_pTable)
            return false;
        // Entries outside a block's value range are read by damaged streams only;
        // zero them once so such reads are at least repeatable.
        std::memset(g_pTable, 0, kTableEntries * sizeof(int16_t));
    }
    return true;
}

int16_t* DecoderValueTable() { return g_pTable ? g_pTable + kTableEntries / 2 : nullptr; }
