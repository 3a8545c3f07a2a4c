// CArchive with objects: the exact class and object tags, back-references,
// schemas, and loads of damaged archives that must fail cleanly.
#include "tests/fw/archive/ArchiveTestHelpers.h"
#include <gtest/gtest.h>
#include <memory>

// The test classes are at namespace scope: the IMPLEMENT_SERIAL extraction
// operators are external functions.

// Live instances of the test classes, to show that failed loads free what
// they made.
int g_nLive = 0;
// Counts up when built and down when destroyed. As a member it follows its holder through every
// way of dying, including a throw in the middle of a load. A holder must not be copied: the
// implicit copy constructor adds nothing, yet the copy's destructor still subtracts one.
struct LiveCount
{
    LiveCount() { ++g_nLive; }
    ~LiveCount() { --g_nLive; }
};

class CItem : public CObject
{
    DECLARE_SERIAL(CItem)
public:
    // The default argument makes this the default constructor too, which the runtime class needs
    // in order to create an object before Serialize fills it.
    CItem(LONG n = 0) : m_n(n) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    LONG m_n;
    LiveCount m_live;
};
// The 1 is the schema that goes into the class record. A stored 2 is refused with badSchema in the
// damaged-archive cases.
IMPLEMENT_SERIAL(CItem, CObject, 1)

class CMark : public CObject
{
    DECLARE_SERIAL(CMark)
public:
    CMark(BYTE b = 0) : m_b(b) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_b;
        else
            ar >> m_b;
    }
    BYTE m_b;
    LiveCount m_live;
};
IMPLEMENT_SERIAL(CMark, CObject, 2)

// Owns its children; a child may be NULL or repeat an earlier one.
class CNode : public CItem
{
    DECLARE_SERIAL(CNode)
public:
    // Deletes a child held in both slots once. The comparison covers the slots of one node only,
    // so a graph must not share an object between different nodes.
    ~CNode() override
    {
        delete m_pFirst;
        if (m_pSecond != m_pFirst)
            delete m_pSecond;
    }
    // Base data comes first, then the name and the children, in the same order both ways. The
    // child operators call back into Serialize of the children, so a whole tree is handled depth
    // first.
    void Serialize(CArchive& ar) override
    {
        CItem::Serialize(ar);
        if (ar.IsStoring())
            ar << m_strName << m_pFirst << m_pSecond;
        else
            ar >> m_strName >> m_pFirst >> m_pSecond;
    }
    CString m_strName;
    // Both pointers must start as null: a load that fails in the number or the name leaves a node
    // whose destructor still runs.
    CObject* m_pFirst = nullptr;
    CObject* m_pSecond = nullptr;
};
IMPLEMENT_SERIAL(CNode, CItem, 1)

// Accepts older schemas and records which one it was given.
class CVersioned : public CObject
{
    DECLARE_SERIAL(CVersioned)
public:
    // Stores no data of its own, so a stored object is just its tag. GetObjectSchema gives its
    // value once and then falls back to -1, hence the single call here.
    void Serialize(CArchive& ar) override
    {
        if (!ar.IsStoring())
            m_nSchema = ar.GetObjectSchema();
    }
    UINT m_nSchema = 0;
    LiveCount m_live;
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// Dynamic but not serialisable.
class CPlain : public CObject
{
    // With DYNCREATE the class has a name and can be created, but it has no schema. Loading it is
    // expected to give badClass, storing it CNotSupportedException.
    DECLARE_DYNCREATE(CPlain)
    LiveCount m_live;
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

namespace {

// The new-class record of a class: 0xFFFF, schema, name length, name.
ByteList& NewClass(ByteList& b, int nSchema, const std::string& name)
{
    // The name length takes two bytes with the high one fixed at 0, so names must stay below 256
    // characters. Schema 1 and "CItem" give FF FF 01 00 05 00 and the five letters. The returned
    // list lets the caller chain the object's data.
    return b({0xFF, 0xFF, nSchema & 0xFF, nSchema >> 8, (int)name.size(), 0})(name);
}

// Low byte first, as the archive stores a LONG: Long(3) is 03 00 00 00.
Bytes Long(LONG n)
{
    return {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)};
}

// Compares the live count with the one at the start instead of with zero. TearDown runs after the
// test body has ended, so locals of the test are already gone when it counts.
class ArchiveObjects : public ::testing::Test
{
protected:
    void SetUp() override { m_nLiveBefore = g_nLive; }
    void TearDown() override { EXPECT_EQ(g_nLive, m_nLiveBefore) << "objects leaked"; }
    int m_nLiveBefore = 0;
};

} // namespace

TEST_F(ArchiveObjects, FirstObjectWritesItsClassThenRepeatsAreReferences)
{
    CItem a(0x11), b(0x22);
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &a << &b << &a << (CObject*)nullptr; });

    // Index 1 is the class CItem, 2 is a, 3 is b.
    ByteList expected;
    NewClass(expected, 1, "CItem")({0x11, 0, 0, 0});
    // The word 0x8001: the high bit says a class follows by index, the rest is index 1. Only the
    // data of b comes after it, without the name.
    expected({0x01, 0x80})({0x22, 0, 0, 0});
    // A plain index with the high bit clear is a finished object. It carries no data, and index 0
    // below stands for a null pointer.
    expected({0x02, 0x00});
    expected({0x00, 0x00});
    EXPECT_EQ(bytes, expected.bytes);

    LoadBytes(bytes, [](CArchive& ar) {
        // pNull starts as a non-null value so that the last check proves the load wrote to it.
        CItem *pA, *pB, *pA2, *pNull = (CItem*)1;
        ar >> pA >> pB >> pA2 >> pNull;
        // pA2 is the same object as pA and must not get an owner of its own.
        std::unique_ptr<CItem> ownA(pA), ownB(pB);
        EXPECT_EQ(pA->m_n, 0x11);
        EXPECT_EQ(pB->m_n, 0x22);
        EXPECT_EQ(pA2, pA);
        EXPECT_EQ(pNull, nullptr);
    });
}

