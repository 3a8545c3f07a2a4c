// Analysis objects: the factory by chart-type name, the formula's lines over
// the data source, the value range of flat lines and the parameter title.
#include "KLineTestSupport.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "formula/FormulaLine.h"
#include "formula/KqDataSource.h"
#include "fw/WinApp.h"
#include "fw/afxwin.h"
#include <memory>

using namespace klinetest;

// Drives analysis objects through their working order: SetFormula chooses the formula, Calc runs
// it over a CKqDataSource filled by LoadData, and CalcRange then sets bottom and top from the bars
// in view. The K-line object skips the formula and takes its bars straight from SetBars before
// CalcRange. The text tests build tab-separated rows from the bars handed to the call and compare
// them with what the copy methods leave on the real clipboard. Success messages end up in
// QuietApp, which records them.
TEST(AnalysisObject, FactoryByName)
{
    std::unique_ptr<CTechAnalysisObj> pKLine(CreateAnalysisObject("kline", 1));
    ASSERT_TRUE(pKLine != nullptr);
    ASSERT_TRUE(pKLine->IsPriceObject());
    // The cast is valid only because IsPriceObject was asserted first; the base class pointer
    // alone does not tell which type the factory made.
    EXPECT_EQ(28724, static_cast<CTechAnalysisKLine*>(pKLine.get())->GetChartType());
    std::unique_ptr<CTechAnalysisObj> pXo(CreateAnalysisObject("XO", 1));
    ASSERT_TRUE(pXo != nullptr);
    EXPECT_EQ(28731, static_cast<CTechAnalysisKLine*>(pXo.get())->GetChartType());
    // The second argument decides here: with 1 the name MACD gives no object, with 0 the same name
    // gives one that is not a price object.
    EXPECT_EQ(nullptr, CreateAnalysisObject("MACD", 1));
    std::unique_ptr<CTechAnalysisObj> pMacd(CreateAnalysisObject("MACD", 0));
    ASSERT_TRUE(pMacd != nullptr);
    EXPECT_FALSE(pMacd->IsPriceObject());
    // A null name is accepted even with 1, the argument that refuses MACD, and gives an object
    // that is not a price object.
    std::unique_ptr<CTechAnalysisObj> pNone(CreateAnalysisObject(NULL, 1));
    ASSERT_TRUE(pNone != nullptr);
    EXPECT_FALSE(pNone->IsPriceObject());
}

TEST(AnalysisObject, LinesRangesAndTitle)
{
    FormulaWorld world;
    CTechAnalysisObj macd;
    ASSERT_EQ(1, macd.SetFormula("MACD", 1));
    // The parameters are kept in two forms: in brackets in the info's text2, bare from
    // GetParamText.
    EXPECT_EQ(CString("(12,26,9)"), macd.GetInfo().text2);
    EXPECT_EQ(CString("12,26,9"), macd.GetParamText());
    CTechAnalysisObj missing;
    // An unknown formula fails the call and also leaves a flag in the info, so the reason can
    // still be read later.
    EXPECT_EQ(0, missing.SetFormula("NOSUCH", 1));
    EXPECT_TRUE(missing.GetInfo().TestFlags(ANALYSIS_FLAG_NOT_FOUND));

    // Flat lines: each value with a visible end of 1.
    struct
    {
        long lClose;
        double dBottom, dTop;
    } flats[] = {{5000, 0.0, 5.0}, {-3000, -3.0, 0.0}};
    // A single visible value has no height of its own, so the range is stretched to zero. A close
    // of 5000 becomes 5.0 and gives 0 to 5; -3000 becomes -3.0 and gives -3 to 0.
    for (const auto& flat : flats)
    {
        std::vector<KLineRecord> bars = DayBars(3);
        for (KLineRecord& bar : bars)
            bar.lClose = flat.lClose;
        DataRequestRecord request;
        memset(&request, 0, sizeof(request));
        CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
        source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
        CTechAnalysisObj net;
        ASSERT_EQ(1, net.SetFormula("净值", 1));
        ASSERT_GE(net.Calc(&source, (int)bars.size()), 1);
        ASSERT_EQ(1, net.CalcRange(0, 1));
        EXPECT_DOUBLE_EQ(flat.dBottom, net.GetBottom());
        EXPECT_DOUBLE_EQ(flat.dTop, net.GetTop());
    }
    std::vector<KLineRecord> bars = DayBars(60);
    // With no volume the visible values are all zero, and stretching to zero would still leave an
    // empty range. The expected result is then -1 to 1.
    for (KLineRecord& bar : bars)
        bar.dwVolume = 0;
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    CTechAnalysisObj vol;
    ASSERT_EQ(1, vol.SetFormula("VOL", 1));
    ASSERT_EQ(2, vol.Calc(&source, (int)bars.size()));
    // The style listed after an output reaches its line.
    EXPECT_NE(0, vol.GetLine(0)->TestStyle(FLS_VOLSTICK));
    // The style belongs to the one output it is listed after and must not spread to the next line.
    EXPECT_EQ(0, vol.GetLine(1)->TestStyle(FLS_VOLSTICK));
    ASSERT_EQ(1, vol.CalcRange(0, 1));
    EXPECT_DOUBLE_EQ(-1.0, vol.GetBottom());
    EXPECT_DOUBLE_EQ(1.0, vol.GetTop());

    // MA over real bars: the range covers the visible values only.
    bars = DayBars(60);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    CTechAnalysisObj ma;
    ASSERT_EQ(1, ma.SetFormula("ma", 1));
    ASSERT_EQ(2, ma.Calc(&source, (int)bars.size()));
    // The end is exclusive: bars 50 to 59 count, which is why the loops below stop before 60.
    ASSERT_EQ(1, ma.CalcRange(50, 60));
    // Both start beyond any value to be met, so the first line value replaces them.
    double dHigh = -1e9, dLow = 1e9;
    for (int k = 0; k < 2; ++k)
        for (int i = 50; i < 60; ++i)
        {
            const double d = ma.GetLine(k)->data[i].value;
            dHigh = d > dHigh ? d : dHigh;
            dLow = d < dLow ? d : dLow;
        }
    EXPECT_DOUBLE_EQ(dHigh, ma.GetTop());
    EXPECT_DOUBLE_EQ(dLow, ma.GetBottom());
    // The first line is a five-bar average, so its value at bar 59 comes from the closes of bars
    // 55 to 59, each divided by 1000.
    double dSum = 0;
    for (int i = 55; i < 60; ++i)
        dSum += bars[(size_t)i].lClose / 1000.0;
    // A tolerance is used because the formula may add in another order and round differently.
    EXPECT_NEAR(dSum / 5, ma.GetLine(0)->data[59].value, 1e-9);
}

