// The trend page's texts: the legend line over the price pane, the time
// labels of its points and the export of its points as a text table.
#include "chart/trend/CutStockTrend.h"
#include "base/StockEntry.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTStockTrend.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PimMain.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include <vector>

namespace {
// Draw uses this to set the stock's name off from the background: (10, 20, 30) gives (245, 235,
// 225).
COLORREF Inverse(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

struct TitleText
{
    CString strText;
    COLORREF crColor;
};

// Drops '+', '-' and blanks (the export's columns carry no sign).
CString Unsigned(const CString& str)
{
    CString strOut;
    // Signs and blanks go wherever they stand, not just in front, so a fall of "-0.35" is exported
    // as "0.35".
    for (int i = 0; i < str.GetLength(); ++i)
    {
        const char c = str[i];
        if (c != '+' && c != '-' && c != ' ')
            strOut += c;
    }
    return strOut;
}

// The box goes through a function pointer; while that is not set, nothing is shown and the result
// is IDCANCEL.
int ShowBox(LPCSTR lpszText)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    return g_pfnTrendMessageBox != NULL ? g_pfnTrendMessageBox(hOwner, lpszText, AfxGetAppName(), MB_OK) : IDCANCEL;
}
} // namespace

// Fills the legend's texts in a fixed order: name and code, mode, curve names, sub-indicator,
// overlays. Draw builds its colours in the same order and pairs the two lists by index, so an
// entry added here needs a colour at the same place there.
void CCutStockTrend::GetTitleTexts(CStringArray& texts) const
{
    texts.RemoveAll();
    // The empty list makes Draw leave out the legend on these pages.
    if (m_pStock == NULL || IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE))
        return;
    CString strName;
    strName.Format("%s %s", (LPCSTR)m_pStock->GetName(), (LPCSTR)m_pStock->GetCode());
    texts.Add(strName);
    // The multi-day text counts today as well: with 4 extra days it reads 最近5日分时.
    CString strMode = "分时";
    if (IsStyle(TREND_STYLE_TICK))
        strMode = "TICK图";
    else if (IsStyle(TREND_STYLE_MULTI_DAY))
        strMode.Format("最近%d日分时", m_nExtraDays + 1);
    texts.Add(strMode);
    if (MarketClassOf(StockType()) == MARKET_CLASS_FOREX)
        texts.Add("跳动量");
    else
    {
        texts.Add("均线");
        texts.Add("成交量");
    }
    switch (m_nSubIndicator)
    {
    case TREND_SUB_BUY_SELL: texts.Add("买卖力道"); break;
    case TREND_SUB_VOLUME_RATIO: texts.Add("量比指标"); break;
    case TREND_SUB_OPEN_INTEREST: texts.Add("总持指标"); break;
    default: break;
    }
    for (const auto& item : m_overlays)
        texts.Add(item.second->m_strNameText);
}

void CCutStockTrend::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    // The view draws the figures it hosts; the page draws its bars and the
    // legend line over the price pane.
    CDrawHorzDivider* apBars[] = {m_pDivider1, m_pDivider2};
    // Drawn ahead of the legend's checks, so the bars also appear on pages that have no legend.
    for (CDrawHorzDivider* pBar : apBars)
        if (pBar != NULL && pBar->HasFigures())
            pBar->Draw(pDC, 0, 0);
    CStringArray texts;
    GetTitleTexts(texts);
    if (texts.GetSize() == 0 || m_pTrendFigure == NULL || !m_pTrendFigure->IsVisible())
        return;
    CArray<COLORREF, COLORREF> colours;
    // The name's colour, then the mode's. The branches below must mirror those of GetTitleTexts,
    // or the later texts take a neighbour's colour.
    colours.Add(Inverse(TrendItemColor(TREND_COLOR_BACK)));
    colours.Add(TrendItemColor(TREND_COLOR_PRICE));
    if (MarketClassOf(StockType()) == MARKET_CLASS_FOREX)
        colours.Add(TrendItemColor(TREND_COLOR_VOLUME_TEXT));
    else
    {
        colours.Add(TrendItemColor(TREND_COLOR_AVERAGE));
        colours.Add(TrendItemColor(TREND_COLOR_VOLUME_TEXT));
    }
    if (m_nSubIndicator == TREND_SUB_BUY_SELL)
        colours.Add(TrendItemColor(TREND_COLOR_BUYSELL_TEXT));
    else if (m_nSubIndicator == TREND_SUB_VOLUME_RATIO)
        colours.Add(TrendItemColor(TREND_COLOR_RATIO_TEXT));
    else if (m_nSubIndicator == TREND_SUB_OPEN_INTEREST)
        colours.Add(TrendItemColor(TREND_COLOR_VOLUME_TEXT));
    for (const auto& item : m_overlays)
        colours.Add(item.second->m_pColorItem != NULL ? item.second->m_pColorItem->GetColor() : RGB(255, 255, 255));
    // Sized once and not grown afterwards, because the pointer list holds the addresses of its
    // elements.
    std::vector<TitleValueItem> items(texts.GetSize());
    std::vector<TitleValueItem*> pointers;
    for (INT_PTR i = 0; i < texts.GetSize(); i++)
    {
        items[i].strText = texts[i];
        items[i].dValue = 0.0;
        items[i].crColor = i < colours.GetSize() ? colours[i] : RGB(255, 255, 255);
        items[i].nDecimals = 0;
        items[i].cFlags = 0;
        pointers.push_back(&items[i]);
    }
    // DrawTitleItems gets no count; the NULL entry ends the list.
    pointers.push_back(NULL);
    CFigurePainter* pPainter = m_pTrendFigure->GetPainter();
    pPainter->BeginDraw(pDC);
    pPainter->DrawTitleItems(pointers.data());
    pPainter->EndDraw();
}

