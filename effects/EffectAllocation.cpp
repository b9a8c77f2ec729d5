// Where effect objects live: a free list of blocks of the base class's size.
// Nearly every class adds no field of its own, so one size serves them all;
// the few larger ones, and any subclass made elsewhere, use the heap.

#include "effects/GameEffect.h"

#include <new>

#include "foundation/FixedAlloc.h"

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_EFFECTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_EFFECTS_ON_HEAP 1
#endif
#endif

namespace {

static_assert(alignof(CGameEffect) <= alignof(void*), "pool blocks are word aligned");

#ifndef OSTREL_EFFECTS_ON_HEAP
constexpr unsigned int kEffectsPerBlock = 64;

// Made on first use and kept for the life of the process: effects may still
// be deleted while static objects are torn down.
CFixedAlloc& Pool()
{
    static CFixedAlloc* s_pPool = new CFixedAlloc(sizeof(CGameEffect), kEffectsPerBlock);
    return *s_pPool;
}
#endif

}  // namespace

#ifdef OSTREL_EFFECTS_ON_HEAP
// The sanitizer keeps freed blocks out of use for a while and reports any
// touch of them; a free list would hand them straight to the next effect.
void* CGameEffect::operator new(size_t nSize)
{
    return ::operator new(nSize);
}

void CGameEffect::operator delete(void* p, size_t nSize) noexcept
{
    ::operator delete(p, nSize);
}
#else
void* CGameEffect::operator new(size_t nSize)
{
    return nSize == sizeof(CGameEffect) ? Pool().Alloc() : ::operator new(nSize);
}

void CGameEffect::operator delete(void* p, size_t nSize) noexcept
{
    if (nSize == sizeof(CGameEffect))
        Pool().Free(p);
    else
        ::operator delete(p, nSize);
}
#endif
