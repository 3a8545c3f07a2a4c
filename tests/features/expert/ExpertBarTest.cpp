// The expert question bar against a loopback HTTP responder of the
// information site: the checks before sending, the question POST with its
// form values percent-encoded, the server's three answers, and the answer
// list that pops up the user's answers and writes the favourites.
#include <winsock2.h>
#include <gtest/gtest.h>
#include "features/account/ExpertOnlineBar.h"
#include "features/account/ExpertHttp.h"
#include "base/DragDataParam.h"
#include "base/InfoFavorites.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "fw/ThreadState.h"
#include "info/popups/KqFloatWnd.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "support/ModalScript.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

const long TODAY = 20061211;

// The information site's two pages on 127.0.0.1: the question POST answers
// by its mode, the list GET serves the list text with its length.
class ExpertSite
{
public:
    enum Mode { ACCEPT, REFUSE, SILENT };
    std::atomic<int> mode{ACCEPT};
    std::string strList;
    std::atomic<int> nListsServed{0};   // the answers to the list's address (counted before they go)

    ExpertSite()
    {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        m_hListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        int nLen = sizeof(addr);
        ::bind(m_hListener, (sockaddr*)&addr, sizeof(addr));
        ::listen(m_hListener, 8);
        ::getsockname(m_hListener, (sockaddr*)&addr, &nLen);
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~ExpertSite()
    {
        m_bStop = true;
        m_thread.join();
        ::closesocket(m_hListener);
        ::WSACleanup();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    std::vector<std::string> Forms()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_forms;
    }

    // A standard form's value decoded.
    static std::string Decode(const std::string& s)
    {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] == '+')
                out += ' ';
            else if (s[i] == '%' && i + 2 < s.size())
            {
                out += (char)std::stoi(s.substr(i + 1, 2), nullptr, 16);
                i += 2;
            }
            else
                out += s[i];
        }
        return out;
    }
    static std::string Field(const std::string& strForm, const std::string& strName)
    {
        size_t nAt = 0;
        while (nAt <= strForm.size())
        {
            size_t nEnd = strForm.find('&', nAt);
            if (nEnd == std::string::npos)
                nEnd = strForm.size();
            const std::string pair = strForm.substr(nAt, nEnd - nAt);
            const size_t nEq = pair.find('=');
            if (nEq != std::string::npos && pair.substr(0, nEq) == strName)
                return Decode(pair.substr(nEq + 1));
            nAt = nEnd + 1;
        }
        return "(none)";
    }

private:
    SOCKET m_hListener = INVALID_SOCKET;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_forms;

    static bool Readable(SOCKET h, long nMs)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(h, &set);
        timeval tv = {nMs / 1000, (nMs % 1000) * 1000};
        return ::select(0, &set, NULL, NULL, &tv) == 1;
    }
    void Run()
    {
        while (!m_bStop)
        {
            if (!Readable(m_hListener, 100))
                continue;
            SOCKET h = ::accept(m_hListener, NULL, NULL);
            if (h == INVALID_SOCKET)
                continue;
            Serve(h);
            ::closesocket(h);
        }
    }
    void Serve(SOCKET h)
    {
        std::string text;
        char buf[4096];
        size_t nHead;
        while ((nHead = text.find("\r\n\r\n")) == std::string::npos)
        {
            if (!Readable(h, 5000))
                return;
            const int n = ::recv(h, buf, sizeof(buf), 0);
            if (n <= 0)
                return;
            text.append(buf, n);
        }
        const std::string head = text.substr(0, nHead);
        size_t nLength = 0;
        const size_t nAt = head.find("Content-Length: ");
        if (nAt != std::string::npos)
            nLength = (size_t)atoi(head.c_str() + nAt + 16);
        while (text.size() < nHead + 4 + nLength && Readable(h, 5000))
        {
            const int n = ::recv(h, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            text.append(buf, n);
        }
        std::string strReply;
        if (head.compare(0, 5, "POST ") == 0 && head.find(EXPERT_SUBMIT_PATH) != std::string::npos)
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_forms.push_back(text.substr(nHead + 4));
            }
            const std::string body = mode == ACCEPT ? "问题提交成功" : mode == REFUSE ? "问题提交失败" : "";
            strReply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        else if (head.compare(0, 4, "GET ") == 0 && head.find(EXPERT_LIST_PATH) != std::string::npos)
        {
            nListsServed++;
            strReply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       std::to_string(strList.size()) + "\r\nConnection: close\r\n\r\n" + strList;
        }
        else
            strReply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        ::send(h, strReply.data(), (int)strReply.size(), 0);
        ::shutdown(h, SD_SEND);
    }
};