namespace {

// An application whose message boxes are recorded, not shown.
class QuietApp : public CWinApp
{
public:
    QuietApp() : CWinApp("Torqu") {}
    // Answers at once, so a copy that reports success does not wait for a user in the middle of a
    // test.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT)
    {
        m_prompts.push_back(lpszPrompt);
        return IDOK;
    }
    // Holds the texts as strings of its own, since the prompt pointer need not outlive the call.
    std::vector<CString> m_prompts;
};

} // namespace

TEST(AnalysisObject, PriceRangeOneFormulaAndTexts)
{
    FormulaWorld world;
    // Bars between 10.00 and 20.00: 5% of the span above and below.
    std::vector<KLineRecord> bars = DayBars(2);
    bars[0].lHigh = 20000;
    bars[0].lLow = 15000;
    bars[1].lHigh = 16000;
    bars[1].lLow = 10000;
    CTechAnalysisKLine price(28724);
    price.SetBars(bars.data(), 2);
    ASSERT_EQ(1, price.CalcRange(0, 2));
    // The margins are added one after the other. The top comes first: 20000 + 5% of 10000 = 20500.
    // The bottom then uses the span that has already grown: 10000 - 5% of 10500 = 9475, not 9500.
    // Both stay in the bars' raw units.
    EXPECT_DOUBLE_EQ(20500.0, price.GetTop());
    EXPECT_DOUBLE_EQ(9475.0, price.GetBottom());
    // The bars holding the extremes are reported by index: bar 0 has the high of 20000, bar 1 the
    // low of 10000.
    EXPECT_EQ(0, price.GetHighBar());
    EXPECT_EQ(1, price.GetLowBar());

    CTechAnalysisObj macd;
    ASSERT_EQ(1, macd.SetFormula("MACD", 1));
    // An object keeps the formula it got first: another name is refused and leaves MACD in place,
    // while the same name in other case is accepted again.
    EXPECT_EQ(0, macd.SetFormula("VOL", 1));
    EXPECT_EQ(CString("MACD"), macd.GetFormulaName());
    EXPECT_EQ(1, macd.SetFormula("macd", 1));
    EXPECT_EQ(0, macd.SetFormula("", 1));

    bars = DayBars(40);
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    ASSERT_EQ(3, macd.Calc(&source, (int)bars.size()));
    // Each line name carries the formula name in front and the separator behind, the last one
    // included.
    EXPECT_EQ(CString("MACD.DIF\tMACD.DEA\tMACD.MACD\t"), macd.GetLineNames("\t"));
    CString strValues = macd.FormatValuesAt(39, "\t");
    // Replacing a tab by a tab changes nothing but returns the number found, so this counts one
    // separator for each of the three values. Bar 39 is the last of the 40.
    EXPECT_EQ(3, strValues.Replace("\t", "\t"));
    EXPECT_EQ(CString(""), macd.FormatValuesAt(40, "\t"));

    CString strText;
    ASSERT_TRUE(macd.BuildDataText(bars.data(), (int)bars.size(), strText));
    EXPECT_EQ(0, strText.Find(" 时  间  \tDIF\tDEA\tMACD\t\r\n"));
    // One head line and 40 rows give 41 line ends.
    EXPECT_EQ(41, strText.Replace("\r\n", "\r\n"));
    CString strPrice;
    ASSERT_TRUE(price.BuildDataText(bars.data(), 1, strPrice));
    CString strRow;
    // The full copy writes the bars' integers as they are stored, without dividing prices by 1000
    // as the interval copy does.
    strRow.Format("%u\t%d\t%d\t%d\t%d\t%d\t%d\t\r\n", (unsigned)bars[0].dwTime, (int)bars[0].lOpen, (int)bars[0].lHigh,
                  (int)bars[0].lLow, (int)bars[0].lClose, (int)bars[0].dwVolume, (int)bars[0].lAmount);
    EXPECT_EQ(CString(" 时  间  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t\r\n") + strRow, strPrice);
}

