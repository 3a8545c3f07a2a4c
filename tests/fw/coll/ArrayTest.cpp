// CArray and the array classes: growth, insertion and removal, element
// lifetimes, ownership.
#include "fw/afxtempl.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// Exposes the allocated size.
template <class TYPE, class ARG_TYPE = const TYPE&>
struct ProbeArray : CArray<TYPE, ARG_TYPE>
{
    // The base class depends on the template parameters, so the member is found only through
    // this->.
    INT_PTR MaxSize() const { return this->m_nMaxSize; }
};

// Copies the elements into a vector so that a whole array can be compared, and printed on failure,
// in one expectation.
std::vector<int> Items(const CArray<int>& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

// Counts live instances, to see that every element is destroyed once.
struct Tracked
{
    static int s_nLive;
    int v;
    Tracked() : v(0) { ++s_nLive; }
    // Copies must be counted too, since each temporary's destructor lowers the counter.
    Tracked(const Tracked& other) : v(other.v) { ++s_nLive; }
    // Assignment creates no instance, so the counter stays as it is.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_nLive; }
};
int Tracked::s_nLive = 0;

// A constructor that leaves its members alone: new elements must still read zero.
struct Unset
{
    // Because this constructor is user-provided, value-initialisation does not zero the members;
    // any zeros the tests read must come from the array itself.
    Unset() {}
    int n;
    double d;
};
}

// The first buffer holds just the one element. After that the step is an eighth of the size, but
// at least 4: 1 + 4 = 5, 5 + 4 = 9, and so on to 41. There 41 / 8 = 5 takes over, giving 46 and
// then 51.
TEST(Array, AddGrowsByTheDefaultStep)
{
    // (elements added one by one from empty, allocated size afterwards)
    const struct { int nAdds; INT_PTR nMax; } cases[] = {
        {1, 1}, {2, 5}, {5, 5}, {6, 9}, {10, 13}, {33, 33}, {34, 37}, {41, 41}, {42, 46}, {47, 51},
    };
    for (const auto& c : cases)
    {
        // A fresh array per case, since the allocated size depends on the whole sequence of
        // additions.
        ProbeArray<int> a;
        for (int i = 0; i < c.nAdds; i++)
            EXPECT_EQ(a.Add(i * 3), i);
        EXPECT_EQ(a.GetSize(), c.nAdds);
        EXPECT_EQ(a.MaxSize(), c.nMax) << "after " << c.nAdds << " adds";
        EXPECT_EQ(a[c.nAdds - 1], (c.nAdds - 1) * 3);
    }
}

TEST(Array, SetSizeAllocationAndGrowBy)
{
    ProbeArray<int> a;
    a.SetSize(100);
    EXPECT_EQ(a.MaxSize(), 100);            // first buffer: exactly the size
    a.Add(1);
    EXPECT_EQ(a.MaxSize(), 112);            // 100 / 8
    a.SetSize(4000);
    EXPECT_EQ(a.MaxSize(), 4000);           // past the step: no slack
    // An eighth of 10000 would be 1250, so the next Add shows the upper limit of 1024.
    a.SetSize(10000);
    a.Add(1);
    EXPECT_EQ(a.MaxSize(), 10000 + 1024);   // the step is capped

    ProbeArray<int> b;
    // The second argument sets the growth step, and the first buffer is at least that large: 50
    // rather than 3.
    b.SetSize(3, 50);
    EXPECT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b.MaxSize(), 50);
    // One element more than fits, so the buffer grows by a whole step: 50 + 50.
    b.SetSize(51);
    EXPECT_EQ(b.MaxSize(), 100);
    // Size 0 releases the buffer but keeps the step of 50, which the Add below relies on.
    b.SetSize(0);
    EXPECT_EQ(b.MaxSize(), 0);
    EXPECT_EQ(b.GetData(), nullptr);
    b.Add(7);                               // the growth setting survives
    EXPECT_EQ(b.MaxSize(), 50);
    b.SetSize(b.GetSize(), 0);              // back to the default step
    // With one element the default step is the minimum of 4, so growing from 50 gives 54, enough
    // for 51.
    b.SetSize(51);
    EXPECT_EQ(b.MaxSize(), 54);

    b.FreeExtra();
    EXPECT_EQ(b.MaxSize(), 51);
    EXPECT_EQ(b[0], 7);
    b.RemoveAll();
    b.FreeExtra();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetUpperBound(), -1);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_THROW(b.SetSize(-1), CInvalidArgException*);
}

