// The download window against the test quote server: the program's own
// quote link is up (the user's first connection) and the window opens a
// second link of its own, on which its request goes and its answer comes.
// Attachments (10289): a type with a reader is asked for as soon as the
// link is up and opened; without a reader the user presses 下载; with
// "自动打开文件" cleared the data waits for 打开; a program's file is
// offered for saving; an answer shorter than it claims is ignored; no
// answer closes the window when its timer fires. Indexes (30873): the
// titles go to the free-standing browser. From the browser: an item's
// attachment link and a second download that destroys the first.
#include "market/LinkTestSupport.h"
#include "features/blocks/BlocksTestSupport.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoAttachment.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/TextField.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

CONTROLS_TEST_APP()

using namespace linktest;

namespace {

struct Opened
{
    std::string strPath;
    std::string strData;
};
std::vector<Opened> s_opened;

INT_PTR RecordOpen(LPCSTR lpszPath, LPCSTR)
{
    Opened opened;
    opened.strPath = lpszPath;
    opened.strData = testsupport::ReadWholeFile(lpszPath);
    s_opened.push_back(opened);
    return 33;
}

struct Offered
{
    std::string strName;
    std::string strData;
};
std::vector<Offered> s_offered;

void RecordOffer(LPCSTR lpszName, const void* pData, int nLength)
{
    Offered offered;
    offered.strName = lpszName;
    offered.strData.assign((const char*)pData, (size_t)nLength);
    s_offered.push_back(offered);
}

// The texts the state bar (the progress control) was given, in order.
std::vector<std::string> s_states;
HHOOK s_hStateHook = NULL;

LRESULT CALLBACK StateHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->message == WM_SETTEXT && GetDlgCtrlID(p->hwnd) == IDC_DOWNLOAD_PROGRESS)
        s_states.push_back(p->lParam != 0 ? (const char*)p->lParam : "");
    return CallNextHookEx(s_hStateHook, nCode, wParam, lParam);
}

bool Seen(const char* pszState)
{
    for (const std::string& s : s_states)
        if (s == pszState)
            return true;
    return false;
}

// A page frame whose requests go over the program's quote link.
class LinkFrame : public blockstest::RecordingFrame
{
public:
    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        CCommConnection* pLink = GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE);
        return pLink != NULL ? pLink->SendData(pPacket, nLength) : 0;
    }
};

class HostMainFrame : public CMDIFrameWnd
{
};

HWND Control(CWnd* pDialog, int nId)
{
    return ::GetDlgItem(pDialog->GetSafeHwnd(), nId);
}

std::string TextOf(HWND hWnd)
{
    char szText[512] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

// A press of a button: the button's own click (down and up inside it).
void Press(HWND hButton)
{
    ::SendMessageA(hButton, BM_CLICK, 0, 0);
}

// The colour a static of the dialog paints its text in.
COLORREF TextColourOf(CWnd* pDialog, int nId)
{
    HDC hDC = ::CreateCompatibleDC(NULL);
    ::SetTextColor(hDC, RGB(1, 2, 3));
    ::SendMessageA(pDialog->GetSafeHwnd(), WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)Control(pDialog, nId));
    const COLORREF cr = ::GetTextColor(hDC);
    ::DeleteDC(hDC);
    return cr;
}

// The machine of these tests has a reader of ".txt" files (the text kind's
// open command) and none of ".pdf" files; the registry is put back after.
class FileKinds
{
public:
    FileKinds()
    {
        m_bTextKey = ReadDefault(".txt", m_strText);
        m_bPdfKey = ReadDefault(".pdf", m_strPdf);
        WriteDefault(".txt", "txtfile");
        if (m_bPdfKey)
            WriteDefault(".pdf", "");
    }
    ~FileKinds()
    {
        if (m_bTextKey)
            WriteDefault(".txt", m_strText.c_str());
        else
            ::RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt");
        if (m_bPdfKey)
            WriteDefault(".pdf", m_strPdf.c_str());
    }

private:
    static bool ReadDefault(const char* pszKey, std::string& strValue)
    {
        HKEY hKey = NULL;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        char szValue[256] = "";
        DWORD dwSize = sizeof(szValue) - 1;
        ::RegQueryValueExA(hKey, NULL, NULL, NULL, (BYTE*)szValue, &dwSize);
        ::RegCloseKey(hKey);
        strValue = szValue;
        return true;
    }
    static void WriteDefault(const char* pszKey, const char* pszValue)
    {
        HKEY hKey = NULL;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
            return;
        ::RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)pszValue, (DWORD)strlen(pszValue) + 1);
        ::RegCloseKey(hKey);
    }

    bool m_bTextKey, m_bPdfKey;
    std::string m_strText, m_strPdf;
};

const char SECTION[] = "模拟资讯-特色";
const char ENTRY[] = "今日焦点";
const char FEATURED[] = "%s特色资讯路径";

class DownloadWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pKinds = new FileKinds;
        s_pServer = new QuoteServer;
        std::string strError;
        s_bStarted = s_pServer->Start(strError, "");
        s_strError = strError;
        if (s_bStarted)
            s_pServer->Command("USER tester secret");
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = NULL;
        delete s_pKinds;
        s_pKinds = NULL;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << s_strError;
        blockstest::AddBlockMarkets();
        m_tree.Write("[模拟资讯-特色]\r\n今日焦点=焦点类;list\r\n");
        GetCommDataManager()->RemoveAllEntries();
        GetCommDataManager()->m_bAutoStart = 1;
        m_pSettings.reset(new LinkSettings);
        m_strSite = "dl" + std::to_string(++s_nSite);
        const int nPort = s_pServer->OpenSite(m_strSite);
        m_pSettings->AddServer("行情D", nPort, "tester", "secret");
        m_pSettings->SetSite("行情D", FALSE);
        ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
        ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_window.Sink().Count(COMM_EVENT_CONNECTED) == 1; },
                                           "the program's own link"));
        // Answers on the program's link reach the browser as the page frame
        // hands them on.
        m_window.Sink().m_onAnswer = [this](const CommEventRecord& answer) {
            m_answers.push_back(std::vector<BYTE>(answer.pPacket, answer.pPacket + answer.lReceived));
            CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
            if (pBrowser != NULL && pBrowser->GetSafeHwnd() != NULL)
                pBrowser->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
        };

        m_pMain = new HostMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new LinkFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);

        m_pfnOpen = g_pfnShellOpenFile;
        m_pfnOffer = g_pfnOfferAttachmentSave;
        g_pfnShellOpenFile = &RecordOpen;
        g_pfnOfferAttachmentSave = &RecordOffer;
        s_opened.clear();
        s_offered.clear();
        s_states.clear();
        s_hStateHook = SetWindowsHookExA(WH_CALLWNDPROC, StateHook, NULL, GetCurrentThreadId());
    }
    void TearDown() override
    {
        CDlgDownloadAttachFile::DestroyPrevious(m_pDialog);
        CDlgDownloadAttachFile* pBrowserDownload = CDlgKqInfoDataBrowse::GetDownloadDialog();
        CDlgDownloadAttachFile::DestroyPrevious(pBrowserDownload);
        EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetDownloadDialog());
        CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
        if (pBrowser != NULL && pBrowser->GetSafeHwnd() != NULL)
            pBrowser->DestroyWindow();
        if (m_pMain != NULL && m_pMain->GetSafeHwnd() != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        if (s_hStateHook != NULL)
            UnhookWindowsHookEx(s_hStateHook);
        s_hStateHook = NULL;
        g_pfnShellOpenFile = m_pfnOpen;
        g_pfnOfferAttachmentSave = m_pfnOffer;
        m_window.Sink().m_onAnswer = nullptr;
        GetCommDataManager()->RemoveAllEntries();
        m_pSettings.reset();
    }

    // The attachment request of the general set's annual report (number 1,
    // content at 4096) whose path names the server's attachment.
    BYTE* AttachmentRequest(CDlgDownloadAttachFile* pDialog, const char* pszPath, int& nLength)
    {
        InfoItem item;
        memset(&item, 0, sizeof(item));
        item.cKind = INFO_ITEM_FULL_KIND;
        strcpy(item.szTitle, "模拟资讯 年度报告摘要");
        strcpy(item.szPath, pszPath);
        const InfoIndexRecord record = item.ToRecord();
        return BuildInfoRequest(NULL, AdvanceRequestIndex(0), nLength, 0x0507, FEATURED,
                                (long)AddressToField32(pDialog), &record, SECTION, ENTRY, "");
    }
    // A download window of an attachment: the file name shown, the path
    // the request names.
    CDlgDownloadAttachFile* OpenAttachment(const char* pszName, const char* pszPath)
    {
        CDlgDownloadAttachFile::DestroyPrevious(m_pDialog);
        m_pDialog = new CDlgDownloadAttachFile(CWnd::FromHandle(::GetDesktopWindow()), &m_pDialog,
                                               IDD_DOWNLOAD_ATTACHMENT);
        int nLength = 0;
        BYTE* pPacket = AttachmentRequest(m_pDialog, pszPath, nLength);
        EXPECT_TRUE(pPacket != NULL && nLength == INFO_REQUEST_LENGTH);
        m_pDialog->SetTitle("下载附件");
        m_pDialog->SetNameLabel("附件名称");
        m_pDialog->SetFileName(pszName);
        m_pDialog->SetRequest(pPacket, nLength);
        EXPECT_TRUE(m_pDialog->CreateAndShow());
        return m_pDialog;
    }
    // The server's log lines of the site: events of a connection.
    std::vector<QuoteServer::LogLine> SiteLog(const std::string& strEvent)
    {
        std::vector<QuoteServer::LogLine> lines;
        for (const QuoteServer::LogLine& line : s_pServer->Log())
            if (line.strSite == m_strSite && line.strEvent == strEvent)
                lines.push_back(line);
        return lines;
    }
    // The attachment requests that reached the server on a link other than
    // the program's own (its first login).
    int AttachmentPacketsOnSecondLinks()
    {
        std::vector<QuoteServer::LogLine> logins = SiteLog("login-ok");
        if (logins.empty())
            return 0;
        int n = 0;
        for (const QuoteServer::LogLine& line : SiteLog("packet"))
            n += line.nType == 0x0507 && line.nConn != logins[0].nConn ? 1 : 0;
        return n;
    }
    int AttachmentPacketsOnFirstLink()
    {
        std::vector<QuoteServer::LogLine> logins = SiteLog("login-ok");
        int n = 0;
        for (const QuoteServer::LogLine& line : SiteLog("packet"))
            n += !logins.empty() && line.nType == 0x0507 && line.nConn == logins[0].nConn ? 1 : 0;
        return n;
    }
    bool Gone(HWND hWnd) { return !::IsWindow(hWnd); }

    static FileKinds* s_pKinds;
    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    static int s_nSite;
    SettingFile m_tree{"InfoTree.ini"};
    std::unique_ptr<LinkSettings> m_pSettings;
    LinkWindow m_window;
    std::string m_strSite;
    std::vector<std::vector<BYTE>> m_answers;
    HostMainFrame* m_pMain = NULL;
    LinkFrame* m_pFrame = NULL;
    CDlgDownloadAttachFile* m_pDialog = NULL;
    ShellOpenFn m_pfnOpen = NULL;
    AttachmentSaveFn m_pfnOffer = NULL;
};
FileKinds* DownloadWindow::s_pKinds = NULL;
QuoteServer* DownloadWindow::s_pServer = NULL;
bool DownloadWindow::s_bStarted = false;
std::string DownloadWindow::s_strError;
int DownloadWindow::s_nSite = 0;