// Puts the time of a point into strOut, with strText as scratch space. Type 0 is the compact form
// for the export and GetPointDataLines, type 1 the label that follows the mouse. A negative index,
// a missing stock or a time that cannot be worked out leaves strOut empty.
CString& CCutStockTrend::FormatTimeLabel(CString& strOut, int nIndex, CString& strText, int nType)
{
    strOut.Empty();
    strText.Empty();
    if (nIndex < 0 || m_pStock == NULL)
        return strOut;
    const WORD wType = StockType();
    if (IsStyle(TREND_STYLE_TICK))
    {
        // In tick mode the time comes from the point's lExtra and not from its index; type 2 shows
        // the bare index. A point that is not loaded gives an empty text.
        if (nType == 2)
            strText.Format("%i", nIndex);
        else if (nIndex < m_nPointCount && nIndex < m_nPointCapacity && m_pPoints != NULL)
            return CCutBase::FormatTimeLabel(strOut, (int)m_pPoints[nIndex].lExtra, strText, nType == 1 ? 1 : 0);
        strOut = strText;
        return strOut;
    }
    if (IsStyle(TREND_STYLE_HISTORY_DAY | TREND_STYLE_HELD_DATE))
    {
        CTime time;
        if (GetTimeOfMinute(time, wType, nIndex, FALSE))
            strText.Format("%02d:%02d", time.GetHour(), time.GetMinute());
        strOut = strText;
        return strOut;
    }
    if (!IsStyle(TREND_STYLE_MULTI_DAY))
        return CCutBase::FormatTimeLabel(strOut, nIndex, strText, nType);
    // Kept at 1 or more because it divides below.
    const int d = std::max(1, m_nPointsPerDay);
    // Types other than 0 and 1 skip one more point for each full day before the index. With d =
    // 242, index 241 stays as it is, 242 becomes 243 and 484 becomes 486.
    int nAt = nIndex;
    if (nType != 0 && nType != 1)
        nAt += nAt / d;
    // The held days come first and whatever follows them counts as today. With d = 242 and 4 held
    // days, index 1000 is day 4, minute 32, and so belongs to today.
    const int nDay = nAt / d, nMinute = nAt % d;
    const int nHeld = (int)m_dayHolders.GetSize();
    MarketTable* pTable = GetMarketTableOfType(wType);
    long lDate = pTable != NULL ? pTable->m_lDate : 0;
    if (nDay < nHeld)
        lDate = static_cast<const TrendDataHolder*>(m_dayHolders[nDay])->lDate;
    const bool bToday = nDay >= nHeld;
    CTime time;
    // Outside the day's minutes (its last point and the one after it) the
    // day's end.
    if (!GetTimeOfMinute(time, wType, std::min(nMinute, d - 2 > 0 ? d - 2 : 0), FALSE))
        return strOut;
    // The date is read as yyyymmdd: one that ends in 0312 gives month 3 and day 12.
    const int nMonth = (int)(lDate / 100 % 100), nDayOfMonth = (int)(lDate % 100);
    // For 10:25 on that past day, type 1 gives 03/12-10:25 and type 0 gives 03121025. Other types
    // give 03/12, and just near the day's ends: with d = 242 at minutes 0 to 24 and from 218 on,
    // with an empty text between. Today is shown as hh:mm, except that type 0 keeps the date.
    if (nType == 1)
    {
        if (bToday)
            strText.Format("%02d:%02d", time.GetHour(), time.GetMinute());
        else
            strText.Format("%02d/%02d-%02d:%02d", nMonth, nDayOfMonth, time.GetHour(), time.GetMinute());
    }
    else if (nType == 0)
        strText.Format("%02d%02d%02d%02d", nMonth, nDayOfMonth, time.GetHour(), time.GetMinute());
    else if (bToday)
        strText.Format("%02d:%02d", time.GetHour(), time.GetMinute());
    else if (nMinute <= d / 10 || nMinute >= d - d / 10)
        strText.Format("%02d/%02d", nMonth, nDayOfMonth);
    strOut = strText;
    return strOut;
}