// The bar with the information link of the test: the user, or none.
class TestBar : public CExpertOnlineBar
{
public:
    bool bLink = false;
    CString strUser = "u1";
    std::vector<long> notices;
    std::vector<bool> favouriteNotices;

    HANDLE ListThread() const { return m_hListThread; }

protected:
    BOOL GetInfoLinkUser(CString& strOut) override
    {
        strOut = strUser;
        return bLink;
    }
    BOOL GetQuoteLinkUser(CString& strOut) override
    {
        strOut = "u1";
        return TRUE;
    }
    void NotifyPages(long lDate, const void* pRecord) override
    {
        notices.push_back(lDate);
        favouriteNotices.push_back(pRecord != NULL);
    }
};

class ExpertBar : public testing::Test
{
protected:
    CFrameWnd* m_pFrame = NULL;
    TestBar* m_pBar = NULL;

    void SetUp() override
    {
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        ::DeleteFileA(GetQaStorePath());
        ::WritePrivateProfileStringA(NULL, NULL, NULL, GetQaStorePath());
        RemoveFolderTree(std::string(GetInfoFavoritesDir("我的专家")));
        MarketTable* pTable = new MarketTable;
        pTable->m_wMarketType = 0x1100;
        pTable->m_lDate = TODAY;
        ASSERT_EQ(1, AddMarketTable(pTable));
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "expert", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 200)));
        m_pBar = new TestBar;
        // not the frame's status bar: the frame's idle messages stay out of pane 0
        ASSERT_TRUE(m_pBar->Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1));
        m_pFrame->RecalcLayout();
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pBar != NULL)
        {
            m_pBar->DestroyWindow();
            delete m_pBar;
        }
        if (m_pFrame != NULL)
            m_pFrame->DestroyWindow();
        RemoveMarketTable(0x1100);
    }

    // SendQuestion with the boxes' texts; the message box it shows (then
    // or once the thread's answer came), "" for none within the time.
    std::string Send(const char* pszCode, const char* pszQuestion, bool bExpectBox = true)
    {
        m_pBar->m_codeBox.SetWindowText(pszCode);
        m_pBar->m_questionBox.SetWindowText(pszQuestion);
        std::string strSaid;
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strSaid = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        m_pBar->SendQuestion();
        if (bExpectBox)
            EXPECT_TRUE(PumpUntil([&] { return script.Done() && !strSaid.empty(); }, "the bar's message"));
        return strSaid;
    }
    bool SendIdle() { return CExpertOnlineBar::s_pPendingItem == NULL || CExpertOnlineBar::s_pPendingItem->lSequence == 0; }
};

TEST_F(ExpertBar, ChecksBeforeSending)
{
    m_pBar->m_strSiteUrl = "http://127.0.0.1:9";
    EXPECT_EQ("您没有登录到资讯服务器！", Send("600000", "q"));
    m_pBar->bLink = true;
    EXPECT_EQ("您必须指定一个股票代码！", Send("", "q"));
    EXPECT_EQ("您必须指定一个股票代码！", Send("   ", "q"));
    EXPECT_EQ("您必须输入提问内容！", Send("600000 浦发银行", ""));
    m_pBar->strUser = "";
    EXPECT_EQ("您没有以有效的用户名登录到资讯服务器！", Send("600000", "q"));
}

