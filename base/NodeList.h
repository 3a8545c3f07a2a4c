// CNodeList: a singly linked chain of 8-byte nodes {data pointer, next}.
// A list is a head node whose next pointer leads to the first node. The
// nodes do not own their data. CNodeListArray keeps heads of such lists
// (the market model uses it as the allocator of bar links).
#pragma once
#include "fw/FwDefs.h"
#include "fw/afxcoll.h"

class CNodeList
{
public:
    void* m_pData;
    CNodeList* m_pNext;

    CNodeList();
    // Frees the whole chain behind this node (iteratively); the data the
    // nodes point to is not freed.
    ~CNodeList();

    // The n-th node after this head (0 = the first); NULL when the chain is
    // shorter or n is negative.
    CNodeList* GetNode(int n) const;
    // Chains n new empty nodes directly behind this node and returns the
    // last of them; the chain that followed this node is freed. NULL and no
    // change for n of 0 or less.
    CNodeList* AppendNodes(int n);

private:
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;
};
STATIC_ASSERT_SIZE32(sizeof(CNodeList) == 8, "a node is {data, next}");

class CNodeListArray
{
public:
    CNodeListArray() {}
    ~CNodeListArray();

    // A new head, already followed by three empty nodes, appended to the array.
    CNodeList* Add();
    // Frees every head with its chain and empties the array.
    void RemoveAll();
    int GetSize() const;
    // The head at i; NULL when i is out of range.
    CNodeList* GetAt(int i) const;

private:
    CNodeListArray(const CNodeListArray&) = delete;
    CNodeListArray& operator=(const CNodeListArray&) = delete;

    CPtrArray m_heads;
};
