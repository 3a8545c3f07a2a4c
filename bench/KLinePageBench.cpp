// K-line page timings: opening a day page on 4,000 bars with 20 ex-rights
// events (merged, forward-adjusted, computed with KLINE, MA, VOL and MACD,
// laid out and painted in a memory DC), the
// F8 cycle through periods 1 to 9 on 4,000 base bars each, and 1,000 pushed
// quotes applied to the running bar (a byte-identical one recalculates
// nothing), with the formula part of a push alone: the lines by the tail
// against a full calculation; then the mouse's page operations against one
// 16 ms frame: a five-pane combination applied, a cursor move with the
// information window and a smart tip, one data-window text, the interval
// statistics of all bars, a pane drop with its relayout, a replay step of
// ten bars, the history player's painted tick and the forecast dialog's
// apply (a bar written and every pane recomputed).
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/MemHookPointers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "bench/BenchBars.h"
#include "bench/BenchClock.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/viewhost/KqView.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "formula/IndicatorCombinations.h"
#include "formula/KqDataSource.h"
#include "formula/MemoryHooks.h"
#include "formula/NumericValue.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const char* const FORMULAS[][2] = {
    {"MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);"},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
    {"净值", "NV:CLOSE;"},
};

std::string Answer(const StockKey& key, long lRequester, const std::vector<KLineRecord>& bars)
{
    std::string str(20, '\0');
    const WORD wType = 0x0402;
    memcpy(&str[0], &wType, 2);
    memcpy(&str[4], &lRequester, 4);
    memcpy(&str[8], &key, 8);
    const long n = (long)bars.size();
    memcpy(&str[16], &n, 4);
    for (const KLineRecord& bar : bars)
        str.append((const char*)&bar, 32);
    return str;
}

// Dates the bars on consecutive weekdays, the last on the date (yyyymmdd),
// so that weeks and months combine as they do for real data.
void DateOnWeekdays(std::vector<KLineRecord>& bars, long lLast)
{
    static const int s_anDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static const int s_anShift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = (int)(lLast / 10000), m = (int)(lLast / 100 % 100), d = (int)(lLast % 100);
    for (size_t i = bars.size(); i > 0;)
    {
        const int yy = m < 3 ? y - 1 : y;
        const int nWeekday = (yy + yy / 4 - yy / 100 + yy / 400 + s_anShift[m - 1] + d) % 7;
        if (nWeekday != 0 && nWeekday != 6)
            bars[--i].dwTime = (DWORD)(y * 10000 + m * 100 + d);
        if (--d == 0)
        {
            if (--m == 0)
            {
                m = 12;
                --y;
            }
            d = s_anDays[m - 1] + (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 1 : 0);
        }
    }
}

// Bars of nStep minutes (1 or 5), stamped at their last minute: 240 / nStep
// a day from 2008-01-01 on.
void MakeMinuteBars(const std::vector<KLineRecord>& days, int nStep, std::vector<KLineRecord>& bars)
{
    bars = days;
    const int nPerDay = 240 / nStep;
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const int nDay = (int)(i / (size_t)nPerDay), nMinute = (int)(i % (size_t)nPerDay) * nStep + nStep - 1;
        const int nClock = nMinute < 120 ? 9 * 60 + 31 + nMinute : 13 * 60 + 1 + nMinute - 120;
        bars[i].dwTime = (DWORD)((2008 - 1990) * 100000000u + (1 + nDay / 28) * 1000000u + (1 + nDay % 28) * 10000u +
                                 (nClock / 60) * 100u + nClock % 60);
    }
}

