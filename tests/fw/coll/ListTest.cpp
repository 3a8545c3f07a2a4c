// CList and the list classes: positions, insertion and removal, searching,
// node reuse.
#include "fw/afxtempl.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// The elements head to tail, checked against a walk tail to head so that
// both link directions are verified.
std::vector<int> Items(const CList<int, int>& list)
{
    // GetNext and GetPrev return the element at pos and then move pos on, ending at NULL. The
    // backward walk inserts at the front, so both vectors end up in head-to-tail order.
    std::vector<int> forward, backward;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        forward.push_back(list.GetNext(pos));
    for (POSITION pos = list.GetTailPosition(); pos != NULL;)
        backward.insert(backward.begin(), list.GetPrev(pos));
    EXPECT_EQ(forward, backward);
    EXPECT_EQ((INT_PTR)forward.size(), list.GetCount());
    return forward;
}
}

TEST(List, AddAndInsertKeepTheLinks)
{
    CList<int, int> l;
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    // Positions stay valid while other elements are added or removed, so p1, p2 and p3 are used
    // through the whole test.
    POSITION p2 = l.AddTail(2);
    POSITION p1 = l.AddHead(1);
    POSITION p3 = l.AddTail(3);
    EXPECT_EQ(l.GetAt(p1), 1);
    EXPECT_EQ(l.GetAt(p2), 2);
    EXPECT_EQ(l.GetHeadPosition(), p1);
    EXPECT_EQ(l.GetTailPosition(), p3);

    l.InsertBefore(p1, 0);          // new head
    l.InsertAfter(p3, 4);           // new tail
    // 25 goes between 2 and 3, and 15 between 1 and 2, so both inner links of each neighbour are
    // rewritten.
    l.InsertBefore(p3, 25);
    l.InsertAfter(p1, 15);
    l.InsertBefore(NULL, -1);       // NULL: head
    l.InsertAfter(NULL, 5);         // NULL: tail
    EXPECT_EQ(Items(l), (std::vector<int>{-1, 0, 1, 15, 2, 25, 3, 4, 5}));
    EXPECT_EQ(l.GetHead(), -1);
    EXPECT_EQ(l.GetTail(), 5);

    l.SetAt(p2, 20);
    // GetAt on a non-const list returns a reference, so assigning to it changes the stored
    // element.
    l.GetAt(p3) = 30;
    l.RemoveAt(l.GetHeadPosition());
    l.RemoveAt(l.GetTailPosition());
    // Removes an element from the middle, where the neighbours 0 and 15 must be joined in both
    // directions.
    l.RemoveAt(p1);
    EXPECT_EQ(Items(l), (std::vector<int>{0, 15, 20, 25, 30, 4}));

    POSITION pos = p2;
    EXPECT_EQ(l.GetNext(pos), 20);
    EXPECT_EQ(l.GetAt(pos), 25);
    // GetPrev returns the 25 that pos stands on and only then steps back to p2.
    EXPECT_EQ(l.GetPrev(pos), 25);
    EXPECT_EQ(pos, p2);
}

TEST(List, RemoveHeadAndTail)
{
    CList<int, int> l;
    for (int i = 1; i <= 5; i++)
        l.AddTail(i);
    EXPECT_EQ(l.RemoveHead(), 1);
    EXPECT_EQ(l.RemoveTail(), 5);
    EXPECT_EQ(Items(l), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(l.RemoveTail(), 4);
    EXPECT_EQ(l.RemoveHead(), 2);
    // Removing the last element must clear both the head and the tail position, as checked next.
    EXPECT_EQ(l.RemoveHead(), 3);
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    EXPECT_THROW(l.RemoveHead(), CInvalidArgException*);
    EXPECT_THROW(l.GetTail(), CInvalidArgException*);

    l.AddHead(9);                   // usable again once emptied
    EXPECT_EQ(Items(l), (std::vector<int>{9}));
}

TEST(List, FindAndFindIndex)
{
    CList<int, int> l;
    const int values[] = {4, 7, 4, 9, 4};
    std::vector<POSITION> positions;
    for (int v : values)
        positions.push_back(l.AddTail(v));

    EXPECT_EQ(l.Find(4), positions[0]);
    // The search begins after the given position, so passing the previous hit finds the next one:
    // elements 0, 2 and 4 in turn.
    EXPECT_EQ(l.Find(4, positions[0]), positions[2]);
    EXPECT_EQ(l.Find(4, positions[2]), positions[4]);
    EXPECT_EQ(l.Find(4, positions[4]), nullptr);
    EXPECT_EQ(l.Find(9, positions[3]), nullptr);    // search starts after
    EXPECT_EQ(l.Find(8), nullptr);

    for (int i = 0; i < 5; i++)
        EXPECT_EQ(l.FindIndex(i), positions[i]);
    // An index outside the list gives NULL rather than an exception.
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);

    CStringList s;
    s.AddTail("600000");
    POSITION pb = s.AddTail(CString("浦发银行"));
    EXPECT_EQ(s.Find("浦发银行"), pb);
    EXPECT_EQ(s.Find(CString("600000"), s.GetHeadPosition()), nullptr);
}