// Writes the points as a tab-separated table; returns 1 on success and 0 after a message on
// failure. Mode 2 is left to the base class. Mode 0 keeps a label and its value in one cell of the
// head line, the other modes use two cells.
int CCutStockTrend::ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd)
{
    if (nMode == 2)
        return CCutBase::ExportToFile(lpszPath, nMode, pWnd);
    if (m_pStock == NULL || GetPimMain(m_pView) == NULL || lpszPath == NULL)
    {
        ShowBox("保存失败");
        return 0;
    }
    CString strText, strLine;
    if (nMode == 0)
        strLine.Format("股票名称:%s\t股票代码:%s\r\n\r\n", (LPCSTR)m_pStock->GetName(), (LPCSTR)m_pStock->GetCode());
    else
        strLine.Format("股票名称:\t%s\t股票代码:\t%s\r\n\r\n", (LPCSTR)m_pStock->GetName(),
                       (LPCSTR)m_pStock->GetCode());
    strText += strLine;
    strText += "时间\t最新价\t涨跌幅\t均价\t量\t\r\n";
    const int nUnit = (int)m_fPriceUnit, nDecimals = m_nDisplayDecimals;
    const bool bIndex = IsIndexType(StockType());
    const int nVolumeUnit = GetVolumeUnit(&m_pStock->m_key, 100);
    // Bounded by the capacity as well as the count, since the average and volume arrays are read
    // at k without a check of their own.
    for (int k = 0; k < m_nPointCount && k < m_nPointCapacity && m_pPoints != NULL; ++k)
    {
        CString strTime, strScratch, strPrice, strChange, strAverage, strVolume;
        FormatTimeLabel(strTime, k, strScratch, 0);
        const long lPrice = m_pPoints[k].lPrice;
        FormatIntValue(lPrice, m_lPrevClose, nUnit, nDecimals, strPrice, 0);
        // With a price of 0 the plain difference would show a fall by the whole previous close, so
        // the change is written as 0.
        if (lPrice != 0)
            FormatIntValue(lPrice - m_lPrevClose, 0, nUnit, nDecimals, strChange, 0);
        else
            FormatIntValue(0, 0, 0, 0, strChange, 0);
        FormatIntValue(m_plAveragePrice[k], m_lPrevClose, nUnit, nDecimals, strAverage, 0);
        // The division drops a partial unit: 12345 at a unit of 100 is exported as 123. Indexes
        // keep the raw volume, and so does a unit below 1, which would otherwise allow a division
        // by zero.
        const long lVolume = bIndex || nVolumeUnit < 1 ? m_plMinuteVolume[k] : m_plMinuteVolume[k] / nVolumeUnit;
        FormatIntValue(lVolume, 0, 1, 0, strVolume, 0);
        strLine.Format("%s\t%s\t%s\t%s\t%s\t\r\n", (LPCSTR)Unsigned(strTime), (LPCSTR)Unsigned(strPrice),
                       (LPCSTR)Unsigned(strChange), (LPCSTR)Unsigned(strAverage), (LPCSTR)Unsigned(strVolume));
        strText += strLine;
    }
    // The file is made only once the whole text is built.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        ShowBox("保存失败");
        return 0;
    }
    DWORD dwWritten = 0;
    const BOOL bWritten = ::WriteFile(hFile, (LPCSTR)strText, (DWORD)strText.GetLength(), &dwWritten, NULL);
    ::CloseHandle(hFile);
    // A write may report success with fewer bytes than asked for, so the count is compared too.
    if (!bWritten || dwWritten != (DWORD)strText.GetLength())
    {
        ShowBox("保存失败");
        return 0;
    }
    return 1;
}

