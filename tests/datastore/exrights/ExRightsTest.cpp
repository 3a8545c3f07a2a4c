#include "datastore/ExRightsMap.h"
#include "datastore/PeriodConverter.h"
#include "datastore/DataTestFolder.h"
#include "base/IniFile.h"
#include <gtest/gtest.h>
#include <time.h>
#include <vector>

namespace {

ExRightsRecord Event(long lDate, float f1, float f2, float f3, float f4)
{
    ExRightsRecord e;
    MakeExRightsRecord(e, lDate, f1, f2, f3, f4);
    return e;
}

KLineRecord Bar(DWORD dwTime, long lPrice)
{
    KLineRecord r = {};
    r.dwTime = dwTime;
    r.lOpen = r.lHigh = r.lLow = r.lClose = lPrice;
    r.lValue = lPrice;
    r.lAmount = 1000;
    r.dwVolume = 1000;
    return r;
}

long Midnight(long lDate)
{
    struct tm t = {};
    t.tm_year = (int)(lDate / 10000) - 1900;
    t.tm_mon = (int)(lDate / 100 % 100) - 1;
    t.tm_mday = (int)(lDate % 100);
    t.tm_isdst = -1;
    return (long)mktime(&t);
}

// An ex-rights file: per security a market word, a code and its events.
struct FileStock
{
    WORD wMarket;
    const char* pszCode;
    std::vector<ExRightsFileEvent> events;
};

std::vector<BYTE> MakePwr(const std::vector<FileStock>& stocks, bool bEndMark = true)
{
    std::vector<BYTE> data(12, 0);
    auto append = [&data](const void* p, size_t n) {
        data.insert(data.end(), (const BYTE*)p, (const BYTE*)p + n);
    };
    for (const FileStock& s : stocks)
    {
        ExRightsFileStockHead head = {};
        head.wMarket = s.wMarket;
        strcpy(head.szCode, s.pszCode);
        append(&head, sizeof(head));
        for (const ExRightsFileEvent& e : s.events)
            append(&e, sizeof(e));
        long lEnd = -1;
        append(&lEnd, 4);
    }
    if (bEndMark)
    {
        long lEnd = -1;
        append(&lEnd, 4);
    }
    return data;
}

int EventCount(WORD wType, const char* pszCode)
{
    StockKey key = MakeKey(wType, pszCode);
    CPtrArray events;
    return GetExRightsRecords(&key, events);
}

} // namespace

TEST(ExRights, ForwardAndBackwardExample)
{
    ExRightsRecord e = Event(20050106, 0.3f, 0, 0, 0.2f);
    EXPECT_EQ(e.fMultiplier, 1.3f);
    EXPECT_EQ(e.fCash, -0.2f);

    KLineRecord before = Bar(20050105, 13000);
    ApplyExRightsToBarRecords(before, &e, 1, EXRIGHTS_FORWARD, 1000, NULL);
    EXPECT_EQ(before.lClose, 9846);
    EXPECT_EQ(before.lValue, 9846);     // the price-like field goes along forward
    EXPECT_EQ(before.lAmount, 1299);    // 1000 x float32 1.3, truncated
    EXPECT_EQ(before.dwVolume, 1299u);

    KLineRecord after = Bar(20050106, 13000);
    ApplyExRightsToBarRecords(after, &e, 1, EXRIGHTS_BACKWARD, 1000, NULL);
    EXPECT_EQ(after.lClose, 17099);     // float32 1.3 and 0.2 fall just below 17.1
    EXPECT_EQ(after.lValue, 13000);     // not changed backward
    EXPECT_EQ(after.dwVolume, 1299u);

    // Each direction leaves the bars on the other side of the event alone.
    KLineRecord same = Bar(20050106, 13000);
    ApplyExRightsToBarRecords(same, &e, 1, EXRIGHTS_FORWARD, 1000, NULL);
    EXPECT_EQ(same.lClose, 13000);
    KLineRecord early = Bar(20050105, 13000);
    ApplyExRightsToBarRecords(early, &e, 1, EXRIGHTS_BACKWARD, 1000, NULL);
    EXPECT_EQ(early.lClose, 13000);
    // Forward wins when both flags are given.
    KLineRecord both = Bar(20050105, 13000);
    ApplyExRightsToBarRecords(both, &e, 1, EXRIGHTS_FORWARD | EXRIGHTS_BACKWARD, 1000, NULL);
    EXPECT_EQ(both.lClose, 9846);
}

