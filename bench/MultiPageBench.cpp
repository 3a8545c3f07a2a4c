// The multi-window page. The comprehensive ranking: one 0x0205 answer of
// nine blocks x 50 rows handed to the nine ranking grids of a 3 x 3 page at
// 1600 x 1000 and painted, each answer ending with the message loop's idle
// turn. The securities page: 2 x 3 day K-line panes of
// 4,000 bars each, turned with PageDown through 5,000 securities: the key
// (six panes switched and one request batch built), then the six answers
// taken and the page repainted. Each is printed against one 16 ms frame.
#include "fw/afxwin.h"
#include "base/PublicData.h"
#include "bench/BenchFramework.h"
#include "bench/BenchMarket.h"
#include "chart/ranking/PimGridTableSpe.h"
#include "chart/ranking/RankingTable.h"
#include "base/CommEventRecord.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/SysOptionItem.h"
#include "bench/BenchBars.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/views/ViewMulti.h"
#include "pages/KqChildFrame.h"
#include "chart/pageview/PageViewRegistration.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "formula/IndicatorCombinations.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("MultiPageBench") {}
};

const int SHARES = 5000;
const int RANKED_SHARES = 500;   // the rankings draw from the first 500
const int ROWS = 50;
const int PAGE_WIDTH = 1600;
const int PAGE_HEIGHT = 1000;
const int ANSWERS = 160;
const int DAY_BARS = 4000;

// Shanghai A shares 600000 to 604999, previous close 5.00 on.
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
        record.lFirstValue = 500 + 5 * (i % 500);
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
            snprintf(szCode, sizeof(szCode), "%06d", 600000 + (b * 37 + r * 7 + nRound) % RANKED_SHARES);
            memcpy(e.szCode, szCode, 6);
            e.lPrice = 1000 + r + nRound;
            e.lValue = (b % 2 == 0 ? 1 : -1) * (900 - 10 * r + nRound);
            s.append((const char*)&e, sizeof(e));
        }
    return s;
}

// The composites the request road sends, kept for the answers.
std::vector<std::string> g_sent;

int KeepingSender(const void* pPacket, int nLength, int, int)
{
    g_sent.push_back(std::string((const char*)pPacket, (size_t)nLength));
    return 1;
}

// The parts of every composite kept (type 0x8FFE, count at +16, the parts'
// int16 lengths from +18, then the parts).
std::vector<std::string> SentParts()
{
    std::vector<std::string> parts;
    for (const std::string& str : g_sent)
    {
        if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
            continue;
        const WORD wCount = *(const WORD*)&str[16];
        size_t nAt = 18 + 2 * (size_t)wCount;
        for (int i = 0; i < wCount && nAt <= str.size(); ++i)
        {
            const short nLength = *(const short*)&str[18 + 2 * i];
            if (nLength <= 0 || nAt + (size_t)nLength > str.size())
                break;
            parts.push_back(str.substr(nAt, (size_t)nLength));
            nAt += (size_t)nLength;
        }
    }
    return parts;
}

// The empty push registration every request cycle starts with (sent at
// once with index 0; the cycle's batch follows).
bool IsPushReset(const std::string& composite)
{
    const std::vector<std::string> saved = g_sent;
    g_sent.assign(1, composite);
    const std::vector<std::string> parts = SentParts();
    g_sent = saved;
    for (const std::string& part : parts)
        if (part.size() != 28 || (BYTE)part[2] != 0)
            return false;
    return true;
}

// One turn of the message loop: everything waiting is dispatched until the
// queue is empty. Only then does Wine hand what was drawn to the display
// (a program that never lets its queue run empty has every single paint
// sent on its own), so each answer of the ranking page ends with this turn,
// as it does in the program, and the turn is part of its time.
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void PumpUntilSent()
{
    MSG msg;
    const double dEnd = BenchMilliseconds() + 5000;
    while (IsRequestBatchWaiting() && BenchMilliseconds() < dEnd)
    {
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(1);
    }
}

const char* const FORMULAS[][2] = {
    {"MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);"},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
};