TEST_F(ArchiveObjects, ClassesAndObjectsShareOneIndexSpace)
{
    CItem a(1), b(2);
    CMark x(0xA), y(0xB);
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &a << &x << &b << &y << &x << &b; });

    // 1 CItem, 2 a, 3 CMark, 4 x, 5 b, 6 y.
    ByteList expected;
    NewClass(expected, 1, "CItem")({1, 0, 0, 0});
    NewClass(expected, 2, "CMark")({0xA});
    expected({0x01, 0x80, 2, 0, 0, 0});
    expected({0x03, 0x80, 0xB});
    // Back-references to x (4) and b (5), two bytes each.
    expected({0x04, 0x00, 0x05, 0x00});
    EXPECT_EQ(bytes, expected.bytes);

    LoadBytes(bytes, [](CArchive& ar) {
        CObject* p[6];
        for (CObject*& pOb : p)
            ar >> pOb;
        // Only the first four loads make objects; the last two repeat p[1] and p[2]. Ownership is
        // taken before the ASSERT below, which may leave the lambda early.
        std::unique_ptr<CObject> own[4] = {
            std::unique_ptr<CObject>(p[0]), std::unique_ptr<CObject>(p[1]),
            std::unique_ptr<CObject>(p[2]), std::unique_ptr<CObject>(p[3])};
        ASSERT_TRUE(p[1]->IsKindOf(RUNTIME_CLASS(CMark)));
        EXPECT_EQ(static_cast<CItem*>(p[2])->m_n, 2);
        EXPECT_EQ(static_cast<CMark*>(p[3])->m_b, 0xB);
        EXPECT_EQ(p[4], p[1]);
        EXPECT_EQ(p[5], p[2]);
    });
}

TEST_F(ArchiveObjects, IndexesFrom0x7FFFUseTheBigTags)
{
    // MapObject fills indexes 1..0x7FFE on both sides, so the class CItem
    // gets 0x7FFF and the object a 0x8000.
    std::vector<std::unique_ptr<CMark>> fillers;
    for (int i = 1; i < 0x7FFF; i++)
        fillers.emplace_back(new CMark);
    CItem a(5), b(6);
    Bytes bytes = StoreBytes([&](CArchive& ar) {
        // MapObject hands out an index without writing anything, so the expected bytes start with
        // the class record of a.
        for (auto& p : fillers)
            ar.MapObject(p.get());
        ar << &a << &b << &a << fillers[9].get();
    });
    ByteList expected;
    NewClass(expected, 1, "CItem")({5, 0, 0, 0});
    // The word 0x7FFF announces a DWORD tag. Here it is 0x80007FFF: the top bit for a class, then
    // index 0x7FFF. The data of b follows.
    expected({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80})({6, 0, 0, 0});
    // The same escape with the DWORD 0x00008000, which is object a.
    expected({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00});
    // fillers[9] was mapped tenth, so it has index 10 and still fits the short form.
    expected({0x0A, 0x00});
    EXPECT_EQ(bytes, expected.bytes);

    LoadBytes(bytes, [&](CArchive& ar) {
        // The loading side must map the same objects in the same order before the first read, or
        // the stored indexes would point elsewhere. The filler read back below is therefore the
        // existing object and stays owned by the vector.
        for (auto& p : fillers)
            ar.MapObject(p.get());
        CItem *pA, *pB, *pA2;
        CObject* pFiller;
        ar >> pA >> pB >> pA2 >> pFiller;
        std::unique_ptr<CItem> ownA(pA), ownB(pB);
        EXPECT_EQ(pA->m_n, 5);
        EXPECT_EQ(pB->m_n, 6);
        EXPECT_EQ(pA2, pA);
        EXPECT_EQ(pFiller, fillers[9].get());
    });
}

