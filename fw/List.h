// CList<TYPE, ARG_TYPE>: a doubly linked list of elements held by value.
//
// Nodes are carved from CPlex blocks of nBlockSize nodes; freed nodes are
// reused first, and the blocks are released when the list becomes empty. A
// POSITION is a node; it stays valid until that node is removed.
#pragma once
#include "fw/CollElements.h"
#include "fw/Plex.h"

// Keeps elements in nodes linked both ways, with spare nodes on a free list that shares their
// pNext field. The adding and inserting methods take a node from NewNode, assign the element and
// then hook up the neighbours or the head and tail. The removing methods unlink a node first and
// then hand it to FreeNode, which must not be given a node still in the chain. Nodes do not move
// while linked, so a POSITION is simply the node's address. When the count falls to zero, FreeNode
// calls RemoveAll to give back the blocks. There is no locking.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
    struct CNode
    {
        // Links the node into the list while it is in use and into the free list afterwards; pPrev
        // has no meaning on the free list.
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList(INT_PTR nBlockSize = 10)
        : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_pNodeFree(NULL),
          m_pBlocks(NULL), m_nBlockSize(nBlockSize)
    {
        // NewNode takes a node straight after chaining a block of this size, so the block must
        // hold at least one.
        ASSERT(nBlockSize > 0);
    }
    virtual ~CList() { RemoveAll(); }

    // Count
    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Head and tail; on an empty list these throw CInvalidArgException.
    TYPE& GetHead() { return NodeOrThrow(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NodeOrThrow(m_pNodeHead)->data; }
    TYPE& GetTail() { return NodeOrThrow(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NodeOrThrow(m_pNodeTail)->data; }
    TYPE RemoveHead();
    TYPE RemoveTail();

    // Adding: one element, or copies of another list's elements (which may
    // be this list) in their order.
    POSITION AddHead(ARG_TYPE newElement);
    POSITION AddTail(ARG_TYPE newElement);
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    // Iteration: GetNext/GetPrev return the element at rPosition and move
    // it on (NULL past either end).
    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // rPosition moves on before the element is returned, so a loop may save the old position, call
    // GetNext and then remove the saved one without losing its place.
    TYPE& GetNext(POSITION& rPosition) { CNode* p = ToNode(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    const TYPE& GetNext(POSITION& rPosition) const { CNode* p = ToNode(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    TYPE& GetPrev(POSITION& rPosition) { CNode* p = ToNode(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { CNode* p = ToNode(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }

    // Access and editing at a position. InsertBefore(NULL) adds at the
    // head, InsertAfter(NULL) at the tail.
    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // Searching: the first element equal to searchValue (CompareElements)
    // after startAfter, or from the head; NULL when none.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    // The position of the nIndex-th element from the head; NULL when out of range.
    POSITION FindIndex(INT_PTR nIndex) const;

    // Count, then the elements through SerializeElements. Loading appends.
    virtual void Serialize(CArchive& ar);

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
    // Singly linked through pNext; its nodes hold no live element.
    CNode* m_pNodeFree;
    // Chain of the blocks that own the memory of both used and free nodes.
    CPlex* m_pBlocks;
    INT_PTR m_nBlockSize;

    // Fills in only the new node's own links. The caller must still point the neighbours, or the
    // head and tail, at it.
    CNode* NewNode(CNode* pPrev, CNode* pNext);
    // The node must already be unlinked, and the head and tail updated.
    void FreeNode(CNode* pNode);

    // For CTypedPtrList.
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

private:
    static CNode* ToNode(POSITION position)
    {
        ASSERT(position != NULL);
        return (CNode*)position;
    }
    static CNode* NodeOrThrow(CNode* pNode)
    {
        ASSERT(pNode != NULL);
        if (pNode == NULL)
            AfxThrowInvalidArgException();
        return pNode;
    }
};

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext)
{
    if (m_pNodeFree == NULL)
    {
        // Chain a new block into the free list, first node first.
        CPlex* pNewBlock = CPlex::Create(m_pBlocks, (UINT_PTR)m_nBlockSize, sizeof(CNode));
        // The cast applies before the addition, so this steps in whole nodes to the last one of
        // the block.
        CNode* pNode = (CNode*)pNewBlock->data() + (m_nBlockSize - 1);
        for (INT_PTR i = m_nBlockSize - 1; i >= 0; i--, pNode--)
        {
            // Pushing from the last node back to the first leaves node 0 on top: with a block of
            // 10, nodes are pushed 9 to 0 and handed out 0 to 9.
            pNode->pNext = m_pNodeFree;
            m_pNodeFree = pNode;
        }
    }
    CNode* pNode = m_pNodeFree;
    m_pNodeFree = m_pNodeFree->pNext;
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    // Callers assign to data next, which needs an element already constructed there.
    CollDetail::ConstructZeroed(&pNode->data, 1);
    m_nCount++;
    return pNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode)
{
    // Only the element ends here; the node's memory stays in its block for the next NewNode.
    CollDetail::Destroy(&pNode->data, 1);
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    m_nCount--;
    ASSERT(m_nCount >= 0);
    // The last node was unlinked before this call, so m_pNodeHead is NULL and RemoveAll releases
    // the blocks without destroying that element a second time.
    if (m_nCount == 0)
        RemoveAll();
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    // Walks only the linked nodes, because elements on the free list were destroyed by FreeNode.
    // Destroying data leaves pNext readable for the next step.
    for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
        CollDetail::Destroy(&pNode->data, 1);
    m_nCount = 0;
    // The free list points into the blocks too, so it has to be dropped together with them.
    m_pNodeHead = m_pNodeTail = m_pNodeFree = NULL;
    if (m_pBlocks != NULL)
        m_pBlocks->FreeDataChain();
    m_pBlocks = NULL;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement)
{
    CNode* pNewNode = NewNode(NULL, m_pNodeHead);
    pNewNode->data = newElement;
    // The old head needs its back link; with no old head the new node is also the tail.
    if (m_pNodeHead != NULL)
        m_pNodeHead->pPrev = pNewNode;
    else
        m_pNodeTail = pNewNode;
    m_pNodeHead = pNewNode;
    return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement)
{
    CNode* pNewNode = NewNode(m_pNodeTail, NULL);
    pNewNode->data = newElement;
    if (m_pNodeTail != NULL)
        m_pNodeTail->pNext = pNewNode;
    else
        m_pNodeHead = pNewNode;
    m_pNodeTail = pNewNode;
    return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    ASSERT(pNewList != NULL);
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    // Counted, so that a list added to itself stops after its own elements.
    POSITION pos = pNewList->GetTailPosition();
    // Going from tail to head while adding in front keeps the order. Adding A, B, C to itself puts
    // C, then B, then A in front, giving A, B, C, A, B, C.
    for (INT_PTR n = pNewList->GetCount(); n > 0; n--)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    ASSERT(pNewList != NULL);
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    POSITION pos = pNewList->GetHeadPosition();
    // For a list added to itself the chain grows as fast as it is walked, so the count taken at
    // the start is what ends the loop.
    for (INT_PTR n = pNewList->GetCount(); n > 0; n--)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    CNode* pOldNode = NodeOrThrow(m_pNodeHead);
    // Taken out before FreeNode, which destroys the element and may release the block it lives in.
    TYPE returnValue(std::move(pOldNode->data));
    m_pNodeHead = pOldNode->pNext;
    if (m_pNodeHead != NULL)
        m_pNodeHead->pPrev = NULL;
    else
        m_pNodeTail = NULL;
    FreeNode(pOldNode);
    return returnValue;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    CNode* pOldNode = NodeOrThrow(m_pNodeTail);
    TYPE returnValue(std::move(pOldNode->data));
    // The mirror of RemoveHead: head and tail both become NULL when this was the only node, as
    // FreeNode expects.
    m_pNodeTail = pOldNode->pPrev;
    if (m_pNodeTail != NULL)
        m_pNodeTail->pNext = NULL;
    else
        m_pNodeHead = NULL;
    FreeNode(pOldNode);
    return returnValue;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddHead(newElement);
    CNode* pOldNode = (CNode*)position;
    CNode* pNewNode = NewNode(pOldNode->pPrev, pOldNode);
    pNewNode->data = newElement;
    // The old node's pPrev is still needed to reach its neighbour, so it is overwritten only
    // afterwards.
    if (pOldNode->pPrev != NULL)
        pOldNode->pPrev->pNext = pNewNode;
    else
        m_pNodeHead = pNewNode;
    pOldNode->pPrev = pNewNode;
    return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddTail(newElement);
    CNode* pOldNode = (CNode*)position;
    CNode* pNewNode = NewNode(pOldNode, pOldNode->pNext);
    pNewNode->data = newElement;
    // As in InsertBefore, the old link is used first and replaced last; without a next node the
    // new one becomes the tail.
    if (pOldNode->pNext != NULL)
        pOldNode->pNext->pPrev = pNewNode;
    else
        m_pNodeTail = pNewNode;
    pOldNode->pNext = pNewNode;
    return (POSITION)pNewNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOldNode = ToNode(position);
    // Head and tail are tested separately, since a single node is both. A node that is not the
    // head always has a pPrev, and one that is not the tail a pNext.
    if (pOldNode == m_pNodeHead)
        m_pNodeHead = pOldNode->pNext;
    else
        pOldNode->pPrev->pNext = pOldNode->pNext;
    if (pOldNode == m_pNodeTail)
        m_pNodeTail = pOldNode->pPrev;
    else
        pOldNode->pNext->pPrev = pOldNode->pPrev;
    FreeNode(pOldNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    // The search starts after startAfter, so passing back each result finds the next match instead
    // of the same one.
    CNode* pNode = (startAfter == NULL) ? m_pNodeHead : ((CNode*)startAfter)->pNext;
    for (; pNode != NULL; pNode = pNode->pNext)
        if (CompareElements<TYPE>(&pNode->data, &searchValue))
            return (POSITION)pNode;
    return NULL;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    // This check also keeps the walk inside the chain: index 2 takes two steps from the head, and
    // GetCount() itself is already out of range.
    if (nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    CNode* pNode = m_pNodeHead;
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return (POSITION)pNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_nCount);
        for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
            SerializeElements<TYPE>(ar, &pNode->data, 1);
    }
    else
    {
        for (INT_PTR nNewCount = CollDetail::ReadCount(ar); nNewCount > 0; nNewCount--)
        {
            // A fresh, value-initialised element for each round, so nothing read for one element
            // carries over to the next.
            TYPE newData{};
            SerializeElements<TYPE>(ar, &newData, 1);
            AddTail(newData);
        }
    }
}
