// The quote record test window, created modeless for real under the display
// as an owner would: a choice of a security asks the test quote server for
// its real-time record through the page frame, and the answer is shown as
// text marked "请求"; a push is marked "主推"; answers for another security
// leave the text; Esc destroys the window and clears the owner's variable.
#include "market/LinkTestSupport.h"
#include "features/blocks/BlocksTestSupport.h"
#include "features/account/OperatorRes.h"
#include "features/account/TestDlg.h"
#include "features/account/TestRecordText.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "market/ServerKind.h"
#include "market/StockLookup.h"
#include "pages/CommDataListeners.h"
#include "base/SysPath.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ListenerAnswers.h"

CONTROLS_TEST_APP()

using namespace linktest;

namespace {

const WORD MODEL_TYPE = 0x1101;
const char MODEL_CODE[] = "990001";

// A page frame whose requests go over the program's quote link.
class LinkFrame : public blockstest::RecordingFrame
{
public:
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nKind) override
    {
        m_nFlags = nFlags;
        CCommConnection* pLink = GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE);
        return pLink != NULL ? pLink->SendData(pPacket, nLength) : 0;
    }
    int m_nFlags = -1;
};

class HostMainFrame : public CMDIFrameWnd
{
};

// The model's two shares in the stock tables, with the model's previous
// closes as their first values (prices in hundredths, two decimals).
void AddModelTable(long lClose1, long lClose2)
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    blockstest::AddTable("ts", 0x1100, {markettest::MakeSub("测试A股", MODEL_TYPE, 0, 2, 100, 2)},
                         {markettest::MakeStock("模拟股份001", MODEL_TYPE, "990001", lClose1),
                          markettest::MakeStock("模拟股份002", MODEL_TYPE, "990002", lClose2)});
}

std::string TextOf(HWND hWnd)
{
    char szText[4096] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

// The line of the text that starts with the label.
std::string LineOf(const std::string& strText, const std::string& strLabel)
{
    size_t nAt = strText.find("\r\n" + strLabel);
    if (nAt == std::string::npos)
        return "";
    nAt += 2;
    return strText.substr(nAt, strText.find("\r\n", nAt) - nAt);
}

std::string Price(long lValue)
{
    char szText[32];
    snprintf(szText, sizeof(szText), "%ld.%02ld", lValue / 100, lValue % 100);
    return szText;
}

// A real-time packet of one share entry (112-byte body) of the key.
std::vector<BYTE> ShareRecord(WORD wType, WORD wPacket, const char* pszCode, long lLatest, long lBidVolume,
                              long lAskVolume)
{
    std::vector<BYTE> packet(20 + 32 + 112, 0);
    memcpy(&packet[0], &wPacket, 2);
    const short nCount = 1;
    memcpy(&packet[16], &nCount, 2);
    memcpy(&packet[20], &wType, 2);
    memcpy(&packet[22], pszCode, strlen(pszCode));
    BYTE* pBody = &packet[52];
    const INT32 values[] = {lLatest, lLatest, lLatest, lLatest};
    memcpy(pBody, values, sizeof(values));
    for (int i = 0; i < 5; i++)
    {
        const INT32 bid[2] = {lLatest - i, lBidVolume}, ask[2] = {lLatest + 1 + i, lAskVolume};
        memcpy(pBody + 24 + 8 * i, bid, 8);
        memcpy(pBody + 64 + 8 * i, ask, 8);
    }
    const INT32 nHand = 100;
    memcpy(pBody + 104, &nHand, 4);
    return packet;
}

LRESULT Deliver(CWnd* pDialog, std::vector<BYTE>& packet)
{
    CommEventRecord event = {};
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)packet.size();
    event.pPacket = packet.data();
    return pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
}

class TestWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        ASSERT_TRUE(m_server.Start(strError)) << strError;
        m_server.Command("USER tester secret");
        m_lClose = m_server.ModelQuote("1101", MODEL_CODE, "prev");
        ASSERT_GT(m_lClose, 0);
        AddModelTable(m_lClose, m_server.ModelQuote("1101", "990002", "prev"));
        GetCommDataManager()->RemoveAllEntries();
        GetCommDataManager()->m_bAutoStart = 1;
        m_settings.AddServer("行情T", m_server.OpenSite("test"), "tester", "secret");
        m_settings.SetSite("行情T", FALSE);
        ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
        ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_window.Sink().Count(COMM_EVENT_CONNECTED) == 1; },
                                           "the program's own link"));
        m_window.Sink().m_onAnswer = [](const CommEventRecord& answer) { testsupport::HandAnswerToListeners(answer); };
        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new LinkFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pDialog = new CTestDlg(m_pMain, &m_pDialog);
        ASSERT_TRUE(m_pDialog->Create(IDD_TEST_DLG, m_pMain));
        m_pDialog->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pDialog != NULL)
            m_pDialog->DestroyWindow();
        EXPECT_EQ(NULL, m_pDialog);
        if (m_pMain != NULL && m_pMain->GetSafeHwnd() != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        m_window.Sink().m_onAnswer = nullptr;
        GetCommDataManager()->RemoveAllEntries();
    }
    HWND Text() const { return ::GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_TEST_TEXT); }
    void Choose(const char* pszCode)
    {
        DragDataParam choice;
        choice.lKind = 0;
        choice.key = blockstest::Key(MODEL_TYPE, pszCode);
        EXPECT_EQ(1, m_pDialog->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice));
    }

    QuoteServer m_server;
    LinkSettings m_settings;
    LinkWindow m_window;
    HostMainFrame* m_pMain = NULL;
    LinkFrame* m_pFrame = NULL;
    CTestDlg* m_pDialog = NULL;
    long m_lClose = 0;
};

} // namespace