template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// The Shanghai table with the one security, dated on the last bar.
void AddMarket(long lDate)
{
    MarketBlockHead head;
    memset(&head, 0, sizeof(head));
    strcpy(head.szName, "SH");
    head.wMarketType = 0x1100;
    head.nSubMarketCount = 1;
    head.lDate = lDate;
    std::string s;
    Append(s, head);
    SubMarketInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.szName, "A");
    info.wMarketType = 0x1101;
    info.nStockCount = 1;
    info.nPriceUnit = 1000;
    Append(s, info);
    const long lCount = 1;
    Append(s, lCount);
    MarketStockRecord record;
    memset(&record, 0, sizeof(record));
    strcpy(record.szName, "BENCH");
    record.key.wMarketType = 0x1101;
    memcpy(record.key.szCode, "600000", 6);
    Append(s, record);
    BuildMarketTable(s.data(), (int)s.size(), 1, NULL, NULL, NULL, TRUE);
}

// Paints the page as its view does: the figures, then the page.
void Paint(CCutTechAnalysis& page, CDC* pDC)
{
    for (int i = 0; i < page.GetFigureCount(); ++i)
    {
        CKqDrawObj* pFigure = dynamic_cast<CKqDrawObj*>(page.GetFigure(i));
        if (pFigure != NULL && pFigure->IsVisible())
            pFigure->Draw(pDC, 0, 0);
    }
    page.Draw(pDC, 0, 0);
}

} // namespace

