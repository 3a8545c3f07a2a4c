// The K-line page's text export: a day page of 4,000 visible bars (one
// pixel each), with the indicators MA, VOL and MACD and two overlaid
// securities of 4,000 bars each, written as text; against a hand loop that
// formats the same bytes straight from the bars and the lines.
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
#include "chart/viewhost/KqView.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaNameTables.h"
#include "formula/IndicatorCombinations.h"
#include "formula/MemoryHooks.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/StockOfKey.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Sets up a K-line page without a server: it registers formulas, builds a market table in memory,
// and hands the page its bars as byte packets. It then times the page's export and HandLoop over
// the same bar range and compares the two strings, so it checks the text as well as the speed.
// Order matters: the table must exist before the securities are looked up, and the formulas before
// the indicators are applied.
const char* const FORMULAS[][2] = {
    {"MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);"},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
    {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
};
const char* const CODES[3] = {"600000", "600001", "600002"};
const int BARS = 4001;   // the page shows all but the last: 4,000

// Packs bars into one answer: the type at byte 0, the requester at 4, the 8-byte key at 8, the bar
// count at 16, then 32 bytes per bar. With 4,001 bars that is 20 + 128,032 = 128,052 bytes. Bytes
// 2 and 3 stay zero.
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

// Copies the object's raw bytes, padding included, so it suits only plain structures without
// pointers or owned memory.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// The Shanghai table with the three securities (price unit 1000).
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
    info.nStockCount = 3;
    info.nPriceUnit = 1000;
    Append(s, info);
    // The count stands in the sub-market info, here and in the call below, and has to match the
    // entries of CODES; change them together.
    const long lCount = 3;
    Append(s, lCount);
    for (const char* pszCode : CODES)
    {
        MarketStockRecord record;
        memset(&record, 0, sizeof(record));
        sprintf(record.szName, "B%s", pszCode);
        record.key.wMarketType = 0x1101;
        // Copies the six digits without a terminator.
        memcpy(record.key.szCode, pszCode, 6);
        Append(s, record);
    }
    BuildMarketTable(s.data(), (int)s.size(), 3, NULL, NULL, NULL, TRUE);
}

// The return value of snprintf serves as the length to append, so the formatted text must stay
// under 64 characters.
void Field(std::string& s, const char* pszFormat, double d)
{
    char sz[64];
    const int n = snprintf(sz, sizeof(sz), pszFormat, d);
    s.append(sz, (size_t)n);
}

