#pragma once

#include <cstddef>

struct CPlex;

// Allocator of equal-sized elements carved from CPlex blocks. Freed elements
// go on a free list (the first word of a free element links to the next one)
// and are handed out again before a new block is taken; blocks are never
// returned to the heap while the allocator lives. No lock: game thread only.
class CFixedAlloc {
public:
    CFixedAlloc(unsigned int nAllocSize, unsigned int nBlockSize);
    ~CFixedAlloc();
    CFixedAlloc(const CFixedAlloc&) = delete;
    CFixedAlloc& operator=(const CFixedAlloc&) = delete;

    void* Alloc();
    void Free(void* p);   // null is ignored

    unsigned int GetAllocSize() const { return m_nAllocSize; }

private:
    struct CNode {
        CNode* pNext;
    };

    unsigned int m_nAllocSize;  // bytes per element (a multiple of the pointer size)
    unsigned int m_nBlockSize;  // elements per block
    CPlex* m_pBlocks;           // blocks obtained so far, newest first
    CNode* m_pNodeFree;         // first free element, or null
};