TEST(AnalysisObject, ClipboardCopyChecksForDataFirst)
{
    FormulaWorld world;
    QuietApp app;
    std::vector<KLineRecord> bars = DayBars(3);
    CTechAnalysisKLine price(28724);
    price.SetBars(bars.data(), 3);
    // Something on the clipboard that an empty copy must not remove.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    // Five bytes hold the word and its closing zero, which CF_TEXT needs. The memory must be
    // moveable, and after SetClipboardData it belongs to the system, so the test does not free it.
    HGLOBAL hKeep = ::GlobalAlloc(GMEM_MOVEABLE, 5);
    memcpy(::GlobalLock(hKeep), "keep", 5);
    ::GlobalUnlock(hKeep);
    ::SetClipboardData(CF_TEXT, hKeep);
    ::CloseClipboard();
    // The object already has three bars from SetBars, yet the arguments decide: without bars the
    // copy must give up before it empties the clipboard.
    EXPECT_EQ(0, price.CopyAllToClipboard(NULL, 0));
    ASSERT_TRUE(::OpenClipboard(NULL));
    HANDLE hText = ::GetClipboardData(CF_TEXT);
    ASSERT_TRUE(hText != NULL);
    EXPECT_STREQ("keep", (const char*)::GlobalLock(hText));
    ::GlobalUnlock(hText);
    ::CloseClipboard();
    EXPECT_TRUE(app.m_prompts.empty());

    // With bars the text is there and the user is told.
    EXPECT_EQ(1, price.CopyAllToClipboard(bars.data(), 3));
    ASSERT_EQ(1u, app.m_prompts.size());
    EXPECT_EQ(CString("数据已复制到剪贴板上！"), app.m_prompts[0]);
    ASSERT_TRUE(::OpenClipboard(NULL));
    hText = ::GetClipboardData(CF_TEXT);
    ASSERT_TRUE(hText != NULL);
    CString strExpected;
    // The clipboard must hold exactly what BuildDataText gives for the same bars.
    price.BuildDataText(bars.data(), 3, strExpected);
    EXPECT_EQ(strExpected, CString((const char*)::GlobalLock(hText)));
    ::GlobalUnlock(hText);
    ::CloseClipboard();

    // A clipboard held by another window: failure, no message.
    HWND hWnd = ::CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(::OpenClipboard(hWnd));
    EXPECT_EQ(0, price.CopyAllToClipboard(bars.data(), 3));
    ::CloseClipboard();
    ::DestroyWindow(hWnd);
    // Still only the message of the successful copy before.
    EXPECT_EQ(1u, app.m_prompts.size());
}

