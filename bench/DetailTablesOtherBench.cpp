// Figures of the price distribution, the daily-bar detail and the index
// minute detail: a 0x0601 answer of 5,000 ticks into the distribution's
// rows and into the table; a day table paged back to 4,000 bars in
// request-sized steps, its records alone and the table with Home and the
// answers; one paint of a full 1600x1000 page of each table into a memory
// DC against a 16 ms frame.
#include "fw/afx.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"
#include "grid/detail/DetailAnswerRecords.h"
#include "grid/detail/GridMajorIndexDetail.h"
#include "grid/detail/GridSpread.h"
#include "grid/detail/GridTechDetail.h"
#include "grid/detail/SpreadRows.h"
#include "grid/detail/TechBarList.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include <stdio.h>
#include <string>

namespace {

const int DAY_TICKS = 5000;
const int LOADS = 50;
const int HISTORY_BARS = 4000;
const int FIRST_REQUEST = 90;       // three screens of a 300-pixel grid, two blocks, 20-pixel rows
const int PAGE_ROWS = 40;          // later requests: the rows of the page shown, two blocks of 20
const int PAGING_RUNS = 10;

template <class T> void PutAt(std::string& s, size_t nAt, const T& v)
{
    memcpy(&s[nAt], &v, sizeof(v));
}

// A day of ticks: prices spread over 61 price steps, volumes rise.
std::string TickAnswer()
{
    std::string s(20, '\0');
    PutAt(s, 0, (WORD)0x0601);
    PutAt(s, 16, (long)DAY_TICKS);
    DWORD dwVolume = 0;
    long lPrice;
    for (int i = 0; i < DAY_TICKS; ++i)
    {
        lPrice = 970 + (long)((unsigned)i * 7919u % 61u);
        dwVolume += 100 * (1 + i % 9);
        AppendValue(s, (short)(i * 240 / DAY_TICKS));
        AppendValue(s, (BYTE)0);
        AppendValue(s, (BYTE)(i % 60));
        AppendValue(s, lPrice);
        AppendValue(s, dwVolume);
        AppendValue(s, lPrice - (i % 2));
        AppendValue(s, lPrice + 1 - (i % 2));
        AppendValue(s, (long)0);
    }
    return s;
}

// The bars older than the `held` newest of a 4,000-day history, as a bar
// answer of at most `wanted` bars.
std::string BarAnswer(int nHeld, int nWanted)
{
    const int nEnd = HISTORY_BARS - nHeld;
    const int nFirst = nEnd - nWanted < 0 ? 0 : nEnd - nWanted;
    std::string s(20, '\0');
    PutAt(s, 0, (WORD)0x0402);
    PutAt(s, 16, (long)(nEnd - nFirst));
    for (int i = nFirst; i < nEnd; ++i)
    {
        const long lClose = 1000 + i % 97;
        AppendValue(s, (DWORD)(19900101 + (i / 250) * 10000 + (i % 250 / 21) * 100 + i % 21 + 1));
        AppendValue(s, lClose - 3);
        AppendValue(s, lClose + 8);
        AppendValue(s, lClose - 9);
        AppendValue(s, lClose);
        AppendValue(s, (long)0);
        AppendValue(s, (DWORD)(10000 + i));
        AppendValue(s, (long)0);
    }
    return s;
}

CWinApp theApp("DetailTableBench");

const int PAGE_WIDTH = 1600;
const int PAGE_HEIGHT = 1000;
const int PAINTS = 20;
const double FRAME_MS = 16.0;

StockKey KeyOf(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    memcpy(key.szCode, pszCode, strlen(pszCode));
    return key;
}

// One exchange: an index (kind 0) and a share (kind 1).
void AddMarket()
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, "SH");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = 2;
    head.lDate = 20240305;
    std::string s;
    AppendValue(s, head);
    for (WORD wType : {(WORD)0x1100, (WORD)0x1101})
    {
        SubMarketInfo info;
        memset(&info, 0, sizeof(info));
        strcpy(info.szName, wType == 0x1100 ? "I" : "A");
        info.wMarketType = wType;
        info.nStockCount = 1;
        info.nFirstIndex = wType == 0x1100 ? 0 : 1;
        info.nDecimals = 2;
        info.nPriceUnit = 100;
        info.nTotalMinutes = 240;
        info.periods[0] = {570, 690};
        info.periods[1] = {780, 900};
        AppendValue(s, info);
    }
    AppendValue(s, (long)2);
    for (int i = 0; i < 2; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        strcpy(record.szName, "BENCH");
        record.key = i == 0 ? KeyOf(0x1100, "990000") : KeyOf(0x1101, "600001");
        record.lFirstValue = i == 0 ? 300000 : 1000;
        AppendValue(s, record);
    }
    BuildMarketTable(s.data(), (int)s.size(), 2, NULL, NULL, NULL, TRUE);
}