TEST(ExRights, AMinuteBarTakesTheEventOfItsOwnDayByItsDate)
{
    // 1501050930: 2005-01-05 09:30; one event on its own day, one the day after.
    const ExRightsRecord events[] = {Event(20050105, 0.3f, 0, 0, 0.2f), Event(20050106, 0.3f, 0, 0, 0.2f)};
    // Forward: only the later event; the bar already trades ex-rights on its own day.
    KLineRecord fwd = Bar(1501050930u, 13000);
    ApplyExRightsToBarRecords(fwd, events, 2, EXRIGHTS_FORWARD, 1000, NULL);
    EXPECT_EQ(fwd.lClose, 9846);
    KLineRecord own = Bar(1501050930u, 13000);
    ApplyExRightsToBarRecords(own, &events[0], 1, EXRIGHTS_FORWARD, 1000, NULL);
    EXPECT_EQ(own.lClose, 13000);
    // Backward: only the event of its own day.
    KLineRecord bwd = Bar(1501050930u, 13000);
    ApplyExRightsToBarRecords(bwd, events, 2, EXRIGHTS_BACKWARD, 1000, NULL);
    EXPECT_EQ(bwd.lClose, 17099);
    // A minute bar is never marked (its time is no date).
    CNodeListArray links;
    KLineRecord marked = Bar(1501050930u, 13000);
    ApplyExRightsToBarRecords(marked, events, 2, EXRIGHTS_BACKWARD, 1000, &links);
    EXPECT_EQ(links.GetSize(), 0);
    EXPECT_TRUE(GetBarEvent(marked) == NULL);
}

TEST(ExRights, MarkingEventDays)
{
    ExRightsRecord events[] = {Event(20050105, 0.1f, 0, 0, 0), Event(20050110, 0.2f, 0, 0, 0),
                               Event(20050105, 0.3f, 0, 0, 0)};
    struct Case
    {
        DWORD dwFlags;
        int nLinked;   // which of the two events dated 20050105 stays linked
    } cases[] = {{EXRIGHTS_FORWARD, 2}, {EXRIGHTS_BACKWARD, 2}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dwFlags);
        CNodeListArray links;
        // A bar without a link gets a new one from the allocator; node 1
        // holds the event.
        KLineRecord bar = Bar(20050105, 1000);
        ApplyExRightsToBarRecords(bar, events, 3, c.dwFlags, 1000, &links);
        EXPECT_EQ(bar.wFlags & KLINE_FLAG_EXRIGHTS, KLINE_FLAG_EXRIGHTS);
        ASSERT_EQ(links.GetSize(), 1);
        EXPECT_EQ(GetBarLink(bar), links.GetAt(0));
        EXPECT_EQ(GetBarEvent(bar), &events[c.nLinked]);
        EXPECT_TRUE(links.GetAt(0)->GetNode(0)->m_pData == NULL);

        // Marking again reuses the bar's link.
        ApplyExRightsToBarRecords(bar, &events[1], 2, c.dwFlags, 1000, &links);
        EXPECT_EQ(links.GetSize(), 1);
        EXPECT_EQ(GetBarEvent(bar), &events[2]);

        // A bar without an event of its day: bit 0x80 cleared, its link's
        // event emptied, no link made for a bar that has none.
        KLineRecord moved = bar;
        moved.dwTime = 20050106;
        ApplyExRightsToBarRecords(moved, events, 3, c.dwFlags, 1000, &links);
        EXPECT_EQ(moved.wFlags, KLINE_FLAG_EXRIGHTS & ~KLINE_FLAG_EVENT);
        EXPECT_EQ(GetBarLink(moved), links.GetAt(0));
        EXPECT_TRUE(GetBarEvent(moved) == NULL);
        KLineRecord plain = Bar(20050106, 1000);
        ApplyExRightsToBarRecords(plain, events, 3, c.dwFlags, 1000, &links);
        EXPECT_EQ(plain.dwLink, 0u);
        EXPECT_EQ(links.GetSize(), 1);
    }
    // Without an allocator nothing is marked.
    KLineRecord bar = Bar(20050105, 1000);
    ApplyExRightsToBarRecords(bar, events, 2, EXRIGHTS_FORWARD, 1000, NULL);
    EXPECT_EQ(bar.wFlags, 0);
    EXPECT_EQ(bar.dwLink, 0u);
}

