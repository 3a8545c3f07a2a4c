// References to other formulas and switches to another security or period:
// lines of a referenced formula on the caller's data source, its errors,
// arguments bound to its parameters, and the "Compile Data" requests that
// a switched source sends to the main window (a test window answers).
#include "CompilerFixture.h"
#include <string>

using namespace compiler_test;

namespace {

#pragma pack(push, 1)
struct EntryImage
{
    DWORD dwValue;
    StockKey key;
};
#pragma pack(pop)

// The main window of these tests: answers the data source's requests from
// a set of bars and remembers the last bar request.
struct DataWindow
{
    static EntryImage s_entry;
    static BarRecordBlock s_block;
    static DataRequestRecord s_lastBars;
    static int s_nBarRequests;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg != g_nMsgCompileData || g_nMsgCompileData == 0)
            return DefWindowProc(hWnd, nMsg, wParam, lParam);
        switch (wParam)
        {
        case COMPILE_DATA_STOCK:
            s_entry.key = *(const StockKey*)lParam;
            return (LRESULT)&s_entry;
        case COMPILE_DATA_BARS:
            s_lastBars = *(const DataRequestRecord*)lParam;
            s_nBarRequests++;
            return (LRESULT)&s_block;
        case COMPILE_DATA_PRICE_UNIT:
            return 1;
        default:
            return 0;
        }
    }
};

EntryImage DataWindow::s_entry;
BarRecordBlock DataWindow::s_block;
DataRequestRecord DataWindow::s_lastBars;
int DataWindow::s_nBarRequests = 0;

class ReferenceTest : public CompilerTest
{
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        m_bars = MakeBars(30);
        m_request = MakeRequest("600000", 0x1101, 6);
        m_source = new CKqDataSource(&m_request, DATA_SOURCE_DEFAULT_FLAGS);
        m_source->LoadData(m_bars.data(), (int)m_bars.size(), 1, 0, 0, 1, 0, 0, 0);
        // The other period's (or security's) bars: every close ten times.
        m_otherBars = m_bars;
        for (KLineRecord& bar : m_otherBars)
            bar.lClose *= 10;
        DataWindow::s_block.pRecords = m_otherBars.data();
        DataWindow::s_block.nCount = (long)m_otherBars.size();
        DataWindow::s_nBarRequests = 0;

        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = DataWindow::WndProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = "FormulaDataTestWindow";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("FormulaDataTestWindow", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        FormulaDataWindow() = m_hWnd;

        CExpValue* pM = AddFormula("M", "L:C*2;K:L+1;", "M说明");
        UNUSED(pM);
        CExpValue* pP = AddFormula("MP", "L:C*N;");
        CNumericValue* pN = new CNumericValue;
        pN->SetValue(2.0);
        pP->GetFormula()->AddParameter("N", pN);
    }

    void TearDown() override
    {
        FormulaDataWindow() = NULL;
        DestroyWindow(m_hWnd);
        delete m_source;
        CompilerTest::TearDown();
    }

    // The one line of a formula "OUT:..." computed on the test's source.
    std::vector<double> LineOf(LPCSTR lpszSource)
    {
        CExpValue value;
        SetFormulaText(value, lpszSource);
        FormulaLineSet lines;
        std::vector<double> values;
        EXPECT_EQ(1, value.ComputeLines(m_source, lines))
            << lpszSource << " " << (GetFormulaError(0) != NULL ? GetFormulaError(0)->code : 0) << " "
            << (GetFormulaError(0) != NULL ? (LPCSTR)GetFormulaError(0)->GetText() : "");
        FormulaLine* pLine = lines.Find("OUT");
        for (int i = 0; pLine != NULL && i < pLine->count; i++)
            values.push_back(pLine->data[i].value);
        return values;
    }

    std::vector<KLineRecord> m_bars;
    std::vector<KLineRecord> m_otherBars;
    DataRequestRecord m_request;
    CKqDataSource* m_source = NULL;
    HWND m_hWnd = NULL;
};

} // namespace

