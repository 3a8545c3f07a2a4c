// End to end: a day file of 300 generated bars in the test's data folder,
// read for the data source through its bar request (0x10004), which a test
// main window answers from the local files; the six indicator texts of the
// whole-market benchmark computed over it equal the values that
// make_expected.py computed from the functions' definitions.
#include "BuiltinFixture.h"
#include "IndicatorExpected.h"
#include "base/StockEntry.h"
#include "datastore/DataTestFolder.h"
#include "datastore/KqDisk.h"
#include "support/TestFiles.h"
#include <string>

using namespace builtin_test;

namespace {

// The same generator as make_bars in make_expected.py.
std::vector<KLineRecord> MakeDayBars()
{
    std::vector<KLineRecord> bars((size_t)indicator_expected::BARS);
    // The seed, the starting close and the order of the steps below must stay the same as in the
    // script, or every expected value is off.
    unsigned int x = 20071231u;
    long lClose = 2500;
    for (int i = 0; i < indicator_expected::BARS; i++)
    {
        // Relies on unsigned arithmetic wrapping at 32 bits. For bar 0, x becomes 3567125516: the
        // close moves by 59 - 40 = 19 to 2519, the high is 2519 + 1 + 5 = 2525 and the low is 2500
        // - 1 - 8 = 2491.
        x = x * 1103515245u + 12345u;
        KLineRecord& bar = bars[(size_t)i];
        memset(&bar, 0, sizeof(bar));
        const long lOpen = lClose;
        // The remainder is 0 to 80, so a step is -40 to +40. It is cast to a signed type before
        // the subtraction, which could otherwise wrap.
        lClose += (long)((x >> 8) % 81) - 40;
        // The floor keeps prices positive: with open and close at 200 or more, the low is at least
        // 200 - 1 - 11 = 188.
        if (lClose < 200)
            lClose = 200;
        // A plain running number, not a calendar: bar 31 gets 20060132. The six indicators do not
        // read dates.
        bar.dwTime = 20060101 + (DWORD)i;
        bar.lOpen = lOpen;
        bar.lClose = lClose;
        bar.lHigh = (lOpen > lClose ? lOpen : lClose) + 1 + (long)((x >> 20) % 12);
        bar.lLow = (lOpen < lClose ? lOpen : lClose) - 1 - (long)((x >> 24) % 12);
        bar.dwVolume = 1000 + i;
    }
    return bars;
}

// The main window of the test: answers the data source's bar request from
// the local day file (until the page frame does).
struct DayFileWindow
{
    // The reply is a pointer to the block, so entry and block are static to outlive the call. Each
    // answered request overwrites the previous one.
    static StockEntry s_entry;
    static BarRecordBlock s_block;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // The test for 0 matters because an unregistered message number would equal WM_NULL and be
        // mistaken for a request.
        if (nMsg != g_nMsgCompileData || g_nMsgCompileData == 0 || wParam != COMPILE_DATA_BARS)
            return DefWindowProc(hWnd, nMsg, wParam, lParam);
        const DataRequestRecord* pRequest = (const DataRequestRecord*)lParam;
        s_entry.m_key = pRequest->key;
        KLineRecordBuffer* pBars = GetKqDisk()->LoadKLineData(&s_entry, PERIOD_TYPE_NONE);
        // A reply of 0 reaches the sender as a null block, which the test asserts against.
        if (pBars == NULL || pBars->GetCount() <= 0)
            return 0;
        s_block.pRecords = pBars->GetData();
        s_block.nCount = pBars->GetCount();
        return (LRESULT)&s_block;
    }
};

StockEntry DayFileWindow::s_entry;
BarRecordBlock DayFileWindow::s_block;

// Adds a data folder and a hidden window to the fixture, so that bar requests sent to
// FormulaDataWindow are answered by DayFileWindow.
class IndicatorFileTest : public BuiltinTest
{
protected:
    static void TearDownTestSuite() { DataTestFolder::RemoveEmptyStartupFolders(); }