TEST(ExRights, AShortLinkGetsItsEventNode)
{
    // A link with fewer than two nodes behind its head is lengthened.
    const ExRightsRecord e = Event(20050105, 0.1f, 0, 0, 0);
    CNodeListArray links;
    CNodeList* pLink = links.Add();
    delete pLink->m_pNext;      // the head alone
    pLink->m_pNext = NULL;
    KLineRecord bar = Bar(20050105, 1000);
    bar.dwLink = AddressToField32(pLink);
    ApplyExRightsToBarRecords(bar, &e, 1, 0, 1000, &links);
    EXPECT_EQ(GetBarEvent(bar), &e);
    EXPECT_EQ(links.GetSize(), 1);
}

TEST(ExRights, TheFileKeepsShanghaiAndShenzhenApart)
{
    DataTestFolder folder;
    const std::string strDefault = folder.SettingFile("default.PWR");
    const ExRightsFileEvent e1 = {Midnight(20050106), 0.3f, 0, 0, 0.2f};
    const ExRightsFileEvent e2 = {Midnight(20060601), 0.1f, 0, 0, 0};
    std::vector<BYTE> pwr = MakePwr({{0x1100, "000001", {e1}},
                                     {0x1200, "000001", {e1, e2}},
                                     {0, "600000", {e2}},       // a file that names no market
                                     {0, "000002", {e1}},
                                     {0, "IF05", {e1, e2}},
                                     {0x1200, "000001", {e1, e1, e1}}});   // a later block of a code is dropped
    const std::string strSource = folder / "exright.dat";
    testsupport::WriteWholeFile(strSource, pwr.data(), pwr.size());
    ASSERT_EQ(InstallExRightsFile(strSource.c_str()), 5);

    EXPECT_EQ(EventCount(0x1100, "000001"), 1);
    EXPECT_EQ(EventCount(0x1201, "000001"), 2);
    EXPECT_EQ(EventCount(0x1101, "600000"), 1);
    EXPECT_EQ(EventCount(0x1201, "600000"), 0);
    EXPECT_EQ(EventCount(0x1201, "000002"), 1);
    EXPECT_EQ(EventCount(0x1100, "000002"), 0);
    EXPECT_EQ(EventCount(0x4500, "IF05"), 2);
    StockKey key = MakeKey(0x1201, "000001");
    CPtrArray events;
    GetExRightsRecords(&key, events);
    EXPECT_EQ(static_cast<ExRightsRecord*>(events[1])->lDate, 20060601);

    // The file was copied into Setting\default.PWR; the latest event date
    // went to the profile.
    EXPECT_EQ(DataTestFolder::ReadBytes(strDefault), pwr);
    CString strDate;
    ReadIniString("LastUpdated", "exright.dat", strDate, GetAppProfilePath());
    EXPECT_EQ(std::string(strDate), "20060601");
    WriteIniString("LastUpdated", "exright.dat", NULL, GetAppProfilePath());

    // Writing the table back and reading it again gives the same events.
    ASSERT_EQ(InstallExRightsFile((strDefault).c_str()), 0);
    ASSERT_EQ(InstallExRightsFile(""), 5);
    EXPECT_EQ(EventCount(0x1100, "000001"), 1);
    EXPECT_EQ(EventCount(0x1201, "000001"), 2);
    EXPECT_EQ(EventCount(0x1101, "600000"), 1);

    // Bars of the security through the table and the converter.
    std::vector<KLineRecord> bars = {Bar(20050105, 13000), Bar(20050106, 13000)};
    PeriodRequest period = {};
    period.wMultiplier = 1;
    period.wPeriodCode = PERIOD_CODE_DAY;
    period.key = MakeKey(0x1100, "000001");
    KLineRecordBuffer* p = CombinePeriodData(bars.data(), 2, &period, 0, 1);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ((*p)[0].lClose, 9999);    // price unit 1 without market tables
    EXPECT_EQ((*p)[1].lClose, 13000);
    EXPECT_EQ(bars[0].lClose, 13000);   // the caller's bars stay
    FreeExRightsData(TRUE);
}

