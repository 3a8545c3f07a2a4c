// The data window of the K-line page's figures (the price figure's bar
// values, an indicator's line under the mouse or all its listed lines, a
// trading system's signal), the interval statistics into a record and into
// a 22-control dialog, and the picture of a figure centred on a bar.
#include "KLineTestSupport.h"
#include "base/DateTimeHelpers.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/side/DrawPicture.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <memory>
#include <string>
#include <vector>

using namespace klinetest;

namespace {

// Splits at CR LF and keeps empty parts, so a text with n separators gives n + 1 entries:
// "a\r\nb\r\n" becomes "a", "b" and "", and an empty text gives one empty entry. Comparing whole
// vectors therefore also checks whether a text ends with a line break.
std::vector<std::string> Lines(const CString& strText)
{
    std::vector<std::string> lines;
    std::string str((LPCSTR)strText);
    size_t nAt = 0;
    for (;;)
    {
        const size_t nEnd = str.find("\r\n", nAt);
        lines.push_back(str.substr(nAt, nEnd == std::string::npos ? std::string::npos : nEnd - nAt));
        if (nEnd == std::string::npos)
            break;
        nAt = nEnd + 2;
    }
    return lines;
}

// Formats into a buffer of 256 bytes; vsnprintf cuts longer text to 255 characters, so an expected
// text must stay shorter than that. Several callers build the format at run time from the figure's
// decimals, so the compiler can't check the arguments against it.
std::string Printf(const char* pszFormat, ...)
{
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    return sz;
}

// Holds a page of 200 day bars that is already painted into a memory bitmap. The tests work out
// what they expect from m_bars and compare it with what the figures report. A test that changes
// the figures, the view or the page paints again before it asks for a data window.
class DataWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        m_bars = DayBars(200, 20240305);
        Answer(m_bars);
        // Borrowed from the page: a test that replaces m_pPage has to fetch this pointer again
        // before using it.
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        HDC hScreen = ::GetDC(NULL);
        m_dc.Attach(::CreateCompatibleDC(hScreen));
        // Made from the screen's DC, not from the memory DC: a new memory DC holds a monochrome
        // bitmap of one pixel, and a bitmap compatible with that would have no colours.
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        PaintPage(*m_pPage, &m_dc);
    }
    // The old bitmap goes back first because GDI does not delete a bitmap that is still selected
    // into a DC. Detach takes the handle from m_dc, so its destructor does not delete the DC a
    // second time.
    void TearDown() override
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_dc.Detach());
    }
    // Feeds bars to the page as an answer packet. The packet carries the requester field of the
    // current m_pPage, so the page that is to take it must already be in place. m_bars is left as
    // it is: a test that passes other bars must compare with those.
    void Answer(const std::vector<KLineRecord>& bars)
    {
        std::string packet = BarAnswer(m_entry.m_key, AdvanceRequestIndex(0), RequesterFieldOf(m_pPage.get()), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
    }
    // The first point of the bar's column (top down) where the figure's
    // pane gives a data window with text; the record of that point.
    // The middle of the bar's body in the main pane: the price figure is
    // the pane's first member.
    bool BodyWindow(int nBar, DataWindowRecord& record)
    {
        const KLineRecord& bar = m_bars[(size_t)nBar];
        // The x array is indexed by visible column, not by bar: with a first bar of 40, bar 150 is
        // entry 110. There is no range check here, so the bar must be in view. The y is that of
        // the price halfway between open and close.
        const POINT pt = {(long)m_pMain->GetXArray()[(size_t)(nBar - m_pMain->GetFirstBar())],
                          m_pMain->DataToPoint(nBar, (bar.lOpen + bar.lClose) / 2.0).y};
        return m_pMain->GetDataWindowRecord(record, nBar, pt) && !record.strText.IsEmpty();
    }
    // A bar from nFrom down whose body is at least 6 pixels high.
    int TallBody(int nFrom)
    {
        // The loop ends above the first visible bar, so a bar found here has a predecessor to
        // compute its change from. With 6 pixels or more between open and close, the middle that
        // BodyWindow probes lies about 3 pixels from either edge. The result is -1 if no bar
        // qualifies.
        for (int i = nFrom; i > m_pMain->GetFirstBar(); --i)
            if (abs(m_pMain->DataToPoint(i, m_bars[(size_t)i].lOpen).y - m_pMain->DataToPoint(i, m_bars[(size_t)i].lClose).y) >= 6)
                return i;
        return -1;
    }
    // bWhole: the figure's whole rectangle (marks may sit under the lines).
    bool FindWindow(CDrawTechKLine* pFigure, int nBar, DataWindowRecord& record, POINT* pAt = nullptr,
                    bool bWhole = false)
    {
        // The cast lets one comparison reject both sides: a bar left of the view gives a negative
        // difference, which wraps to a huge size_t and fails the size test like a bar beyond the
        // last column.
        const size_t k = (size_t)(nBar - pFigure->GetFirstBar());
        if (k >= pFigure->GetXArray().size())
            return false;
        const RECT rect = bWhole ? (RECT)pFigure->m_rect : pFigure->GetPainter()->GetDrawRect();
        // Probes one pixel row after another from the top, so where several lines cross the column
        // the uppermost one that answers wins. A caller can't choose the line.
        for (int y = rect.top; y < rect.bottom; ++y)
        {
            const POINT pt = {(long)pFigure->GetXArray()[k], y};
            if (pFigure->GetDataWindowRecord(record, nBar, pt) && !record.strText.IsEmpty())
            {
                if (pAt != nullptr)
                    *pAt = pt;
                return true;
            }
        }
        return false;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // page goes before the entry and the host whose addresses it was given.
    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    std::vector<KLineRecord> m_bars;
    CDrawTechKLine* m_pMain = nullptr;
    CDC m_dc;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
};

} // namespace