// Enter in the question box sends (here: to the check of the link); Enter
// in the code box does not. The code box shows a security as code and name.
TEST_F(ExpertBar, EnterInTheQuestionBoxSends)
{
    m_pBar->m_questionBox.SetWindowText("q");
    m_pBar->m_codeBox.SetWindowText("600000");
    std::string strSaid;
    {
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strSaid = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        m_pBar->m_codeBox.SendMessage(WM_CHAR, VK_RETURN, 0);
        // A send would show its box at once (answered by the script).
        EXPECT_TRUE(PumpThroughQueue());
        EXPECT_EQ("", strSaid);
        m_pBar->m_questionBox.SendMessage(WM_CHAR, VK_RETURN, 0);
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); }, "the bar's message"));
    }
    EXPECT_EQ("您没有登录到资讯服务器！", strSaid);
    CString strText;
    m_pBar->m_questionBox.GetWindowText(strText);
    EXPECT_STREQ("q", strText);

    StockEntry entry;
    memcpy(entry.m_key.szCode, "600000", 6);
    entry.m_key.wMarketType = 0x1101;
    strncpy(entry.m_szName, "浦发银行", sizeof(entry.m_szName));
    EXPECT_EQ(1, m_pBar->SetStock(&entry));
    m_pBar->m_codeBox.GetWindowText(strText);
    EXPECT_STREQ("600000 浦发银行", strText);
    EXPECT_EQ(1, m_pBar->SetStock(NULL));
}

TEST_F(ExpertBar, TheQuestionPostAndTheServersAnswers)
{
    ExpertSite site;
    m_pBar->m_strSiteUrl = site.Url().c_str();
    m_pBar->bLink = true;

    // accepted: the form as sent decodes to the question; the store holds
    // it unanswered and the page hears of its date
    ASSERT_EQ("", Send("600000 浦发银行", "a&b=c", false));
    ASSERT_TRUE(PumpUntil([&] { return !m_pBar->notices.empty(); }, "the accepted question"));
    ASSERT_EQ(1u, site.Forms().size());
    const std::string form = site.Forms()[0];
    EXPECT_EQ("a&b=c", ExpertSite::Field(form, "content"));
    EXPECT_EQ("600000", ExpertSite::Field(form, "stockcode"));
    EXPECT_EQ("u1", ExpertSite::Field(form, "name"));
    EXPECT_EQ("全部专家", ExpertSite::Field(form, "specialname"));
    EXPECT_EQ("2", ExpertSite::Field(form, "isfrom"));
    EXPECT_EQ(TODAY, m_pBar->notices[0]);
    char szValue[64] = "";
    ::GetPrivateProfileStringA("Data", "u1 问: (600000)a&b＝c", "", szValue, sizeof(szValue), GetQaStorePath());
    EXPECT_STREQ("答:未回答", szValue);

    // the same question again never leaves
    EXPECT_EQ("您试图发送相同问题失败!", Send("600000", "a&b=c"));
    EXPECT_EQ(1u, site.Forms().size());

    // refused
    site.mode = ExpertSite::REFUSE;
    EXPECT_EQ("问题提交失败", Send("600000", "r"));
    // no answer: nothing shown, the button usable again
    site.mode = ExpertSite::SILENT;
    Send("600000", "s", false);
    EXPECT_TRUE(PumpUntil([&] { return SendIdle() && site.Forms().size() == 3; }, "the silent exchange's end"));
    // The exchange posts its result before it marks itself idle.
    EXPECT_TRUE(PumpThroughQueue());
    EXPECT_TRUE(m_pBar->m_sendButton.IsWindowEnabled());
    EXPECT_EQ(1u, m_pBar->notices.size());
}