TEST_F(DownloadWindow, TheMachineHasAReaderOfTextFilesAndNoneOfPdfFiles)
{
    EXPECT_TRUE(IsFileTypeRegistered("附件1甲.txt"));
    EXPECT_TRUE(IsFileTypeRegistered("X.TXT"));
    EXPECT_FALSE(IsFileTypeRegistered("附件1乙.pdf"));
    EXPECT_FALSE(IsFileTypeRegistered("no extension"));
    EXPECT_FALSE(IsFileTypeRegistered("trailing."));
}

// With a reader the request goes on the window's own link as soon as it
// shows "链接成功...", nobody presses 下载; the file opens and the window
// closes.
TEST_F(DownloadWindow, WithAReaderTheRequestGoesWhenTheLinkIsUpAndTheFileOpens)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件1甲.txt", "info/11");
    const HWND hDialog = p->GetSafeHwnd();
    EXPECT_EQ("下载附件", TextOf(hDialog));
    EXPECT_EQ("附件名称", TextOf(Control(p, IDC_DOWNLOAD_NAME_STATIC)));
    EXPECT_EQ("附件1甲.txt", TextOf(Control(p, IDC_DOWNLOAD_FILE_LINK)));
    EXPECT_EQ(DOWNLOAD_TEXT_READER_FOUND, TextOf(Control(p, IDC_DOWNLOAD_CHECK_RESULT)));
    EXPECT_EQ((COLORREF)DOWNLOAD_COLOR_FOUND, TextColourOf(p, IDC_DOWNLOAD_CHECK_RESULT));
    EXPECT_EQ(BST_CHECKED, (int)::SendMessageA(Control(p, IDC_DOWNLOAD_AUTO_OPEN), BM_GETCHECK, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(Control(p, IDC_DOWNLOAD_OPEN)));
    EXPECT_FALSE(::IsWindowEnabled(Control(p, IDOK)));

    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_opened.empty(); }, "the attachment opened"));
    EXPECT_TRUE(Gone(hDialog));
    EXPECT_EQ(NULL, m_pDialog);
    // The user's second login on the site carried the request.
    EXPECT_EQ(2u, SiteLog("login-ok").size());
    EXPECT_EQ(1, AttachmentPacketsOnSecondLinks());
    EXPECT_EQ(0, AttachmentPacketsOnFirstLink());
    ASSERT_GE(s_states.size(), 2u);
    EXPECT_EQ(DOWNLOAD_TEXT_CONNECTING, s_states[0]);
    EXPECT_TRUE(Seen(DOWNLOAD_TEXT_CONNECTED));
    // The server's first attachment, as a temporary file of its type.
    const std::string& strPath = s_opened[0].strPath;
    EXPECT_EQ(".txt", strPath.substr(strPath.size() - 4));
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    EXPECT_EQ(0, _strnicmp(strPath.c_str(), szTemp, strlen(szTemp))) << strPath;
    EXPECT_EQ("模拟资讯（-）第1条资讯的附件1\r\n", s_opened[0].strData);
    // The window's own link went down with it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return SiteLog("closed").size() == 1; }, "the window's link closed"));
}

// Without a reader the text is red (a ".pdf" one a link to a reader), the
// link comes up and nothing is asked until the user presses 下载.
TEST_F(DownloadWindow, WithoutAReaderTheTextIsRedAndTheUserPressesDownload)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件1乙.pdf", "info/12");
    const HWND hDialog = p->GetSafeHwnd();
    EXPECT_FALSE(p->HasReader());
    EXPECT_EQ(DOWNLOAD_TEXT_NO_READER, TextOf(Control(p, IDC_DOWNLOAD_CHECK_RESULT)));
    EXPECT_EQ((COLORREF)DOWNLOAD_COLOR_MISSING, TextColourOf(p, IDC_DOWNLOAD_CHECK_RESULT));
    CHyperLinkLabel* pLabel =
        dynamic_cast<CHyperLinkLabel*>(CWnd::FromHandlePermanent(Control(p, IDC_DOWNLOAD_CHECK_RESULT)));
    ASSERT_TRUE(pLabel != NULL);
    EXPECT_STREQ(DOWNLOAD_PDF_READER_URL, pLabel->GetLinkUrl());

    ASSERT_TRUE(testsupport::PumpUntil([&] { return p->GetStateText() == DOWNLOAD_TEXT_CONNECTED; },
                                       "链接成功..."));
    EXPECT_TRUE(::IsWindowEnabled(Control(p, IDOK)));
    // Nothing is asked while the user has not pressed 下载.
    EXPECT_TRUE(testsupport::WaitFor([&] { return SiteLog("login-ok").size() == 2; }, "the window's login"));
    // The link's events up to here handled: a request they sent is on the
    // link, ahead of the one 下载 sends, so the count of one after the
    // download below shows that none went before.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_EQ(0, AttachmentPacketsOnSecondLinks());
    EXPECT_TRUE(p->HoldsRequest());

    Press(Control(p, IDOK));
    EXPECT_FALSE(p->HoldsRequest());
    EXPECT_FALSE(::IsWindowEnabled(Control(p, IDOK)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_opened.empty(); }, "the attachment opened"));
    EXPECT_TRUE(Gone(hDialog));
    EXPECT_EQ(1, AttachmentPacketsOnSecondLinks());
    EXPECT_EQ(".pdf", s_opened[0].strPath.substr(s_opened[0].strPath.size() - 4));
    EXPECT_EQ(0u, s_opened[0].strData.find("%PDF-"));
}

