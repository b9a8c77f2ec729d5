#pragma once

// The lists of a creature's spell books (known spells, their displayed
// names, memorised copies), one per book and level. A creature read from a
// record fills a dozen or more of them, each a small block of its own, and
// an area's creatures are built and destroyed by the hundred: with the
// heap, most of those blocks missed its per-size caches and cost a full
// search when made and again when freed. The blocks come from free lists
// by size instead, kept for the process's life.

#include <cstddef>
#include <new>
#include <vector>

#include "creature/CreatureRecord.h"
#include "foundation/CString.h"
#include "foundation/PooledNew.h"

class CSpellBlockPool {
public:
    // A block of at least nBytes; those above the largest size class come
    // from the heap.
    static void* Take(size_t nBytes)
    {
        const size_t nClass = ClassOf(nBytes);
        if (kPooled && nClass < kClasses && s_pFree[nClass] != nullptr) {
            CFree* pBlock = s_pFree[nClass];
            s_pFree[nClass] = pBlock->m_pNext;
            // A record fills its lists one after another, each from a block
            // let go long before: the next block's link is asked for now,
            // while this list is filled. A null link is never read.
            __builtin_prefetch(s_pFree[nClass], 1);
            return pBlock;
        }
        return ::operator new(kPooled && nClass < kClasses ? (nClass + 1) * kStep : nBytes);
    }
    // Gives back a block Take made for the same nBytes.
    static void Give(void* p, size_t nBytes) noexcept
    {
        const size_t nClass = ClassOf(nBytes);
        if (kPooled && nClass < kClasses) {
            auto* pBlock = static_cast<CFree*>(p);
            pBlock->m_pNext = s_pFree[nClass];
            s_pFree[nClass] = pBlock;
            return;
        }
        ::operator delete(p);
    }

private:
    // Under AddressSanitizer every block stays the heap's, so that a use
    // after free is still caught.
    static constexpr bool kPooled = OSTREL_ADDRESS_SANITIZER == 0;
    static constexpr size_t kStep = 32;    // bytes between size classes
    static constexpr size_t kClasses = 16; // classes of 32 .. 512 bytes

    struct CFree {
        CFree* m_pNext;  // the next waiting block of the class, null at the end
    };

    static size_t ClassOf(size_t nBytes) { return nBytes == 0 ? 0 : (nBytes - 1) / kStep; }

    static inline CFree* s_pFree[kClasses] = {};  // last given back first
};

template <class T>
class CSpellListAllocator {
public:
    using value_type = T;

    CSpellListAllocator() = default;
    template <class U>
    CSpellListAllocator(const CSpellListAllocator<U>&) noexcept
    {
    }

    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks have the heap's alignment");
    T* allocate(size_t nCount) { return static_cast<T*>(CSpellBlockPool::Take(nCount * sizeof(T))); }
    void deallocate(T* p, size_t nCount) noexcept { CSpellBlockPool::Give(p, nCount * sizeof(T)); }

    friend bool operator==(const CSpellListAllocator&, const CSpellListAllocator&) { return true; }
};

using CKnownSpellList = std::vector<CKnownSpell, CSpellListAllocator<CKnownSpell>>;
using CMemorizedSpellList = std::vector<CMemorizedSpell, CSpellListAllocator<CMemorizedSpell>>;
using CSpellNameList = std::vector<CString, CSpellListAllocator<CString>>;