TEST_F(ExpertBar, TheAnswerListShowsTheUsersAnswersAndWritesTheFavourites)
{
    ExpertSite site;
    m_pBar->m_strSiteUrl = site.Url().c_str();
    m_pBar->bLink = true;
    // u1's pending question, and the list that answers it
    ExpertQaItem pending;
    ASSERT_EQ(1, pending.PrepareNew("u1", "600000", "q"));
    pending.Save();
    site.strList = "1/u1/q/e1/a1/200612111030/600000<br>2/u2/other/e2/a2/200612111031<br>";

    m_pBar->StartListThread();
    ASSERT_TRUE(PumpUntil([&] { return !m_pBar->notices.empty(); }, "the list processed"));
    ASSERT_TRUE(m_pBar->m_pFloatWnd != NULL);
    EXPECT_TRUE(m_pBar->m_pFloatWnd->IsWindowVisible());
    EXPECT_EQ(TODAY, m_pBar->notices[0]);
    EXPECT_EQ(site.strList.size(), m_pBar->m_nLastListSize);
    EXPECT_TRUE(PathExists(std::string(GetInfoFavoritesDir("我的专家")) + "最近问答.fav"));
    EXPECT_TRUE(m_pBar->favouriteNotices[0]);
    EXPECT_EQ(2, pending.GetStoreState());

    // a page no longer than the last is not fetched again: the thread asks,
    // is answered and ends by itself (a page it read would be sent to the
    // bar on the way, taken by the pump)
    EXPECT_EQ(1, site.nListsServed.load());
    m_pBar->StartListThread();
    ASSERT_NE((HANDLE)NULL, m_pBar->ListThread());
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(m_pBar->ListThread(), 0) == WAIT_OBJECT_0; },
                          "the list thread's end"));
    EXPECT_EQ(2, site.nListsServed.load());
    m_pBar->StopListThread();
    EXPECT_TRUE(PumpThroughQueue());
    EXPECT_EQ(1u, m_pBar->notices.size());
}