TEST_F(DownloadWindow, OtherFileTypesWithoutAReaderShowTheRedTextWithoutLink)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件.doc9", "info/12");
    EXPECT_EQ(DOWNLOAD_TEXT_NO_READER, TextOf(Control(p, IDC_DOWNLOAD_CHECK_RESULT)));
    CHyperLinkLabel* pLabel =
        dynamic_cast<CHyperLinkLabel*>(CWnd::FromHandlePermanent(Control(p, IDC_DOWNLOAD_CHECK_RESULT)));
    ASSERT_TRUE(pLabel != NULL);
    EXPECT_STREQ("", pLabel->GetLinkUrl());
}

// "自动打开文件" cleared: the data is kept, the window stays with 打开
// enabled; 打开 opens the file and closes the window.
TEST_F(DownloadWindow, WithAutomaticOpeningClearedTheWindowWaitsForOpen)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件1乙.pdf", "info/12");
    const HWND hDialog = p->GetSafeHwnd();
    Press(Control(p, IDC_DOWNLOAD_AUTO_OPEN));
    EXPECT_EQ(BST_UNCHECKED, (int)::SendMessageA(Control(p, IDC_DOWNLOAD_AUTO_OPEN), BM_GETCHECK, 0, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowEnabled(Control(p, IDOK)) != FALSE; },
                                       "下载 enabled when the link is up"));
    Press(Control(p, IDOK));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return p->GetKeptLength() > 0; }, "the attachment kept"));
    EXPECT_TRUE(::IsWindow(hDialog));
    EXPECT_TRUE(::IsWindowEnabled(Control(p, IDC_DOWNLOAD_OPEN)));
    EXPECT_TRUE(s_opened.empty());

    Press(Control(p, IDC_DOWNLOAD_OPEN));
    ASSERT_EQ(1u, s_opened.size());
    EXPECT_EQ(0u, s_opened[0].strData.find("%PDF-"));
    EXPECT_EQ(".pdf", s_opened[0].strPath.substr(s_opened[0].strPath.size() - 4));
    EXPECT_TRUE(Gone(hDialog));
}

TEST(AttachmentSaveName, OnlyTheLastPartOfTheServersNameIsOffered)
{
    const struct
    {
        const char* pszServer;
        const char* pszOffered;
    } cases[] = {
        {"x.exe", "x.exe"},
        {"..\\..\\windows\\x.bat", "x.bat"},
        {"/etc/x.pdf.bat", "x.pdf.bat"},
        {"a/b\\c.cmd", "c.cmd"},
        {"C:x.exe", "x.exe"},
        {"dir/", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszOffered, GetAttachmentSaveName(c.pszServer)) << c.pszServer;
}

// A file that would run as a program is never opened: it is offered for
// saving with the server's bytes.
TEST_F(DownloadWindow, AProgramsFileIsOfferedForSavingInsteadOfOpened)
{
    const char* const names[] = {"x.exe", "x.pdf.bat"};
    for (const char* pszName : names)
    {
        SCOPED_TRACE(pszName);
        s_offered.clear();
        CDlgDownloadAttachFile* p = OpenAttachment(pszName, "info/11");
        const HWND hDialog = p->GetSafeHwnd();
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return ::IsWindowEnabled(Control(p, IDOK)) != FALSE || Gone(hDialog); },
            "the link up"));
        if (!Gone(hDialog) && p->HoldsRequest())
            Press(Control(p, IDOK));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_offered.empty(); }, "the offer to save"));
        EXPECT_EQ(pszName, s_offered[0].strName);
        EXPECT_EQ("模拟资讯（-）第1条资讯的附件1\r\n", s_offered[0].strData);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Gone(hDialog); }, "the window closed"));
    }
    EXPECT_TRUE(s_opened.empty());
}

// An attachment answer claiming more bytes than it holds is ignored whole:
// nothing opens, nothing is kept, the window stays.
TEST_F(DownloadWindow, AnAnswerShorterThanItClaimsIsIgnored)
{
    s_pServer->Command("INFOOVERCLAIM 100");
    CDlgDownloadAttachFile* p = OpenAttachment("附件1甲.txt", "info/11");
    const HWND hDialog = p->GetSafeHwnd();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SiteLog("answer").size() >= 1; }, "the server's answer"));
    CTextProgressCtrl* pBar =
        dynamic_cast<CTextProgressCtrl*>(CWnd::FromHandlePermanent(Control(p, IDC_DOWNLOAD_PROGRESS)));
    ASSERT_TRUE(pBar != NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pBar->GetPos() > INFO_REQUEST_LENGTH; }, "the answer received"));
    // What taking the answer posted has been handled.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_TRUE(::IsWindow(hDialog));
    EXPECT_TRUE(s_opened.empty());
    EXPECT_EQ(0, p->GetKeptLength());
    EXPECT_FALSE(::IsWindowEnabled(Control(p, IDC_DOWNLOAD_OPEN)));
}