TEST(ExRights, DamagedFilesChangeNothing)
{
    DataTestFolder folder;
    const std::string strDefault = folder.SettingFile("default.PWR");
    const ExRightsFileEvent e1 = {Midnight(20050106), 0.3f, 0, 0, 0.2f};
    std::vector<BYTE> good = MakePwr({{0x1100, "600000", {e1}}});
    const std::string strGood = folder / "good.dat";
    testsupport::WriteWholeFile(strGood, good.data(), good.size());
    ASSERT_EQ(InstallExRightsFile(strGood.c_str()), 1);

    std::vector<BYTE> bad = MakePwr({{0x1100, "600001", {e1, e1}}}, false);
    bad.resize(bad.size() - 4 - 6);     // cut inside the second event
    const std::string strBad = folder / "bad.dat";
    testsupport::WriteWholeFile(strBad, bad.data(), bad.size());
    EXPECT_EQ(InstallExRightsFile(strBad.c_str()), 0);
    EXPECT_EQ(EventCount(0x1101, "600000"), 1);
    EXPECT_EQ(EventCount(0x1101, "600001"), 0);
    EXPECT_EQ(DataTestFolder::ReadBytes(strDefault), good);

    std::vector<BYTE> shortHead(good.begin(), good.begin() + 20);
    testsupport::WriteWholeFile(strBad, shortHead.data(), shortHead.size());
    EXPECT_EQ(InstallExRightsFile(strBad.c_str()), 0);
    EXPECT_EQ(InstallExRightsFile((folder / "missing.dat").c_str()), 0);
    EXPECT_EQ(EventCount(0x1101, "600000"), 1);

    StockKey key = MakeKey(0x1101, "600000");
    KLineRecord bar = Bar(20050105, 13000);
    EXPECT_EQ(ApplyExRightsToBars(&bar, 1, &key, 0), -1);
    EXPECT_EQ(ApplyExRightsToBars(NULL, 1, &key, 1), -1);
    EXPECT_EQ(ApplyExRightsToBars(&bar, 1, &key, 1), 1);
    EXPECT_EQ(bar.lClose, 9999);
    FreeExRightsData(TRUE);
    EXPECT_EQ(ApplyExRightsToBars(&bar, 1, &key, 1), -1);
}