    void SetUp() override
    {
        // Comes first because it registers the program's messages, which the window procedure
        // compares against.
        BuiltinTest::SetUp();
        GetKqDisk();   // sets the data paths once
        m_pFolder = new DataTestFolder;
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = DayFileWindow::WndProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = "BuiltinDayFileWindow";
        RegisterClassA(&wc);
        // A message-only window: it is never shown but still receives sent messages.
        m_hWnd = CreateWindowA("BuiltinDayFileWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        FormulaDataWindow() = m_hWnd;
    }

    void TearDown() override
    {
        // Cleared before the window is destroyed, so that no request can go to a dead handle; the
        // rest is undone in the reverse order of SetUp.
        FormulaDataWindow() = NULL;
        DestroyWindow(m_hWnd);
        delete m_pFolder;
        BuiltinTest::TearDown();
    }

    HWND m_hWnd = NULL;
    DataTestFolder* m_pFolder = NULL;
};

} // namespace

TEST_F(IndicatorFileTest, SixIndicatorsOverADayFile)
{
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    request.key = MakeKey(0x1101, "600000");
    request.wPeriodType = 6;
    CString strPath;
    WORD wMultiplier = 1;
    // The path is built from the same key that the window procedure later copies out of the
    // request, so the file written here is the one to be loaded.
    GetLocalDataFilePath(strPath, &request.key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
    const std::vector<KLineRecord> bars = MakeDayBars();
    // The file is the bare array of records, with no header.
    ASSERT_TRUE(testsupport::WriteWholeFile(std::string(strPath), bars.data(), bars.size() * sizeof(KLineRecord)))
        << (LPCSTR)strPath;

    const BarRecordBlock* pBlock = (const BarRecordBlock*)CKqDataSource::SendCompileData(&request, COMPILE_DATA_BARS);
    ASSERT_TRUE(pBlock != NULL);
    ASSERT_EQ(indicator_expected::BARS, pBlock->nCount);
    // The last close shows that the file was read to its end and in order.
    EXPECT_EQ(bars.back().lClose, pBlock->pRecords[pBlock->nCount - 1].lClose);
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(pBlock->pRecords, (int)pBlock->nCount, 1, 1, 0, 100, 2, 0, 0);

    // Parts assigned with := (RSV, LC) are working values and not output lines, so the texts give
    // 4 + 2 + 3 + 3 + 1 + 3 = 16 lines.
    const char* const texts[][2] = {
        {"MA", "M5:MA(CLOSE,5);M10:MA(CLOSE,10);M20:MA(CLOSE,20);M60:MA(CLOSE,60);"},
        {"EMA", "E12:EMA(CLOSE,12);E50:EMA(CLOSE,50);"},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;"},
        {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;"},
        {"RSI", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"},
        {"BOLL", "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);"},
    };
    int nCompared = 0;
    for (const auto& text : texts)
    {
        CExpValue value;
        CExpression* pFormula = new CExpression;
        value.SetValuePtr(pFormula);
        pFormula->SetSource(text[1]);
        FormulaLineSet lines;
        ASSERT_GT(value.ComputeLines(&source, lines), 0) << text[0];
        int nExpectedLines = 0;
        for (const indicator_expected::ExpectedLine& expected : indicator_expected::LINES)
        {
            if (strcmp(expected.indicator, text[0]) != 0)
                continue;
            nExpectedLines++;
            FormulaLine* pLine = lines.Find(expected.line);
            ASSERT_TRUE(pLine != NULL) << text[0] << " " << expected.line;
            std::vector<double> actual;
            for (int i = 0; i < pLine->count; i++)
                actual.push_back(pLine->data[i].value);
            const std::vector<double> wanted(expected.values, expected.values + indicator_expected::BARS);
            // Also fails on a differing length or on a bar where just one side has no value. The
            // tolerance is relative above 1: for 25.0 it is 2.5e-8.
            EXPECT_TRUE(SeriesNear(wanted, actual, 1e-9)) << text[0] << " " << expected.line;
            nCompared++;
        }
        // Catches an output line that has no expected values, which the loop above would pass
        // over.
        EXPECT_EQ(nExpectedLines, lines.GetCount()) << text[0];
    }
    // Guards against a line vanishing from both the text and the expected table, where the counts
    // per indicator would still agree.
    EXPECT_EQ(16, nCompared);
}