// No answer: the window's timer (30 s after the request went) closes it;
// another timer does not.
TEST_F(DownloadWindow, WithoutAnAnswerTheTimeoutClosesTheWindow)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件3.txt", "info/13");
    const HWND hDialog = p->GetSafeHwnd();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !p->HoldsRequest(); }, "the request sent"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return AttachmentPacketsOnSecondLinks() == 1; }, "the request logged"));
    const UINT_PTR nTimer = p->GetTimeoutTimer();
    ASSERT_NE(0u, nTimer);
    EXPECT_EQ((UINT_PTR)p, nTimer);
    ::SendMessageA(hDialog, WM_TIMER, nTimer + 1, 0);
    EXPECT_TRUE(::IsWindow(hDialog));
    ::SendMessageA(hDialog, WM_TIMER, nTimer, 0);
    EXPECT_TRUE(Gone(hDialog));
    EXPECT_EQ(NULL, m_pDialog);
    EXPECT_TRUE(s_opened.empty());
    EXPECT_TRUE(testsupport::WaitFor([&] { return SiteLog("closed").size() == 1; }, "the window's link closed"));
}

// A site whose current server is unknown: no link can be made, the window
// says so and nothing waits.
TEST_F(DownloadWindow, WithoutAServerToLinkToTheWindowShowsTheLinkFailed)
{
    m_pSettings->SetSite("行情无", FALSE);
    CDlgDownloadAttachFile* p = OpenAttachment("附件1甲.txt", "info/11");
    EXPECT_EQ(DOWNLOAD_TEXT_FAILED, p->GetStateText());
    EXPECT_FALSE(::IsWindowEnabled(Control(p, IDOK)));
    EXPECT_EQ(0u, p->GetTimeoutTimer());
    EXPECT_EQ(1u, SiteLog("login-ok").size());
}

// Template 30873: the index answer on the window's link goes to the
// free-standing browser, captioned section-entry; a Shanghai or Shenzhen
// security keeps only the titles that hold its code.
TEST_F(DownloadWindow, AnIndexGoesToTheBrowserWithASecuritysTitlesNamingItsCode)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        int nRows;
    } cases[] = {
        {0, "", 5},              // the general set: every title
        {0x1101, "990001", 1},   // Shanghai: the announcement naming its code
        {0x1201, "390001", 1},   // Shenzhen
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCode);
        CDlgKqInfoDataBrowse* pOld = CDlgKqInfoDataBrowse::GetFreeStanding();
        if (pOld != NULL)
            pOld->DestroyWindow();
        CDlgDownloadAttachFile::DestroyPrevious(m_pDialog);
        m_pDialog = new CDlgDownloadAttachFile(CWnd::FromHandle(::GetDesktopWindow()), &m_pDialog, IDD_DOWNLOAD_INDEX);
        StockKey key = {};
        key.wMarketType = c.wType;
        memcpy(key.szCode, c.pszCode, strlen(c.pszCode));
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(c.wType != 0 ? &key : NULL, AdvanceRequestIndex(1), nLength, 0x0502,
                                         FEATURED, (long)AddressToField32(m_pDialog), NULL, SECTION, ENTRY,
                                         "InfoTree.ini");
        ASSERT_TRUE(pPacket != NULL);
        m_pDialog->SetTitle("下载资讯标题");
        m_pDialog->SetNameLabel("栏目名称");
        m_pDialog->SetFileName(ENTRY);
        m_pDialog->SetRequest(pPacket, nLength);
        ASSERT_TRUE(m_pDialog->CreateAndShow());
        const HWND hDialog = m_pDialog->GetSafeHwnd();
        EXPECT_EQ("栏目名称", TextOf(Control(m_pDialog, IDC_DOWNLOAD_NAME_STATIC)));
        EXPECT_EQ("取消", TextOf(Control(m_pDialog, IDC_DOWNLOAD_OPEN)));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Gone(hDialog); }, "the titles taken and the window closed"));
        CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
        ASSERT_TRUE(pBrowser != NULL);
        EXPECT_EQ("模拟资讯-特色-今日焦点", TextOf(pBrowser->GetSafeHwnd()));
        ASSERT_EQ(c.nRows, pBrowser->GetRowCount());
        for (int i = 0; c.wType != 0 && i < pBrowser->GetRowCount(); ++i)
            EXPECT_NE(-1, pBrowser->GetRowItem(i)->GetTitle().Find(c.pszCode));
    }
}