TEST_F(DataWindow, ThePriceFigureListsTheBarsValues)
{
    ASSERT_NE(nullptr, m_pMain);
    const double dUnit = (double)m_pMain->m_nValueUnit;
    const int nDecimals = (int)m_pMain->m_nDecimals;
    ASSERT_LT(0.0, dUnit);
    // With 2 decimals this becomes "%s%-10.2lf  ": the number is left-aligned in 10 columns and
    // two blanks follow, so 12.34 is written with seven blanks after it. The data window's padding
    // is part of what is compared.
    const std::string strValue = "%s%-10." + std::to_string(nDecimals) + "lf  ";
    // Three places to start from, 199 being the newest of the 200 bars; TallBody moves down from
    // each to a bar that can be hit reliably.
    for (int nFrom : {199, 150, 190})
    {
        const int nBar = TallBody(nFrom);
        ASSERT_GT(nBar, 0) << nFrom;
        DataWindowRecord record;
        ASSERT_TRUE(BodyWindow(nBar, record)) << nBar;
        const KLineRecord& bar = m_bars[(size_t)nBar];
        const KLineRecord& before = m_bars[(size_t)nBar - 1];
        EXPECT_STREQ("KLINE", record.strTitle);
        EXPECT_EQ(std::to_string(bar.dwTime), std::string((LPCSTR)record.strDate));
        const double dChange = (double)(bar.lClose - before.lClose) * 100.0 / (double)before.lClose;
        // Nine lines with no empty entry at the end, so the text must not close with a line break.
        // The amount is divided by 10 as an integer before it becomes a double, which drops the
        // last digit: 12345 gives 1234. The change is written as a sign followed by its magnitude.
        const std::vector<std::string> expected = {
            Printf("日   期:  %i ", (int)bar.dwTime),
            Printf(strValue.c_str(), "开   盘: ", bar.lOpen / dUnit),
            Printf(strValue.c_str(), "最   高: ", bar.lHigh / dUnit),
            Printf(strValue.c_str(), "最   低: ", bar.lLow / dUnit),
            Printf(strValue.c_str(), "收   盘: ", bar.lClose / dUnit),
            Printf("成交量: %d  ", (int)bar.dwVolume),
            Printf(strValue.c_str(), "成交额(万): ", (double)(bar.lAmount / 10)),
            Printf("涨跌幅: %s%.2f%%  ", dChange > 0 ? "+" : "-", dChange > 0 ? dChange : -dChange),
            "换手率:   ",   // no capital known: empty
        };
        EXPECT_EQ(expected, Lines(record.strText)) << nBar;
    }
}

TEST_F(DataWindow, BarZeroShowsAChangeOfZero)
{
    // A page of 60 bars shows bar 0; bar 0 with a body of some height.
    m_bars = DayBars(60, 20240305);
    // An open 300 below the close gives the body a height that a probe can hit. The low moves
    // below the new open so that the bar still holds low < open < close.
    m_bars[0].lOpen = m_bars[0].lClose - 300;
    m_bars[0].lLow = m_bars[0].lOpen - 10;
    RECT rect = {0, 0, 800, 450};
    // The old page and its figures are gone after this line. The order that follows is needed: the
    // answer is addressed to the new page, m_pMain is fetched again from it, and painting comes
    // before the probe.
    m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
    Answer(m_bars);
    m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
    PaintPage(*m_pPage, &m_dc);
    ASSERT_EQ(0, m_pMain->GetFirstBar());
    DataWindowRecord record;
    ASSERT_TRUE(BodyWindow(0, record));
    const std::vector<std::string> lines = Lines(record.strText);
    ASSERT_EQ(9u, lines.size());
    // Entry 7 is the change. Bar 0 has no close before it to compare with, so the text is a plain
    // 0.00% without a sign.
    EXPECT_EQ("涨跌幅: 0.00%  ", lines[7]);
}