TEST_F(ReferenceTest, LinesOfAnotherFormulaOnTheCallersSource)
{
    std::vector<double> line = LineOf("OUT:“TECH.M.L”;");
    ASSERT_EQ(30u, line.size());
    for (size_t i = 0; i < line.size(); i++)
        EXPECT_DOUBLE_EQ(m_bars[i].lClose * 2.0, line[i]);
    // Without a line name the formula's last line; pieces in key form.
    line = LineOf("OUT:“ tech . m ”+1;");
    ASSERT_EQ(30u, line.size());
    EXPECT_DOUBLE_EQ(m_bars[7].lClose * 2.0 + 2.0, line[7]);
    EXPECT_EQ(0, DataWindow::s_nBarRequests);
}

TEST_F(ReferenceTest, ArgumentsBindTheReferencedParameters)
{
    std::vector<double> line = LineOf("OUT:“MP.L”(3);");
    ASSERT_EQ(30u, line.size());
    EXPECT_DOUBLE_EQ(m_bars[4].lClose * 3.0, line[4]);
    line = LineOf("OUT:“MP.L”;");
    ASSERT_EQ(30u, line.size());
    EXPECT_DOUBLE_EQ(m_bars[4].lClose * 2.0, line[4]);
    // An argument is evaluated in the caller's scope.
    line = LineOf("A:=4; OUT:“MP.L”(A+1);");
    ASSERT_EQ(30u, line.size());
    EXPECT_DOUBLE_EQ(m_bars[4].lClose * 5.0, line[4]);
}

TEST_F(ReferenceTest, ReferenceErrors)
{
    EXPECT_GT(m_expr.CompileText("“TECH.M.Q”"), 0);
    EXPECT_EQ(-1037, FirstError()->code);
    EXPECT_STREQ("公式\" M \"里无\" Q \"变量! M说明", FirstError()->GetText());

    AddFormula("BAD", "1+");
    EXPECT_GT(m_expr.CompileText("“BAD”"), 0);
    FormulaCompileError* pError = NULL;
    for (int i = 0; (pError = GetFormulaError(i)) != NULL && pError->code != -1037; i++)
    {
    }
    ASSERT_TRUE(pError != NULL);
    EXPECT_STREQ("公式\" BAD \"里有错误,具体到\" BAD \"查看! ", pError->GetText());

    // Formulas that refer to themselves, directly or in a ring.
    AddFormula("SELF", "“SELF”+1");
    AddFormula("RING1", "“RING2”");
    AddFormula("RING2", "“RING1”");
    for (const char* pText : {"“SELF”", "“RING1”"})
    {
        EXPECT_GT(m_expr.CompileText(pText), 0) << pText;
    }
    // A kind word chooses the table's kind: M is a technical indicator.
    EXPECT_GT(m_expr.CompileText("“SYSTEM.M”"), 0);
    EXPECT_EQ(-1010, FirstError()->code);
}

TEST_F(ReferenceTest, PeriodReadsTheCallersSecurityInThatPeriod)
{
    std::vector<double> line = LineOf("OUT:“M#WEEK”;");
    ASSERT_EQ(1, DataWindow::s_nBarRequests);
    EXPECT_EQ(7, DataWindow::s_lastBars.wPeriodType);
    EXPECT_EQ(0, memcmp(DataWindow::s_lastBars.key.szCode, "600000", 6));
    ASSERT_EQ(30u, line.size());
    // The bars of that period line up by date; M's last line is K = L + 1.
    EXPECT_DOUBLE_EQ(m_otherBars[9].lClose * 2.0 + 1.0, line[9]);
}

TEST_F(ReferenceTest, CodeReadsThatSecurityInTheCallersPeriod)
{
    std::vector<double> line = LineOf("OUT:“600001$CLOSE”;");
    ASSERT_EQ(1, DataWindow::s_nBarRequests);
    EXPECT_EQ(6, DataWindow::s_lastBars.wPeriodType);
    EXPECT_EQ(0, memcmp(DataWindow::s_lastBars.key.szCode, "600001", 6));
    ASSERT_EQ(30u, line.size());
    EXPECT_DOUBLE_EQ((double)m_otherBars[3].lClose, line[3]);

    // Both parts count.
    DataWindow::s_nBarRequests = 0;
    line = LineOf("OUT:“600002$TECH.M.L#MONTH”;");
    ASSERT_EQ(1, DataWindow::s_nBarRequests);
    EXPECT_EQ(8, DataWindow::s_lastBars.wPeriodType);
    EXPECT_EQ(0, memcmp(DataWindow::s_lastBars.key.szCode, "600002", 6));
}