TEST(List, AddingWholeLists)
{
    CList<int, int> a, b;
    a.AddTail(1);
    a.AddTail(2);
    b.AddTail(8);
    b.AddTail(9);
    // The added list keeps its order, 8 before 9, even though it goes in at the head; b itself is
    // unchanged and used again below.
    a.AddHead(&b);
    EXPECT_EQ(Items(a), (std::vector<int>{8, 9, 1, 2}));
    a.AddTail(&b);
    EXPECT_EQ(Items(a), (std::vector<int>{8, 9, 1, 2, 8, 9}));
    // A walk to the end of the source would never finish here, because the end moves with each
    // addition. The old two elements are added once, making four, and AddHead then makes eight.
    b.AddTail(&b);                  // itself: its own elements once
    EXPECT_EQ(Items(b), (std::vector<int>{8, 9, 8, 9}));
    b.AddHead(&b);
    EXPECT_EQ(Items(b), (std::vector<int>{8, 9, 8, 9, 8, 9, 8, 9}));
}

TEST(List, NodesAreReusedAndBlocksSpanGrowth)
{
    // The argument is the number of nodes per block, so 30 elements need at least eight blocks.
    CList<CString> l(4);            // several blocks
    for (int i = 0; i < 30; i++)
    {
        CString s;
        s.Format("%d", i);
        l.AddTail(s);
    }
    POSITION pos = l.FindIndex(17);
    EXPECT_EQ(l.GetAt(pos), "17");
    l.RemoveAt(pos);
    // An equal position shows that the new element took over the node just freed.
    EXPECT_EQ(l.InsertBefore(l.GetHeadPosition(), "new"), pos);   // freed node first
    EXPECT_EQ(l.GetCount(), 30);
    EXPECT_EQ(l.GetHead(), "new");
    // The new head moved 0 to 16 up by one place, and 17 is gone, so from 18 on value and index
    // agree again.
    EXPECT_EQ(l.GetAt(l.FindIndex(18)), "18");
    EXPECT_EQ(l.RemoveTail(), "29");
    l.RemoveAll();
    EXPECT_EQ(l.GetCount(), 0);
}

namespace {
class CCounted : public CObject
{
public:
    static int s_nDeleted;
    ~CCounted() { ++s_nDeleted; }
};
int CCounted::s_nDeleted = 0;
}

TEST(List, ClassLists)
{
    CCounted a, b;
    {
        CObList obs;
        obs.AddTail(&a);
        POSITION pb = obs.AddTail(&b);
        EXPECT_EQ(obs.Find(&b), pb);
        EXPECT_EQ(obs.RemoveHead(), &a);
        obs.AddHead(&a);
        CObList other;
        // A CObList pointer is also a CObject pointer, so both overloads could accept it. A count
        // of 2 proves that the elements were added; the element form would give 1.
        other.AddTail(&obs);        // the list form, not the element form
        EXPECT_EQ(other.GetCount(), 2);
    }
    // Both lists have been destroyed with pointers still in them. The check comes before a and b
    // go out of scope and count themselves.
    EXPECT_EQ(CCounted::s_nDeleted, 0);   // not owned

    CPtrList p;
    p.AddTail(&a);
    EXPECT_EQ(p.GetHead(), &a);
    EXPECT_FALSE(p.IsSerializable());
    EXPECT_TRUE(CObList().IsSerializable());
    EXPECT_TRUE(CStringList().IsSerializable());
}
