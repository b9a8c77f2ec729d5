#include "foundation/PtrList.h"

void CPtrList::AddHead(CPtrList* pNewList)
{
    // From the other list's tail backwards, so its order is kept.
    POSITION pos = pNewList->GetTailPosition();
    while (pos != nullptr)
        AddHead(pNewList->GetPrev(pos));
}

POSITION CPtrList::Find(void* p, POSITION posStartAfter) const
{
    CNode* pNode = posStartAfter == nullptr ? m_pNodeHead : Node(posStartAfter)->pNext;
    for (; pNode != nullptr; pNode = pNode->pNext)
        if (pNode->data == p)
            return Pos(pNode);
    return nullptr;
}
