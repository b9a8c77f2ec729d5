#pragma once

#include "foundation/CString.h"
#include "foundation/Object.h"
#include "foundation/Plex.h"

#include <cassert>
#include <new>
#include <utility>

// Doubly linked list whose nodes come from CPlex blocks of a fixed number of
// nodes. Freed nodes go on a free list; when the last element goes, every
// block goes back to the heap, so an empty list holds no memory.
// TData is constructed when a node is taken and destroyed when it is freed.
template <class TData>
class CNodeList : public CObject {
public:
    explicit CNodeList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) { assert(nBlockSize > 0); }
    ~CNodeList() override { RemoveAll(); }
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return Pos(m_pNodeTail); }

    TData& GetHead() { assert(m_pNodeHead); return m_pNodeHead->data; }
    TData& GetTail() { assert(m_pNodeTail); return m_pNodeTail->data; }
    TData& GetAt(POSITION pos) { return Node(pos)->data; }
    const TData& GetAt(POSITION pos) const { return Node(pos)->data; }

    // Returns the element at rPos and moves rPos to the next / previous node.
    TData& GetNext(POSITION& rPos) const
    {
        CNode* pNode = Node(rPos);
        rPos = Pos(pNode->pNext);
        return pNode->data;
    }
    TData& GetPrev(POSITION& rPos) const
    {
        CNode* pNode = Node(rPos);
        rPos = Pos(pNode->pPrev);
        return pNode->data;
    }

    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pNodeHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return Pos(pNode);
    }

    void RemoveAt(POSITION pos)
    {
        CNode* pOld = Node(pos);
        Unlink(pOld);
        FreeNode(pOld);
    }

    // Destroys every element (from the head), then frees all blocks.
    void RemoveAll()
    {
        for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext)
            p->data.~TData();
        m_nCount = 0;
        m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
        if (m_pBlocks != nullptr)
            m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

protected:
    struct CNode {
        CNode* pNext;  // toward the tail
        CNode* pPrev;  // toward the head
        TData data;    // the element
    };

    static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    static CNode* Node(POSITION pos) { assert(pos); return reinterpret_cast<CNode*>(pos); }

    // Links a new node between two neighbours (null: the list's end).
    template <class TArg>
    POSITION LinkBetween(CNode* pPrev, CNode* pNext, TArg&& value)
    {
        CNode* pNew = NewNode(pPrev, pNext, std::forward<TArg>(value));
        if (pPrev != nullptr)
            pPrev->pNext = pNew;
        else
            m_pNodeHead = pNew;
        if (pNext != nullptr)
            pNext->pPrev = pNew;
        else
            m_pNodeTail = pNew;
        return Pos(pNew);
    }

    template <class TArg>
    POSITION LinkHead(TArg&& value)
    {
        return LinkBetween(nullptr, m_pNodeHead, std::forward<TArg>(value));
    }

    template <class TArg>
    POSITION LinkTail(TArg&& value)
    {
        return LinkBetween(m_pNodeTail, nullptr, std::forward<TArg>(value));
    }

    // Before pos, or at the head when pos is null.
    template <class TArg>
    POSITION LinkBefore(POSITION pos, TArg&& value)
    {
        if (pos == nullptr)
            return LinkHead(std::forward<TArg>(value));
        return LinkBetween(Node(pos)->pPrev, Node(pos), std::forward<TArg>(value));
    }

    // After pos, or at the tail when pos is null.
    template <class TArg>
    POSITION LinkAfter(POSITION pos, TArg&& value)
    {
        if (pos == nullptr)
            return LinkTail(std::forward<TArg>(value));
        return LinkBetween(Node(pos), Node(pos)->pNext, std::forward<TArg>(value));
    }

    // Unlinks and frees a node, returning its element.
    TData Take(CNode* pOld)
    {
        assert(pOld != nullptr);
        TData data = pOld->data;
        Unlink(pOld);
        FreeNode(pOld);
        return data;
    }

    // Appends copies of another list's elements, in order.
    void LinkAllAtTail(const CNodeList& other)
    {
        for (CNode* p = other.m_pNodeHead; p != nullptr; p = p->pNext)
            LinkTail(p->data);
    }

    void Unlink(CNode* pOld)
    {
        if (pOld == m_pNodeHead)
            m_pNodeHead = pOld->pNext;
        else
            pOld->pPrev->pNext = pOld->pNext;
        if (pOld == m_pNodeTail)
            m_pNodeTail = pOld->pPrev;
        else
            pOld->pNext->pPrev = pOld->pPrev;
    }

    // Takes a node from the free list, refilling it from a new block first
    // (pushed last to first, so nodes are handed out in address order).
    template <class TArg>
    CNode* NewNode(CNode* pPrev, CNode* pNext, TArg&& value)
    {
        if (m_pNodeFree == nullptr)
            RefillFreeList(m_pBlocks, m_pNodeFree, size_t(m_nBlockSize));
        CNode* pNode = m_pNodeFree;
        m_pNodeFree = pNode->pNext;
        pNode->pPrev = pPrev;
        pNode->pNext = pNext;
        ::new (static_cast<void*>(&pNode->data)) TData(std::forward<TArg>(value));
        m_nCount++;
        return pNode;
    }

    void FreeNode(CNode* pNode)
    {
        pNode->data.~TData();
        pNode->pNext = m_pNodeFree;
        m_pNodeFree = pNode;
        m_nCount--;
        assert(m_nCount >= 0);
        if (m_nCount == 0)
            RemoveAll();
    }

    CNode* m_pNodeHead = nullptr;  // first element
    CNode* m_pNodeTail = nullptr;  // last element
    int m_nCount = 0;              // elements in the list
    CNode* m_pNodeFree = nullptr;  // unused nodes of the blocks
    CPlex* m_pBlocks = nullptr;    // node blocks, newest first
    int m_nBlockSize;              // nodes per block
};

