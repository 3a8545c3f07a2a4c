// Line-study timings: painting 200 studies of mixed tools (every tool in
// turn, spread over the visible bars) on the main figure of a day K-line
// page of 4,000 bars, against one 16 ms frame; then saving and loading a
// file of 500 studies (SaveDrawInfo\<code>.dawline through the temporary
// file that replaces it).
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
#include "chart/linestudies/DrawLineObj.h"
#include "chart/linestudies/LineStudyTools.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/viewhost/KqView.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "formula/MemoryHooks.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Pairs of name and source text. main uses [0] both as the expression's name and in its table key,
// and [1] as its source.
const char* const FORMULAS[][2] = {
    {"MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);"},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
};

// Builds one 0x0402 packet: type at +0, requester at +4, 8-byte key at +8, bar count at +16, then
// 32 bytes a bar from +20. For 4,000 bars that is 20 + 128,000 = 128,020 bytes.
std::string Answer(const StockKey& key, long lRequester, const std::vector<KLineRecord>& bars)
{
    std::string str(20, '\0');
    const WORD wType = 0x0402;
    memcpy(&str[0], &wType, 2);
    memcpy(&str[4], &lRequester, 4);
    memcpy(&str[8], &key, 8);
    const long n = (long)bars.size();
    memcpy(&str[16], &n, 4);
    // The count at +16 must match the records appended here, so both come from the same vector.
    for (const KLineRecord& bar : bars)
        str.append((const char*)&bar, 32);
    return str;
}

// Draws the figures in index order and the page itself last, so whatever the page draws lands on
// top of them.
void Paint(CCutTechAnalysis& page, CDC* pDC)
{
    for (int i = 0; i < page.GetFigureCount(); ++i)
    {
        // The cast gives NULL for a figure that is no CKqDrawObj; such figures are skipped like
        // the hidden ones.
        CKqDrawObj* pFigure = dynamic_cast<CKqDrawObj*>(page.GetFigure(i));
        if (pFigure != NULL && pFigure->IsVisible())
            pFigure->Draw(pDC, 0, 0);
    }
    page.Draw(pDC, 0, 0);
}

// n studies of every tool in turn over the figure's drawing area.
void AddStudies(CDrawTechKLine* pFigure, int n)
{
    // The figure must already have its rectangle, more than 160 wide and 140 high, because the
    // remainders below divide by cx - 160 and cy - 140.
    const RECT draw = pFigure->m_rect;
    const int cx = draw.right - draw.left, cy = draw.bottom - draw.top;
    for (int i = 0; i < n; i++)
    {
        // The keys run from 30082 to 30100 and start over. 200 studies make ten full rounds (190)
        // and ten more, so the first ten keys are asked for 11 times and the other nine 10 times.
        const int nKey = 30082 + i % 19;
        // Steps of 37 and 53 scatter the studies. The largest x is left + 20 + cx - 161, so with
        // its width of 120 a study ends at least 21 pixels before the right edge; in height it
        // ends at least 31 above the bottom.
        const int x = draw.left + 20 + (i * 37) % (cx - 160), y = draw.top + 20 + (i * 53) % (cy - 140);
        const RECT rect = {x, y, x + 120, y + 90};
        // A key that yields no study is skipped, so the list can end up shorter than n.
        CDrawLineObj* pStudy = CreateLineStudy(nKey, rect, pFigure);
        if (pStudy != NULL)
            pFigure->m_lineStudies.AddTail(pStudy);
    }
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
    for (const auto& text : FORMULAS)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(text[0]);
        pFormula->SetKind(1);
        pFormula->SetSource(text[1]);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        // The 1 in the key repeats the kind given to SetKind. The table entry leads to the
        // expression by pointer, so neither object is deleted here.
        pFormulas->SetAt(MakeFormulaKey(text[0], 1), pValue);
    }
    CPtrArray tables;
    tables.Add(pFormulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);

    CChartMemDC dc;
    dc.CreateCompatibleDC(NULL);
    // A new memory DC holds only a 1 x 1 monochrome bitmap, so a 32-bit one of page size is
    // selected. The old one is kept because a bitmap can't be deleted while selected.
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
    // Gives each bar a valid, rising date from months of 28 days and years of 336. Bar 27 is
    // 20080128, bar 28 is 20080201, bar 336 is 20090101 and the last, 3999, is 20191124.
    for (size_t i = 0; i < days.size(); i++)
        days[i].dwTime = (DWORD)(20080101 + (i / 28) * 100 % 1200 + (i / 336) * 10000 + i % 28);

    CCutTechAnalysis page(&rect, &view, &entry, 3, 6, 0);
    // The requester field is taken from this very page, and the key from the entry it was built
    // with, so the answer is addressed to it.
    const std::string answer = Answer(entry.m_key, RequesterFieldOf(&page), days);
    page.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), true);
    // This paint comes before the clock starts, which keeps any work done only once out of the
    // averages.
    Paint(page, &dc);
    CDrawTechKLine* pMain = page.GetFigureById(TECH_ID_KLINE);
    if (pMain == NULL)
    {
        printf("no main figure\n");
        return 1;
    }
    pMain->SetView(&view);

    // 200 studies painted with the page.
    AddStudies(pMain, 200);
    const int nFrames = 20;
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nFrames; i++)
        Paint(page, &dc);
    const double dWith = (BenchMilliseconds() - t0) / nFrames;
    // The studies are drawn alone here, since the loop above times them together with the figures
    // and the page.
    t0 = BenchMilliseconds();
    for (int i = 0; i < nFrames; i++)
        pMain->DrawLineStudies(&dc, 0);
    const double dStudies = (BenchMilliseconds() - t0) / nFrames;
    printf("paint 200 studies of mixed tools over a 4,000-bar day page: %.3f ms of a 16 ms frame "
           "(the whole page with them %.3f ms)\n",
           dStudies, dWith);

    // 500 studies saved and loaded.
    pMain->DeleteLineStudies();
    // The earlier 200 were deleted first, so the file is measured with 500 studies and not 700.
    AddStudies(pMain, 500);
    const int nRuns = 5;
    double dSave = 0, dLoad = 0;
    int nLoaded = 0;
    // From the second run on, the save writes what the load before it left in the list.
    for (int r = 0; r < nRuns; r++)
    {
        t0 = BenchMilliseconds();
        pMain->SerializeLineStudies(&entry, 1);
        dSave += BenchMilliseconds() - t0;
        t0 = BenchMilliseconds();
        pMain->SerializeLineStudies(&entry, 0);
        dLoad += BenchMilliseconds() - t0;
        nLoaded = (int)pMain->m_lineStudies.GetCount();
    }
    printf("save 500 studies: %.3f ms; load them: %.3f ms (%d read back)\n", dSave / nRuns, dLoad / nRuns, nLoaded);
    ::DeleteFileA(CKqMinuteFigure::LineStudyFilePath(&entry));

    pMain->DeleteLineStudies();
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    // The installed tables include functions and globals, which are locals of main, so they are
    // withdrawn before those go away.
    InstallNameTables(NULL);
    FreeFormulaFunctions(&functions);
    return 0;
}