TEST(Array, LargeArraysGrowByTheSameRules)
{
    // Past half a megabyte buffers mostly grow in place; the contents and the
    // allocated size must not show it.
    ProbeArray<int> a;
    for (int i = 0; i < 300000; i++)
        a.Add(i);
    // From 8192 elements on, the step stays at 1024. The slack of 519 is therefore less than one
    // step.
    EXPECT_EQ(a.MaxSize(), 300519);
    // Puts 1000 copies of -1 in front. The removal then takes 500 of them and the original values
    // 0 to 499, so from index 500 on each value again equals its index.
    a.InsertAt(0, -1, 1000);
    a.RemoveAt(500, 1000);
    // Grows from 300000 to 400001 elements; the gap from index 300000 must read zero.
    a.SetAtGrow(400000, 7);
    EXPECT_EQ(a.GetSize(), 400001);
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[499], -1);
    EXPECT_EQ(a[500], 500);
    EXPECT_EQ(a[299999], 299999);
    EXPECT_EQ(a[300000], 0);
    EXPECT_EQ(a[400000], 7);
    a.SetSize(200000);
    a.FreeExtra();
    EXPECT_EQ(a.MaxSize(), 200000);
    // Grows again after FreeExtra cut the buffer to 200000, so the kept values must survive and
    // the new ones be zero.
    a.SetSize(250000);
    EXPECT_EQ(a[199999], 199999);
    EXPECT_EQ(a[249999], 0);

    // The same growth with elements that have constructors and destructors, where a moved buffer
    // must still leave valid strings.
    ProbeArray<CString> s;
    CString text;
    for (int i = 0; i < 200000; i++)
    {
        text.Format("%d", i);
        s.Add(text);
    }
    EXPECT_EQ(s[0], "0");
    EXPECT_EQ(s[123456], "123456");
    EXPECT_EQ(s[199999], "199999");
    s.RemoveAll();
    EXPECT_EQ(s.MaxSize(), 0);
}

TEST(Array, NewElementsAreZeroEvenWithinTheBuffer)
{
    CArray<int> a;
    a.SetSize(8);
    for (int i = 0; i < 8; i++)
        a[i] = 0x55;
    // Shrinking leaves 0x55 behind in the unused slots unless they are cleared, which the next
    // SetSize would expose.
    a.SetSize(2);
    a.SetSize(8);
    EXPECT_EQ(Items(a), (std::vector<int>{0x55, 0x55, 0, 0, 0, 0, 0, 0}));
    // Index 11 makes the size 12, and the skipped elements 8 to 10 are zeroed.
    a.SetAtGrow(11, 9);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[10], 0);
    EXPECT_EQ(a[11], 9);

    CArray<Unset> u;
    u.SetSize(6);
    for (int i = 0; i < 6; i++)
        u[i].n = 0x55, u[i].d = 1.5;
    u.SetSize(1);
    u.SetSize(6);
    for (int i = 1; i < 6; i++)
    {
        EXPECT_EQ(u[i].n, 0);
        EXPECT_EQ(u[i].d, 0.0);
    }
    u.SetSize(5);
    u.SetSize(6);                           // one element at a time, as Add does
    EXPECT_EQ(u[5].n, 0);
}

