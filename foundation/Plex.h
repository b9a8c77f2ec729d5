#pragma once

#include <cstddef>

// One heap block of container nodes. Containers chain their blocks newest
// first and give them back to the heap only all at once. The header is two
// pointer-sized words (link to the previous block, then a reserved word) so
// that the nodes behind it stay aligned for pointers.
struct CPlex {
    CPlex* m_pNext;      // block obtained before this one
    void* m_pReserved;   // unused; keeps the nodes 8-byte aligned

    // Nodes start right behind the header.
    void* data() { return this + 1; }

    // Allocates nMax * cbElement bytes of nodes plus the header, links the
    // block in front of *ppHead and returns it.
    static CPlex* Create(CPlex*& pHead, size_t nMax, size_t cbElement);

    // Frees this block and every block after it in the chain.
    void FreeDataChain();
};

// Takes a new block of nBlockSize nodes and pushes them on a free list linked
// through their pNext, last to first, so that they go out in address order.
template <class TNode>
void RefillFreeList(CPlex*& pBlocks, TNode*& pFree, size_t nBlockSize, size_t cbNode = sizeof(TNode))
{
    auto* pBase = static_cast<unsigned char*>(CPlex::Create(pBlocks, nBlockSize, cbNode)->data());
    for (size_t i = nBlockSize; i-- > 0;) {
        auto* pNode = reinterpret_cast<TNode*>(pBase + i * cbNode);
        pNode->pNext = pFree;
        pFree = pNode;
    }
}
