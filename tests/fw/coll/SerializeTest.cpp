// Collections through archives: the stored bytes, round trips, and damaged
// or hostile archives.
#include "fw/afxtempl.h"
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {
typedef std::vector<BYTE> Bytes;

// Runs write on an archive over a memory file and returns the bytes produced, so tests can compare
// them or pass them to Load.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    // The archive buffers its output. Without Close the file's length and contents could fall
    // short of what was written.
    ar.Close();
    Bytes bytes((size_t)file.GetLength());
    // Writing left the file position at the end, so it must go back before the read.
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Takes the bytes by value because CMemFile wants a writable buffer; the local copy also outlives
// the file and the archive that use it.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the CArchiveException reading throws, -1 for none, -2 for
// another framework exception.
int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // The framework throws exceptions by pointer, so each handler must call Delete.
    // CArchiveException derives from CException and has to be caught first, or its cause would be
    // lost as -2.
    try
    {
        Load(bytes, read);
    }
    catch (CArchiveException* e)
    {
        // The cause is copied out first because Delete ends the object's life.
        int nCause = e->m_cause;
        e->Delete();
        return nCause;
    }
    catch (CException* e)
    {
        e->Delete();
        return -2;
    }
    return -1;
}

// Joins parts into one archive image, so that counts written as literal bytes can be mixed with
// strings from Text.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A short string as archives store it: length byte, characters.
Bytes Text(const char* psz)
{
    size_t nLength = strlen(psz);
    // Fills the whole buffer with the length, and the copy then overwrites all but the first byte:
    // "SH" becomes 2, 'S', 'H'. This holds only for lengths that fit the single length byte.
    Bytes bytes(nLength + 1, (BYTE)nLength);
    memcpy(bytes.data() + 1, psz, nLength);
    return bytes;
}
}

// A serialisable class (outside the anonymous namespace: the archive reads it by name).
class CCollSymbol : public CObject
{
    DECLARE_SERIAL(CCollSymbol)
public:
    // Loading creates the object with this constructor before Serialize fills it in.
    CCollSymbol() {}
    CCollSymbol(LPCTSTR pszCode, int nLot) : m_strCode(pszCode), m_nLot(nLot) {}
    void Serialize(CArchive& ar) override
    {
        // Both branches must name the members in the same order, since the archive stores no field
        // names.
        if (ar.IsStoring())
            ar << m_strCode << m_nLot;
        else
            ar >> m_strCode >> m_nLot;
    }
    CString m_strCode;
    int m_nLot = 0;
};
// The 1 is the schema number, stored with the class and compared when an object is loaded.
IMPLEMENT_SERIAL(CCollSymbol, CObject, 1)


TEST(CollSerialize, StoredBytes)
{
    CDWordArray dw;
    dw.Add(0x12345678);
    dw.Add(0xFFFFFFFF);
    // The count comes first as a WORD, low byte first, so 2 is 2, 0; then the elements in the same
    // byte order, 0x12345678 as 78 56 34 12.
    EXPECT_EQ(Store([&](CArchive& ar) { dw.Serialize(ar); }),
              (Bytes{2, 0, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}));

    CWordArray w;
    w.Add(0xABCD);
    CByteArray by;
    by.Add(7);
    by.Add(0x80);
    // Two collections in one archive follow each other directly, with no header or separator, so a
    // reader must know their order and types.
    EXPECT_EQ(Store([&](CArchive& ar) { w.Serialize(ar); by.Serialize(ar); }),
              (Bytes{1, 0, 0xCD, 0xAB, 2, 0, 7, 0x80}));

    CStringList s;
    s.AddTail("SH");
    s.AddTail("");
    EXPECT_EQ(Store([&](CArchive& ar) { s.Serialize(ar); }),
              Concat({{2, 0}, Text("SH"), Text("")}));

    // Maps: count, then key and value per association in iteration order
    // (SZ hashes to bucket 7, SH to bucket 6).
    CMapStringToString m;
    // SZ is added first but stored second, which shows that the order in the file is that of the
    // buckets and not of insertion.
    m["SZ"] = "深圳";
    m["SH"] = "上海";
    EXPECT_EQ(Store([&](CArchive& ar) { m.Serialize(ar); }),
              Concat({{2, 0}, Text("SH"), Text("上海"), Text("SZ"), Text("深圳")}));

    // Counts of 0xFFFF and more take a DWORD after 0xFFFF.
    CByteArray big;
    // 0x10000 elements do not fit a WORD count: the file starts with the marker FF FF, then the
    // DWORD 00 00 01 00, six bytes before the data.
    big.SetSize(0x10000);
    Bytes bytes = Store([&](CArchive& ar) { big.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 6u + 0x10000);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0, 0, 1, 0}));
}

