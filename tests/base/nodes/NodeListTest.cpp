/*
 * Builds chains of linked nodes and checks indexing, replacement and release. The head is a node
 * too but is not counted: index 0 is the node behind it. AppendNodes works on whatever node it is
 * called on and returns the last node it made. CNodeListArray owns the heads it hands out.
 */
#include "base/NodeList.h"
#include <gtest/gtest.h>

namespace {

// Follows m_pNext itself, so the count does not depend on GetNode.
int ChainLength(const CNodeList& head)
{
    int n = 0;
    for (CNodeList* p = head.m_pNext; p != NULL; p = p->m_pNext)
        n++;
    return n;
}

} // namespace

TEST(NodeList, GetNodeCountsFromTheFirstNodeAfterTheHead)
{
    CNodeList head;
    EXPECT_EQ(nullptr, head.GetNode(0));
    CNodeList* pLast = head.AppendNodes(3);
    ASSERT_NE(nullptr, pLast);
    EXPECT_EQ(head.m_pNext, head.GetNode(0));
    EXPECT_EQ(pLast, head.GetNode(2));
    EXPECT_EQ(nullptr, pLast->m_pNext);
    // Three nodes have the indexes 0 to 2; 5 lies further out, where the walk must stop at the
    // NULL link.
    EXPECT_EQ(nullptr, head.GetNode(3));
    EXPECT_EQ(nullptr, head.GetNode(5));
    EXPECT_EQ(nullptr, head.GetNode(-1));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(nullptr, head.GetNode(i)->m_pData) << i;
}

TEST(NodeList, AppendNodesReplacesTheChainBehindTheNode)
{
    CNodeList head;
    // A count of zero or less makes no node, so there is no last one to return.
    EXPECT_EQ(nullptr, head.AppendNodes(0));
    EXPECT_EQ(nullptr, head.AppendNodes(-2));
    EXPECT_EQ(0, ChainLength(head));

    head.AppendNodes(4);
    // A local variable: the chain keeps the pointer but must not free what it points to.
    int nData = 7;
    head.GetNode(1)->m_pData = &nData;
    // Appending behind node 1 drops nodes 2 and 3 and puts two new ones there.
    CNodeList* pLast = head.GetNode(1)->AppendNodes(2);
    EXPECT_EQ(4, ChainLength(head));
    EXPECT_EQ(pLast, head.GetNode(3));
    EXPECT_EQ(&nData, head.GetNode(1)->m_pData);
    EXPECT_EQ(nullptr, head.GetNode(2)->m_pData);
}

TEST(NodeList, FreeingALongChainDoesNotRecurse)
{
    // A recursive release would run out of stack on a chain this long.
    CNodeList* pHead = new CNodeList;
    pHead->AppendNodes(2000000);
    EXPECT_NE(nullptr, pHead->GetNode(1999999));
    EXPECT_EQ(nullptr, pHead->GetNode(2000000));
    // Releases the head and the two million nodes behind it; the test passes by getting past this
    // line.
    delete pHead;
}

TEST(NodeListArray, AddMakesHeadsWithThreeEmptyNodes)
{
    CNodeListArray lists;
    EXPECT_EQ(0, lists.GetSize());
    EXPECT_EQ(nullptr, lists.GetAt(0));
    CNodeList* pFirst = lists.Add();
    CNodeList* pSecond = lists.Add();
    ASSERT_EQ(2, lists.GetSize());
    EXPECT_EQ(pFirst, lists.GetAt(0));
    EXPECT_EQ(pSecond, lists.GetAt(1));
    EXPECT_EQ(nullptr, lists.GetAt(2));
    EXPECT_EQ(nullptr, lists.GetAt(-1));
    EXPECT_EQ(3, ChainLength(*pFirst));
    EXPECT_EQ(nullptr, pFirst->m_pData);
    EXPECT_NE(nullptr, pFirst->GetNode(1));
    EXPECT_EQ(nullptr, pFirst->GetNode(1)->m_pData);

    lists.RemoveAll();
    EXPECT_EQ(0, lists.GetSize());
    lists.Add();   // the destructor frees what is left
    EXPECT_EQ(1, lists.GetSize());
}