TEST_F(DataWindow, OnlyTheLineUnderTheMouseOrEveryListedLineWithoutValuesAsBlanks)
{
    CDrawTechKLine* pVol = m_pPage->GetFigureById(TECH_ID_VOL);
    ASSERT_NE(nullptr, pVol);
    CTechAnalysisObj* pObject = pVol->GetAnalysisObject();
    ASSERT_EQ(2, pObject->GetLineCount());
    const FormulaLine* pVolume = pObject->GetLine(0);
    const FormulaLine* pAverage = pObject->GetLine(1);
    ASSERT_STREQ("VOLUME", pVolume->name);
    ASSERT_STREQ("MAVOL", pAverage->name);
    // One line: the stick under the mouse.
    DataWindowRecord record;
    ASSERT_TRUE(FindWindow(pVol, 180, record));
    EXPECT_STREQ("VOL 指标", record.strTitle);
    const int nDecimals = (int)pVol->m_nDecimals;
    const std::string strOne = "%s:%-10." + std::to_string(nDecimals) + "lf ";
    const std::string strVolume = Printf(strOne.c_str(), "VOLUME", pVolume->data[180].value);
    const std::string strAverage = Printf(strOne.c_str(), "MAVOL", pAverage->data[180].value);
    // Either line may be the one found: FindWindow comes down from the top, and whether the
    // average or the stick is met first depends on their values at bar 180.
    EXPECT_TRUE(std::string((LPCSTR)record.strText) == strVolume || std::string((LPCSTR)record.strText) == strAverage)
        << (LPCSTR)record.strText;
    EXPECT_EQ(1u, Lines(record.strText).size()) << "only the line under the mouse";

    // Every listed line: the date first; a line without a value at the bar
    // (the 5-bar average at bar 2) shows a blank.
    pObject->m_cListAll = 1;
    // With 200 bars the view does not have to reach back to bar 0, so both figures are moved there
    // and painted. FindWindow needs this, as it gives up on a bar without a visible column.
    m_pMain->MoveCursorTo(0, NULL, NULL);
    pVol->MoveCursorTo(0, NULL, NULL);
    PaintPage(*m_pPage, &m_dc);
    ASSERT_EQ(0, pVol->GetFirstBar());
    for (int k = 0; k < 2; ++k)
        ASSERT_NE(0, pObject->GetLine(k)->TestStyle(FORMULA_LINE_IN_DATA_WINDOW)) << "output lines are listed";
    ASSERT_TRUE(FindWindow(pVol, 2, record));
    EXPECT_STREQ("VOL 指标", record.strTitle);
    const std::string strAll = "%s:%-10." + std::to_string(nDecimals) + "lf ";
    // In this mode the last line ends with a line break too, hence the empty entry at the end; the
    // text for a single line above has none. An average over 5 bars has its first value at bar 4,
    // so at bar 2 blanks stand where the number would be.
    const std::vector<std::string> expected = {
        Printf("日   期:  %i ", (int)m_bars[2].dwTime),
        Printf(strAll.c_str(), "VOLUME", pVolume->data[2].value),
        "MAVOL:           ",
        "",
    };
    EXPECT_EQ(expected, Lines(record.strText));
}

TEST_F(DataWindow, ATradingSystemLineGivesItsSignal)
{
    // A trading system over the prices: a buy where the close passes 3%
    // over the close before, a sell (named in lower case) where it falls 3%
    // under it.
    CExpression* pFormula = new CExpression;
    pFormula->SetName("TSYS");
    pFormula->SetKind(4);
    pFormula->SetSource("ENTERLONG:CLOSE>REF(CLOSE,1)*1.01;exitlong:CLOSE<REF(CLOSE,1)*0.99;");
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pFormula);
    // The formula has to be in the table before SetFormula below, which is given only a name and a
    // kind to find it by. The kind is part of the key, so the key made for removal must use the
    // same 4.
    CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(CExpression::MakeKeyForm("TSYS"), 4), pValue);
    CDrawTechKLine* pFigure = m_pPage->AddTechFigure("TSYS", m_pPage->GetHolder(0), 0, true, false);
    ASSERT_NE(nullptr, pFigure);
    // The figure gets an analysis object that was bound to kind 4 explicitly. The test hands it
    // over with ReplaceAnalysisObject and does not delete it.
    CTechAnalysisObj* pObject = new CTechAnalysisObj;
    ASSERT_EQ(1, pObject->SetFormula("TSYS", 4));
    pFigure->ReplaceAnalysisObject(pObject);
    // Layout, calculation and painting run in this order: the new figure needs its rectangle, its
    // lines need values, and the probes below look for what was placed on the page.
    m_pPage->LayoutChildren(&m_pPage->m_rect, NULL, 0);
    m_pPage->RecalcFromData(false);
    PaintPage(*m_pPage, &m_dc);
    ASSERT_EQ(2, pObject->GetLineCount());
    int nBuy = -1, nSell = -1;
    // The visible end is exclusive, so the search begins at the last bar in view. It stops above
    // the first one and keeps the newest match of each kind, which leaves both bars with a column
    // to probe.
    for (int i = pFigure->GetVisibleEnd() - 1; i > pFigure->GetFirstBar(); --i)
    {
        const double dRise = (double)m_bars[(size_t)i].lClose / m_bars[(size_t)i - 1].lClose;
        // Slightly stricter than the formula's own 1.01, so that a bar on the threshold, where
        // rounding could decide, is not picked. After a close of 10000 the formula signals above
        // 10100 and this test takes closes above 10102; the sell side uses 0.9898 against 0.99 in
        // the same way.
        if (nBuy < 0 && dRise > 1.0102)
            nBuy = i;
        if (nSell < 0 && dRise < 0.9898)
            nSell = i;
    }
    ASSERT_GE(nBuy, 0) << pFigure->GetFirstBar() << " " << pFigure->GetVisibleEnd() << " " << pFigure->GetDataCount();
    ASSERT_GE(nSell, 0);
    const struct
    {
        int nBar;
        const char* pszText;
    } cases[] = {{nBuy, "多头/空头买入"}, {nSell, "多头/空头卖出"}};
    for (const auto& c : cases)
    {
        DataWindowRecord record;
        ASSERT_TRUE(FindWindow(pFigure, c.nBar, record)) << c.nBar;
        EXPECT_STREQ("TSYS交易系统", record.strTitle);
        EXPECT_STREQ(c.pszText, record.strText) << c.nBar;
    }
    // The table is shared by the whole program, so the entry is taken out before its value is
    // deleted. Otherwise a later lookup would find a pointer to freed memory.
    CPublicData::GetFormulaTable()->RemoveKey(MakeFormulaKey(CExpression::MakeKeyForm("TSYS"), 4));
    delete pValue;
}