int main()
{
    BenchSettle();
    RegisterProgramMessages();
    SetMemoryHooks(MemAllocHook, MemFreeHook);
    GetDisplaySettings()->InitDefaultItems();
    CFormulaTable functions, globals;
    RegisterFormulaFunctions(&functions);
    CFormulaTable* pFormulas = CPublicData::GetFormulaTable();
    std::vector<CExpValue*> values;
    for (const auto& text : FORMULAS)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(text[0]);
        pFormula->SetKind(1);
        pFormula->SetSource(text[1]);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        values.push_back(pValue);
        pFormulas->SetAt(MakeFormulaKey(text[0], 1), pValue);
    }
    CPtrArray tables;
    tables.Add(pFormulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);

    CChartMemDC dc;
    dc.CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateBitmap(1600, 1000, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    RECT rect = {0, 0, 1600, 1000};
    CKqView view;
    view.SetViewRect(rect);
    StockEntry entry;
    memset(&entry.m_key, 0, sizeof(entry.m_key));
    entry.m_key.wMarketType = 0x1101;
    memcpy(entry.m_key.szCode, "600000", 6);
    std::vector<KLineRecord> days;
    MakeRandomWalk(1, 4000, days);
    DateOnWeekdays(days, 20240305);
    AddMarket(20240305);
    // 20 ex-rights events spread over the history, adjusted forward.
    ExRightsMap parsed(17);
    for (int k = 1; k <= 20; ++k)
    {
        ExRightsRecord* pEvent = new ExRightsRecord;
        memset(pEvent, 0, sizeof(*pEvent));
        pEvent->bKind = 1;
        pEvent->lDate = (long)days[(size_t)(k * 190)].dwTime;
        pEvent->fBonus = 0.1f;
        pEvent->fDividend = 0.05f;
        pEvent->fMultiplier = 1.1f;
        pEvent->fCash = -0.05f;
        parsed.FindOrAdd(entry.m_key)->Add(pEvent);
    }
    InstallExRightsTable(parsed);
    CPublicData* pData = GetDisplaySettings();
    pData->SetDisplayOptions((pData->GetDisplayOptions() | 0x40000) & ~0x80000u);

    // Opening a day page.
    const int nRuns = 5;
    double dOpen = 0;
    for (int r = 0; r < nRuns; ++r)
    {
        const double t0 = BenchMilliseconds();
        CCutTechAnalysis page(&rect, NULL, &entry, 3, 6, 0);
        const std::string answer = Answer(entry.m_key, RequesterFieldOf(&page), days);
        page.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), true);
        Paint(page, &dc);
        dOpen += BenchMilliseconds() - t0;
        if (r == nRuns - 1)
        {
            const KLineDataHolder* pHolder = page.GetHolder(0);
            printf("first bar's close %ld as received, %ld adjusted\n", (long)pHolder->GetSavedBars()[0].lClose,
                   (long)pHolder->GetWorkingBars()[0].lClose);
        }
    }
    printf("open a day page on 4,000 bars with 20 ex-rights events (merge, adjust, compute, lay out, paint): %.2f ms\n",
           dOpen / nRuns);

    // The F8 cycle over periods 1 to 9.
    std::vector<KLineRecord> minutes, fives;
    MakeMinuteBars(days, 1, minutes);
    MakeMinuteBars(days, 5, fives);
    CCutTechAnalysis page(&rect, NULL, &entry, 3, 1, 0);
    double dCycle = 0;
    for (int nPeriod = 1; nPeriod <= 9; ++nPeriod)
    {
        const double t0 = BenchMilliseconds();
        page.CyclePeriod();
        if (page.GetPeriod() == 1)
            page.ChangePeriod(1, NULL, NULL, 1);
        const std::vector<KLineRecord>& bars = page.GetPeriod() == 1 ? minutes : page.GetPeriod() <= 5 ? fives : days;
        const std::string answer = Answer(entry.m_key, RequesterFieldOf(&page), bars);
        page.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), false);
        Paint(page, &dc);
        const double dStep = BenchMilliseconds() - t0;
        dCycle += dStep;
        printf("  period %d: %d bars shown, %.2f ms\n", page.GetPeriod(), page.GetHolder(0)->GetWorkingCount(), dStep);
    }
    printf("F8 through nine periods on 4,000 base bars each: %.2f ms\n", dCycle);

    // 1,000 pushes to the running bar of a day page.
    CCutTechAnalysis pushed(&rect, NULL, &entry, 3, 6, 0);
    const std::string answer = Answer(entry.m_key, RequesterFieldOf(&pushed), days);
    pushed.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), false);
    const KLineRecord last = days.back();
    std::string record((const char*)&entry.m_key, 8);
    record.append(24, '\0');
    std::string body(112, '\0');
    memcpy(&body[0], &last.lOpen, 4);
    memcpy(&body[4], &last.lHigh, 4);
    memcpy(&body[8], &last.lLow, 4);
    record += body;
    const int nRecalcs = pushed.GetRecalcCount();
    double t0 = BenchMilliseconds();
    for (int i = 0; i < 1000; ++i)
    {
        const long lPrice = last.lLow + i % (last.lHigh - last.lLow + 1);
        memcpy(&record[32 + 12], &lPrice, 4);
        pushed.UpdateLastBarFromQuote((const BYTE*)record.data(), (int)record.size());
    }
    const double dPushes = BenchMilliseconds() - t0;
    // The formula figures whose lines the pushes brought up to date by
    // their tails alone.
    int nTails = 0, nFormulas = 0;
    for (int i = 0; i < pushed.GetFigureCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pushed.GetFigure(i));
        CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
        if (pObject == NULL || pObject->IsPriceObject())
            continue;
        nFormulas++;
        nTails += pObject->GetTailCalcCount();
    }
    printf("1,000 pushes to the running bar: %.2f ms (%d recalculations; %d of %d formula calculations by the tail)\n",
           dPushes, pushed.GetRecalcCount() - nRecalcs, nTails, nFormulas * (pushed.GetRecalcCount() - nRecalcs));
    // The formula part of a push alone: each formula figure's lines by the
    // tail after the last bar changed, against a full calculation.
    {
        CKqDataSource* pSource = InstallMainDataSource();
        const int nCount = (int)pSource->GetBarCount();
        double dTail = 0.0, dFull = 0.0;
        for (int i = 0; i < pushed.GetFigureCount(); ++i)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(pushed.GetFigure(i));
            CTechAnalysisObj* pObject = pFigure != NULL ? pFigure->GetAnalysisObject() : NULL;
            if (pObject == NULL || pObject->IsPriceObject())
                continue;
            double t = BenchMilliseconds();
            for (int k = 0; k < 200; ++k)
                pObject->Calc(pSource, nCount);
            dFull += BenchMilliseconds() - t;
            t = BenchMilliseconds();
            for (int k = 0; k < 1000; ++k)
                pObject->CalcTail(pSource, nCount, nCount - 1);
            dTail += BenchMilliseconds() - t;
        }
        printf("formula lines of a push (%d formulas): %.4f ms by the tail, %.4f ms computed in full\n", nFormulas,
               dTail / 1000, dFull / 200);
    }
    const int nBefore = pushed.GetRecalcCount();
    t0 = BenchMilliseconds();
    for (int i = 0; i < 1000; ++i)
        pushed.UpdateLastBarFromQuote((const BYTE*)record.data(), (int)record.size());
    printf("1,000 byte-identical pushes: %.3f ms (%d recalculations)\n", BenchMilliseconds() - t0,
           pushed.GetRecalcCount() - nBefore);

    printf("one whole push to the running bar: %.4f ms (one frame: 16 ms)\n", dPushes / 1000);

    // Page operations of the mouse on a day page of 4,000 bars, each
    // against one 16 ms frame.
    {
        CCutTechAnalysis ops(&rect, NULL, &entry, 3, 6, 0);
        const std::string opsAnswer = Answer(entry.m_key, RequesterFieldOf(&ops), days);
        ops.TakeAnswer((const BYTE*)opsAnswer.data(), (int)opsAnswer.size(), false);
        CPtrArray groups;
        ParseIndicatorCombination("KLINE,MA;VOL;MACD;VOL;MACD", groups);
        const int nApplies = 20;
        double t = BenchMilliseconds();
        for (int k = 0; k < nApplies; ++k)
            ops.ApplyCombination(0, &groups);
        const double dApply = (BenchMilliseconds() - t) / nApplies;
        FreeIndicatorGroups(groups);
        printf("ApplyCombination of five panes (computed, laid out): %.3f ms of a 16 ms frame (%d panes)\n", dApply,
               ops.GetPaneCount());
        Paint(ops, &dc);

        // The cursor on a bar with the cross-hair on (the information
        // window's lines) and the smart tip of a pane title.
        CDrawTechKLine* pMain = ops.GetFigureById(TECH_ID_KLINE);
        CDrawTechKLine* pVol = ops.GetFigureById(TECH_ID_VOL);
        ops.ToggleCrossHair();
        const RECT title = pVol != NULL ? pVol->GetPainter()->GetMarginStrip(0x20000) : RECT{0, 0, 0, 0};
        const int nMoves = 1000;
        t = BenchMilliseconds();
        for (int k = 0; k < nMoves; ++k)
        {
            ops.MoveCursor(pMain->GetFirstBar() + k % pMain->GetVisibleCount(), 100 + k % 50, NULL);
            ops.OnMouseMove(0, (title.left + title.right) / 2, title.top + 1, 0);
        }
        printf("cursor move with the information window and a smart tip: %.4f ms of a 16 ms frame (%d lines)\n",
               (BenchMilliseconds() - t) / nMoves, (int)ops.GetCursorInfoLines().GetSize());
        ops.ToggleCrossHair();

        // The data window of a bar under the mouse (the middle of its body)
        // and the statistics of all bars.
        {
            const KLineRecord* pBars = ops.GetHolder(0)->GetWorkingBars();
            const int nWindows = 1000;
            int nTexts = 0;
            DataWindowRecord window;
            t = BenchMilliseconds();
            for (int k = 0; k < nWindows; ++k)
            {
                const int nBar = pMain->GetFirstBar() + k % pMain->GetVisibleCount();
                const POINT pt = {(long)pMain->GetXArray()[(size_t)(nBar - pMain->GetFirstBar())],
                                  pMain->DataToPoint(nBar, (pBars[nBar].lOpen + pBars[nBar].lClose) / 2.0).y};
                pMain->GetDataWindowRecord(window, nBar, pt);
                nTexts += window.strText.IsEmpty() ? 0 : 1;
            }
            printf("one data-window text: %.4f ms of a 16 ms frame (%d of %d with text)\n",
                   (BenchMilliseconds() - t) / nWindows, nTexts, nWindows);
            IntervalStatistics statistics;
            memset(&statistics, 0, sizeof(statistics));
            const int nSums = 200;
            t = BenchMilliseconds();
            for (int k = 0; k < nSums; ++k)
            {
                statistics.lDateFrom = statistics.lDateTo = 0;
                pMain->GetIntervalStatistics(statistics);
            }
            printf("interval statistics of %ld bars: %.4f ms of a 16 ms frame\n", statistics.lCount,
                   (BenchMilliseconds() - t) / nSums);
        }

        // One pane drop and its relayout: a pane changes places with the
        // next one and back.
        const long lFirst = ops.GetPane(1)->GetFirstMember()->GetId();
        const long lSecond = ops.GetPane(2)->GetFirstMember()->GetId();
        const int nDrops = 200;
        t = BenchMilliseconds();
        for (int k = 0; k < nDrops; ++k)
            ops.MoveFigure(k % 2 == 0 ? lFirst : lSecond, k % 2 == 0 ? lSecond : lFirst, 1);
        printf("pane drop and relayout: %.4f ms of a 16 ms frame\n", (BenchMilliseconds() - t) / nDrops);

        // Replay steps of ten bars over the whole replay.
        pMain->BeginReplay();
        int nSteps = 0;
        t = BenchMilliseconds();
        while (pMain->StepReplay(10) != 0)
            nSteps++;
        const double dSteps = BenchMilliseconds() - t;
        pMain->EndReplay();
        printf("StepReplay(10): %.4f ms of a 16 ms frame (%d steps)\n", nSteps > 0 ? dSteps / nSteps : 0.0, nSteps);

        // The history player's tick at 600 bars a minute: one bar on and
        // the page painted.
        pMain->BeginReplay();
        nSteps = 0;
        t = BenchMilliseconds();
        while (pMain->StepReplay(1) != 0 && nSteps < 200)
        {
            Paint(ops, &dc);
            nSteps++;
        }
        const double dTicks = BenchMilliseconds() - t;
        pMain->EndReplay();
        printf("player tick (StepReplay(1) and paint): %.4f ms of a 16 ms frame (%d ticks)\n",
               nSteps > 0 ? dTicks / nSteps : 0.0, nSteps);

        // The forecast dialog's apply: the next day's bar written into the
        // holder, every pane (KLINE, MA, VOL, MACD) recomputed on the 4,000
        // bars and the page painted; then the same bar replaced.
        {
            KLineDataHolder* pHolder = ops.GetHolder(0);
            KLineRecord next = pHolder->Working().back();
            next.dwTime += 1;
            next.lOpen = next.lHigh = next.lLow = next.lClose;
            const int nApplies = 50;
            t = BenchMilliseconds();
            for (int k = 0; k < nApplies; ++k)
            {
                next.lClose += (k % 2 == 0) ? 10 : -10;
                pHolder->AppendOrReplaceLast(next);
                ops.ApplyHolderData(pHolder);
                Paint(ops, &dc);
            }
            printf("forecast apply (bar written, %d bars recomputed, painted): %.3f ms of a 16 ms frame\n",
                   pHolder->GetWorkingCount(), (BenchMilliseconds() - t) / nApplies);
        }
    }

    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    InstallNameTables(NULL);
    pFormulas->RemoveAll();
    for (CExpValue* pValue : values)
        delete pValue;
    FreeFormulaFunctions(&functions);
    FreeExRightsData(TRUE);
    return 0;
}
