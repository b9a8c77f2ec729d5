#pragma once

// Class-wide allocation from a fixed-size pool, for objects that are made
// and destroyed by the thousand (an area's objects on every load and
// unload). A class opts in with OSTREL_POOLED_NEW(ClassName) in its body;
// objects of a subclass that does not opt in itself are larger and go to the
// heap as before, told apart by the size the compiler hands over.
//
// The pool of each class lives as long as the process: objects may still be
// destroyed while static objects are torn down. No lock: game thread only.

#include <cstddef>
#include <new>

#include "foundation/FixedAlloc.h"

// 1 in builds with AddressSanitizer: pools and free lists then leave their
// blocks to the heap, so that a use after delete is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef OSTREL_ADDRESS_SANITIZER
#define OSTREL_ADDRESS_SANITIZER 0
#endif

template <typename T>
class CPooledNew {
public:
    static void* Alloc(size_t nSize)
    {
        static_assert(alignof(T) <= alignof(void*), "pool elements are word aligned");
        return nSize == sizeof(T) ? Pool().Alloc() : ::operator new(nSize);
    }
    static void Free(void* p, size_t nSize)
    {
        if (nSize == sizeof(T))
            Pool().Free(p);
        else
            ::operator delete(p);
    }

private:
    static constexpr unsigned int kBlockSize = 64;  // objects per block

    static CFixedAlloc& Pool()
    {
        static CFixedAlloc* s_pPool = new CFixedAlloc(sizeof(T), kBlockSize);
        return *s_pPool;
    }
};

#define OSTREL_POOLED_NEW(ClassName)                                                     \
    static void* operator new(size_t nSize) { return CPooledNew<ClassName>::Alloc(nSize); } \
    static void operator delete(void* p, size_t nSize) { CPooledNew<ClassName>::Free(p, nSize); }

// The same, except in builds with AddressSanitizer, where the objects stay
// on the heap so that a use after delete is still caught.
#if OSTREL_ADDRESS_SANITIZER
#define OSTREL_POOLED_NEW_UNLESS_SANITIZED(ClassName)
#else
#define OSTREL_POOLED_NEW_UNLESS_SANITIZED(ClassName) OSTREL_POOLED_NEW(ClassName)
#endif

// A standard allocator over the same pools, for node containers whose nodes
// are made and freed by the hundred (a list's nodes, once the list rebinds
// it): one element at a time comes from the pool of its type, arrays from
// the heap. With AddressSanitizer every element stays on the heap.
template <typename T>
struct CPooledAllocator {
    using value_type = T;
    CPooledAllocator() = default;
    template <typename U>
    CPooledAllocator(const CPooledAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (OSTREL_ADDRESS_SANITIZER || n != 1)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(CPooledNew<T>::Alloc(sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (OSTREL_ADDRESS_SANITIZER || n != 1)
            ::operator delete(p);
        else
            CPooledNew<T>::Free(p, sizeof(T));
    }
    template <typename U>
    bool operator==(const CPooledAllocator<U>&) const noexcept
    {
        return true;
    }
};