TEST(ExRights, EveryPriceFollowsTheFormula)
{
    // The formula of each direction, evaluated one price at a time in
    // double precision and truncated toward zero (clamped to 32 bits).
    auto trunc = [](double d) -> long {
        if (d >= 2147483647.0)
            return LONG_MAX;
        if (d <= -2147483648.0)
            return LONG_MIN;
        return (long)d;
    };
    unsigned u = 99;
    auto next = [&u]() { return u = u * 1103515245u + 12345u; };
    for (int n = 0; n < 2000; n++)
    {
        float f1 = (float)(next() % 100) / 100, f2 = (float)(next() % 50) / 100, f3 = (float)(next() % 900) / 100,
              f4 = (float)(next() % 300) / 1000;
        ExRightsRecord e = Event(20100101, f1, f2, f3, f4);
        long prices[5];
        for (long& p : prices)
            p = n < 1900 ? (long)(next() % 2000000) : (long)(next() | 0x7F000000u);   // some overflow
        const int nUnit = n % 3 == 0 ? 1 : (n % 3 == 1 ? 100 : 1000);
        const double uu = nUnit;

        KLineRecord fwd = Bar(20091231, 0);
        fwd.lOpen = prices[0], fwd.lHigh = prices[1], fwd.lLow = prices[2], fwd.lClose = prices[3];
        fwd.lValue = prices[4];
        KLineRecord bwd = fwd;
        bwd.dwTime = 20100101;
        ApplyExRightsToBarRecords(fwd, &e, 1, EXRIGHTS_FORWARD, nUnit, NULL);
        ApplyExRightsToBarRecords(bwd, &e, 1, EXRIGHTS_BACKWARD, nUnit, NULL);
        const long* fwdOut[] = {&fwd.lOpen, &fwd.lHigh, &fwd.lLow, &fwd.lClose, &fwd.lValue};
        const long* bwdOut[] = {&bwd.lOpen, &bwd.lHigh, &bwd.lLow, &bwd.lClose};
        for (int i = 0; i < 5; i++)
            ASSERT_EQ(*fwdOut[i], trunc(uu * ((prices[i] / uu + e.fCash) / e.fMultiplier))) << n << " " << i;
        for (int i = 0; i < 4; i++)
            ASSERT_EQ(*bwdOut[i],
                      trunc(uu * (prices[i] / uu * e.fMultiplier - (double)f2 * f3 + f4))) << n << " " << i;
        ASSERT_EQ(bwd.lValue, prices[4]);
    }
}

TEST(ExRights, ASeriesTakesTheEventsOfEachBarInOrder)
{
    std::vector<ExRightsRecord> events = {Event(20050301, 0.1f, 0.05f, 3.5f, 0.12f), Event(20050110, 0.3f, 0, 0, 0.2f),
                                          Event(20050601, 0, 0.2f, 4.0f, 0), Event(20050110, 0, 0, 0, 0.5f)};
    events[3].bKind = 2;    // not applied
    std::vector<const ExRightsRecord*> pointers;
    for (const ExRightsRecord& e : events)
        pointers.push_back(&e);
    for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
    {
        std::vector<KLineRecord> series, single;
        for (DWORD d : {20050105u, 20050110u, 20050301u, 20050415u, 20050601u, 20050701u, 1501050930u})
            series.push_back(Bar(d, 12345));
        single = series;
        ApplyExRightsToSeries(series.data(), (int)series.size(), pointers.data(), (int)pointers.size(), dwFlags, 100);
        for (KLineRecord& b : single)
            ApplyExRightsToBar(b, pointers.data(), (int)pointers.size(), dwFlags, 100, NULL);
        for (size_t i = 0; i < series.size(); i++)
            EXPECT_EQ(memcmp(&series[i], &single[i], sizeof(KLineRecord)), 0) << i;
        EXPECT_NE(series[dwFlags == EXRIGHTS_FORWARD ? 0 : 5].lClose, 12345);
    }
}