TEST_F(DataWindow, IntervalStatisticsOfDates)
{
    // Both ends belong to the interval, so the count is last - first + 1: bars 10 to 20 are 11
    // bars, and equal dates give one. In the first case neither date matches a bar, and the whole
    // series is expected.
    const struct
    {
        const char* pszCase;
        long lFrom, lTo;
        long lFirst, lLast;     // bars expected
        long lCount;
    } cases[] = {
        {"dates before 1990: the first and the last bar", 0, 19891231, 0, 199, 200},
        {"bars 10 to 20", (long)m_bars[10].dwTime, (long)m_bars[20].dwTime, 10, 20, 11},
        {"from bar 0", (long)m_bars[0].dwTime, (long)m_bars[5].dwTime, 0, 5, 6},
        {"one bar", (long)m_bars[150].dwTime, (long)m_bars[150].dwTime, 150, 150, 1},
    };
    for (const auto& c : cases)
    {
        IntervalStatistics record;
        // The two dates are input and output at once: the call replaces them with the dates of the
        // bars it used. Each case therefore starts from a cleared record with its own dates.
        memset(&record, 0, sizeof(record));
        record.lDateFrom = c.lFrom;
        record.lDateTo = c.lTo;
        ASSERT_EQ(1, m_pMain->GetIntervalStatistics(record)) << c.pszCase;
        EXPECT_EQ((long)m_bars[(size_t)c.lFirst].dwTime, record.lDateFrom) << c.pszCase;
        EXPECT_EQ((long)m_bars[(size_t)c.lLast].dwTime, record.lDateTo) << c.pszCase;
        EXPECT_EQ(c.lCount, record.lCount) << c.pszCase;
        EXPECT_EQ(m_bars[(size_t)c.lFirst].lOpen, record.lOpen) << c.pszCase;
        EXPECT_EQ(m_bars[(size_t)c.lLast].lClose, record.lClose) << c.pszCase;
        EXPECT_EQ((long)DateToTime((long)m_bars[(size_t)c.lFirst].dwTime).GetTime(), record.lOpenTime) << c.pszCase;
        // The close before the interval; the first open at bar 0.
        EXPECT_EQ(c.lFirst > 0 ? m_bars[(size_t)c.lFirst - 1].lClose : m_bars[0].lOpen, record.lPrevClose)
            << c.pszCase;
        // The low starts at the largest 32-bit value and the high at 0, so the first bar of the
        // interval replaces both.
        long lHigh = 0, lLow = 0x7FFFFFFF;
        double dVolume = 0.0;
        for (long i = c.lFirst; i <= c.lLast; ++i)
        {
            lHigh = std::max(lHigh, m_bars[(size_t)i].lHigh);
            lLow = std::min(lLow, m_bars[(size_t)i].lLow);
            dVolume += m_bars[(size_t)i].dwVolume;
        }
        EXPECT_EQ(lHigh, record.lHigh) << c.pszCase;
        EXPECT_EQ(lLow, record.lLow) << c.pszCase;
        EXPECT_DOUBLE_EQ(dVolume, record.dVolume) << c.pszCase;
        EXPECT_EQ(0, memcmp(&m_entry.m_key, &record.key, sizeof(StockKey))) << c.pszCase;
    }
    // Reversed: nothing.
    IntervalStatistics reversed;
    memset(&reversed, 0, sizeof(reversed));
    reversed.lDateFrom = (long)m_bars[20].dwTime;
    reversed.lDateTo = (long)m_bars[10].dwTime;
    EXPECT_EQ(0, m_pMain->GetIntervalStatistics(reversed));
}

TEST_F(DataWindow, ThePreviousCloseIsNeverTheMarkBytesOfTheFirstBar)
{
    // The first bar of the interval carries marks (a stock-picking day).
    std::vector<KLineRecord> bars = m_bars;
    KLineDataHolder* pHolder = m_pPage->GetHolder(0);
    // Written straight into the holder's working bars, without a new answer. Both values are
    // non-zero, so a previous close read from the mark fields of bar 30 would differ from bar 29's
    // close.
    pHolder->Working()[30].wFlags = 0x2100;
    pHolder->Working()[30].lValue = 12345;
    IntervalStatistics record;
    memset(&record, 0, sizeof(record));
    record.lDateFrom = (long)m_bars[30].dwTime;
    record.lDateTo = (long)m_bars[40].dwTime;
    ASSERT_EQ(1, m_pMain->GetIntervalStatistics(record));
    EXPECT_EQ(m_bars[29].lClose, record.lPrevClose);
}