// From the browser: an item's attachment link (KQINFOATTATCH&2) on a slot
// item asks for slot 2's attachment (12), on a numbered item for the
// number followed by 002; a second download destroys the first window.
TEST_F(DownloadWindow, TheBrowsersAttachmentLinksAndASecondDownloadDestroyingTheFirst)
{
    StockEntry stock;
    stock.m_key.wMarketType = 0x1101;
    memcpy(stock.m_key.szCode, "990001", 6);
    struct Case
    {
        StockEntry* pStock;
        bool bNumbered;
    } cases[] = {{NULL, false}, {&stock, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bNumbered ? "numbered" : "slots");
        s_opened.clear();
        // The titles of the server: the list's own request on the program's link.
        m_answers.clear();
        int nLength = 0;
        std::unique_ptr<BYTE[]> list(BuildInfoRequest(c.pStock != NULL ? &c.pStock->m_key : NULL,
                                                      AdvanceRequestIndex(1), nLength, 0x0502, FEATURED, 0x77,
                                                      NULL, SECTION, ENTRY, "InfoTree.ini"));
        ASSERT_TRUE(list != NULL);
        ASSERT_EQ(1, m_pFrame->SendPacket(list.get(), nLength, 1, 1));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_answers.empty(); }, "the titles"));
        CommEventRecord answer = {};
        answer.lSize = sizeof(answer);
        answer.lEvent = COMM_EVENT_DATA;
        answer.lValue = COMM_DATA_COMPLETE;
        answer.lTotal = answer.lReceived = (long)m_answers[0].size();
        answer.pPacket = m_answers[0].data();
        CPtrArray records;
        ASSERT_TRUE(ParseInfoIndexAnswer(INFO_KIND_FEATURED, &answer, &records, NULL, FALSE));
        std::vector<InfoItem> items;
        for (INT_PTR i = 0; i < records.GetSize(); ++i)
            items.push_back(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i]));
        FreeInfoRecordList(records);
        CArray<InfoItem*, InfoItem*> itemList;
        for (InfoItem& item : items)
            itemList.Add(&item);
        InfoBrowseList browse;
        browse.strSourceKey = FEATURED;
        browse.pItems = &itemList;
        browse.pStock = c.pStock;
        browse.strSection = SECTION;
        browse.strEntry = ENTRY;
        browse.strCaption = "模拟资讯-特色-今日焦点";
        CDlgKqInfoDataBrowse* pBrowser = OpenInfoBrowserDialog(m_pMain, browse);
        ASSERT_TRUE(pBrowser != NULL);

        // The annual report's row, chosen with the mouse: its text and two
        // attachments come back.
        int nRow = -1;
        for (int i = 0; i < pBrowser->GetRowCount(); ++i)
            if (pBrowser->GetRowItem(i)->GetTitle().Find("年度报告摘要") >= 0)
                nRow = i;
        ASSERT_GE(nRow, 0);
        EXPECT_EQ(c.bNumbered, pBrowser->GetRowItem(nRow)->lIndexNumber != 0);
        const long lNumber = pBrowser->GetRowItem(nRow)->lIndexNumber;
        CRect rc;
        ASSERT_TRUE(pBrowser->GetTitleList().GetItemRect(nRow, &rc, LVIR_LABEL));
        ClickAt(pBrowser->GetTitleList().GetSafeHwnd(), rc.left + 4, rc.CenterPoint().y);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return pBrowser->GetAttachments().GetSize() == 2; },
                                           "the item's two attachments"));
        EXPECT_STREQ("附件1甲.txt", pBrowser->GetAttachments()[0]->szName);
        EXPECT_STREQ("附件1乙.pdf", pBrowser->GetAttachments()[1]->szName);

        // The text pane ends with a link line per attachment; a click on
        // the PDF's asks for it in a download window, where it waits for 下载.
        CInfoTextCtrl* pText = pBrowser->GetContentView()->GetTextView();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return pText->GetLinkCount() == 2; }, "the attachment links"));
        const CHARRANGE range = pText->GetLinkRange(1);
        char szLine[128] = "";
        TEXTRANGEA textRange = {range, szLine};
        pText->SendMessage(EM_GETTEXTRANGE, 0, (LPARAM)&textRange);
        EXPECT_STREQ("附件2", szLine);
        POINTL at = {};
        pText->SendMessage(EM_POSFROMCHAR, (WPARAM)&at, range.cpMin + 2);
        ClickAt(pText->GetSafeHwnd(), (int)at.x + 2, (int)at.y + 4);
        const char* pszLink = c.bNumbered ? "javascript:KQINFOATTATCH&2" : "javascript:kqinfoattatch&1";
        CDlgDownloadAttachFile* pFirst = CDlgKqInfoDataBrowse::GetDownloadDialog();
        ASSERT_TRUE(pFirst != NULL);
        const HWND hFirst = pFirst->GetSafeHwnd();
        // Its owner is the desktop, not the main window (which would rise
        // above the browser with it).
        EXPECT_EQ((HWND)NULL, ::GetWindow(hFirst, GW_OWNER));
        EXPECT_EQ("附件1乙.pdf", TextOf(Control(pFirst, IDC_DOWNLOAD_FILE_LINK)));
        int nHeld = 0;
        const BYTE* pHeld = pFirst->GetHeldRequest(nHeld);
        ASSERT_TRUE(pHeld != NULL && nHeld == INFO_REQUEST_LENGTH);
        EXPECT_EQ(0x0507, *(const WORD*)pHeld);
        EXPECT_EQ(AddressToField32(pFirst), (DWORD)((const PacketHead*)pHeld)->lRequester);
        CString strExpected;
        if (c.bNumbered)
            strExpected.Format("%ld002", lNumber);
        else
            strExpected = "info/12";
        EXPECT_STREQ(strExpected, TextOfField((const char*)pHeld + INFO_REQUEST_ADDRESS, INFO_REQUEST_ADDRESS_SIZE));
        // 下载 fetches it from the server.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowEnabled(Control(pFirst, IDOK)) != FALSE; },
                                           "下载 enabled"));
        Press(Control(pFirst, IDOK));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_opened.empty(); }, "the PDF opened"));
        EXPECT_EQ(0u, s_opened[0].strData.find("%PDF-"));
        EXPECT_TRUE(Gone(hFirst));

        // Again, and while that window waits for 下载 the list asks for the
        // first attachment (position 0): the waiting window is destroyed.
        EXPECT_EQ(1, (int)pBrowser->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)pszLink));
        CDlgDownloadAttachFile* pWaiting = CDlgKqInfoDataBrowse::GetDownloadDialog();
        ASSERT_TRUE(pWaiting != NULL);
        const HWND hWaiting = pWaiting->GetSafeHwnd();
        pBrowser->SendMessage(WM_LIST_NOTIFY, INFOBROWSE_CHOSE_ALONE, 0);
        EXPECT_TRUE(Gone(hWaiting));
        CDlgDownloadAttachFile* pSecond = CDlgKqInfoDataBrowse::GetDownloadDialog();
        ASSERT_TRUE(pSecond != NULL);
        EXPECT_EQ("附件1甲.txt", TextOf(Control(pSecond, IDC_DOWNLOAD_FILE_LINK)));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return s_opened.size() == 2; }, "the text attachment opened"));
        EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetDownloadDialog());
        const std::string strCode = c.bNumbered ? "990001" : "-";
        EXPECT_NE(std::string::npos, s_opened[1].strData.find("（" + strCode + "）第1条资讯的附件1"));
        // Positions beyond the attachments do nothing.
        EXPECT_EQ(0, pBrowser->DownloadAttachment(c.bNumbered ? 3 : 2));
        EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetDownloadDialog());
        pBrowser->DestroyWindow();
    }
}

