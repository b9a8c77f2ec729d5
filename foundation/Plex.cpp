#include "foundation/Plex.h"

#include <new>

CPlex* CPlex::Create(CPlex*& pHead, size_t nMax, size_t cbElement)
{
    auto* p = static_cast<CPlex*>(::operator new(sizeof(CPlex) + nMax * cbElement));
    p->m_pNext = pHead;
    p->m_pReserved = nullptr;
    pHead = p;
    return p;
}

void CPlex::FreeDataChain()
{
    CPlex* p = this;
    while (p != nullptr) {
        CPlex* pNext = p->m_pNext;
        ::operator delete(p);
        p = pNext;
    }
}