TEST(CollSerialize, RoundTrips)
{
    CStringArray strings;
    strings.Add("600000");
    strings.Add("浦发银行");
    strings.Add("");
    CCollSymbol a("SH600000", 100), b("SZ000001", 200);
    CObArray obs;
    obs.Add(&a);
    // A NULL pointer must keep its place in the array when loaded.
    obs.Add(NULL);
    obs.Add(&b);
    obs.Add(&a);                    // the same object again
    CObList obList;
    obList.AddTail(&b);
    CList<int, int> ints;
    ints.AddTail(-5);
    ints.AddTail(70000);
    CMapStringToOb byCode;
    byCode["SH600000"] = &a;
    byCode["SZ000001"] = &b;
    CMapWordToOb byId;
    byId[600] = &a;
    CMap<int, int, CString, LPCTSTR> names;
    names[1] = "平安银行";
    names[-2] = "万科A";
    CArray<double> prices;
    prices.Add(9.87);
    prices.Add(-0.5);

    // Everything goes into one archive on purpose, so that a and b are shared between the
    // collections. The loading side must call Serialize in exactly this order.
    Bytes bytes = Store([&](CArchive& ar) {
        strings.Serialize(ar);
        obs.Serialize(ar);
        obList.Serialize(ar);
        ints.Serialize(ar);
        byCode.Serialize(ar);
        byId.Serialize(ar);
        names.Serialize(ar);
        prices.Serialize(ar);
    });

    CStringArray strings2;
    strings2.Add("old");            // replaced by the loaded contents
    CObArray obs2;
    CObList obList2;
    CList<int, int> ints2;
    CMapStringToOb byCode2;
    CMapWordToOb byId2;
    CMap<int, int, CString, LPCTSTR> names2;
    CArray<double> prices2;
    Load(bytes, [&](CArchive& ar) {
        strings2.Serialize(ar);
        obs2.Serialize(ar);
        obList2.Serialize(ar);
        ints2.Serialize(ar);
        byCode2.Serialize(ar);
        byId2.Serialize(ar);
        names2.Serialize(ar);
        prices2.Serialize(ar);
    });

    ASSERT_EQ(strings2.GetSize(), 3);
    EXPECT_EQ(strings2[1], "浦发银行");
    EXPECT_EQ(strings2[2], "");

    ASSERT_EQ(obs2.GetSize(), 4);
    // DYNAMIC_DOWNCAST gives NULL for an object of another class, so the check that follows also
    // proves the class was restored.
    CCollSymbol* pA = DYNAMIC_DOWNCAST(CCollSymbol, obs2[0]);
    CCollSymbol* pB = DYNAMIC_DOWNCAST(CCollSymbol, obs2[2]);
    ASSERT_TRUE(pA != NULL && pB != NULL);
    EXPECT_EQ(pA->m_strCode, "SH600000");
    EXPECT_EQ(pA->m_nLot, 100);
    EXPECT_EQ(pB->m_nLot, 200);
    EXPECT_EQ(obs2[1], nullptr);
    // Comparing addresses, not contents: a second copy of the object would have equal members but
    // fail here.
    EXPECT_EQ(obs2[3], pA);         // one object, as stored

    // Objects written earlier in the same archive come back as the same objects.
    ASSERT_EQ(obList2.GetCount(), 1);
    EXPECT_EQ(obList2.GetHead(), pB);
    CObject* pOb = NULL;
    EXPECT_TRUE(byCode2.Lookup("SH600000", pOb));
    EXPECT_EQ(pOb, pA);
    EXPECT_TRUE(byCode2.Lookup("SZ000001", pOb));
    EXPECT_EQ(pOb, pB);
    EXPECT_TRUE(byId2.Lookup(600, pOb));
    EXPECT_EQ(pOb, pA);

    ASSERT_EQ(ints2.GetCount(), 2);
    EXPECT_EQ(ints2.GetHead(), -5);
    EXPECT_EQ(ints2.GetTail(), 70000);
    EXPECT_EQ(names2.GetCount(), 2);
    EXPECT_EQ(names2[1], "平安银行");
    EXPECT_EQ(names2[-2], "万科A");
    ASSERT_EQ(prices2.GetSize(), 2);
    EXPECT_EQ(prices2[0], 9.87);
    EXPECT_EQ(prices2[1], -0.5);

    // The collections do not delete their objects. Each object is deleted once here, although
    // several collections hold a pointer to it.
    delete pA;
    delete pB;
}