// The link's events as the window shows them, and answers sorted by whom
// they are addressed to. The PDF has no reader: nothing is sent on its own.
TEST_F(DownloadWindow, LinkEventsShowTheirStateAndAnswersForOthersAreIgnored)
{
    CDlgDownloadAttachFile* p = OpenAttachment("附件1乙.pdf", "info/12");
    const HWND hDialog = p->GetSafeHwnd();
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return p->GetStateText() == DOWNLOAD_TEXT_CONNECTED; }, "链接成功..."));
    struct Case
    {
        long lEvent;
        long lValue;
        const char* pszState;
        BOOL bDownload;
    } cases[] = {
        {COMM_EVENT_CONNECTED, 0, DOWNLOAD_TEXT_CONNECTED, TRUE},
        {COMM_EVENT_LOGIN_FAILED, 0, DOWNLOAD_TEXT_FAILED, FALSE},
        {COMM_EVENT_CONNECTING, 0, DOWNLOAD_TEXT_CONNECTING, FALSE},
        {COMM_EVENT_CONNECTED, 0, DOWNLOAD_TEXT_CONNECTED, TRUE},
        {COMM_EVENT_DATA, 7, DOWNLOAD_TEXT_BAD_DATA, TRUE},
        {COMM_EVENT_NOTICE, 0, DOWNLOAD_TEXT_BAD_DATA, TRUE},
        {COMM_EVENT_CLOSED, 0, DOWNLOAD_TEXT_CLOSED, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszState);
        CommEventRecord event = {sizeof(CommEventRecord), 0, c.lEvent, 0x0102, c.lValue, 0, 0, 0, NULL};
        ::SendMessageA(hDialog, g_nMsgCommData, 0, (LPARAM)&event);
        EXPECT_EQ(c.pszState, p->GetStateText());
        EXPECT_EQ(c.bDownload, ::IsWindowEnabled(Control(p, IDOK)));
    }
    EXPECT_TRUE(p->HoldsRequest());
    // The connecting event started the timeout, the closed event stopped it.
    EXPECT_EQ(0u, p->GetTimeoutTimer());

    // Progress {total, done}: the bar's range and position, the text gone.
    CTextProgressCtrl* pBar =
        dynamic_cast<CTextProgressCtrl*>(CWnd::FromHandlePermanent(Control(p, IDC_DOWNLOAD_PROGRESS)));
    ASSERT_TRUE(pBar != NULL);
    long progress[2] = {1000, 250};
    EXPECT_EQ(1, (int)::SendMessageA(hDialog, g_nMsgCommData, DOWNLOAD_PROGRESS_MESSAGE, (LPARAM)progress));
    int nLower = -1, nUpper = -1;
    pBar->GetRange(nLower, nUpper);
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(1000, nUpper);
    EXPECT_EQ(250, pBar->GetPos());
    EXPECT_EQ("", p->GetStateText());
    progress[1] = 1000;
    ::SendMessageA(hDialog, g_nMsgCommData, DOWNLOAD_PROGRESS_MESSAGE, (LPARAM)progress);
    EXPECT_EQ(1000, pBar->GetPos());

    // Messages of web pages are taken and do nothing.
    EXPECT_EQ(1, (int)::SendMessageA(hDialog, g_nMsgInterDownloadFile, 0, 0));
    EXPECT_EQ(1, (int)::SendMessageA(hDialog, g_nMsgHtmlClickUrl, 0, (LPARAM) "KQINFOATTATCH&1"));
    EXPECT_TRUE(::IsWindow(hDialog));

    // Complete answers: an attachment for another window is ignored; an
    // answer of another type for this window closes it.
    struct Answer
    {
        WORD wType;
        DWORD dwRequester;
        bool bCloses;
    } answers[] = {
        {0x0507, AddressToField32(p) + 1, false},
        {0x0503, AddressToField32(p) + 1, false},
        {0x0503, AddressToField32(p), true},
    };
    for (const Answer& a : answers)
    {
        std::vector<BYTE> packet(INFO_REQUEST_LENGTH + 4, 0);
        memcpy(&packet[0], &a.wType, 2);
        memcpy(&packet[4], &a.dwRequester, 4);
        const long lLength = 4;
        memcpy(&packet[416], &lLength, 4);
        CommEventRecord event = {sizeof(CommEventRecord), 0, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                                 (long)packet.size(), (long)packet.size(), packet.data()};
        ::SendMessageA(hDialog, g_nMsgCommData, 0, (LPARAM)&event);
        EXPECT_EQ(a.bCloses, Gone(hDialog)) << a.wType;
    }
    EXPECT_TRUE(s_opened.empty());
}

