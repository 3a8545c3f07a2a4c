// The chart object model: ids, visibility, the 49-byte archive form, the
// record matchers over answers (bounded by the bytes received), drawables'
// geometry and notifications, pages' archive and time labels, zoom, figure
// groups.
#include "chart/ChartTestSupport.h"
#include "chart/objects/KqFigureGroup.h"
#include "market/StockKeyHelpers.h"
#include <gtest/gtest.h>

using namespace charttest;

namespace {

// Checks the chart objects from their bytes outwards. Store and Archived turn an object into a
// byte string through a memory archive, and Load reads such a string back, so layouts can be
// measured, cut short and compared. The matcher tests build whole answers by hand, record after
// record, and pass the number of bytes received, which bounds the walk. The remaining tests change
// objects, pages and groups and compare their fields, or the repaints, layouts and figure order
// that a TestHost has recorded. Object ids come from one running counter shared by all tests, so
// no test relies on its absolute value.
std::string Store(CObject* pObject, void (*pfnStore)(CArchive&, CObject*))
{
    CMemFile file;
    {
        // The inner scope ends the archive before the length is read: its destructor flushes the
        // buffered bytes to the file, and without that the string could come out short.
        CArchive ar(&file, CArchive::store);
        pfnStore(ar, pObject);
    }
    ULONGLONG nLength = file.GetLength();
    // Detach hands the memory block to the caller, and CMemFile allocates with malloc, so it is
    // released with free and not delete.
    BYTE* p = file.Detach();
    // The length is given explicitly because the archive holds zero bytes.
    std::string str((const char*)p, (size_t)nLength);
    free(p);
    return str;
}

template <class T>
std::string Archived(T& object)
{
    // The lambda captures nothing, so it converts to the plain function pointer Store takes. The
    // cast back to T is sound because the pointer came from a T just before.
    return Store(&object, [](CArchive& ar, CObject* p) { static_cast<T*>(p)->Serialize(ar); });
}

template <class T>
void Load(T& object, const std::string& strBytes)
{
    // The file reads straight from the string's memory without a copy, so the string must live
    // until the load is done. An archive exception passes through to the caller.
    CMemFile file((BYTE*)strBytes.data(), (UINT)strBytes.size());
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

} // namespace

TEST(ChartObjects, IdsCountUpAndFixedIdsOnlyAboveTheCounter)
{
    CKqBase a(NULL), b(NULL);
    EXPECT_EQ(a.GetId() + 1, b.GetId());
    EXPECT_EQ((DWORD)b.GetId(), CKqBase::GetIdCounter());
    // Brings the counter to at least 10, so that id 5 below is surely not above it; each filler
    // uses up one id.
    while (CKqBase::GetIdCounter() < 10)
        CKqBase filler(NULL);
    CKqBase c(NULL);
    long lId = c.GetId();
    // A refused id returns 0 and changes nothing: the id stays, and the drag mode reads 2 rather
    // than the 1 passed with it.
    EXPECT_EQ(0, c.SetIdAndKind(5, 1));
    EXPECT_EQ(lId, c.GetId());
    EXPECT_EQ(2, c.GetDragMode());
    EXPECT_EQ(1, c.SetIdAndKind(KQID_MAIN_PANE, 1));
    EXPECT_EQ(KQID_MAIN_PANE, c.GetId());
    EXPECT_EQ(1, c.GetDragMode());
    CKqBase d(NULL);
    // The fixed id given to c did not move the counter, so the next object continues from c's
    // first id.
    EXPECT_EQ(lId + 1, d.GetId());   // the counter stays
}

TEST(ChartObjects, HiddenStyleWinsOverTheVisibleByte)
{
    CKqBase object(NULL);
    object.AddState(KQSTATE_ACTIVE);
    EXPECT_EQ(1, object.IsActive());
    object.AddStyle(KQSTYLE_HIDDEN);
    EXPECT_EQ(0, object.IsVisible());
    EXPECT_EQ(0, object.IsActive());
    object.SetActive(FALSE);
    // The style bit is read directly, because the hidden style already holds IsActive at 0.
    EXPECT_TRUE(object.IsStyle(KQSTYLE_INACTIVE));
    object.SetActive(TRUE);
    EXPECT_FALSE(object.IsStyle(KQSTYLE_INACTIVE));
}

TEST(ChartObjects, ArchiveRoundTripIsExactly49Bytes)
{
    // The numbers of the rectangles and the minimum size all differ, so two fields swapped between
    // store and load would show.
    CRect rect(1, 2, 30, 40);
    CKqBase object(&rect);
    object.SetIdAndKind(0x20000, 1);
    object.m_rectRepaint.SetRect(5, 6, 7, 8);
    object.SetMinSize(11, 12);
    object.AddStyle(0x4004);
    object.Show(0, NULL);
    std::string strBytes = Archived(object);
    // The fields compared below add up to this: 4 for the id, 16 for each of two rectangles, 8 for
    // the minimum size, 4 for the style and 1 for the visible byte.
    ASSERT_EQ(49u, strBytes.size());

    CKqBase loaded(NULL);
    Load(loaded, strBytes);
    EXPECT_EQ(0x20000, loaded.GetId());
    EXPECT_EQ(rect, loaded.m_rect);
    EXPECT_EQ(CRect(5, 6, 7, 8), loaded.m_rectRepaint);
    EXPECT_EQ(11, loaded.m_lMinWidth);
    EXPECT_EQ(12, loaded.m_lMinHeight);
    EXPECT_EQ(0x4004u, loaded.GetStyle());
    EXPECT_EQ(0, loaded.m_cVisible);

    // A short archive raises the archive exception.
    CKqBase broken(NULL);
    bool bThrown = false;
    try
    {
        Load(broken, strBytes.substr(0, 30));
    }
    catch (CArchiveException* pEx)
    {
        bThrown = true;
        // MFC throws its exceptions by pointer, and the handler that ends one has to release it
        // with Delete.
        pEx->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST(ChartObjects, SameCodeIgnoresCaseButNotTheMarket)
{
    StockKey a = Key(0x1101, "ab0001"), b = Key(0x1101, "AB0001"), c = Key(0x1201, "AB0001");
    EXPECT_TRUE(IsSameCode(&a, &b));
    EXPECT_FALSE(IsSameCode(&a, &c));
    EXPECT_FALSE(IsSameCode(&a, NULL));
}

// An object whose own stock is a given entry.
class StockObject : public CKqDrawObj
{
public:
    explicit StockObject(const StockEntry& entry) { SetStock(&entry); }
};

StockEntry EntryOf(const StockKey& key)
{
    StockEntry entry;
    entry.m_key = key;
    return entry;
}

TEST(ChartObjects, TickAndCountedRecordMatchersWalkWithinTheAnswer)
{
    StockKey other = Key(0x1101, "600001"), mine = Key(0x1101, "600000");
    StockObject object(EntryOf(mine));
    // Two tick records: the first with 3 items of 24 bytes, then ours.
    std::string strTicks = AnswerHead(0x0601, 0, 0, 2);
    long lThree = 3, lOne = 1;
    // A tick record is an 8-byte key, a 4-byte item count and 24 bytes per item, so this one takes
    // 8 + 4 + 72 = 84 bytes and ours 36.
    strTicks += std::string((const char*)&other, 8) + std::string((const char*)&lThree, 4) + std::string(72, 'x');
    strTicks += std::string((const char*)&mine, 8) + std::string((const char*)&lOne, 4) + std::string(24, 'y');
    // The result is an offset from the first record, not from the start of the answer: our record
    // begins after the 84 bytes of the other, the 20-byte head not counted.
    EXPECT_EQ(12 + 24 * 3, object.FindTickRecord((const BYTE*)strTicks.data(), (int)strTicks.size(), NULL));
    // Received short of our record's items: no match, no read beyond.
    EXPECT_EQ(-1, object.FindTickRecord((const BYTE*)strTicks.data(), (int)strTicks.size() - 1, NULL));
    // A count larger than the records present stops at the end.
    std::string strOverCount = strTicks;
    short nMany = 500;
    // The record count stands at byte 16 of the head. The code searched for is in neither record,
    // so no match ends the walk early; the bytes received must.
    memcpy(&strOverCount[16], &nMany, 2);
    StockObject absent(EntryOf(Key(0x1101, "600009")));
    EXPECT_EQ(-1, absent.FindTickRecord((const BYTE*)strOverCount.data(), (int)strOverCount.size(), NULL));
    // A negative item count is malformed.
    std::string strNegative = strTicks;
    long lMinus = -1;
    // Byte 28 is the first record's item count, behind the 20-byte head and the 8-byte key. Our
    // intact record follows, but the walk must not step on from a negative size.
    memcpy(&strNegative[28], &lMinus, 4);
    EXPECT_EQ(-1, object.FindTickRecord((const BYTE*)strNegative.data(), (int)strNegative.size(), NULL));

    std::string strCounted = AnswerHead(0x0602, 0, 0, 2);
    // A counted record has 8 bytes between key and count and 8 bytes per item: 8 + 8 + 4 + 8 = 28,
    // which is also the offset at which ours starts.
    strCounted += std::string((const char*)&other, 8) + std::string(8, '\0') + std::string((const char*)&lOne, 4) +
                  std::string(8, 'z');
    strCounted += std::string((const char*)&mine, 8) + std::string(8, '\0') + std::string((const char*)&lOne, 4) +
                  std::string(8, 'z');
    EXPECT_EQ(28, object.FindCountedRecord((const BYTE*)strCounted.data(), (int)strCounted.size(), NULL));
    // No stock of its own: -1.
    CKqDrawObj none;
    EXPECT_EQ(-1, none.FindTickRecord((const BYTE*)strTicks.data(), (int)strTicks.size(), NULL));
}

TEST(ChartObjects, QuoteMatcherFindsAndCollectsWithinTheBytesReceived)
{
    StockKey mine = Key(0x1101, "600000"), index = Key(0x1100, "1A0001");
    StockObject object(EntryOf(mine));
    // The body size depends on the market type: 80 bytes for the index, 112 for the share. Two
    // records are ours, so finding the first differs from collecting all.
    std::string strAnswer = AnswerHead(0x0A01, 0, 0, 3) + RealTimeRecord(index, 1, 80) +
                            RealTimeRecord(mine, 2, 112) + RealTimeRecord(mine, 3, 112);
    const BYTE* p = (const BYTE*)strAnswer.data();
    const BYTE* pRecord = NULL;
    EXPECT_EQ(1, object.FindQuoteRecord(p, (int)strAnswer.size(), &pRecord, NULL, NULL, 0));
    // 20 bytes of head, then the index record with its 32-byte record head and 80-byte body: ours
    // starts at 132.
    EXPECT_EQ(p + 20 + 32 + 80, pRecord);
    CPtrArray collected;
    // With an array the walk goes on past the first match and returns the number collected; with
    // neither an array nor a record pointer the answer is -1.
    EXPECT_EQ(2, object.FindQuoteRecord(p, (int)strAnswer.size(), NULL, NULL, &collected, 0));
    EXPECT_EQ(-1, object.FindQuoteRecord(p, (int)strAnswer.size(), NULL, NULL, NULL, 0));
    // The last record cut short: only the whole one is collected.
    CPtrArray cut;
    // Ten bytes less leave 102 of the last body's 112.
    EXPECT_EQ(1, object.FindQuoteRecord(p, (int)strAnswer.size() - 10, NULL, NULL, &cut, 0));
    // A record of a market without a body size ends the walk.
    std::string strUnknown = AnswerHead(0x0A01, 0, 0, 2) + RealTimeRecord(Key(0x7000, "X"), 1, 0) +
                             RealTimeRecord(mine, 2, 112);
    EXPECT_EQ(-1, object.FindQuoteRecord((const BYTE*)strUnknown.data(), (int)strUnknown.size(), &pRecord, NULL,
                                         NULL, 0));
}

TEST(ChartObjects, RequesterFieldNamesTheObject)
{
    CKqBase object(NULL), other(NULL);
    std::string strAnswer = AnswerHead(0x0201, 0, RequesterFieldOf(&object), 0);
    EXPECT_EQ(1, object.IsMyRequest(strAnswer.data()));
    EXPECT_EQ(0, other.IsMyRequest(strAnswer.data()));
    EXPECT_EQ(0, object.IsMyRequest(NULL));
}

TEST(ChartObjects, DrawableGeometryHandlesAndHits)
{
    TestHost host;
    CRect rect(10, 20, 31, 41);
    CKqDrawObj object(&rect);
    POINT pt;
    EXPECT_EQ(31, object.GetHandlePoint(&pt, 5)->x);
    EXPECT_EQ(41, pt.y);
    // Handle 6 is the middle of the bottom edge: (10 + 31) / 2 is 20 in whole numbers, with the
    // half dropped.
    object.GetHandlePoint(&pt, 6);
    EXPECT_EQ(20, pt.x);
    EXPECT_EQ(41, pt.y);
    // The hit test returns the handle's number, and 0 for none.
    EXPECT_EQ(5, object.HitTestHandle(31, 41, NULL, 0, 0));
    EXPECT_EQ(0, object.HitTestHandle(50, 50, NULL, 0, 0));

    CRect probe(0, 0, 100, 100);
    EXPECT_EQ(1, object.HitTest(&probe));
    object.AddStyle(KQSTYLE_NO_HITTEST);
    EXPECT_EQ(0, object.HitTest(&probe));

    // SetRect with a target: old area, then new area.
    CRect moved(50, 60, 70, 80);
    EXPECT_EQ(1, object.SetRect(&moved, &host));
    // Stops the test before the two entries are indexed if fewer were recorded.
    ASSERT_EQ(2u, host.m_repaints.size());
    EXPECT_EQ(rect, CRect(host.m_repaints[0]));
    EXPECT_EQ(moved, CRect(host.m_repaints[1]));
}

TEST(ChartObjects, UpdateStockTakesOnlyTheSameSecurity)
{
    StockEntry mine = EntryOf(Key(0x1101, "600000"));
    StockObject object(mine);
    StockEntry other = EntryOf(Key(0x1101, "600001"));
    other.m_lRefPrice = 77;
    // A refused update returns 0 and leaves the stored entry as it was, so the price stays 0 and
    // not 77.
    EXPECT_EQ(0, object.UpdateStock(&other));
    EXPECT_EQ(0, object.GetStock()->m_lRefPrice);
    StockEntry newer = mine;
    newer.m_lRefPrice = 88;
    EXPECT_EQ(1, object.UpdateStock(&newer));
    EXPECT_EQ(88, object.GetStock()->m_lRefPrice);
}

TEST(ChartObjects, PageArchiveReloadsAnUnknownSecurityAsTheDefault)
{
    // The markets must be there before a page is loaded, since the load looks its security up in
    // them.
    AddStandardMarkets();
    CCutBase page;
    page.SetStock(Stock(0x1101, "600001"));
    std::string strKnown = Archived(page);
    CCutBase known;
    Load(known, strKnown);
    ASSERT_NE(nullptr, known.GetStock());
    EXPECT_EQ(CString("600001"), known.GetStock()->GetCode());
    EXPECT_EQ(CString("N600001"), known.GetStock()->GetName());

    // This code is not among the standard markets. The page comes back with 000001 in its place,
    // while the market type 0x1101 is kept.
    StockEntry gone = EntryOf(Key(0x1101, "688999"));
    CCutBase stale;
    stale.SetStock(&gone);
    std::string strStale = Archived(stale);
    CCutBase reloaded;
    Load(reloaded, strStale);
    ASSERT_NE(nullptr, reloaded.GetStock());
    EXPECT_EQ(CString("000001"), reloaded.GetStock()->GetCode());
    EXPECT_EQ(0x1101, reloaded.GetStock()->m_key.wMarketType);

    CCutBase empty;
    std::string strEmpty = Archived(empty);
    // The 49 bytes of the base object and one more, which is 0 for a page without a stock.
    EXPECT_EQ(50u, strEmpty.size());
    EXPECT_EQ(0, strEmpty[49]);
}

TEST(ChartObjects, TimeLabelsOfThePagesMarket)
{
    AddStandardMarkets();
    CCutBase page;
    page.SetStock(Stock(0x1101, "600000"));
    CString strOut, strText;
    // The last argument picks the form: 1 gives date and time, 3 the time alone, 2 the digits
    // without separators. A negative index or a page without a stock gives an empty text.
    EXPECT_EQ(CString("03/05-09:31"), page.FormatTimeLabel(strOut, 1, strText, 1));
    EXPECT_EQ(CString("09:31"), page.FormatTimeLabel(strOut, 1, strText, 3));
    EXPECT_EQ(CString("03050931"), page.FormatTimeLabel(strOut, 1, strText, 2));
    EXPECT_EQ(CString(""), page.FormatTimeLabel(strOut, -1, strText, 1));
    CCutBase noStock;
    EXPECT_EQ(CString(""), noStock.FormatTimeLabel(strOut, 1, strText, 1));
}

TEST(ChartObjects, ZoomTwiceRestoresFiguresAndTheirOrder)
{
    TestHost host;
    CCutBase* pPage = new CCutBase(NULL, 0, &host, 0);
    CKqDrawObj* pA = new CKqDrawObj;
    CKqDrawObj* pB = new CKqDrawObj;
    pPage->AddFigure(pA);
    pPage->AddFigure(pB);
    pPage->RegisterWithView(&host, 1);
    auto Order = [&]() {
        std::vector<void*> v;
        for (POSITION pos = host.GetFigureList()->GetHeadPosition(); pos != NULL;)
            v.push_back(host.GetFigureList()->GetNext(pos));
        return v;
    };
    std::vector<void*> before = Order();
    // Registered with 1, the page itself stands in the list, behind its figures.
    EXPECT_EQ((std::vector<void*>{pA, pB, pPage}), before);
    pPage->ToggleZoom(pB);
    EXPECT_TRUE(pPage->IsZoomed());
    EXPECT_EQ(0, pA->IsVisible());
    EXPECT_EQ(1, pB->IsVisible());
    // Zooming takes pA out of the list as well as hiding it; the second toggle has to put it back
    // ahead of pB, not at the end.
    EXPECT_EQ((std::vector<void*>{pB, pPage}), Order());
    pPage->ToggleZoom(pB);
    EXPECT_FALSE(pPage->IsZoomed());
    EXPECT_EQ(1, pA->IsVisible());
    EXPECT_EQ(before, Order());
    // One layout for each toggle.
    EXPECT_EQ(2, host.m_nLayouts);
    host.RemoveAllFigures();
    delete pPage;   // deletes its figures
}

TEST(ChartObjects, GroupMovesOnlyItsLivingMembers)
{
    TestHost host;
    CCutBase page;
    CKqDrawObj* pThree = new CKqDrawObj;
    CKqDrawObj* pSeven = new CKqDrawObj;
    pThree->SetView(&host);
    pSeven->SetView(&host);
    pThree->SetIdAndKind(0x30003, 2);
    pSeven->SetIdAndKind(0x30007, 2);
    page.AddFigure(pThree);
    page.AddFigure(pSeven);
    CRect rect(0, 0, 100, 50);
    CKqFigureGroup group(&rect, NULL, &page);
    group.AddMember(0x30003, FALSE);
    group.AddMember(0x30007, FALSE);
    // Joining the group already gave the figure the group's rectangle, before any Move.
    EXPECT_EQ(rect, pSeven->m_rect);
    // Figure 7 goes away: the group skips it.
    page.m_figures.RemoveAt(1);
    // Both lists of the page must drop the figure before it is deleted, or the page would keep a
    // pointer to freed memory.
    page.m_children.RemoveAt(1);
    delete pSeven;
    CRect moved(10, 10, 60, 60);
    group.Move(&moved);
    EXPECT_EQ(moved, pThree->m_rect);
    // The group keeps the id and its place, so HasMember still says yes, while the lookup of the
    // figure itself finds nothing.
    EXPECT_EQ(nullptr, group.GetMember(1));
    EXPECT_TRUE(group.HasMember(0x30007));
}