namespace {

// A dialog of the statistics' 22 controls: 20 texts and two date-time
// pickers (20 and 21), real windows.
class StatisticsDialog
{
public:
    StatisticsDialog()
    {
        // The date picker's window class has to be registered before CreateWindowExA can create
        // controls 20 and 21. The parent is a popup without WS_VISIBLE, placed far off the screen,
        // so a test run shows no window.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_hDialog = ::CreateWindowExA(0, "STATIC", "阶段统计", WS_POPUP, -4000, -4000, 600, 400, NULL, NULL, NULL, NULL);
        for (int i = 0; i < 22; ++i)
        {
            HWND hWnd = ::CreateWindowExA(0, i < 20 ? "STATIC" : DATETIMEPICK_CLASSA, "", WS_CHILD | WS_VISIBLE,
                                          10 + (i % 4) * 140, 10 + (i / 4) * 30, 130, 24, m_hDialog,
                                          (HMENU)(INT_PTR)(1000 + i), NULL, NULL);
            m_controls[i].Attach(hWnd);
            // These pointers lead into this object's own m_controls. A copy of the dialog would
            // still point at the controls of the first one, so it must stay where it was built.
            m_pControls[i] = &m_controls[i];
        }
    }
    // Destroying the parent destroys its child windows as well. The CWnd objects give up their
    // handles first, so that their destructors don't act on windows that no longer exist.
    ~StatisticsDialog()
    {
        for (CWnd& control : m_controls)
            control.Detach();
        ::DestroyWindow(m_hDialog);
    }
    std::string Text(int n) const
    {
        char sz[256] = "";
        ::GetWindowTextA(m_controls[n].m_hWnd, sz, sizeof(sz));
        return sz;
    }
    void SetText(int n, const char* psz) { ::SetWindowTextA(m_controls[n].m_hWnd, psz); }
    // Takes a date as a yyyymmdd number: 20240305 gives year 2024, month 3 and day 5. Only
    // controls 20 and 21 are pickers that understand the message.
    void SetDate(int n, long lDate)
    {
        SYSTEMTIME st = {};
        st.wYear = (WORD)(lDate / 10000);
        st.wMonth = (WORD)(lDate / 100 % 100);
        st.wDay = (WORD)(lDate % 100);
        ::SendMessage(m_controls[n].m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    }
    // Puts the picker's date together as the same yyyymmdd number that SetDate takes apart, so it
    // can be compared directly with the dates of bars.
    long Date(int n) const
    {
        SYSTEMTIME st = {};
        ::SendMessage(m_controls[n].m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
        return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
    }
    CWnd* const* Controls() { return m_pControls; }

private:
    HWND m_hDialog = NULL;
    CWnd m_controls[22];
    CWnd* m_pControls[22] = {};
};

} // namespace

TEST_F(DataWindow, TheStatisticsDialogGetsTheTextsOfTheDatesInterval)
{
    StatisticsDialog dialog;
    // Every text starts with a filler, so a control that ends up empty was really cleared by the
    // call and not merely left alone.
    for (int i = 0; i < 20; ++i)
        dialog.SetText(i, "old");
    // The pickers are the input of this call. Bars 100 to 119, both included, make the 20 groups
    // expected below.
    dialog.SetDate(STAT_CONTROL_DATE_FROM, (long)m_bars[100].dwTime);
    dialog.SetDate(STAT_CONTROL_DATE_TO, (long)m_bars[119].dwTime);
    ASSERT_EQ(1, m_pMain->FillIntervalStatisticsLong(dialog.Controls(), 22));
    EXPECT_EQ("共20组数据", dialog.Text(STAT_CONTROL_COUNT));
    auto date = [](DWORD dwDate) {
        return Printf("%04d-%02d-%02d", (int)(dwDate / 10000), (int)(dwDate / 100 % 100), (int)(dwDate % 100));
    };
    EXPECT_EQ(date(m_bars[100].dwTime), dialog.Text(STAT_CONTROL_OPEN_DATE));
    EXPECT_EQ(date(m_bars[119].dwTime), dialog.Text(STAT_CONTROL_CLOSE_DATE));
    // Prices in the figure's divisor and decimals.
    const double dUnit = (double)m_pMain->m_nValueUnit;
    const std::string strPrice = "%." + std::to_string((int)m_pMain->m_nDecimals) + "f";
    EXPECT_EQ(Printf(strPrice.c_str(), m_bars[100].lOpen / dUnit), dialog.Text(STAT_CONTROL_OPEN));
    EXPECT_EQ(Printf(strPrice.c_str(), m_bars[119].lClose / dUnit), dialog.Text(STAT_CONTROL_CLOSE));
    int nHigh = 100;
    // The strict comparison keeps the earliest of equal highs, which decides the date expected
    // beside the high.
    for (int i = 100; i < 120; ++i)
        if (m_bars[(size_t)i].lHigh > m_bars[(size_t)nHigh].lHigh)
            nHigh = i;
    EXPECT_EQ(Printf(strPrice.c_str(), m_bars[(size_t)nHigh].lHigh / dUnit), dialog.Text(STAT_CONTROL_HIGH));
    EXPECT_EQ(date(m_bars[(size_t)nHigh].dwTime), dialog.Text(STAT_CONTROL_HIGH_DATE));
    // The change runs from the interval's first open to its last close, not from the close before
    // the interval: an open of 10000 and a close of 10500 give 5.00%.
    const double dChange = (m_bars[119].lClose - m_bars[100].lOpen) * 100.0 / m_bars[100].lOpen;
    EXPECT_EQ(Printf("%.2f%%", dChange), dialog.Text(STAT_CONTROL_CHANGE));
    // Controls that have nothing to say are emptied: no capital known.
    EXPECT_EQ("", dialog.Text(STAT_CONTROL_CAPITAL));
    EXPECT_EQ("", dialog.Text(STAT_CONTROL_TURNOVER));
    EXPECT_EQ("", dialog.Text(17));
}

TEST_F(DataWindow, TheAmountTakesItsWordByItsSize)
{
    // One-bar intervals of amounts (in thousands) around the thresholds.
    const struct
    {
        // In thousands, 100000 is one 亿 and 100000000 is one 千亿. The word follows from the raw
        // amount and not from the rounded number: 99999999 is 999.99999 亿, which prints as
        // 1000.00亿 and does not move up to 千亿.
        long lAmount;
        const char* pszText;
    } cases[] = {
        {99999, "9999.90万"},
        {100000, "1.00亿"},
        {99999999, "1000.00亿"},
        {100000000, "1.00千亿"},
        {250000000, "2.50千亿"},
    };
    std::vector<KLineRecord> bars = m_bars;
    // Each amount gets a bar of its own from 150 on, so a single answer serves all cases, and
    // equal dates in both pickers then select exactly one of them.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        bars[150 + i].lAmount = cases[i].lAmount;
    Answer(bars);
    StatisticsDialog dialog;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        dialog.SetDate(STAT_CONTROL_DATE_FROM, (long)bars[150 + i].dwTime);
        dialog.SetDate(STAT_CONTROL_DATE_TO, (long)bars[150 + i].dwTime);
        ASSERT_EQ(1, m_pMain->FillIntervalStatisticsLong(dialog.Controls(), 22));
        EXPECT_EQ("共1组数据", dialog.Text(STAT_CONTROL_COUNT));
        EXPECT_EQ(cases[i].pszText, dialog.Text(STAT_CONTROL_AMOUNT)) << cases[i].lAmount;
    }
}

TEST_F(DataWindow, TheSelectedRangeFillsTheDialogAndItsDates)
{
    StatisticsDialog dialog;
    EXPECT_EQ(0, m_pMain->FillIntervalStatistics(dialog.Controls(), 22)) << "nothing selected";
    // A drag over bars of the main pane selects them (code 0: the range
    // stays selected for the menu).
    const RECT rect = m_pMain->GetPainter()->GetDrawRect();
    const int nFirst = m_pMain->GetFirstBar();
    // Turns bars 170 and 179 into mouse positions through the x array, which counts from the first
    // visible bar. Both must therefore be in view at the default position.
    const int x1 = (int)m_pMain->GetXArray()[(size_t)(170 - nFirst)];
    const int x2 = (int)m_pMain->GetXArray()[(size_t)(179 - nFirst)];
    m_pMain->OnRangeSelected(x1, rect.top + 10, x2, rect.top + 10, 12);
    ASSERT_TRUE(m_pMain->HasRangeSelection());
    ASSERT_EQ(1, m_pMain->FillIntervalStatistics(dialog.Controls(), 22));
    IntervalStatistics record;
    memset(&record, 0, sizeof(record));
    // Dates of -1 ask for the selected range instead of a span of dates. The dialog is compared
    // with this record, so the test does not depend on which bars the drag takes in at its edges.
    record.lDateFrom = record.lDateTo = -1;
    ASSERT_EQ(1, m_pMain->GetIntervalStatistics(record));
    EXPECT_EQ(Printf("共%d组数据", (int)record.lCount), dialog.Text(STAT_CONTROL_COUNT));
    EXPECT_LT(0, record.lCount);
    // The record's times are seconds. They become yyyymmdd numbers here because that is what Date
    // returns for the pickers, which this call fills instead of reading.
    const long lFirstDate = TimeToDateNumber(CTime((time_t)record.lOpenTime));
    const long lLastDate = TimeToDateNumber(CTime((time_t)record.lCloseTime));
    EXPECT_EQ(lFirstDate, dialog.Date(STAT_CONTROL_DATE_FROM));
    EXPECT_EQ(lLastDate, dialog.Date(STAT_CONTROL_DATE_TO));
}

TEST_F(DataWindow, TheSnapshotLineGoesThroughTheBarsCentreAndTheFigureKeepsItsLayout)
{
    // Kept for the end of the test: the snapshot uses a zoom and a rectangle of its own, and the
    // first bar, the x positions and the rectangle have to be the same again afterwards.
    const int nFirst = m_pMain->GetFirstBar();
    const std::vector<float> xs = m_pMain->GetXArray();
    const CRect rectOwn = m_pMain->m_rect;
    CDC dc;
    HDC hScreen = ::GetDC(NULL);
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 300, 200);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const RECT rect = {0, 0, 300, 200};
    dc.FillSolidRect(&rect, RGB(0, 0, 0));
    m_pMain->DrawSnapshot(&dc, 120, rect);
    const int x = m_pMain->GetSnapshotLineX();
    ASSERT_GT(x, 0);
    // The dotted yellow column is there, and the bar's body is centred on
    // it: the columns beside it at the close's height belong to the bar.
    int nYellow = 0;
    for (int y = 0; y < 200; ++y)
        if (dc.GetPixel(x, y) == RGB(255, 255, 0))
            ++nYellow;
    EXPECT_GT(nYellow, 20);
    // No yellow may appear 3 pixels to either side. Together with the count above, this shows a
    // narrow vertical line at x and not a yellow area that happens to cover it.
    for (int dx : {-3, 3})
    {
        int nYellowBeside = 0;
        for (int y = 0; y < 200; ++y)
            if (dc.GetPixel(x + dx, y) == RGB(255, 255, 0))
                ++nYellowBeside;
        EXPECT_EQ(0, nYellowBeside) << dx;
    }
    // The x of the bar's position at zoom level 8 in the rectangle: the
    // positions start half a body plus 2 pixels in and step by the width.
    const float fWidth = CDrawTechKLine::ZoomWidth(8, false);
    // If the width were 6, 298 / 6 * 0.96 would give 47 visible bars and a start of 120 - 23 = 97.
    // The body is 4.5 wide, so the first position is 2 + 2 = 4, and bar 120 lies at 4 + 23 * 6 =
    // 142.
    const int nVisible = (int)((300 - 2) / fWidth * 0.96f);
    const int nStart = 120 - (nVisible - 1) / 2;
    float fBody = fWidth > 3 ? fWidth - 0.25f * fWidth : fWidth - 1;
    // A whole, even body is made one pixel narrower so that it has a middle column: a width of 8
    // gives a body of 6, then 5, and a first position of 2 + 2 = 4 instead of 5.
    if (fBody > 1 && fBody == floorf(fBody) && ((int)fBody % 2) == 0)
        fBody -= 1;
    EXPECT_EQ((int)((float)((int)(fBody / 2) + 2) + (120 - nStart) * fWidth), x);
    // Its own layout again.
    EXPECT_EQ(nFirst, m_pMain->GetFirstBar());
    EXPECT_EQ(xs, m_pMain->GetXArray());
    EXPECT_EQ(rectOwn, CRect(m_pMain->m_rect));
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());
}