TEST(CollSerialize, DamagedArchives)
{
    // Elements missing after the count.
    EXPECT_EQ(LoadFailure(Bytes{3, 0, 1, 2, 3, 4, 5, 6, 7, 8},
                          [](CArchive& ar) { CDWordArray a; a.Serialize(ar); }),
              CArchiveException::endOfFile);
    // The second string announces 5 characters but only one is there.
    EXPECT_EQ(LoadFailure(Concat({{2, 0}, Text("SH"), {5, 'a'}}),
                          [](CArchive& ar) { CStringList l; l.Serialize(ar); }),
              CArchiveException::endOfFile);
    // Two associations are announced, but the data ends after the first key and value.
    EXPECT_EQ(LoadFailure(Concat({{2, 0}, Text("SH"), Text("x")}),
                          [](CArchive& ar) { CMapStringToString m; m.Serialize(ar); }),
              CArchiveException::endOfFile);
    // Ends in the middle of the two-byte count itself.
    EXPECT_EQ(LoadFailure(Bytes{1},
                          [](CArchive& ar) { CByteArray a; a.Serialize(ar); }),
              CArchiveException::endOfFile);

    // Counts no collection can have.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The marker FF FF is followed by a DWORD count of 0xFFFFFFFF. It must be refused as a bad
    // index before anything is allocated or read, or the cause would be a different one.
    EXPECT_EQ(LoadFailure(hugeCount, [](CArchive& ar) { CByteArray a; a.Serialize(ar); }),
              CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(hugeCount, [](CArchive& ar) { CObList l; l.Serialize(ar); }),
              CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(hugeCount, [](CArchive& ar) { CMapStringToOb m; m.Serialize(ar); }),
              CArchiveException::badIndex);

    // A large count with little data: a framework exception, nothing more.
    const Bytes largeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    // The count is 0x7FFFFFFF with two bytes behind it. For the arrays the test accepts an archive
    // exception or another framework exception, such as one for memory; only -1, a load that
    // seemed to succeed, is wrong.
    EXPECT_NE(LoadFailure(largeCount, [](CArchive& ar) { CDWordArray a; a.Serialize(ar); }), -1);
    EXPECT_NE(LoadFailure(largeCount, [](CArchive& ar) { CStringArray a; a.Serialize(ar); }), -1);
    // A single int needs four bytes, so the list runs out of data at its first element.
    EXPECT_EQ(LoadFailure(largeCount, [](CArchive& ar) { CList<int, int> l; l.Serialize(ar); }),
              CArchiveException::endOfFile);
}

TEST(CollSerialize, PointerCollectionsWriteNothing)
{
    CPtrArray p;
    p.Add(&p);
    CMapStringToPtr m;
    m["a"] = &m;
    CUIntArray u;
    u.Add(1);
    // Each collection holds an element, so an empty result shows that not even a count is written.
    // The addresses in p and m would mean nothing when loaded again.
    EXPECT_TRUE(Store([&](CArchive& ar) { p.Serialize(ar); m.Serialize(ar); u.Serialize(ar); }).empty());
}