// What the bar paints: the caption pane with its mark and "专家在线", the
// panes framed in the shadow colour, the boxes on the face colour and the
// flat send button framed alike; a disabled button greys its caption.
TEST_F(ExpertBar, PaintsTheCaptionPaneFramesAndBoxes)
{
    EXPECT_GE(m_pBar->CalcFixedLayout(TRUE, TRUE).cy, 21);
    CRect rcBar;
    m_pBar->GetClientRect(&rcBar);
    EXPECT_GE(rcBar.Height(), 19);
    EXPECT_EQ((DWORD)BS_OWNERDRAW, m_pBar->m_sendButton.GetStyle() & BS_TYPEMASK);

    const auto rgb = [](COLORREF cr) { return (DWORD)(GetRValue(cr) << 16 | GetGValue(cr) << 8 | GetBValue(cr)); };
    const DWORD crFace = rgb(::GetSysColor(COLOR_BTNFACE));
    const DWORD crShadow = rgb(::GetSysColor(COLOR_BTNSHADOW));
    const DWORD crHighlight = rgb(::GetSysColor(COLOR_BTNHIGHLIGHT));
    ASSERT_NE(crFace, crShadow);
    ASSERT_NE(crFace, crHighlight);

    // the picture of the bar's client area, (x, y) in client coordinates
    std::vector<DWORD> picture;
    int nWidth = 0, nHeight = 0;
    CPoint ptOrigin(0, 0);
    const auto look = [&] {
        RepaintAndWait(m_pBar->m_hWnd);
        CRect rcWindow;
        m_pBar->GetWindowRect(&rcWindow);
        ptOrigin = CPoint(0, 0);
        m_pBar->ClientToScreen(&ptOrigin);
        ptOrigin -= rcWindow.TopLeft();
        // read from the window's own device context: the screen shows the
        // send button's painting only once the display has taken it, and a
        // look from the screen could alternate with and without it
        picture = CaptureWindow(m_pBar->m_hWnd, false, nWidth, nHeight);
    };
    const auto at = [&](int x, int y) -> DWORD {
        x += ptOrigin.x;
        y += ptOrigin.y;
        return x >= 0 && y >= 0 && x < nWidth && y < nHeight ? picture[(size_t)y * nWidth + x] : 0xFFFFFFFF;
    };
    const auto count = [&](const CRect& rc, DWORD cr) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += at(x, y) == cr;
        return n;
    };
    // text pixels, smoothed or not: darker than the frame colour
    const auto countDark = [&](const CRect& rc) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
            {
                const DWORD cr = at(x, y);
                n += cr != 0xFFFFFFFF && (cr & 0xFF) < 0x90 && ((cr >> 8) & 0xFF) < 0x90 && ((cr >> 16) & 0xFF) < 0x90;
            }
        return n;
    };
    m_pBar->m_codeBox.SetWindowText("");
    ASSERT_TRUE(WaitForSteadyPicture(m_pBar->m_hWnd, [&] { look(); return picture; }, 300, "the bar painted"));
    ASSERT_FALSE(picture.empty());

    CRect rcPane[4];
    for (int i = 0; i < 4; ++i)
        m_pBar->GetItemRect(i, &rcPane[i]);
    // pane 0: the 16 x 16 mark at the left, vertically at top + (height - 15) / 2
    CRect rcInner(rcPane[0]);
    rcInner.DeflateRect(1, 1);
    const int nIconTop = rcInner.top + (rcInner.Height() - 15) / 2;
    EXPECT_EQ(0x1040C0u, at(rcInner.left + 2, nIconTop + 7)) << "the mark's blue disc";
    // the caption 18 pixels right, in the text colour on the face colour
    CRect rcText(rcInner.left + 18, rcInner.top, rcInner.right, rcInner.bottom);
    EXPECT_GT(countDark(rcText), 10) << "\"专家在线\" drawn";
    EXPECT_EQ(0, countDark(CRect(rcInner.left + 16, rcInner.top, rcInner.left + 18, rcInner.bottom)));
    EXPECT_GT(count(rcText, crFace), rcText.Width() * rcText.Height() / 3);
    // the frames of panes 0 to 2 in the shadow colour
    for (int i = 0; i < 3; ++i)
    {
        const int yMid = (rcPane[i].top + rcPane[i].bottom) / 2;
        EXPECT_EQ(crShadow, at(rcPane[i].left, yMid)) << "left edge of pane " << i;
        EXPECT_EQ(crShadow, at(rcPane[i].left + 3, rcPane[i].top)) << "top edge of pane " << i;
    }
    // the empty code box on the bar's edit colours
    CRect rcBox;
    m_pBar->m_codeBox.GetWindowRect(&rcBox);
    m_pBar->ScreenToClient(&rcBox);
    EXPECT_EQ(crFace, at(rcBox.CenterPoint().x, rcBox.CenterPoint().y));
    // the flat send button: its own frame, the face colour, a dark caption
    CRect rcButton;
    m_pBar->m_sendButton.GetWindowRect(&rcButton);
    m_pBar->ScreenToClient(&rcButton);
    EXPECT_EQ(crShadow, at(rcButton.left, rcButton.CenterPoint().y));
    EXPECT_EQ(crShadow, at(rcButton.right - 1, rcButton.CenterPoint().y));
    EXPECT_GT(count(rcButton, crFace), rcButton.Width() * rcButton.Height() / 3);
    CRect rcButtonInside(rcButton);
    rcButtonInside.DeflateRect(1, 1);
    EXPECT_GT(countDark(rcButtonInside), 5) << "\"发送\" drawn";
    EXPECT_EQ(0, count(rcButtonInside, crHighlight));

    m_pBar->m_sendButton.EnableWindow(FALSE);
    ASSERT_TRUE(
        WaitForSteadyPicture(m_pBar->m_hWnd, [&] { look(); return picture; }, 300, "the disabled button painted"));
    EXPECT_GT(count(rcButtonInside, crHighlight), 3) << "the caption embossed";
    m_pBar->m_sendButton.EnableWindow(TRUE);
}