TEST_F(DataWindow, ThePreviewShowsThePricesOverTheVolumeUnderAGridLine)
{
    CDC dc;
    HDC hScreen = ::GetDC(NULL);
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 150, 120);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const RECT rect = {0, 0, 150, 120};
    ASSERT_EQ(1, m_pPage->RenderPreview(&dc, rect));
    const COLORREF crBack = dc.GetPixel(1, 1);
    // Counts the pixels that differ from the background sampled at (1, 1). The lower bound is
    // included and the upper one is not, so the two calls below leave out rows 79 to 81 around the
    // separator.
    auto drawn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 150; ++x)
                if (dc.GetPixel(x, y) != crBack)
                    ++n;
        return n;
    };
    EXPECT_GT(drawn(0, 79), 100) << "the prices in the upper two thirds";
    EXPECT_GT(drawn(82, 120), 50) << "the volume in the lower third";
    // The separator along the top of the lower third.
    const COLORREF crLine = dc.GetPixel(75, 81);
    EXPECT_NE(crBack, crLine);
    // The same colour close to both edges shows that the line runs across the picture; a pixel of
    // a bar in the middle alone would not.
    EXPECT_EQ(crLine, dc.GetPixel(2, 81));
    EXPECT_EQ(crLine, dc.GetPixel(148, 81));
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(dc.Detach());
}