CommEventRecord Event(const std::string& str)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)str.size();
    event.pPacket = (BYTE*)str.data();
    return event;
}

int AcceptAll(const void*)
{
    return 1;
}

// The last request a table handed to the submitter.
std::string g_strLastRequest;
void KeepRequest(BYTE, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
{
    if (pPackets->GetSize() > 0)
        g_strLastRequest.assign((const char*)pPackets->GetAt(0), pLengths->GetAt(0));
}

// An answer addressed to the table: type, requester and key at 0, 4, 8.
std::string Addressed(std::string s, CWnd* pTable, const StockKey& key)
{
    PutAt(s, 4, AddressToField32(pTable));
    PutAt(s, 8, key);
    return s;
}

template <class T> T* MakeTable(CWnd* pParent, long lKind, const StockKey& key, DWORD dwFlags = 0)
{
    T* pGrid = new T(NULL);
    pGrid->m_bAutoDelete = 0;
    pGrid->Create(CRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT), pParent, 0, WS_CHILD | WS_VISIBLE);
    ReportDataParam param;
    memset(&param, 0, sizeof(param));
    param.lBoxKind = lKind;
    param.dwFlags = dwFlags;
    param.key = key;
    pGrid->SetReportDataParam(param);
    GridInitInfo info;
    info.strColumnSet = "缺省";
    pGrid->InitGrid(&info);
    return pGrid;
}

// Milliseconds of one paint of the table's client area into a memory DC.
double PaintTime(CKqGridCtrl* pGrid)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, PAGE_WIDTH, PAGE_HEIGHT);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    pGrid->OnDraw(CDC::FromHandle(hMem));
    const double t0 = BenchMilliseconds();
    for (int n = 0; n < PAINTS; ++n)
        pGrid->OnDraw(CDC::FromHandle(hMem));
    ::GdiFlush();
    const double dMs = (BenchMilliseconds() - t0) / PAINTS;
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    return dMs;
}

