#include "foundation/FixedAlloc.h"

#include "foundation/Plex.h"

#include <cassert>

namespace {
constexpr unsigned int kWord = sizeof(void*);
}

CFixedAlloc::CFixedAlloc(unsigned int nAllocSize, unsigned int nBlockSize)
    : m_nAllocSize((nAllocSize + kWord - 1) / kWord * kWord),
      m_nBlockSize(nBlockSize),
      m_pBlocks(nullptr),
      m_pNodeFree(nullptr)
{
    assert(nBlockSize > 0);
}

CFixedAlloc::~CFixedAlloc()
{
    if (m_pBlocks != nullptr)
        m_pBlocks->FreeDataChain();
}

void* CFixedAlloc::Alloc()
{
    if (m_pNodeFree == nullptr)
        RefillFreeList(m_pBlocks, m_pNodeFree, m_nBlockSize, m_nAllocSize);
    CNode* pNode = m_pNodeFree;
    m_pNodeFree = pNode->pNext;
    // The next element handed out is read (its link) by the next call, and
    // a freed element has long left the caches: asked for now, it arrives
    // while the caller fills this one, instead of each of a run of calls
    // waiting for the one before. Null is never read.
    __builtin_prefetch(m_pNodeFree, 1);
    return pNode;
}

void CFixedAlloc::Free(void* p)
{
    if (p == nullptr)
        return;
    auto* pNode = static_cast<CNode*>(p);
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
}