TEST_F(DataWindow, ThePreviewWindowFollowsTheCursorAndShowsOnlyOverNarrowBars)
{
    CDrawPicture window;
    const RECT at = {400, 50, 400, 50};   // no size: 150 by 120
    window.m_rect = CRect(0, 0, 150, 120);
    window.CreatePicture(NULL, 0);
    // The page keeps this pointer and outlives the local window, so the end of the test sets it
    // back to NULL.
    m_pPage->SetPreviewWindow(&window);
    m_pPage->ShowPreviewWindow(true, &at);
    // The empty rectangle supplies only the corner: 400 + 150 and 50 + 120 give the right and
    // bottom edges.
    EXPECT_EQ(CRect(400, 50, 550, 170), CRect(window.m_rect));
    ASSERT_GT(m_pMain->GetBarWidth(), 3.0f);
    EXPECT_FALSE(window.IsVisible()) << "bars wider than 3 pixels";
    // The cursor on a bar renders the picture into the window's bitmap: the
    // same picture the page renders around that bar.
    m_pPage->ToggleCrossHair();
    m_pPage->MoveCursor(150, 100, NULL);
    ASSERT_EQ(150, m_pPage->GetCursorBar());
    CDC expected;
    HDC hScreen = ::GetDC(NULL);
    expected.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 150, 120);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(expected.m_hDC, hBitmap);
    const RECT rect = {0, 0, 150, 120};
    // Renders the picture a second time for comparison. The cursor must still be on bar 150, since
    // the preview is drawn around the cursor's bar.
    m_pPage->RenderPreview(&expected, rect);
    CDC shown;
    shown.Attach(::CreateCompatibleDC(expected.m_hDC));
    // A bitmap can be selected into only one DC at a time, so the window's bitmap is given back
    // before the page is zoomed and painted again below.
    HGDIOBJ hOldShown = ::SelectObject(shown.m_hDC, window.GetBitmap());
    int nDiffer = 0, nDrawn = 0;
    const COLORREF crBack = expected.GetPixel(1, 1);
    // Every second pixel in both directions is enough: 75 * 60 = 4500 samples. The count of drawn
    // pixels keeps two blank pictures from passing as equal.
    for (int y = 0; y < 120; y += 2)
        for (int x = 0; x < 150; x += 2)
        {
            nDiffer += shown.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
            nDrawn += expected.GetPixel(x, y) != crBack ? 1 : 0;
        }
    EXPECT_EQ(0, nDiffer);
    EXPECT_GT(nDrawn, 100);
    ::SelectObject(shown.m_hDC, hOldShown);
    ::DeleteDC(shown.Detach());
    ::SelectObject(expected.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(expected.Detach());
    // Narrow bars: shown; asked to hide: hidden.
    m_pPage->SetZoomLevel(1 - m_pPage->GetZoomLevel(), 1);   // level 1: one pixel a bar
    PaintPage(*m_pPage, &m_dc);
    ASSERT_LE(m_pMain->GetBarWidth(), 3.0f);
    m_pPage->ShowPreviewWindow(true, NULL);
    EXPECT_TRUE(window.IsVisible());
    m_pPage->ShowPreviewWindow(false, NULL);
    EXPECT_FALSE(window.IsVisible());
    m_pPage->SetPreviewWindow(NULL);
}