// Long series in one pass: bars in blocks and the tail of a block, more
// events than fit the quick path, events out of order, on one date, not
// applied (another kind, no multiplier, null) and on the first and last
// bar: every bar as the events applied to it one by one.
TEST(ExRights, ALongSeriesTakesTheEventsOfEachBarInOrder)
{
    std::vector<ExRightsRecord> events;
    unsigned u = 7;
    auto next = [&u]() { return u = u * 1103515245u + 12345u; };
    std::vector<DWORD> days;
    for (int i = 0; i < 1003; i++)
        days.push_back(20000101u + (DWORD)(i / 28) * 100u + (DWORD)(i % 28));
    for (int k = 0; k < 70; k++)
    {
        const long lDate = k == 0 ? (long)days.front() : k == 1 ? (long)days.back() : (long)days[next() % days.size()];
        events.push_back(Event(lDate, (float)(next() % 40) / 100, (float)(next() % 20) / 100,
                               (float)(next() % 900) / 100, (float)(next() % 300) / 1000));
    }
    events[5].bKind = 2;
    events[9].fMultiplier = 0.0f;
    events[12].lDate = events[13].lDate;
    std::vector<const ExRightsRecord*> pointers;
    for (const ExRightsRecord& e : events)
        pointers.push_back(&e);
    pointers[20] = NULL;
    for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
    {
        for (int nCount : {1003, 8, 9, 1})
        {
            std::vector<KLineRecord> series;
            for (int i = 0; i < nCount; i++)
            {
                KLineRecord bar = Bar(days[(size_t)i], 10000 + (long)(next() % 90000));
                bar.lOpen = bar.lClose - 30;
                bar.lHigh = bar.lClose + 50;
                bar.lLow = bar.lClose - 70;
                bar.lValue = bar.lClose * 3;
                bar.lAmount = 123456 + i;
                bar.dwVolume = 5000 + (DWORD)i;
                series.push_back(bar);
            }
            std::vector<KLineRecord> single = series;
            ApplyExRightsToSeries(series.data(), nCount, pointers.data(), (int)pointers.size(), dwFlags, 1000);
            int nChanged = 0;
            for (int i = 0; i < nCount; i++)
            {
                KLineRecord before = single[(size_t)i];
                ApplyExRightsToBar(single[(size_t)i], pointers.data(), (int)pointers.size(), dwFlags, 1000, NULL);
                nChanged += memcmp(&before, &single[(size_t)i], sizeof(KLineRecord)) != 0 ? 1 : 0;
                ASSERT_EQ(0, memcmp(&series[(size_t)i], &single[(size_t)i], sizeof(KLineRecord)))
                    << dwFlags << " " << nCount << " bar " << i;
            }
            EXPECT_GT(nChanged, 0) << dwFlags << " " << nCount;
        }
    }
}

// The factor M = 1 + f1 + f2 is 1 when that sum is 0 (bonus and rights
// shares of -1 together), on every path that makes an event: directly and
// through an installed ex-rights file.
TEST(ExRights, AFactorOfZeroCountsAsOne)
{
    const struct
    {
        float f1, f2;
        float fFactor;
    } cases[] = {
        {0.0f, 0.0f, 1.0f},
        {0.3f, 0.0f, 1.3f},
        {-0.5f, -0.5f, 1.0f},
        {-1.0f, 0.0f, 1.0f},
        {0.0f, -1.0f, 1.0f},
        {-0.25f, 0.0f, 0.75f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Event(20050106, c.f1, c.f2, 0, 0).fMultiplier, c.fFactor) << c.f1 << " " << c.f2;

    DataTestFolder folder;
    folder.SettingFile("default.PWR");
    const ExRightsFileEvent wiping = {Midnight(20050106), -0.5f, -0.5f, 0, 0.2f};
    std::vector<BYTE> pwr = MakePwr({{0x1100, "600000", {wiping}}});
    const std::string strSource = folder / "zero.dat";
    testsupport::WriteWholeFile(strSource, pwr.data(), pwr.size());
    ASSERT_EQ(InstallExRightsFile(strSource.c_str()), 1);
    StockKey key = MakeKey(0x1101, "600000");
    CPtrArray events;
    ASSERT_EQ(GetExRightsRecords(&key, events), 1);
    EXPECT_EQ(static_cast<ExRightsRecord*>(events[0])->fMultiplier, 1.0f);
    // Forward with M 1 and C -0.2 (price unit 1 without market tables): the
    // price before the event loses the dividend instead of its value.
    KLineRecord bar = Bar(20050105, 13000);
    EXPECT_EQ(ApplyExRightsToBars(&bar, 1, &key, 1), 1);
    EXPECT_EQ(bar.lClose, 12999);
    FreeExRightsData(TRUE);
}
