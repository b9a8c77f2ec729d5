// Memory shared by the sound decoders.
//
// Every decoder allocates through one pair of hooks (by default the C runtime's
// malloc and free), so that a host can route or fault-inject them.  The open decoders
// of every kind are counted together: while at least one is open, a table area of
// 131,072 bytes exists, whose middle the decoders use as a value table indexed
// -32768..32767.  The first open allocates it; the close that brings the count back
// to zero frees it.
#pragma once

#include <cstddef>
#include <cstdint>

using DecoderAllocHook = void* (*)(size_t bytes);
using DecoderFreeHook  = void (*)(void* block);

// Replaces the hooks; a null argument restores that hook's default.  Change them only
// while no decoder is open: a block must go back to the hook that gave it.
void DecoderSetMemoryHooks(DecoderAllocHook alloc, DecoderFreeHook release);

// Allocation through the hooks; DecoderFree takes null.
void* DecoderAlloc(size_t bytes);
void  DecoderFree(void* block);

// Counting of open decoders.  Every DecoderOpened is matched by one DecoderClosed,
// also for a decoder whose open failed halfway.
void DecoderOpened();
void DecoderClosed();
int  DecoderOpenCount();

// Allocates the shared table area if it does not exist yet (zero-filled); false when
// the allocation fails.  Call only between DecoderOpened and DecoderClosed.
bool DecoderAcquireTableArea();

// The middle of the table area: entries -32768..32767 are valid.  Null while no
// decoder holds the area.
int16_t* DecoderValueTable();