TEST(Array, InsertAt)
{
    CArray<int> a;
    for (int i = 0; i < 4; i++)
        a.Add(i);
    // Gives 10 0 1 2 3; the next call puts three 20s before the 1, and the 30 goes to index 8, the
    // size at that point.
    a.InsertAt(0, 10);
    a.InsertAt(2, 20, 3);
    a.InsertAt(a.GetSize(), 30);            // at the end
    EXPECT_EQ(Items(a), (std::vector<int>{10, 0, 20, 20, 20, 1, 2, 3, 30}));
    // The size is 9, so indexes 9 and 10 become zeros before the two 40s.
    a.InsertAt(11, 40, 2);                  // past the end: gap of zeros
    EXPECT_EQ(Items(a), (std::vector<int>{10, 0, 20, 20, 20, 1, 2, 3, 30, 0, 0, 40, 40}));

    CArray<int> b;
    b.Add(7);
    b.Add(8);
    a.RemoveAll();
    a.Add(1);
    a.Add(2);
    // This overload takes a pointer to an array and inserts its elements, here between 1 and 2.
    a.InsertAt(1, &b);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 7, 8, 2}));
    a.InsertAt(4, &b);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 7, 8, 2, 7, 8}));
    // Source and target overlap. The six old elements go in after the first one, giving twelve,
    // and none of those just inserted is copied again.
    a.InsertAt(1, &a);                      // itself: the old contents
    EXPECT_EQ(Items(a), (std::vector<int>{1, 1, 7, 8, 2, 7, 8, 7, 8, 2, 7, 8}));
    CArray<int> empty;
    a.InsertAt(0, &empty);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_THROW(a.InsertAt(-1, 5), CInvalidArgException*);
}

TEST(Array, RemoveAt)
{
    CArray<int> a;
    for (int i = 0; i < 8; i++)
        a.Add(i);
    // Leaves 1 to 7, then 1 to 6 once the last is gone; removing two at index 2 takes out 3 and 4.
    a.RemoveAt(0);
    a.RemoveAt(a.GetUpperBound());
    a.RemoveAt(2, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 5, 6}));
    a.RemoveAt(1, 0);
    // An index equal to the size is accepted only with a count of 0; the same index with a count
    // of 1 throws below.
    a.RemoveAt(4, 0);                       // empty range at the end
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 5, 6}));
    a.RemoveAt(1, 3);                       // through the end
    EXPECT_EQ(Items(a), (std::vector<int>{1}));

    // Ranges outside the array
    EXPECT_THROW(a.RemoveAt(1), CInvalidArgException*);
    // The start is valid but 0 + 2 passes the size of 1. A failed call must leave the array
    // unchanged, as the last check confirms.
    EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException*);
    EXPECT_THROW(a.RemoveAt(-1), CInvalidArgException*);
    EXPECT_THROW(a.RemoveAt(0, -1), CInvalidArgException*);
    EXPECT_EQ(Items(a), (std::vector<int>{1}));
}

TEST(Array, AppendCopyAndOwnElements)
{
    CArray<int> a, b;
    a.Add(1);
    b.Add(2);
    b.Add(3);
    // Append returns the old size, which is the index of the first appended element.
    EXPECT_EQ(a.Append(b), 1);
    EXPECT_EQ(a.Append(a), 3);              // itself
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    b.Copy(b);
    EXPECT_EQ(b.GetSize(), 6);

    // An element of the array passed while the array moves to a new buffer.
    ProbeArray<CString> s;
    s.Add("first");
    while (s.GetSize() < s.MaxSize())
        s.Add("x");
    // The array is full, so Add must move the buffer while its argument refers into the old one.
    // The copy has to be made before the old element goes away. The SetAtGrow and InsertAt calls
    // below repeat this with a gap and with two copies.
    s.Add(s[0]);
    s.SetAtGrow(s.GetSize() + 3, s[0]);
    while (s.GetSize() < s.MaxSize())
        s.Add("y");
    s.InsertAt(1, s[0], 2);
    EXPECT_EQ(s[1], "first");
    EXPECT_EQ(s[2], "first");
    EXPECT_EQ(s[s.GetUpperBound()], "y");
    EXPECT_EQ(s.ElementAt(0), "first");
}