// Builds the data window's texts for one point and returns a code for their layout: 0 for nothing,
// 1 for an index, 64 for forex, 258 for futures and 2 for the rest. RefreshDataWindow relies on
// the order of the first lines, so a line must not be put in front of them.
int CCutStockTrend::GetPointDataLines(int nIndex, CStringArray& lines)
{
    lines.RemoveAll();
    if (m_pStock == NULL || m_pPoints == NULL || nIndex < 0 || nIndex >= m_nPointCapacity)
        return 0;
    CString strStamp, strScratch;
    FormatTimeLabel(strStamp, nIndex, strScratch, 0);   // MMDDhhmm
    // The stamp 03121025 becomes the number 3121025, which splits into month 3, day 12, hour 10
    // and minute 25. The lost leading zero does no harm, as the digits are counted from the right.
    const long lStamp = atol(strStamp);
    const int nMonth = (int)(lStamp / 1000000), nDay = (int)(lStamp / 10000 % 100);
    const int nHour = (int)(lStamp / 100 % 100), nMinute = (int)(lStamp % 100);
    const long b = m_lPrevClose, lPrice = m_pPoints[nIndex].lPrice;
    const int u = (int)m_fPriceUnit, n = m_nDisplayDecimals;
    const WORD wType = StockType(), wClass = MarketClassOf(wType);
    CString strText;
    auto add = [&](const CString& str) { lines.Add(str); };
    const long lVolume = m_plMinuteVolume[nIndex] / LotUnit();
    if (IsIndexType(wType))
    {
        // RefreshDataWindow takes the leading plus off again before the time is shown.
        strText.Format("+%02d:%02d", nHour, nMinute);
        add(strText);
        FormatIntValue(lPrice, b, u, n, strText, 0);
        add(strText);
        FormatIntValue(lPrice != 0 ? lPrice - b : 0, 0, u, n, strText, 0);
        add(strText);
        FormatIntValue(lVolume, 0, 1, 0, strText, 0);
        add(strText);
        return 1;
    }
    strText.Format("%02d/%02d", nMonth, nDay);
    add(strText);
    strText.Format("+%02d:%02d", nHour, nMinute);
    add(strText);
    FormatIntValue(lPrice, b, u, n, strText, 0);
    add(strText);
    FormatIntValue(lPrice != 0 ? lPrice - b : 0, 0, u, n, strText, 0);
    add(strText);
    if (wClass == MARKET_CLASS_FOREX)
    {
        FormatIntValue(lVolume, 0, 1, 0, strText, 0);
        add(strText);
        return 64;
    }
    FormatIntValue(m_plAveragePrice[nIndex], b, u, n, strText, 0);
    add(strText);
    FormatIntValue(lVolume, 0, 1, 0, strText, 0);
    add(strText);
    if (wClass != MARKET_CLASS_FUTURES)
        return 2;
    // Futures have the same lines as the layout 2 types plus the open interest; 258 is 2 with the
    // 256 bit added.
    FormatIntValue(m_plOpenInterest[nIndex], 0, 1, 0, strText, 0);
    add(strText);
    return 258;
}

void CCutStockTrend::RefreshDataWindow()
{
    CStringArray lines;
    // The cursor index is negative while the cursor is off; then, or past the loaded points, the
    // layout is 0 and the window gets no lines.
    const int nLayout = m_nCursorIndex >= 0 && m_nCursorIndex < m_nPointCount
                            ? GetPointDataLines(m_nCursorIndex, lines)
                            : 0;
    if (nLayout == 0 || lines.GetSize() == 0)
    {
        ShowDataWindow(NULL, 0);
        return;
    }
    // Indexes give the time first; the others the date, then the time.
    if (nLayout != 1)
        lines.RemoveAt(0);
    // A reference into the array, so cutting the sign changes the line that is passed on. It has
    // to be taken after the date is removed, or it would name the wrong line.
    CString& strTime = lines[0];
    if (!strTime.IsEmpty() && (strTime[0] == '+' || strTime[0] == '-' || strTime[0] == ' '))
        strTime = strTime.Mid(1);
    // The mask drops the 256 bit: 258 & 0x77 is 2, while 1, 2 and 64 pass unchanged. Futures
    // therefore arrive as layout 2 with one line more.
    ShowDataWindow(&lines, nLayout & 0x77);
}
