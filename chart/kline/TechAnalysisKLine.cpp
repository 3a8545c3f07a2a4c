/*
 * Shows the page's own bars as the price object of a chart and finds their value range.
 * ChartTypeOfName decides whether a name means such an object or a general formula object. The
 * bars are borrowed through SetBars, and CalcRange must run before the extreme bars can be asked
 * for.
 */
#include "chart/kline/TechAnalysisKLine.h"

namespace {

struct ChartTypeRow
{
    const char* pszName;
    int nType;
};

const ChartTypeRow s_aTypes[] = {
    {"KLINE", 28724}, {"CLOSE", 28725}, {"BAR", 28726},      {"TWR", 28727},
    {"CNDEQV", 28728}, {"NEWPRICE", 28730}, {"XO", 28731},
};

} // namespace

int ChartTypeOfName(LPCSTR lpszName)
{
    if (lpszName == NULL)
        return 0;
    for (const ChartTypeRow& row : s_aTypes)
        if (_stricmp(row.pszName, lpszName) == 0)
            return row.nType;
    return 0;
}

// The caller owns the new object. An unknown name gives NULL in strict mode only; a NULL name
// gives a plain object in either mode.
CTechAnalysisObj* CreateAnalysisObject(LPCSTR lpszName, int bStrict)
{
    const int nType = ChartTypeOfName(lpszName);
    if (nType != 0)
        return new CTechAnalysisKLine(nType);
    if (lpszName != NULL && bStrict)
        return NULL;
    return new CTechAnalysisObj;
}

CTechAnalysisKLine::CTechAnalysisKLine(int nChartType)
    : m_nChartType(nChartType), m_pBars(NULL), m_nHighBar(-1), m_nLowBar(-1)
{
    // Each chart type carries this name, so SetFormula refuses a different one.
    m_info.name = "KLINE";
}

int CTechAnalysisKLine::Calc(CKqDataSource*, int nCount)
{
    m_nDataCount = nCount;
    return 0;
}

int CTechAnalysisKLine::CalcRange(int nFirst, int nEnd)
{
    m_top.value = -2147483648.0;
    m_bottom.value = 2147483647.0;
    m_nHighBar = m_nLowBar = -1;
    if (m_pBars == NULL)
        return 0;
    const int nLast = nEnd < m_nDataCount ? nEnd : m_nDataCount;
    for (int i = nFirst < 0 ? 0 : nFirst; i < nLast; ++i)
    {
        const KLineRecord& bar = m_pBars[i];
        // Empty bars (aligned overlays) and invalid prices take no part.
        if (bar.lHigh <= 0 || bar.lLow <= 0 || bar.dwTime == 0x7FFFFFFF)
            continue;
        if (m_nHighBar < 0 || bar.lHigh > m_top.value)
        {
            m_top.value = bar.lHigh;
            m_nHighBar = i;
        }
        if (m_nLowBar < 0 || bar.lLow < m_bottom.value)
        {
            m_bottom.value = bar.lLow;
            m_nLowBar = i;
        }
    }
    // Without a valid bar the range keeps its inverted start values and must not be used.
    if (m_nHighBar < 0)
        return 0;
    // A margin of 5% of the span above the bars and below them.
    m_top.value += 0.05 * (m_top.value - m_bottom.value);
    // The top has already moved, so the lower margin is 5% of the widened span: 200 and 100 become
    // 205 and 94.75.
    m_bottom.value -= 0.05 * (m_top.value - m_bottom.value);
    return 1;
}

const KLineBarRecord* CTechAnalysisKLine::GetExtremeRecord(int which) const
{
    const int n = which ? m_nHighBar : m_nLowBar;
    if (m_pBars == NULL || n < 0)
        return NULL;
    // Points into the borrowed bar array and is valid only as long as that is. The cast needs both
    // record types to share one layout.
    return reinterpret_cast<const KLineBarRecord*>(&m_pBars[n]);
}