// List of untyped pointers.
class CPtrList : public CNodeList<void*> {
public:
    explicit CPtrList(int nBlockSize = 10) : CNodeList<void*>(nBlockSize) {}

    POSITION AddHead(void* p) { return LinkHead(p); }
    POSITION AddTail(void* p) { return LinkTail(p); }
    void AddHead(CPtrList* pNewList);  // keeps the other list's order
    void AddTail(CPtrList* pNewList) { LinkAllAtTail(*pNewList); }
    void* RemoveHead() { return Take(m_pNodeHead); }
    void* RemoveTail() { return Take(m_pNodeTail); }
    POSITION InsertBefore(POSITION pos, void* p) { return LinkBefore(pos, p); }
    POSITION InsertAfter(POSITION pos, void* p) { return LinkAfter(pos, p); }
    // First node holding p, searched from the node after posStartAfter
    // (from the head when null).
    POSITION Find(void* p, POSITION posStartAfter = nullptr) const;
};

// Pointer list of one element type; TYPE is a pointer or a pointer-sized value.
template <class TYPE>
class CTypedPtrList : public CPtrList {
    static_assert(sizeof(TYPE) == sizeof(void*), "elements are stored as pointers");

public:
    explicit CTypedPtrList(int nBlockSize = 10) : CPtrList(nBlockSize) {}
    ~CTypedPtrList() override = default;

    TYPE& GetHead() { return Cast(CPtrList::GetHead()); }
    TYPE& GetTail() { return Cast(CPtrList::GetTail()); }
    TYPE& GetAt(POSITION pos) { return Cast(CPtrList::GetAt(pos)); }
    TYPE& GetNext(POSITION& rPos) const { return Cast(CPtrList::GetNext(rPos)); }
    TYPE& GetPrev(POSITION& rPos) const { return Cast(CPtrList::GetPrev(rPos)); }
    TYPE RemoveHead() { return FromPtr(CPtrList::RemoveHead()); }
    TYPE RemoveTail() { return FromPtr(CPtrList::RemoveTail()); }
    POSITION AddHead(TYPE v) { return CPtrList::AddHead(ToPtr(v)); }
    POSITION AddTail(TYPE v) { return CPtrList::AddTail(ToPtr(v)); }
    POSITION InsertBefore(POSITION pos, TYPE v) { return CPtrList::InsertBefore(pos, ToPtr(v)); }
    POSITION InsertAfter(POSITION pos, TYPE v) { return CPtrList::InsertAfter(pos, ToPtr(v)); }
    POSITION Find(TYPE v, POSITION posStartAfter = nullptr) const
    {
        return CPtrList::Find(ToPtr(v), posStartAfter);
    }

    // Deletes every element, then empties the list (pointer element types only).
    void DeleteAll()
    {
        for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext)
            delete FromPtr(p->data);
        RemoveAll();
    }

private:
    static TYPE& Cast(void*& p) { return reinterpret_cast<TYPE&>(p); }
    static void* ToPtr(TYPE v)
    {
        void* p;
        __builtin_memcpy(&p, &v, sizeof p);
        return p;
    }
    static TYPE FromPtr(void* p)
    {
        TYPE v;
        __builtin_memcpy(&v, &p, sizeof v);
        return v;
    }
};

// List of strings; each node holds its own copy.
class CStringList : public CNodeList<CString> {
public:
    explicit CStringList(int nBlockSize = 10) : CNodeList<CString>(nBlockSize) {}

    POSITION AddHead(const CString& s) { return LinkHead(s); }
    POSITION AddHead(const char* psz) { return LinkHead(CString(psz)); }
    POSITION AddTail(const CString& s) { return LinkTail(s); }
    POSITION AddTail(const char* psz) { return LinkTail(CString(psz)); }
    void AddTail(CStringList* pNewList) { LinkAllAtTail(*pNewList); }
    CString RemoveHead() { return Take(m_pNodeHead); }
    CString RemoveTail() { return Take(m_pNodeTail); }
    POSITION InsertBefore(POSITION pos, const CString& s) { return LinkBefore(pos, s); }
    POSITION InsertAfter(POSITION pos, const CString& s) { return LinkAfter(pos, s); }
};