TEST_F(DataWindow, AConditionOrAColouredKLineGivesItsDescription)
{
    // Both kinds share one formula and one description, so only the title differs: the name
    // followed by the words for its kind. The text of the window is the description and not a
    // value.
    const struct
    {
        const char* pszName;
        int nKind;
        const char* pszTitle;
    } cases[] = {{"XG", 2, "XG条件选股"}, {"CK", 8, "CK五彩K线"}};
    for (const auto& c : cases)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(c.pszName);
        pFormula->SetKind(c.nKind);
        pFormula->SetSource("CLOSE>OPEN;");
        pFormula->SetDescription("收阳的日子");
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        CPublicData::GetFormulaTable()->SetAt(MakeFormulaKey(CExpression::MakeKeyForm(c.pszName), c.nKind), pValue);
        CDrawTechKLine* pFigure = m_pPage->AddTechFigure(c.pszName, m_pPage->GetHolder(0), 0, true, false);
        ASSERT_NE(nullptr, pFigure) << c.pszName;
        CTechAnalysisObj* pObject = new CTechAnalysisObj;
        ASSERT_EQ(1, pObject->SetFormula(c.pszName, c.nKind));
        pFigure->ReplaceAnalysisObject(pObject);
        m_pPage->LayoutChildren(&m_pPage->m_rect, NULL, 0);
        m_pPage->RecalcFromData(false);
        PaintPage(*m_pPage, &m_dc);
        // A bar that closes above its open carries the mark.
        int nBar = -1;
        // Takes the newest visible bar that closes above its open, which is where CLOSE>OPEN
        // holds. The nBar < 0 condition ends the loop at the first match.
        for (int i = pFigure->GetVisibleEnd() - 1; i > pFigure->GetFirstBar() && nBar < 0; --i)
            if (m_bars[(size_t)i].lClose > m_bars[(size_t)i].lOpen)
                nBar = i;
        ASSERT_GE(nBar, 0);
        DataWindowRecord record;
        // Searches the figure's whole rectangle, since a mark may lie outside the area where the
        // lines are drawn.
        ASSERT_TRUE(FindWindow(pFigure, nBar, record, nullptr, true)) << c.pszName;
        EXPECT_STREQ(c.pszTitle, record.strTitle);
        EXPECT_STREQ("收阳的日子", record.strText);
        // The figure goes first because its analysis object was set up from this formula, then the
        // table entry, then the value. The next round starts with the page's own figures again.
        m_pPage->DeleteFigure(pFigure->GetId(), 0);
        CPublicData::GetFormulaTable()->RemoveKey(MakeFormulaKey(CExpression::MakeKeyForm(c.pszName), c.nKind));
        delete pValue;
    }
}