void InstallFormulas()
{
    static CFormulaTable functions, globals;
    RegisterFormulaFunctions(&functions);
    CFormulaTable* pFormulas = CPublicData::GetFormulaTable();
    for (const auto& text : FORMULAS)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(text[0]);
        pFormula->SetKind(1);
        pFormula->SetSource(text[1]);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        pFormulas->SetAt(MakeFormulaKey(text[0], 1), pValue);
    }
    static CPtrArray tables;
    tables.Add(pFormulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);
}

// The day-line answer (0x0402) of a request part: its requester and
// security, 4,000 bars of the security's own walk.
std::string DayAnswer(const std::string& request)
{
    std::string str(20, '\0');
    const WORD wType = 0x0402;
    memcpy(&str[0], &wType, 2);
    memcpy(&str[2], &request[2], 1);
    memcpy(&str[4], &request[4], 4);
    memcpy(&str[8], &request[8], 8);
    char szCode[7];
    memcpy(szCode, &request[10], 6);
    szCode[6] = '\0';
    std::vector<KLineRecord> bars;
    MakeRandomWalk(atoi(szCode) - 600000, DAY_BARS, bars);
    const long n = (long)bars.size();
    memcpy(&str[16], &n, 4);
    for (const KLineRecord& bar : bars)
        str.append((const char*)&bar, 32);
    return str;
}

// The answers to the day-line parts sent since the mark, handed to the page.
int AnswerDayLines(CViewMulti& page, size_t nFirstSend)
{
    std::vector<std::string> sent(g_sent.begin() + (long)nFirstSend, g_sent.end());
    std::vector<std::string> saved;
    saved.swap(g_sent);
    g_sent = sent;
    const std::vector<std::string> parts = SentParts();
    g_sent.swap(saved);
    int nAnswered = 0;
    for (const std::string& part : parts)
    {
        if (part.size() < 16 || *(const WORD*)part.data() != 0x0402)
            continue;
        const std::string answer = DayAnswer(part);
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)answer.size();
        event.pPacket = (BYTE*)answer.data();
        page.DispatchData(0, (LPARAM)&event);
        nAnswered++;
    }
    return nAnswered;
}

