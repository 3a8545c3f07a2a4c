// The comprehensive ranking page: one 0x0205 answer of nine blocks x 50
// rows handed to the nine ranking grids of a 3 x 3 page at 1600 x 1000 and
// painted. Prints the time per answer (read, fill, repaint) against one
// 16 ms frame.
#include "fw/afxwin.h"
#include "base/PublicData.h"
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"
#include "chart/ranking/PimGridTableSpe.h"
#include "chart/ranking/RankingTable.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("MultiPageBench") {}
};

const int SHARES = 500;
const int ROWS = 50;
const int PAGE_WIDTH = 1600;
const int PAGE_HEIGHT = 1000;
const int ANSWERS = 40;

// Shanghai A shares 600000 to 600499, previous close 5.00 to 29.95.
void BuildShares()
{
    std::string block;
    AppendValue(block, BenchMarketHead(1));
    AppendValue(block, BenchSubMarket("A", 0x1101, SHARES, 100));
    AppendValue(block, (long)SHARES);
    for (int i = 0; i < SHARES; i++)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        snprintf(record.szName, sizeof(record.szName), "股份%03d", i);
        record.key.wMarketType = 0x1101;
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i);
        memcpy(record.key.szCode, szCode, 6);
        record.lFirstValue = 500 + 5 * i;
        AppendValue(block, record);
    }
    MarketTable* pTable = NULL;
    BuildMarketTable(block.data(), (int)block.size(), SHARES, &pTable, NULL, NULL, TRUE);
}

// All nine rankings of ROWS entries, shifted by the round.
std::string Answer(int nRound)
{
    std::string s(RANKING_HEAD_SIZE, '\0');
    const WORD wType = RANKING_PACKET, wMasks = RANKING_ALL_MASKS;
    const short nRows = ROWS, nInterval = 5;
    memcpy(&s[0], &wType, 2);
    memcpy(&s[16], &wMasks, 2);
    memcpy(&s[18], &nRows, 2);
    memcpy(&s[22], &nInterval, 2);
    for (int b = 0; b < RANKING_KINDS; b++)
        for (int r = 0; r < ROWS; r++)
        {
            RankingEntry e;
            memset(&e, 0, sizeof(e));
            e.wMarketType = 0x1101;
            char szCode[8];
            snprintf(szCode, sizeof(szCode), "%06d", 600000 + (b * 37 + r * 7 + nRound) % SHARES);
            memcpy(e.szCode, szCode, 6);
            e.lPrice = 1000 + r + nRound;
            e.lValue = (b % 2 == 0 ? 1 : -1) * (900 - 10 * r + nRound);
            s.append((const char*)&e, sizeof(e));
        }
    return s;
}

} // namespace

int main()
{
    CBenchApp app;
    if (!BenchStartFramework())
        return 1;
    GetDisplaySettings()->InitDefaultItems();
    BuildShares();
    HWND hHost = ::CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, NULL, NULL, NULL,
                                 NULL);
    if (hHost == NULL)
    {
        printf("no window: is there a display?\n");
        return 1;
    }
    CWnd host;
    host.Attach(hHost);
    // The page's own window between the grids and the frame, as the splitter is.
    CWnd page;
    page.CreateEx(0, AfxRegisterWndClass(0), "page", WS_CHILD | WS_VISIBLE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, hHost,
                  NULL);
    CRankingTable table;
    std::vector<CPimGridTableSpe*> grids;
    for (int i = 0; i < RANKING_KINDS; i++)
    {
        CPimGridTableSpe* pGrid = new CPimGridTableSpe;
        const int cx = PAGE_WIDTH / 3, cy = PAGE_HEIGHT / 3;
        const int x = (i % 3) * cx, y = (i / 3) * cy;
        pGrid->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(x, y, x + cx, y + cy), &page, 100 + i);
        pGrid->SetRankingItem(table.GetItem(i));
        GridInitInfo info;
        info.nUnused1 = 1;
        pGrid->InitGrid(&info);
        grids.push_back(pGrid);
    }
    short nLength = 0;
    BYTE* pRequest = grids[0]->MakeRankingRequest(1, nLength, 0x1101);
    delete[] pRequest;
    printf("ranking page %d x %d, %d rows a grid shown, answers of 9 x %d rows\n", PAGE_WIDTH, PAGE_HEIGHT,
           CPimGridTableSpe::GetSharedRowCount(), ROWS);
    std::vector<std::string> answers;
    for (int n = 0; n < ANSWERS; n++)
        answers.push_back(Answer(n));
    double dWorst = 0, dTotal = 0;
    for (int n = 0; n < ANSWERS; n++)
    {
        const double t0 = BenchMilliseconds();
        table.DistributeAnswer((const BYTE*)answers[n].data(), (long)answers[n].size());
        for (CPimGridTableSpe* pGrid : grids)
            pGrid->UpdateWindow();
        const double dTook = BenchMilliseconds() - t0;
        dTotal += dTook;
        dWorst = dTook > dWorst ? dTook : dWorst;
    }
    printf("fill and paint: %.2f ms an answer on average, %.2f ms at worst (frame: 16 ms)\n", dTotal / ANSWERS,
           dWorst);
    ::DestroyWindow(host.Detach());
    return 0;
}
