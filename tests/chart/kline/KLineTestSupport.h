// Test support of the K-line page: the formula world (the engine's name
// tables with the real built-ins and the program's formula table holding
// KLINE's companions MA, VOL, MACD(12,26,9), KDJ, OPI and 净值), securities
// of the markets a page tells apart, and day bars of a random walk.
#pragma once
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/KLineRecord.h"
#include "base/MemHookPointers.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/ChartTestSupport.h"
#include "formula/ExpValue.h"
#include "formula/FormulaFunctionTable.h"
#include "formula/FormulaNameTables.h"
#include "formula/MemoryHooks.h"
#include "formula/NumericValue.h"
#include <gtest/gtest.h>
#include <vector>

namespace klinetest {

// The formula texts of the client folder's compiled-formula file.
struct FormulaText
{
    const char* pszName;
    const char* pszText;
};
const FormulaText FORMULAS[] = {
    {"MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);"},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
    {"MACD", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;"},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;"},
    {"OPI", "OPID:VOL;"},
    {"净值", "NV:CLOSE;"},
    {"REFTEST", "R:CLOSE;REFLINE:50,20,80;"},
};

// The formula world of one test.
class FormulaWorld
{
public:
    FormulaWorld()
    {
        RegisterProgramMessages();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        GetDisplaySettings()->InitDefaultItems();
        RegisterFormulaFunctions(&m_functions);
        CFormulaTable* pFormulas = CPublicData::GetFormulaTable();
        pFormulas->RemoveAll();
        for (const FormulaText& text : FORMULAS)
        {
            CExpression* pFormula = new CExpression;
            pFormula->SetName(text.pszName);
            pFormula->SetKind(1);
            pFormula->SetSource(text.pszText);
            if (strcmp(text.pszName, "MACD") == 0)
            {
                const struct
                {
                    const char* pszName;
                    double d;
                } params[] = {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}};
                for (const auto& param : params)
                {
                    CNumericValue* pValue = new CNumericValue;
                    pValue->SetValue(param.d);
                    pFormula->AddParameter(param.pszName, pValue);
                }
            }
            CExpValue* pValue = new CExpValue;
            pValue->SetValuePtr(pFormula);
            m_values.push_back(pValue);
            pFormulas->SetAt(MakeFormulaKey(CExpression::MakeKeyForm(text.pszName), 1), pValue);
        }
        CPtrArray tables;
        tables.Add(pFormulas);
        tables.Add(&m_globals);
        tables.Add(&m_functions);
        InstallNameTables(&tables);
    }
    ~FormulaWorld()
    {
        InstallNameTables(NULL);
        CPublicData::GetFormulaTable()->RemoveAll();
        for (CExpValue* pValue : m_values)
            delete pValue;
        FreeFormulaFunctions(&m_functions);
    }

private:
    CFormulaTable m_globals;
    CFormulaTable m_functions;
    std::vector<CExpValue*> m_values;
};

// A stock entry of the key (no market table needed).
inline void SetEntry(StockEntry& entry, WORD wType, LPCSTR lpszCode)
{
    entry.m_key = charttest::Key(wType, lpszCode);
}

// n day bars of a random walk ending on the date (weekdays only), prices in
// thousandths.
inline std::vector<KLineRecord> DayBars(int n, long lEndDate = 20080520, long lStart = 10000)
{
    std::vector<KLineRecord> bars((size_t)n);
    unsigned int x = 12345u;
    long lClose = lStart;
    // Dates: walk back over weekdays from 20080520.
    std::vector<DWORD> dates;
    int y = (int)(lEndDate / 10000), m = (int)(lEndDate / 100 % 100), d = (int)(lEndDate % 100);
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while ((int)dates.size() < n)
    {
        static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
        const int yy = m < 3 ? y - 1 : y;
        const int w = (yy + yy / 4 - yy / 100 + yy / 400 + t[m - 1] + d) % 7;
        if (w != 0 && w != 6)
            dates.push_back((DWORD)(y * 10000 + m * 100 + d));
        if (--d == 0)
        {
            if (--m == 0)
            {
                m = 12;
                --y;
            }
            d = days[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
        }
    }
    for (int i = 0; i < n; ++i)
    {
        x = x * 1103515245u + 12345u;
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        const long lOpen = lClose;
        lClose += (long)((x >> 8) % 401) - 200;
        if (lClose < 1000)
            lClose = 1000;
        bar.dwTime = dates[(size_t)(n - 1 - i)];
        bar.lOpen = lOpen;
        bar.lClose = lClose;
        bar.lHigh = (lOpen > lClose ? lOpen : lClose) + 10 + (long)((x >> 20) % 50);
        bar.lLow = (lOpen < lClose ? lOpen : lClose) - 10 - (long)((x >> 24) % 50);
        bar.dwVolume = 100000 + (DWORD)((x >> 4) % 50000);
        bar.lAmount = (long)bar.dwVolume * 10;
    }
    return bars;
}

// A bar answer (type 0x0402) of the page for the key.
inline std::string BarAnswer(const StockKey& key, BYTE cSerial, long lRequester, const std::vector<KLineRecord>& bars,
                             WORD wType = 0x0402)
{
    std::string str(20, '\0');
    memcpy(&str[0], &wType, 2);
    str[2] = (char)cSerial;
    memcpy(&str[4], &lRequester, 4);
    memcpy(&str[8], &key, 8);
    const long n = (long)bars.size();
    memcpy(&str[16], &n, 4);
    for (const KLineRecord& bar : bars)
        str.append((const char*)&bar, 32);
    return str;
}

// Paints a page as its view does: every visible figure, then the page.
inline void PaintPage(CCutBase& page, CDC* pDC)
{
    for (int i = 0; i < page.GetFigureCount(); ++i)
    {
        CKqDrawObj* pFigure = dynamic_cast<CKqDrawObj*>(page.GetFigure(i));
        if (pFigure != NULL && pFigure->IsVisible())
            pFigure->Draw(pDC, 0, 0);
    }
    page.Draw(pDC, 0, 0);
}

} // namespace klinetest