// PageDown through the securities page, timed.
void BenchPageDown(HWND hHost)
{
    RegisterProgramMessages();
    RegisterChartPageViews();
    InstallFormulas();
    if (SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(OPTION_MULTI_CHART_LAYOUT))
        pOption->m_strText = "2*3";
    g_pfnSendRequest = &KeepingSender;
    // A page frame in a main frame, as the program holds the page: the
    // chart pages find the frame's data object.
    ::ShowWindow(hHost, SW_HIDE);
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, PAGE_WIDTH + 40, PAGE_HEIGHT + 80));
    AfxGetApp()->m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 CRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT), pMain);
    CViewMulti* pPage = new CViewMulti;
    pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT), pFrame, AFX_IDW_PANE_FIRST,
                  NULL);
    pFrame->SetActiveView(pPage, FALSE);
    pPage->SendMessage(WM_INITIALUPDATE);
    pMain->MDIActivate(pFrame);
    CWnd host;
    host.Attach(hHost);
    std::vector<StockEntry*> list;
    for (int i = 0; i < SHARES; i++)
    {
        char szCode[8];
        snprintf(szCode, sizeof(szCode), "%06d", 600000 + i);
        list.push_back(FindStock(szCode, 0x1101, TEXT_SEARCH_CODE, FALSE));
    }
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 6;
    record.key = list[0]->m_key;
    if (!pPage->ShowSecurities(&record, list.data(), (int)list.size()))
    {
        printf("no securities page\n");
        host.Detach();
        return;
    }
    PumpUntilSent();
    AnswerDayLines(*pPage, 0);
    pPage->UpdateWindow();
    const int KEYS = 20;
    double dKeyTotal = 0, dKeyWorst = 0, dAnswerTotal = 0, dAnswerWorst = 0, dPaintTotal = 0, dPaintWorst = 0;
    int nBatches = 0, nAnswers = 0;
    for (int k = 0; k < KEYS; k++)
    {
        const size_t nMark = g_sent.size();
        CViewMulti* pPane = pPage->GetFilledPane(0);
        double t0 = BenchMilliseconds();
        pPane->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
        const double dKey = BenchMilliseconds() - t0;
        PumpUntilSent();
        for (size_t q = nMark; q < g_sent.size(); q++)
            if (!IsPushReset(g_sent[q]))
                nBatches++;
        t0 = BenchMilliseconds();
        nAnswers += AnswerDayLines(*pPage, nMark);
        const double dAnswers = BenchMilliseconds() - t0;
        t0 = BenchMilliseconds();
        for (int n = 0; n < pPage->GetFilledPaneCount(); n++)
        {
            pPage->GetFilledPane(n)->CWnd::Invalidate(FALSE);
            pPage->GetFilledPane(n)->UpdateWindow();
        }
        const double dPaint = BenchMilliseconds() - t0;
        dKeyTotal += dKey;
        dKeyWorst = dKey > dKeyWorst ? dKey : dKeyWorst;
        dAnswerTotal += dAnswers;
        dAnswerWorst = dAnswers > dAnswerWorst ? dAnswers : dAnswerWorst;
        dPaintTotal += dPaint;
        dPaintWorst = dPaint > dPaintWorst ? dPaint : dPaintWorst;
    }
    printf("securities page 2 x 3 of day K-lines (%d bars), PageDown through %d securities, %d keys:\n", DAY_BARS,
           SHARES, KEYS);
    printf("  the key (six panes switched, the batch built): %.2f ms on average, %.2f ms at worst; %.2f "
           "request batches a key besides the cycle's push reset (frame: 16 ms)\n",
           dKeyTotal / KEYS, dKeyWorst, (double)nBatches / KEYS);
    printf("  the six day-line answers taken: %.2f ms on average, %.2f ms at worst (%.1f answers a key)\n",
           dAnswerTotal / KEYS, dAnswerWorst, (double)nAnswers / KEYS);
    printf("  the repaint of the six panes: %.2f ms on average, %.2f ms at worst (frame: 16 ms)\n",
           dPaintTotal / KEYS, dPaintWorst);
    g_pfnSendRequest = NULL;
    pMain->DestroyWindow();
    AfxGetApp()->m_pMainWnd = NULL;
    host.Detach();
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
    // The page is shown and idle before the first answer.
    PumpPending();
    double dBest = 1e9, dWorst = 0, dTotal = 0, dFill = 0, dPaint = 0, dTurn = 0;
    int nOverFrame = 0;
    for (int n = 0; n < ANSWERS; n++)
    {
        const double t0 = BenchMilliseconds();
        table.DistributeAnswer((const BYTE*)answers[n].data(), (long)answers[n].size());
        const double t1 = BenchMilliseconds();
        for (CPimGridTableSpe* pGrid : grids)
            pGrid->UpdateWindow();
        const double t2 = BenchMilliseconds();
        PumpPending();
        const double t3 = BenchMilliseconds();
        const double dTook = t3 - t0;
        dFill += t1 - t0;
        dPaint += t2 - t1;
        dTurn += t3 - t2;
        dTotal += dTook;
        dBest = dTook < dBest ? dTook : dBest;
        nOverFrame += dTook > 16.0;
        dWorst = dTook > dWorst ? dTook : dWorst;
    }
    printf("fill and paint, up to the loop's idle turn: %.2f ms an answer at best, %.2f ms on average, %.2f ms at "
           "worst (frame: 16 ms; %d of %d answers over it); on average the fill %.2f ms, the nine paints %.2f ms, the "
           "idle turn %.2f ms\n",
           dBest, dTotal / ANSWERS, dWorst, nOverFrame, ANSWERS, dFill / ANSWERS, dPaint / ANSWERS, dTurn / ANSWERS);
    page.DestroyWindow();
    host.Detach();
    BenchPageDown(hHost);
    ::DestroyWindow(hHost);
    return 0;
}