TEST_F(ArchiveObjects, NestedGraphRoundTripsWithSharedChildren)
{
    CNode root;
    root.m_n = 7;
    root.m_strName = "根";
    // Children must come from the heap, as the destructor of the node deletes them. This one fills
    // both slots of root and is freed once.
    CNode* pChild = new CNode;
    pChild->m_strName = "child";
    pChild->m_pFirst = new CMark(9);
    root.m_pFirst = pChild;
    root.m_pSecond = pChild;
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &root; });

    LoadBytes(bytes, [](CArchive& ar) {
        CNode* pRoot;
        ar >> pRoot;
        std::unique_ptr<CNode> own(pRoot);
        EXPECT_EQ(pRoot->m_n, 7);
        EXPECT_STREQ((LPCTSTR)pRoot->m_strName, "根");
        CNode* pLoaded = DYNAMIC_DOWNCAST(CNode, pRoot->m_pFirst);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pRoot->m_pSecond, pLoaded);
        EXPECT_STREQ((LPCTSTR)pLoaded->m_strName, "child");
        ASSERT_TRUE(pLoaded->m_pFirst != nullptr && pLoaded->m_pFirst->IsKindOf(RUNTIME_CLASS(CMark)));
        EXPECT_EQ(static_cast<CMark*>(pLoaded->m_pFirst)->m_b, 9);
        EXPECT_EQ(pLoaded->m_pSecond, nullptr);
    });
}

TEST_F(ArchiveObjects, SerializeClassWritesAndChecksTheClassRecord)
{
    Bytes bytes = StoreBytes([](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(CItem));
        ar.SerializeClass(RUNTIME_CLASS(CItem));
    });
    ByteList expected;
    NewClass(expected, 1, "CItem")({0x01, 0x80});
    EXPECT_EQ(bytes, expected.bytes);
    // The first call checks the full record against CItem; ReadClass then resolves the short tag
    // 0x8001 to the same class. A result of -1 means that nothing was thrown.
    EXPECT_EQ(LoadCause(bytes, [](CArchive& ar) {
                  ar.SerializeClass(RUNTIME_CLASS(CItem));
                  EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(CItem));
              }),
              -1);
}

TEST_F(ArchiveObjects, VersionableSchemaHandsTheStoredSchemaToEveryObject)
{
    ByteList b;
    // Built by hand to carry schema 1, while the class itself declares 3. The second object has
    // only a class tag, so its schema has to come from what the archive remembered for that class.
    NewClass(b, 1, "CVersioned")({0x01, 0x80});
    LoadBytes(b.bytes, [](CArchive& ar) {
        CObject *p1, *p2;
        ar >> p1 >> p2;
        std::unique_ptr<CObject> own1(p1), own2(p2);
        EXPECT_EQ(static_cast<CVersioned*>(p1)->m_nSchema, 1u);
        EXPECT_EQ(static_cast<CVersioned*>(p2)->m_nSchema, 1u);
        EXPECT_EQ(ar.GetObjectSchema(), (UINT)-1);
    });
}

