#pragma once

// Reuse of the small blocks effects live in. Effects and the nodes of their
// lists are made and dropped by the thousand (every hit, every pass over an
// item's or a spell's effects, every item made): a block of one size goes
// on a free list when it is let go and serves the next one asked for.
// Game thread only. The blocks are kept for the life of the process. Builds
// with AddressSanitizer keep no blocks, so that a use after delete is still
// caught.

#include <cstddef>
#include <new>

#include "foundation/PooledNew.h"

inline constexpr bool kKeepEffectBlocks = !OSTREL_ADDRESS_SANITIZER;

// New blocks of one size, cut in turn from runs of 64 that are kept for the
// life of the process: the blocks made one after another (a creature's
// effects and its list's nodes) then lie side by side, and a walk of them
// finds them on a few lines instead of one line each. A block taken here
// only ever goes back to its free list, never to the heap.
template <size_t nBlockSize>
class CEffectBlockRun {
public:
    static void* Take()
    {
        if (s_nLeft == 0) {
            s_pNext = static_cast<unsigned char*>(::operator new(nBlockSize * kBlocks));
            s_nLeft = kBlocks;
        }
        void* pBlock = s_pNext;
        s_pNext += nBlockSize;
        s_nLeft--;
        return pBlock;
    }

private:
    static constexpr size_t kBlocks = 64;
    static inline unsigned char* s_pNext = nullptr;  // the next block of the current run
    static inline size_t s_nLeft = 0;                // blocks left in the current run
};

// The allocator of an effect list's nodes: single nodes through the free
// list of their type, anything else from the heap.
template <class T>
class CEffectNodeAllocator {
public:
    using value_type = T;

    CEffectNodeAllocator() = default;
    template <class U>
    CEffectNodeAllocator(const CEffectNodeAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t nCount)
    {
        if (kKeepEffectBlocks && nCount == 1 && s_pFree != nullptr) {
            CFree* pBlock = s_pFree;
            s_pFree = pBlock->m_pNext;
            // The next node's link, asked for while this one is filled (as
            // an effect's block is).
            __builtin_prefetch(s_pFree, 1);
            return reinterpret_cast<T*>(pBlock);
        }
        if (kKeepEffectBlocks && nCount == 1)
            return static_cast<T*>(CEffectBlockRun<sizeof(T)>::Take());
        return static_cast<T*>(::operator new(nCount * sizeof(T)));
    }
    void deallocate(T* p, size_t nCount) noexcept
    {
        if (kKeepEffectBlocks && nCount == 1) {
            auto* pBlock = reinterpret_cast<CFree*>(p);
            pBlock->m_pNext = s_pFree;
            s_pFree = pBlock;
        } else {
            ::operator delete(p);
        }
    }

    friend bool operator==(const CEffectNodeAllocator&, const CEffectNodeAllocator&) { return true; }

private:
    // A node's block while it waits.
    struct CFree {
        CFree* m_pNext;  // the next waiting block, null at the end
    };
    static_assert(sizeof(T) >= sizeof(CFree), "a waiting block holds its link");
    static inline CFree* s_pFree = nullptr;  // last let go first
};