std::string IndexAnswer()
{
    std::string s(16, '\0');
    PutAt(s, 0, (WORD)0x0605);
    AppendValue(s, (short)241);
    AppendValue(s, (short)0);
    for (int i = 0; i < 241; ++i)
    {
        AppendValue(s, (long)(300000 + i * 7 % 300));
        AppendValue(s, (DWORD)(100000 * (i + 1)));
        AppendValue(s, (float)(5000.0f * (i + 1)));
        AppendValue(s, (short)(i % 30));
        AppendValue(s, (short)(i % 20));
    }
    return s;
}

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    AddMarket();
    g_pfnGridAnswerFilter = &AcceptAll;
    g_pfnSubmitRequests = &KeepRequest;
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP, CRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT), NULL, 0);
    const StockKey share = KeyOf(0x1101, "600001");
    const StockKey index = KeyOf(0x1100, "990000");

    // 0x0601 of 5,000 ticks into the price distribution (cleared, then built).
    const std::string strTicks = TickAnswer();
    CSpreadRows rows;
    double t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; ++n)
    {
        DetailAnswerRecords records;
        GetCountedRecords((const BYTE*)strTicks.data(), (long)strTicks.size(), DETAIL_TICK_SIZE, records);
        rows.Clear();
        rows.AddTicks(records.pFirst, records.nCount, FALSE, 240);
    }
    const double dSpread = (BenchMilliseconds() - t0) / LOADS;
    printf("price distribution: 0x0601 of %d ticks into %d price rows: %.3f ms\n", DAY_TICKS, rows.GetCount(),
           dSpread);

    // Paging back: the first request asks for three screens, each later one
    // for the rows of the page shown, until the history's 4,000 bars are in.
    int nSteps = 0;
    double dWorst = 0;
    t0 = BenchMilliseconds();
    for (int n = 0; n < PAGING_RUNS; ++n)
    {
        CTechBarList list;
        nSteps = 0;
        while (list.GetRawCount() < HISTORY_BARS)
        {
            const int nWanted = list.GetRawCount() > 0 ? PAGE_ROWS : FIRST_REQUEST;
            const std::string strBars = BarAnswer(list.GetRawCount(), nWanted);
            DetailAnswerRecords records;
            GetCountedRecords((const BYTE*)strBars.data(), (long)strBars.size(), DETAIL_BAR_SIZE, records);
            const double t1 = BenchMilliseconds();
            list.SetKeptRow(0);
            list.Merge(records.pFirst, records.nCount, NULL);
            const double dStep = BenchMilliseconds() - t1;
            dWorst = dStep > dWorst ? dStep : dWorst;
            ++nSteps;
        }
    }
    const double dPaging = (BenchMilliseconds() - t0) / PAGING_RUNS;
    printf("daily bars: paging back to %d bars in %d request-sized steps: %.3f ms in all, the largest step %.3f ms\n",
           HISTORY_BARS, nSteps, dPaging, dWorst);

    // The distribution table: the answer taken, the rows rebuilt and shown.
    CGridSpread* pSpread = MakeTable<CGridSpread>(&host, 98, share);
    const std::string strTableTicks = Addressed(strTicks, pSpread, share);
    CommEventRecord tickEvent = Event(strTableTicks);
    t0 = BenchMilliseconds();
    for (int n = 0; n < LOADS; ++n)
        pSpread->HandleAnswer(&tickEvent);
    const double dSpreadTable = (BenchMilliseconds() - t0) / LOADS;
    printf("price distribution table: 0x0601 of %d ticks, rows rebuilt and shown: %.3f ms\n", DAY_TICKS,
           dSpreadTable);

    // The day table paged back with Home, each request answered from the history.
    CGridTechDetail* pTech = MakeTable<CGridTechDetail>(&host, 101, share, 6);
    pTech->RequestData();
    int nTableSteps = 0;
    double dTableWorst = 0;
    t0 = BenchMilliseconds();
    while (pTech->GetBars().GetRawCount() < HISTORY_BARS && nTableSteps < 1000)
    {
        long lHeld;
        memcpy(&lHeld, &g_strLastRequest[24], 4);
        short nWanted;
        memcpy(&nWanted, &g_strLastRequest[28], 2);
        std::string strBars = BarAnswer((int)lHeld, nWanted);
        PutAt(strBars, 2, (BYTE)g_strLastRequest[2]);
        strBars = Addressed(strBars, pTech, share);
        CommEventRecord barEvent = Event(strBars);
        const double t1 = BenchMilliseconds();
        pTech->HandleAnswer(&barEvent);
        const double t2 = BenchMilliseconds();
        pTech->SendMessage(WM_KEYDOWN, VK_HOME, 0);
        const double dStep = BenchMilliseconds() - t1;
        if (getenv("BENCH_STEPS"))
            printf("step %d: answer %.3f ms, Home %.3f ms\n", nTableSteps, t2 - t1, BenchMilliseconds() - t2);
        dTableWorst = dStep > dTableWorst ? dStep : dTableWorst;
        ++nTableSteps;
    }
    const double dTablePaging = BenchMilliseconds() - t0;
    printf("day table: Home to %d bars in %d steps (answer merged, page kept, next request): %.3f ms in all, the "
           "largest step %.3f ms\n",
           pTech->GetBars().GetRawCount(), nTableSteps, dTablePaging, dTableWorst);

    // The index minute table of a full day.
    CGridMajorIndexDetail* pIndex = MakeTable<CGridMajorIndexDetail>(&host, 102, index);
    const std::string strMinutes = Addressed(IndexAnswer(), pIndex, index);
    CommEventRecord minuteEvent = Event(strMinutes);
    pIndex->HandleAnswer(&minuteEvent);

    // One full page of each (the first) into a memory DC.
    for (CKqGridCtrl* pGrid : {(CKqGridCtrl*)pSpread, (CKqGridCtrl*)pTech, (CKqGridCtrl*)pIndex})
        pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    struct Painted
    {
        const char* pszName;
        CKqGridCtrl* pGrid;
    } painted[] = {{"price distribution", pSpread}, {"daily bars", pTech}, {"index minutes", pIndex}};
    for (const Painted& p : painted)
    {
        const double dMs = PaintTime(p.pGrid);
        printf("paint of a %dx%d page, %s (%d rows): %.3f ms, %.0f%% of a %.0f ms frame\n", PAGE_WIDTH, PAGE_HEIGHT,
               p.pszName, p.pGrid->GetRowCount() - 1, dMs, dMs * 100.0 / FRAME_MS, FRAME_MS);
    }
    for (CKqGridCtrl* pGrid : {(CKqGridCtrl*)pSpread, (CKqGridCtrl*)pTech, (CKqGridCtrl*)pIndex})
    {
        pGrid->DestroyWindow();
        delete pGrid;
    }
    host.DestroyWindow();
    g_pfnSubmitRequests = NULL;
    return 0;
}