TEST_F(ArchiveObjects, DamagedArchivesThrowTheRightCause)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // The lambda returns by value, so the caller gets a copy of the list and not a reference to
    // the local b.
    auto newItem = [](int nSchema, const std::string& name) {
        ByteList b;
        return NewClass(b, nSchema, name)(Long(3));
    };
    // Most cases fail on the first read. The two that mix up classes and objects first load a good
    // CItem, which takes index 1 for the class and 2 for the object, and then fail on the second
    // tag.
    const Case cases[] = {
        {"unknown class", newItem(1, "CNoSuchClass").bytes, CArchiveException::badClass},
        {"not serialisable", newItem(1, "CPlain").bytes, CArchiveException::badClass},
        {"name longer than any class", newItem(1, std::string(70, 'C')).bytes,
         CArchiveException::badClass},
        {"wrong schema", newItem(2, "CItem").bytes, CArchiveException::badSchema},
        {"reference before any object", {0x05, 0x00}, CArchiveException::badIndex},
        {"class index 0", {0x00, 0x80}, CArchiveException::badIndex},
        {"unknown class index", {0x07, 0x80}, CArchiveException::badIndex},
        {"big class index unknown", {0xFF, 0x7F, 0x09, 0, 0, 0x80}, CArchiveException::badIndex},
        {"big object index unknown", {0xFF, 0x7F, 0x09, 0, 0, 0}, CArchiveException::badIndex},
        {"object index names a class", newItem(1, "CItem")({0x01, 0x00}).bytes,
         CArchiveException::badIndex},
        {"class index names an object", newItem(1, "CItem")({0x02, 0x80})(Long(4)).bytes,
         CArchiveException::badIndex},
        {"empty archive", {}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCause(c.bytes,
                            [](CArchive& ar) {
                                CObject* p1 = nullptr;
                                CObject* p2 = nullptr;
                                ar >> p1;
                                // Owns the first object before the second read, which is the one
                                // that throws in some cases.
                                std::unique_ptr<CObject> own(p1);
                                ar >> p2;
                                ADD_FAILURE() << "loaded";
                                if (p2 != p1)
                                    delete p2;
                            }),
                  c.cause);
    }
}

TEST_F(ArchiveObjects, ObjectOfTheWrongClassIsRefused)
{
    CMark m1(1), m2(2);
    // A new class, a class seen before, and a back-reference.
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &m1 << &m2 << &m1; });
    // Asks for the wrong class at one position per round: 0 meets the full class record, 1 the
    // short class tag, 2 the reference to m1.
    for (int nWrong = 0; nWrong < 3; nWrong++)
    {
        SCOPED_TRACE(nWrong);
        EXPECT_EQ(LoadCause(bytes,
                            [&](CArchive& ar) {
                                std::unique_ptr<CObject> own[3];
                                for (int i = 0; i < 3; i++)
                                {
                                    CObject* p = ar.ReadObject(
                                        i == nWrong ? RUNTIME_CLASS(CItem) : RUNTIME_CLASS(CMark));
                                    // The third read returns the first object again, so only two
                                    // results get an owner.
                                    if (i < 2)
                                        own[i].reset(p);
                                }
                            }),
                  CArchiveException::badClass);
    }
}

TEST_F(ArchiveObjects, ArchiveCutAnywhereEndsOfFileAndFreesWhatItMade)
{
    CNode root;
    root.m_strName = "root";
    CNode* pChild = new CNode;
    // 300 characters need the longer length prefix and exceed the 128-byte buffer used for
    // loading.
    pChild->m_strName = CString('s', 300);
    pChild->m_pFirst = new CMark(1);
    pChild->m_pSecond = new CVersioned;
    root.m_pFirst = pChild;
    root.m_pSecond = new CItem(4);
    // The second root adds a two-byte reference at the end. Cuts inside it let the first read
    // succeed and fail in the second.
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &root << &root; });

    for (size_t nCut = 0; nCut < bytes.size(); nCut++)
    {
        SCOPED_TRACE(nCut);
        Bytes cut(bytes.begin(), bytes.begin() + nCut);
        // Taken anew for each cut, with the stored graph still alive, so a leak is reported at the
        // exact length that causes it.
        int nLive = g_nLive;
        ASSERT_EQ(LoadCause(cut,
                            [](CArchive& ar) {
                                CNode *p1, *p2;
                                ar >> p1;
                                std::unique_ptr<CNode> own(p1);
                                ar >> p2;
                            },
                            128),
                  CArchiveException::endOfFile);
        ASSERT_EQ(g_nLive, nLive);
    }
}

TEST_F(ArchiveObjects, StoringAnObjectThatIsNotSerialisableIsNotSupported)
{
    CPlain plain;
    try
    {
        StoreBytes([&](CArchive& ar) { ar << &plain; });
        ADD_FAILURE() << "stored";
    }
    catch (CNotSupportedException* e)
    {
        // MFC exceptions are thrown by pointer, and the catcher has to release them.
        e->Delete();
    }
}