TEST_F(TestWindow, AChoiceShowsTheServersRecordAndOnlyItsOwn)
{
    Choose(MODEL_CODE);
    EXPECT_EQ(2, m_pFrame->m_nFlags);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return TextOf(Text()).find("状态：请求") != std::string::npos; },
                                       "the answer to the request"));
    const std::string strText = TextOf(Text());
    EXPECT_EQ(0u, strText.find("名称：模拟股份001 代码：990001 状态：请求\r\n\r\n")) << strText;
    const long lLast = m_server.ModelQuote("1101", MODEL_CODE, "last");
    std::string strPrice = LineOf(strText, "成交价\t");
    EXPECT_NE(std::string::npos, strPrice.find(Price(lLast))) << strPrice;
    EXPECT_NE(std::string::npos, LineOf(strText, "昨收\t").find(Price(m_lClose))) << strText;
    EXPECT_NE(std::string::npos, strText.find("\r\n注：-号表示跌，+号表示涨\r\n"));

    // A record of another security leaves the text.
    std::vector<BYTE> other = ShareRecord(MODEL_TYPE, 0x0201, "990002", 1234, 100, 100);
    EXPECT_EQ(0, Deliver(m_pDialog, other));
    EXPECT_EQ(strText, TextOf(Text()));

    // A push of the chosen security is marked "主推".
    std::vector<BYTE> push = ShareRecord(MODEL_TYPE, 0x0A01, MODEL_CODE, m_lClose + 5, 300, 100);
    EXPECT_EQ(1, Deliver(m_pDialog, push));
    const std::string strPushed = TextOf(Text());
    EXPECT_EQ(0u, strPushed.find("名称：模拟股份001 代码：990001 状态：主推")) << strPushed;
    EXPECT_EQ("委比%\t+50.00\t委差\t+10", LineOf(strPushed, "委比%\t"));
    // Volumes carry the sign of their comparison with the previous close.
    const char* pszSign = 100 > m_lClose ? "+" : 100 < m_lClose ? "-" : " ";
    EXPECT_EQ("卖价⑤\t+" + Price(m_lClose + 10) + "\t卖量⑤\t" + pszSign + "1", LineOf(strPushed, "卖价⑤\t"));

    testsupport::SaveWindowPicture(m_pDialog->GetSafeHwnd(), std::string(GetAppDir()) + "test-window.png");

    // Enter keeps the window; Esc destroys it and clears the owner's variable.
    ::SendMessageA(m_pDialog->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(m_pDialog != NULL && ::IsWindow(m_pDialog->GetSafeHwnd()));
    ::SendMessageA(m_pDialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(NULL, m_pDialog);
}

TEST_F(TestWindow, SpaceInTheCodeEditIsTypedNotAWizardKey)
{
    const HWND hCode = ::GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_TEST_CODE);
    ::SetFocus(hCode);
    for (UINT nMessage : {(UINT)WM_KEYDOWN, (UINT)WM_CHAR, (UINT)WM_KEYUP})
    {
        MSG msg = {hCode, nMessage, (WPARAM)(nMessage == WM_CHAR ? ' ' : VK_SPACE), 0, 0, {0, 0}};
        // As the program's message loop does: the dialog first, then the edit.
        if (!static_cast<CWnd*>(m_pDialog)->PreTranslateMessage(&msg))
            ::DispatchMessageA(&msg);
    }
    // Typed once, into the edit: the wizard did not take the key.
    EXPECT_EQ(" ", TextOf(hCode));
}

TEST_F(TestWindow, EdgeFiguresOfARecord)
{
    Choose(MODEL_CODE);
    // No volumes on either side: order ratio 0.
    std::vector<BYTE> flat = ShareRecord(MODEL_TYPE, 0x0201, MODEL_CODE, m_lClose, 0, 0);
    EXPECT_EQ(1, Deliver(m_pDialog, flat));
    TestRecordFigures figures;
    ASSERT_TRUE(ReadTestRecord(flat.data(), (long)flat.size(), figures));
    EXPECT_EQ(0, TestOrderRatio(figures));
    const std::string strRatio = LineOf(TextOf(Text()), "委比%\t");
    ASSERT_EQ(0u, strRatio.find("委比%\t"));
    EXPECT_EQ(std::string::npos, strRatio.substr(0, strRatio.find("\t委差")).find_first_of("+-123456789")) << strRatio;

    // A previous close of 0: change in percent 0, shown without a sign.
    EXPECT_EQ(0.0, TestChangePercent(figures, 0));
    const std::string strText(FormatTestRecordText(figures, "n", "c", "请求", 0, 100, 2));
    const std::string strChange = LineOf(strText, "涨幅%\t");
    ASSERT_EQ(0u, strChange.find("涨幅%\t"));
    EXPECT_EQ(std::string::npos, strChange.substr(0, strChange.find("\t最高")).find_first_of("+-123456789"))
        << strChange;
    // The same latest price as the close: no change either way.
    EXPECT_EQ(0.0, TestChangePercent(figures, m_lClose));
    // Ratio rounding half away from zero, both signs.
    figures.lBidVolume[0] = 1;
    figures.lAskVolume[0] = 2;
    for (int i = 1; i < 5; i++)
        figures.lBidVolume[i] = figures.lAskVolume[i] = 0;
    EXPECT_EQ(-3333, TestOrderRatio(figures));
    figures.lBidVolume[0] = 2;
    figures.lAskVolume[0] = 1;
    EXPECT_EQ(3333, TestOrderRatio(figures));
    // A short packet is not read.
    EXPECT_FALSE(ReadTestRecord(flat.data(), (long)flat.size() - 1, figures));
}
