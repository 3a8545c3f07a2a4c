/*
 * Builds, walks and frees singly linked chains, and keeps an array of their heads. A chain is
 * freed by a loop that unlinks each node before deleting it, so the node's destructor finds no
 * successor and the stack stays flat however long the chain is.
 */
#include "base/NodeList.h"
#include "base/AddressField.h"

namespace {

// Frees a detached chain node by node, so that a long chain never recurses.
void FreeChain(CNodeList* pNode)
{
    while (pNode != NULL)
    {
        CNodeList* pNext = pNode->m_pNext;
        pNode->m_pNext = NULL;
        delete pNode;
        pNode = pNext;
    }
}

} // namespace

CNodeList::CNodeList() : m_pData(NULL), m_pNext(NULL)
{
}

CNodeList::~CNodeList()
{
    CNodeList* pChain = m_pNext;
    m_pNext = NULL;
    FreeChain(pChain);
}

CNodeList* CNodeList::GetNode(int n) const
{
    if (n < 0)
        return NULL;
    CNodeList* pNode = m_pNext;
    // For n = 2 this steps twice from the first node; a shorter chain ends the loop early with
    // NULL.
    for (int i = 0; i < n && pNode != NULL; i++)
        pNode = pNode->m_pNext;
    return pNode;
}

CNodeList* CNodeList::AppendNodes(int n)
{
    if (n <= 0)
        return NULL;
    CNodeList* pOld = m_pNext;
    m_pNext = NULL;
    FreeChain(pOld);
    // Starts at this node, so that the first new node becomes its direct successor.
    CNodeList* pLast = this;
    for (int i = 0; i < n; i++)
    {
        pLast->m_pNext = new CNodeList;
        pLast = pLast->m_pNext;
    }
    return pLast;
}

CNodeListArray::~CNodeListArray()
{
    RemoveAll();
}

CNodeList* CNodeListArray::Add()
{
    CNodeList* pHead = new CNodeList;
    pHead->AppendNodes(3);
    m_heads.Add(pHead);
    return pHead;
}

void CNodeListArray::RemoveAll()
{
    for (INT_PTR i = 0; i < m_heads.GetSize(); i++)
    {
        // A head may stand in a bar's 32-bit link field.
        ReleaseAddressField32(m_heads[i]);
        // The head's destructor frees the chain behind it.
        delete static_cast<CNodeList*>(m_heads[i]);
    }
    m_heads.RemoveAll();
}

int CNodeListArray::GetSize() const
{
    return (int)m_heads.GetSize();
}

CNodeList* CNodeListArray::GetAt(int i) const
{
    if (i < 0 || i >= m_heads.GetSize())
        return NULL;
    return static_cast<CNodeList*>(m_heads[i]);
}
