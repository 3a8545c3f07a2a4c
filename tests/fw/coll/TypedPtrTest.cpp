// The typed pointer collections over the object and pointer classes.
#include "fw/afxtempl.h"
#include <gtest/gtest.h>

namespace {
// CObArray and CObList hold CObject pointers, so the element class must derive from CObject; the
// side count tells the instances apart.
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
public:
    explicit CShape(int nSides = 0) : m_nSides(nSides) {}
    int m_nSides;
};
IMPLEMENT_DYNAMIC(CShape, CObject)

struct Plain
{
    int n;
};
}

TEST(TypedPtr, Arrays)
{
    CShape tri(3), quad(4);
    CTypedPtrArray<CObArray, CShape*> shapes;
    EXPECT_EQ(shapes.Add(&tri), 0);
    // Inserting at 0 moves tri up to index 1, which the reads below rely on.
    shapes.InsertAt(0, &quad);
    // The size is 2 here, so setting index 3 grows the array to 4 and leaves slot 2 null.
    shapes.SetAtGrow(3, &tri);
    EXPECT_EQ(shapes.GetSize(), 4);
    EXPECT_EQ(shapes[0]->m_nSides, 4);
    EXPECT_EQ(shapes.GetAt(1)->m_nSides, 3);
    EXPECT_EQ(shapes[2], nullptr);
    shapes.ElementAt(2) = &quad;
    shapes[3] = &quad;
    EXPECT_EQ(shapes.GetAt(3), &quad);

    CTypedPtrArray<CObArray, CShape*> more;
    more.Copy(shapes);
    more.Append(shapes);
    // Copy and Append give 4 + 4 = 8 elements, and splicing in shapes adds 4 more for 12. Index 1
    // is then shapes[0], which is quad.
    more.InsertAt(1, &shapes);
    EXPECT_EQ(more.GetSize(), 12);
    const CTypedPtrArray<CObArray, CShape*>& cref = more;
    EXPECT_EQ(cref[1]->m_nSides, 4);

    Plain a = {1}, b = {2};
    CTypedPtrArray<CPtrArray, Plain*> plain;
    plain.Add(&a);
    plain.SetAt(0, &b);
    plain.Add(&a);
    EXPECT_EQ(plain[0]->n, 2);
    EXPECT_EQ(plain.GetAt(1)->n, 1);
}

TEST(TypedPtr, Lists)
{
    CShape tri(3), quad(4), hex(6);
    CTypedPtrList<CObList, CShape*> shapes;
    shapes.AddTail(&quad);
    shapes.AddHead(&tri);
    POSITION pHex = shapes.AddTail(&hex);
    EXPECT_EQ(shapes.GetHead()->m_nSides, 3);
    EXPECT_EQ(shapes.GetTail()->m_nSides, 6);
    EXPECT_EQ(shapes.Find(&hex), pHex);

    int nTotal = 0;
    // GetNext returns the current element and advances pos, so the loop has no step of its own;
    // the sum is 3 + 4 + 6.
    for (POSITION pos = shapes.GetHeadPosition(); pos != NULL;)
        nTotal += shapes.GetNext(pos)->m_nSides;
    EXPECT_EQ(nTotal, 13);
    POSITION pos = shapes.GetTailPosition();
    EXPECT_EQ(shapes.GetPrev(pos), &hex);
    EXPECT_EQ(shapes.GetAt(pos), &quad);
    shapes.SetAt(pos, &hex);

    CTypedPtrList<CObList, CShape*> copy;
    copy.AddTail(&shapes);
    // Prepending a list keeps its order: copy becomes tri, hex, hex, tri, hex, hex, since the
    // SetAt above replaced quad.
    copy.AddHead(&shapes);
    EXPECT_EQ(copy.GetCount(), 6);
    EXPECT_EQ(copy.RemoveHead(), &tri);
    EXPECT_EQ(copy.RemoveTail(), &hex);

    Plain a = {1};
    CTypedPtrList<CPtrList, Plain*> plain;
    plain.AddTail(&a);
    plain.GetHead()->n = 5;
    EXPECT_EQ(a.n, 5);
    EXPECT_EQ(plain.RemoveTail(), &a);
}

TEST(TypedPtr, Maps)
{
    CShape tri(3), quad(4);
    CTypedPtrMap<CMapStringToOb, CString, CShape*> byName;
    byName.SetAt("三角形", &tri);
    // Indexing with a new key adds an entry and returns a reference to its value.
    byName["quad"] = &quad;
    CShape* pFound = NULL;
    EXPECT_TRUE(byName.Lookup("三角形", pFound));
    EXPECT_EQ(pFound, &tri);
    EXPECT_EQ(byName["quad"]->m_nSides, 4);
    int nSides = 0;
    POSITION pos = byName.GetStartPosition();
    while (pos != NULL)
    {
        CString name;
        CShape* pShape;
        // pos becomes NULL after the last pair, and the sum does not depend on the order in which
        // the map is walked.
        byName.GetNextAssoc(pos, name, pShape);
        nSides += pShape->m_nSides;
    }
    EXPECT_EQ(nSides, 7);
    EXPECT_TRUE(byName.RemoveKey(CString("quad")));
    EXPECT_EQ(byName.GetCount(), 1);

    Plain a = {1}, b = {2};
    CTypedPtrMap<CMapPtrToPtr, Plain*, Plain*> links;
    links[&a] = &b;
    Plain* pTo = NULL;
    EXPECT_TRUE(links.Lookup(&a, pTo));
    EXPECT_EQ(pTo->n, 2);
    EXPECT_FALSE(links.Lookup(&b, pTo));

    CTypedPtrMap<CMapWordToPtr, WORD, Plain*> byId;
    // 600 does not fit in one byte, so a narrowed key would show here.
    byId.SetAt(600, &a);
    EXPECT_EQ(byId[600], &a);
    pos = byId.GetStartPosition();
    WORD id = 0;
    Plain* pPlain = NULL;
    byId.GetNextAssoc(pos, id, pPlain);
    EXPECT_EQ(id, 600);
    EXPECT_EQ(pPlain, &a);
}