// The same text as the page's export, formatted in one loop per security.
void HandLoop(CCutTechAnalysis& page, int nStart, int nEnd, std::string& s)
{
    // Clearing typically keeps the capacity, so rounds after the first rarely need to allocate.
    s.clear();
    // Keeps only the figures that carry an analysis object, in page order. The heading and the
    // rows both walk this list, which keeps each value under its own column.
    std::vector<CTechAnalysisObj*> objects;
    for (int i = 0; i < page.GetFigureCount(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(page.GetFigure(i));
        if (pFigure != NULL && pFigure->GetAnalysisObject() != NULL)
            objects.push_back(pFigure->GetAnalysisObject());
    }
    for (int h = 0; h < page.GetHolderCount(); ++h)
    {
        const KLineDataHolder* pHolder = page.GetHolder(h);
        StockEntry* pStock = FindStockByKeyOrCurrent(&pHolder->GetKey(), 0);
        // Rows end with a line break, so the extra break leaves an empty line. The first overlay
        // gets this heading once; the second gets only the empty line.
        if (h == 1)
            s += "\r\n以下为叠加股票行情数据";
        if (h > 0)
            s += "\r\n";
        s += "股票名:" + std::string((LPCSTR)pStock->GetName()) + "\t股票代码:" + std::string((LPCSTR)pStock->GetCode()) +
             "\r\n日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";
        // Only the main security has indicator columns, each headed by the object's name, a dot
        // and the line's name. Overlays stop after the seven price and volume columns.
        if (h == 0)
            for (CTechAnalysisObj* pObject : objects)
                for (int k = 0; k < pObject->GetLineCount(); ++k)
                    s += std::string((LPCSTR)pObject->GetInfo().name) + "." + (LPCSTR)pObject->GetLine(k)->name + "\t";
        s += "\r\n";
        const KLineRecord* pBars = pHolder->GetWorkingBars();
        // The same index range is applied to every holder, so each needs at least nEnd bars; here
        // all three were given 4,001.
        for (int n = nStart; n < nEnd; ++n)
        {
            const KLineRecord& bar = pBars[n];
            char sz[64];
            s.append(sz, (size_t)snprintf(sz, sizeof(sz), h == 0 ? "%u\t" : "%d\t", (unsigned)bar.dwTime));
            // Stored prices are whole thousandths, matching the price unit of 1000 set in
            // AddMarket: 10500 prints as 10.500.
            Field(s, "%-.3f\t", bar.lOpen / 1000.0);
            Field(s, "%-.3f\t", bar.lHigh / 1000.0);
            Field(s, "%-.3f\t", bar.lLow / 1000.0);
            Field(s, "%-.3f\t", bar.lClose / 1000.0);
            s.append(sz, (size_t)snprintf(sz, sizeof(sz), "%-d\t", (int)bar.dwVolume));
            // The amount is scaled by 1/10,000: bar 2,500 of a full series holds 12,500 and prints
            // as 1.250.
            Field(s, "%-.3f\t", bar.lAmount * 0.0001);
            if (h == 0)
                for (CTechAnalysisObj* pObject : objects)
                    for (int k = 0; k < pObject->GetLineCount(); ++k)
                    {
                        const FormulaLine* pLine = pObject->GetLine(k);
                        // A line may hold fewer values than there are bars. Past its end, and for
                        // the two extreme 32-bit values, the cell is left empty, but its tab is
                        // still written so later columns stay in place.
                        const double d = n < pLine->count ? pLine->data[n].value : -2147483648.0;
                        if (n < pLine->count && d != -2147483648.0 && d != 2147483647.0)
                            Field(s, "%-.3f", d);
                        s += "\t";
                    }
            s += "\r\n";
        }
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
        // The table stores a value that wraps the formula's pointer, under a key made from the
        // same name and kind the formula was given.
        pValue->SetValuePtr(pFormula);
        pFormulas->SetAt(MakeFormulaKey(text[0], 1), pValue);
    }
    // The array and the two local tables are declared before the page, so they are destroyed after
    // it and remain valid for as long as it lives.
    CPtrArray tables;
    tables.Add(pFormulas);
    tables.Add(&globals);
    tables.Add(&functions);
    InstallNameTables(&tables);
    AddMarket(20240305);
    // Wide enough for every bar at one pixel each.
    RECT rect = {0, 0, 4400, 1000};
    CKqView view;
    view.SetViewRect(rect);
    StockEntry* apEntries[3];
    std::vector<KLineRecord> bars[3];
    for (int i = 0; i < 3; ++i)
    {
        StockKey key;
        memset(&key, 0, sizeof(key));
        key.wMarketType = 0x1101;
        memcpy(key.szCode, CODES[i], 6);
        apEntries[i] = FindStockByKeyOrCurrent(&key, 0);
        MakeRandomWalk(i + 1, BARS, bars[i]);
        for (int n = 0; n < BARS; ++n)
            bars[i][(size_t)n].lAmount = 10000 + n;
    }
    if (apEntries[0] == NULL || apEntries[1] == NULL || apEntries[2] == NULL)
    {
        printf("the securities are not in the table\n");
        return 1;
    }
    CCutTechAnalysis page(&rect, NULL, apEntries[0], 3, 6, 0);
    // The requester field names this page, and the overlays' answers below use the same one; their
    // keys tell the three apart.
    std::string answer = Answer(apEntries[0]->m_key, RequesterFieldOf(&page), bars[0]);
    page.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), false);
    CPtrArray groups;
    // The names must match those in FORMULAS. The parsed groups are freed only after the page has
    // applied them.
    ParseIndicatorCombination("KLINE,MA;VOL;MACD", groups);
    page.ApplyCombination(0, &groups);
    FreeIndicatorGroups(groups);
    for (int i = 1; i < 3; ++i)
    {
        // The overlay is added before its bars are handed over, so the page already has the
        // security when the answer arrives.
        page.AddOverlay(apEntries[i], TECH_ID_KLINE, "KLINE", 1);
        answer = Answer(apEntries[i]->m_key, RequesterFieldOf(&page), bars[i]);
        page.TakeAnswer((const BYTE*)answer.data(), (int)answer.size(), false);
    }
    // One pixel per bar: every bar visible.
    for (int k = 0; k < 20 && page.GetZoomLevel() > 1; ++k)
        page.SetZoomLevel(-1, 1);
    int nStart = 0, nEnd = 0;
    // The end is exclusive, as HandLoop's row loop treats it; both texts must cover the same bars
    // to compare equal.
    page.GetExportRange(&nStart, &nEnd);
    printf("holders %d, visible bars %d to %d, zoom level %d\n", page.GetHolderCount(), nStart, nEnd,
           page.GetZoomLevel());
    const int nRuns = 10;
    std::string strText, strHand;
    double dExport = 0, dHand = 0;
    // Both versions run in each round, so a slow spell on the machine tends to affect both
    // averages.
    for (int r = 0; r < nRuns; ++r)
    {
        double t0 = BenchMilliseconds();
        page.BuildExportText(strText);
        dExport += BenchMilliseconds() - t0;
        t0 = BenchMilliseconds();
        HandLoop(page, nStart, nEnd, strHand);
        dHand += BenchMilliseconds() - t0;
    }
    printf("text of %d bars with MA, VOL and MACD and two overlays: %zu bytes, the same as the hand loop's: %s\n",
           nEnd - nStart, strText.size(), strText == strHand ? "yes" : "no");
    printf("export text: %.2f ms; hand loop: %.2f ms\n", dExport / nRuns, dHand / nRuns);
    // The exit code depends only on the texts being equal; the times are just printed.
    return strText == strHand ? 0 : 1;
}
