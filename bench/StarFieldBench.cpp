// Star field timings: a 0x0202 market answer of 5,000 securities read into
// stars (listed, built, sorted) and painted; 1,000 0x0A01 pushes of 5,000
// records each, each recomputing only the stars it names; one paint of the
// figure at 1600 x 1000 against a 16 ms frame.
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "bench/BenchClock.h"
#include "bench/BenchMarket.h"
#include "chart/kline/CutStarField.h"
#include "chart/kline/DrawTStarField.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include <stdio.h>
#include <string>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("StarFieldBench") {}
};
// Exists before main starts, as AfxWinInit expects an application object.
CBenchApp theApp;

const int SHARES = 5000;
const int PUSHES = 1000;

// Appends the parts in the order head, sub-market, stock count, stock records. The codes run from
// 600000 to 604999 under type 0x1101, and Share(i) is used afterwards to reach the stocks.
void BuildMarket()
{
    std::string block;
    AppendValue(block, BenchMarketHead(1));
    AppendValue(block, BenchSubMarket("A", 0x1101, SHARES, 100));
    AppendValue(block, (long)SHARES);
    for (int i = 0; i < SHARES; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i);
        // snprintf cuts the name to the size of the field and still ends it with a zero.
        snprintf(record.szName, sizeof(record.szName), "证券%s", szCode);
        record.key.wMarketType = 0x1101;
        memcpy(record.key.szCode, szCode, 6);
        record.lFirstValue = 1000;
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), SHARES, &pTable, NULL, NULL, TRUE);
}

// The answer to the page's market request: every share's newest price and
// volume as the masks ask.
std::string MarketAnswer(DWORD dwMask1, DWORD dwMask2)
{
    std::string records;
    for (int i = 0; i < SHARES; i++)
    {
        const StockEntry* pStock = Share(i);
        records.append((const char*)&pStock->m_key, 8);
        // One long for each set bit, lowest bit first, and the second mask follows the first. A
        // record is therefore 8 bytes plus 4 for each set bit. Bit 3 gets a price from 900 to
        // 1099: share 5 gives 900 + 185 = 1085, share 6 gives 900 + 222 % 200 = 922.
        for (int bit = 0; bit < 28; bit++)
            if (dwMask1 & (1u << bit))
                AppendValue(records, (long)(bit == 3 ? 900 + (i * 37) % 200 : 1000 + i));
        for (int bit = 0; bit < 6; bit++)
            if (dwMask2 & (1u << bit))
                AppendValue(records, (long)i);
    }
    std::string answer(16, '\0');
    const WORD wType = 0x0202;
    memcpy(&answer[0], &wType, 2);
    AppendValue(answer, dwMask1);
    AppendValue(answer, dwMask2);
    // The length of the records in bytes, not their number. It ends a 28-byte head: 16 bytes and
    // three 4-byte values.
    AppendValue(answer, (long)records.size());
    return answer + records;
}

// A push of every share at a price moved by the round.
std::string Push(int nRound)
{
    std::string push(16, '\0');
    const WORD wType = 0x0A01;
    memcpy(&push[0], &wType, 2);
    // The two shorts bring the head to 20 bytes, with the record count at 16.
    AppendValue(push, (short)SHARES);
    AppendValue(push, (short)0);
    // Each round moves the prices up by one and wraps from 1099 to 900. Round 0 gives the same
    // prices as bit 3 of MarketAnswer.
    for (int i = 0; i < SHARES; i++)
        push += Record(Share(i), 900 + (i * 37 + nRound) % 200);
    return push;
}

} // namespace

int main()
{
    BenchSettle();
    static char szCmdLine[] = "";
    AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL);
    RegisterProgramMessages();
    GetDisplaySettings()->InitDefaultItems();
    GetDisplaySettings()->RegisterSharedObjects();
    BuildMarket();
    CPimMain main;
    CKqView view;
    view.SetStockNavigator(&main);
    PageCreation creation;
    creation.nClass = PAGE_CLASS_STAR_FIELD;
    creation.pHost = &view;
    creation.pEntry = Share(0);
    CCutStarField page(creation);
    const RECT rect = {0, 0, 1600, 1000};
    page.SetRect(&rect, NULL);
    // The same two columns are passed to GetFieldRequestFlags below, so that the answer holds the
    // fields the page works with.
    page.SetColumns(10057, 10051);
    StockInfoRecord record;
    record.key = Share(0)->m_key;
    record.lKindWord = 0x100;
    page.SetClassification(&record);
    // With another number of members the timings would not be for 5,000 stars, so the run ends
    // without figures.
    if (page.GetMemberCount() != SHARES)
    {
        printf("star field bench: %d members listed, not %d\n", page.GetMemberCount(), SHARES);
        return 1;
    }
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    // As large as the page's rectangle, so the paint is not clipped to a smaller surface.
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);

    DWORD dwMask1 = 0;
    long lMask2 = 0;
    CPublicData::GetFieldRequestFlags(&dwMask1, &lMask2, 10057, 10051, 0);
    // Adds bit 3, the field MarketAnswer fills with the price, whether or not the two columns ask
    // for it.
    dwMask1 |= 0x8;
    const std::string answer = MarketAnswer(dwMask1, (DWORD)lMask2);
    // Building and painting are each repeated 20 times, and the average of one run is printed.
    const int nRuns = 20;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nRuns; i++)
        page.TakeFieldAnswer((const BYTE*)answer.data(), (int)answer.size());
    const double dBuild = (BenchMilliseconds() - t0) / nRuns;
    int nStars = 0;
    // Called only for the star count, which comes back through the argument and goes into the
    // report.
    page.GetStars(&nStars);
    t0 = BenchMilliseconds();
    for (int i = 0; i < nRuns; i++)
        page.GetFigure()->Draw(&dc, 0, 0);
    const double dPaint = (BenchMilliseconds() - t0) / nRuns;
    printf("star field: 0x0202 answer of %d securities -> %d stars built and sorted in %.3f ms; "
           "painted at 1600 x 1000 in %.3f ms of a 16 ms frame (build + paint %.3f ms)\n",
           SHARES, nStars, dBuild, dPaint, dBuild + dPaint);

    // Built before the clock starts, so the timing covers only taking the pushes in. Cycling
    // through four of them means that two pushes in a row never carry the same prices, and the
    // page has changed values to work on.
    std::string pushes[4];
    for (int r = 0; r < 4; r++)
        pushes[r] = Push(r);
    long long llChanged = 0;
    t0 = BenchMilliseconds();
    for (int r = 0; r < PUSHES; r++)
    {
        const std::string& push = pushes[r % 4];
        // Adds up what each push returns. The total is printed as the stars recomputed, which
        // shows whether the pushes had any effect.
        llChanged += page.TakeQuotePush((const BYTE*)push.data(), (int)push.size());
    }
    const double dPushes = BenchMilliseconds() - t0;
    printf("star field: %d 0x0A01 pushes of %d records: %.1f ms in all, %.3f ms per push, %lld stars recomputed\n",
           PUSHES, SHARES, dPushes, dPushes / PUSHES, llChanged);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    return 0;
}