// The keyboard wizard's choice on the code box: nothing without a page
// frame; with one, code and name, all selected, and the question box takes
// the focus with its text selected. A plain key in the code box opens the
// wizard, whose choice comes back the same way.
TEST_F(ExpertBar, TheWizardsChoiceFillsTheCodeBox)
{
    std::vector<SubMarketInfo> subs{markettest::MakeSub("sub", 0x1201, 0, 1)};
    std::vector<MarketStockRecord> stocks{markettest::MakeStock("万科A", 0x1201, "000002", 10000, 1000)};
    const std::string strBlock = markettest::MakeMarketBlock("mkt", 0x1200, TODAY, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, FALSE);
    ASSERT_TRUE(pTable != NULL);

    DragDataParam choice;
    StockKey key = {};
    key.wMarketType = 0x1201;
    memcpy(key.szCode, "000002", 6);
    choice.SetCode(&key);
    m_pBar->m_codeBox.SetWindowText("6");
    m_pBar->m_questionBox.SetWindowText("why");

    CKqChildFrame* pSaved = LastCreatedPageFrame;
    LastCreatedPageFrame = NULL;
    EXPECT_EQ(1, m_pBar->m_codeBox.SendMessage(g_nMsgCompileDragData, 0x1000, (LPARAM)&choice));
    CString strText;
    m_pBar->m_codeBox.GetWindowText(strText);
    EXPECT_STREQ("6", strText);

    CMDIFrameWnd* pMdi = new CMDIFrameWnd;
    ASSERT_TRUE(pMdi->Create(NULL, "pages", WS_OVERLAPPEDWINDOW));
    CKqChildFrame* pPage = new CKqChildFrame;
    ASSERT_TRUE(pPage->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                            CFrameWnd::rectDefault, pMdi));
    LastCreatedPageFrame = pPage;
    // This test program has no application object: a thread object of its
    // own stands for the main thread while the MDI frame is its main window.
    CWinThread mainThread;
    CWinThread* pThread = AfxGetThread();
    if (pThread == NULL)
    {
        AfxGetModuleThreadState()->m_pCurrentWinThread = &mainThread;
        pThread = &mainThread;
    }
    CWnd* pSavedMain = pThread->m_pMainWnd;
    pThread->m_pMainWnd = pMdi;
    m_pFrame->SetForegroundWindow();
    m_pBar->m_codeBox.SetFocus();
    EXPECT_EQ(0, m_pBar->m_codeBox.SendMessage(g_nMsgCompileDragData, 0x1000, (LPARAM)&choice));
    m_pBar->m_codeBox.GetWindowText(strText);
    EXPECT_STREQ("000002 万科A", strText);
    int nStart = -1, nEnd = -1;
    m_pBar->m_codeBox.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    // the whole text is selected (the edit control counts characters: the
    // two double-byte ones count once)
    EXPECT_EQ(::MultiByteToWideChar(CP_ACP, 0, strText, strText.GetLength(), NULL, 0), nEnd);
    EXPECT_EQ(m_pBar->m_questionBox.m_hWnd, ::GetFocus());
    m_pBar->m_questionBox.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    EXPECT_EQ(3, nEnd);

    // a plain key typed into the code box opens the wizard (the stand-in
    // answers at once with its scripted choice); the question box takes none
    CreateZizeDavDll();
    HMODULE hModule = ::LoadLibraryA("ZizeDav.dll");
    typedef void(WINAPI * ScriptFn)(int, const char*, WORD, const char*);
    ScriptFn pfnScript = hModule != NULL ? (ScriptFn)(void*)::GetProcAddress(hModule, "ZizeDavScriptChoice") : NULL;
    ASSERT_TRUE(pfnScript != NULL);
    m_pBar->m_codeBox.SetWindowText("");
    m_pBar->m_questionBox.SetFocus();
    MSG typed = {m_pBar->m_questionBox.m_hWnd, WM_CHAR, '0', 1, 0, {0, 0}};
    EXPECT_FALSE(m_pBar->m_questionBox.PreTranslateMessage(&typed));
    m_pBar->m_codeBox.SetFocus();
    ASSERT_EQ(1, m_pBar->m_codeBox.m_nHasFocus);
    pfnScript(4096, "", 0x1201, "000002");
    typed.hwnd = m_pBar->m_codeBox.m_hWnd;
    EXPECT_TRUE(m_pBar->m_codeBox.PreTranslateMessage(&typed));
    EXPECT_TRUE(PumpUntil(
        [&] {
            m_pBar->m_codeBox.GetWindowText(strText);
            return strText == "000002 万科A";
        },
        "the wizard's choice in the code box"));
    EXPECT_EQ(m_pBar->m_questionBox.m_hWnd, ::GetFocus());
    ::FreeLibrary(hModule);
    ReleaseZizeDavDll();

    pThread->m_pMainWnd = pSavedMain;
    LastCreatedPageFrame = pSaved;
    pMdi->DestroyWindow();
    RemoveMarketTable(0x1200);
}

} // namespace