TEST(AnalysisObject, IntervalCopyOfTheVisibleBars)
{
    // Visible end 50: interval end e = end + 2, n = length; rows e - n ...
    const struct
    {
        float fEnd, fLength;
        bool bOk;
        // The first bar and the number of rows. Normally bar e is left out, but in the last case,
        // where the start is cut to 0, it is counted: e = 4 gives five rows, 0 to 4.
        int nStart, nRows;
    } cases[] = {
        {18.0f, 5.0f, true, 15, 5},    // e 20: bars 15..19
        {18.0f, 0.5f, false, 0, 0},    // shorter than a bar
        {60.0f, 5.0f, false, 0, 0},    // starts past the visible end
        {48.0f, 5.0f, true, 45, 5},    // e 50 reaches the end: cut there
        {2.0f, 10.0f, true, 0, 5},     // e 4, starts before bar 0: 0..4
    };
    for (const auto& c : cases)
    {
        // Minus one is no valid result, so a success that leaves the outputs unwritten shows up.
        // After a refusal they are not looked at.
        int nStart = -1, nRows = -1;
        EXPECT_EQ(c.bOk, CTechAnalysisObj::ComputeCopyRange(50, c.fEnd, c.fLength, nStart, nRows)) << c.fEnd;
        if (c.bOk)
        {
            EXPECT_EQ(c.nStart, nStart) << c.fEnd;
            EXPECT_EQ(c.nRows, nRows) << c.fEnd;
        }
    }

    FormulaWorld world;
    QuietApp app;
    std::vector<KLineRecord> bars = DayBars(50);
    bars[15].lOpen = 12340;
    CTechAnalysisKLine price(28724);
    price.SetBars(bars.data(), 50);
    CString strText;
    // Two rows from bar 15, with prices divided by 1000 and shown to two decimals: the open of
    // 12340 becomes 12.34.
    ASSERT_TRUE(price.BuildRangeText(bars.data(), 15, 2, 1000, 2, strText));
    CString strFirstRow;
    strFirstRow.Format("%d\t12.34\t", (int)bars[15].dwTime);
    EXPECT_EQ(0, strText.Find(" 时  间  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t\r\n"));
    // The leading line break makes sure the match starts a row, and a position above 0 puts it
    // after the head.
    EXPECT_GT(strText.Find("\r\n" + strFirstRow), 0) << (LPCSTR)strText;
    EXPECT_EQ(3, strText.Replace("\r\n", "\r\n")) << "a head and two rows";

    EXPECT_EQ(0, price.CopyRangeToClipboard(bars.data(), 50, 60.0f, 5.0f, NULL));
    EXPECT_TRUE(app.m_prompts.empty());
    // End 18 and length 5 give bars 15 to 19, as in the table above; the message names the dates
    // of the first and last bar copied.
    EXPECT_EQ(1, price.CopyRangeToClipboard(bars.data(), 50, 18.0f, 5.0f, NULL));
    ASSERT_EQ(1u, app.m_prompts.size());
    CString strMessage;
    strMessage.Format("已复制%d至%d数据到剪贴板上!", (int)bars[15].dwTime, (int)bars[19].dwTime);
    EXPECT_EQ(strMessage, app.m_prompts[0]);
    ASSERT_TRUE(::OpenClipboard(NULL));
    HANDLE hText = ::GetClipboardData(CF_TEXT);
    ASSERT_TRUE(hText != NULL);
    EXPECT_EQ(0, CString((const char*)::GlobalLock(hText)).Find(" 时  间  \t开盘价"));
    ::GlobalUnlock(hText);
    ::CloseClipboard();
}

TEST(AnalysisObject, ReflineGivesReferenceValuesAndIsNotDrawn)
{
    FormulaWorld world;
    std::vector<KLineRecord> bars = DayBars(30);
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 1, 1, 0, 1000, 2, 0, 0);
    CTechAnalysisObj object;
    ASSERT_EQ(1, object.SetFormula("REFTEST", 1));
    ASSERT_GE(object.Calc(&source, (int)bars.size()), 1);
    ASSERT_EQ(2, object.GetLineCount());
    EXPECT_EQ(CString("REFLINE"), object.GetLine(1)->name);
    EXPECT_EQ(0, object.GetLine(1)->TestStyle(0x200000)) << "not drawn";
    EXPECT_NE(0, object.GetLine(0)->TestStyle(0x200000));
    // The reference values keep this order and are not sorted by size.
    ASSERT_EQ(3u, object.GetRefValues().size());
    EXPECT_DOUBLE_EQ(50.0, object.GetRefValues()[0]);
    EXPECT_DOUBLE_EQ(20.0, object.GetRefValues()[1]);
    EXPECT_DOUBLE_EQ(80.0, object.GetRefValues()[2]);
    // The range is the price line's alone (closes near 10, not 80).
    ASSERT_EQ(1, object.CalcRange(0, 30));
    // A limit of 50 shows that neither 50 nor 80 entered the range.
    EXPECT_LT(object.GetTop(), 50.0);
}