// Addresses chosen in the browser's content: attachment links need a
// position; the grade and reservation links are taken and do nothing yet;
// every other address is taken too. Without a current item nothing opens.
TEST_F(DownloadWindow, TheBrowserTakesTheAddressesOfItsContent)
{
    InfoBrowseList browse;
    browse.strSourceKey = FEATURED;
    browse.strSection = SECTION;
    browse.strEntry = ENTRY;
    CDlgKqInfoDataBrowse* pBrowser = OpenInfoBrowserDialog(m_pMain, browse);
    ASSERT_TRUE(pBrowser != NULL);
    const struct
    {
        const char* pszAddress;
        int nAnswer;
    } cases[] = {
        {"javascript:KQINFOATTATCH", 0},
        {"javascript:KQINFOATTATCH&1", 1},
        {"x&kqinfoattatch&0&more", 1},
        {"javascript:KQINFOQUICKUPDATE", 1},
        {"&KQINFORESERVATION", 0},
        {"&KQINFORESERVATION&12", 1},
        {"http://127.0.0.1/page.htm", 1},
        {NULL, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nAnswer, (int)pBrowser->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)c.pszAddress))
            << (c.pszAddress != NULL ? c.pszAddress : "(null)");
        EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetDownloadDialog());
    }
    EXPECT_EQ(0, pBrowser->DownloadAttachment(0));
}

// Without the content pane, choosing an item with attachments fetches its
// first attachment at once.
TEST_F(DownloadWindow, WithoutTheContentPaneAChosenItemsFirstAttachmentIsFetched)
{
    int nLength = 0;
    std::unique_ptr<BYTE[]> list(
        BuildInfoRequest(NULL, AdvanceRequestIndex(1), nLength, 0x0502, FEATURED, 0x77, NULL, SECTION, ENTRY,
                         "InfoTree.ini"));
    ASSERT_TRUE(list != NULL);
    ASSERT_EQ(1, m_pFrame->SendPacket(list.get(), nLength, 1, 1));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_answers.empty(); }, "the titles"));
    CommEventRecord answer = {sizeof(CommEventRecord), 0, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0,
                              (long)m_answers[0].size(), (long)m_answers[0].size(), m_answers[0].data()};
    CPtrArray records;
    ASSERT_TRUE(ParseInfoIndexAnswer(INFO_KIND_FEATURED, &answer, &records, NULL, FALSE));
    std::vector<InfoItem> items;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        items.push_back(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i]));
    FreeInfoRecordList(records);
    CArray<InfoItem*, InfoItem*> itemList;
    for (InfoItem& item : items)
        itemList.Add(&item);
    InfoBrowseList browse;
    browse.strSourceKey = FEATURED;
    browse.pItems = &itemList;
    browse.strSection = SECTION;
    browse.strEntry = ENTRY;
    CDlgKqInfoDataBrowse* pBrowser = OpenInfoBrowserDialog(m_pMain, browse);
    ASSERT_TRUE(pBrowser != NULL);
    pBrowser->ShowContentPane(0);
    int nRow = -1;
    for (int i = 0; i < pBrowser->GetRowCount(); ++i)
        if (pBrowser->GetRowItem(i)->GetTitle().Find("年度报告摘要") >= 0)
            nRow = i;
    ASSERT_GE(nRow, 0);
    CRect rc;
    ASSERT_TRUE(pBrowser->GetTitleList().GetItemRect(nRow, &rc, LVIR_LABEL));
    // Without the content pane the list takes a double click as the choice.
    const HWND hList = pBrowser->GetTitleList().GetSafeHwnd();
    const LPARAM lPoint = MAKELPARAM(rc.left + 4, rc.CenterPoint().y);
    ClickAt(hList, rc.left + 4, rc.CenterPoint().y);
    ::SendMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
    ::SendMessageA(hList, WM_LBUTTONUP, 0, lPoint);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CDlgKqInfoDataBrowse::GetDownloadDialog() != NULL; },
                                       "the download window"));
    EXPECT_EQ("附件1甲.txt", TextOf(Control(CDlgKqInfoDataBrowse::GetDownloadDialog(), IDC_DOWNLOAD_FILE_LINK)));
    EXPECT_EQ(0, pBrowser->GetRequestedAttachment());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_opened.empty(); }, "the first attachment opened"));
    EXPECT_EQ("模拟资讯（-）第1条资讯的附件1\r\n", s_opened[0].strData);
    EXPECT_EQ(NULL, CDlgKqInfoDataBrowse::GetDownloadDialog());
}

} // namespace