TEST(Array, ElementsAreConstructedAndDestroyedOnce)
{
    {
        CArray<Tracked> a;
        a.SetSize(5);
        EXPECT_EQ(Tracked::s_nLive, 5);
        // Each Tracked() temporary is destroyed at the end of its statement, so only the 40 stored
        // copies remain: 5 + 40 = 45.
        for (int i = 0; i < 40; i++)         // several reallocations
            a.Add(Tracked());
        EXPECT_EQ(Tracked::s_nLive, 45);
        a.RemoveAt(3, 10);
        a.InsertAt(2, Tracked(), 4);
        // 45 - 10 + 4 = 39. The slots freed or opened by shifting elements must not count as live.
        EXPECT_EQ(Tracked::s_nLive, 39);
        a.SetSize(10);
        a.FreeExtra();
        EXPECT_EQ(Tracked::s_nLive, 10);
        CArray<Tracked> b;
        b.Copy(a);
        b.Append(a);
        // 10 in a, and 10 copied plus 10 appended in b.
        EXPECT_EQ(Tracked::s_nLive, 30);
    }
    EXPECT_EQ(Tracked::s_nLive, 0);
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

TEST(Array, ObjectArraysDoNotOwnTheirObjects)
{
    // These live on the stack, so an array that deleted its elements would destroy them a second
    // time.
    CCounted a, b;
    {
        CObArray arr;
        arr.Add(&a);
        arr.Add(&b);
        arr.RemoveAt(0);
        arr.RemoveAll();
        // Leaves a pointer in the array so that its destructor is tested as well, besides RemoveAt
        // and RemoveAll.
        arr.Add(&a);
    }
    // Must be checked here, while a and b are still alive, since their own destructors raise the
    // counter.
    EXPECT_EQ(CCounted::s_nDeleted, 0);
}

TEST(Array, ClassArrays)
{
    CStringArray s;
    s.Add("600000");
    s.Add(CString("浦发银行"));
    s.InsertAt(0, "SH");
    EXPECT_EQ(s.GetCount(), 3);
    EXPECT_STREQ(s[0], "SH");
    EXPECT_STREQ(s.GetAt(2), "浦发银行");

    CByteArray by;
    by.SetSize(3);
    by[1] = 0xFF;
    by.Add(0x80);
    CWordArray w;
    w.Add(0xFFFF);
    CDWordArray dw;
    dw.Add(0xFFFFFFFF);
    CUIntArray ui;
    // Setting index 2 of an empty array gives it three elements.
    ui.SetAtGrow(2, 5);
    CPtrArray p;
    p.Add(&s);
    EXPECT_EQ(by.GetSize(), 4);
    EXPECT_EQ(by[1], 0xFF);
    EXPECT_EQ(by[3], 0x80);
    EXPECT_EQ(w[0], 0xFFFF);
    EXPECT_EQ(dw[0], 0xFFFFFFFFu);
    EXPECT_EQ(ui.GetSize(), 3);
    EXPECT_EQ(p[0], &s);

    // Run-time classes: which ones are written to archives.
    EXPECT_TRUE(s.IsSerializable());
    EXPECT_TRUE(by.IsSerializable());
    EXPECT_TRUE(w.IsSerializable());
    EXPECT_TRUE(dw.IsSerializable());
    EXPECT_FALSE(ui.IsSerializable());
    EXPECT_FALSE(p.IsSerializable());
    EXPECT_TRUE(CObArray().IsSerializable());
    EXPECT_TRUE(p.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(RUNTIME_CLASS(CStringArray)->m_lpszClassName, "CStringArray");
    // Creates the object from its run-time class alone; it comes from the heap and the caller
    // deletes it.
    CObject* pNew = RUNTIME_CLASS(CObArray)->CreateObject();
    EXPECT_TRUE(pNew != nullptr && pNew->IsKindOf(RUNTIME_CLASS(CObArray)));
    delete pNew;
}
