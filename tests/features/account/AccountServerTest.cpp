// The account requests against the test quote server over the real link: a
// 20054 table request parses (and the server's error and overrun answers
// are refused); the password change runs from command 30057 through the
// page frame's hooks, the server stores the new password, the program's
// login data and saved password follow, and a reconnect logs in with it.
#include "market/LinkTestSupport.h"
#include "base/TextField.h"
#include "features/account/AccountRes.h"
#include "features/account/ChangedPassword.h"
#include "features/account/PasswordChangeCommand.h"
#include "features/account/UserServiceRequest.h"
#include "market/LoginRecord.h"
#include "market/ServerKind.h"
#include "market/UserServiceCodec.h"
#include "pages/AccountHooks.h"
#include "pages/PageFrames.h"
#include "support/PngWriter.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace linktest;

namespace {

// One connected quote link to a site of the server, user "tester".
struct ConnectedLink
{
    explicit ConnectedLink(QuoteServer& server, const char* lpszPassword)
    {
        CCommDataManager* pManager = GetCommDataManager();
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        m_nPort = server.OpenSite("account");
        settings.AddServer("行情P", m_nPort, "tester", lpszPassword);
        settings.SetSite("行情P");
        bStarted = StartProgramConnections(window.Handle()) >= 1;
        CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
        pLink = pEntry != NULL ? pEntry->m_pLink : NULL;
    }
    bool Connect(int nConnected, const LoginRecord* pLogin = NULL)
    {
        return GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, pLogin, 0) == 1 &&
               testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= nConnected; },
                                      "the login");
    }
    CString SavedPassword()
    {
        ServerRecord record = {};
        CCommSiteConfig config;
        config.LoadServerRecord("行情P", &record, SERVER_KIND_QUOTE, settings.m_strCommIni.c_str());
        return TextOfField(record.block.szPassword, sizeof(record.block.szPassword));
    }

    LinkSettings settings;
    LinkWindow window;
    int m_nPort = 0;
    bool bStarted = false;
    CCommConnection* pLink = NULL;
};

// What the timer script saw of the dialogs it handled.
struct DialogScript
{
    std::string strOld, strNew;
    std::string strShownUser;  // edit 10345 when the dialog opened
    int nFocusId = 0;          // the control with the focus then
    int nDialogs = 0;
    std::vector<std::string> boxes;   // "caption|text" of message boxes
};
DialogScript* s_pScript = NULL;

BOOL CALLBACK HandleDialog(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (!IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0 || GetPropA(hWnd, "script") != NULL)
        return TRUE;
    SetPropA(hWnd, "script", (HANDLE)1);
    char szCaption[64] = "", szText[256] = "";
    GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    if (GetDlgItem(hWnd, IDC_PASSWORD_USER) != NULL)
    {
        GetDlgItemTextA(hWnd, IDC_PASSWORD_USER, szText, sizeof(szText));
        s_pScript->strShownUser = szText;
        s_pScript->nFocusId = GetDlgCtrlID(GetFocus());
        if (s_pScript->nDialogs++ == 0)
        {
            // A picture of the dialog as it opened (for the record).
            RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT rc;
            GetWindowRect(hWnd, &rc);
            OffsetRect(&rc, -rc.left, -rc.top);
            HDC hdc = GetWindowDC(hWnd);
            testsupport::SaveDCAreaAsPng(hdc, rc, "password-change-dialog.png");
            ReleaseDC(hWnd, hdc);
        }
        SetDlgItemTextA(hWnd, IDC_PASSWORD_OLD, s_pScript->strOld.c_str());
        SetDlgItemTextA(hWnd, IDC_PASSWORD_NEW, s_pScript->strNew.c_str());
        SetDlgItemTextA(hWnd, IDC_PASSWORD_CONFIRM, s_pScript->strNew.c_str());
    }
    else
    {
        GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
        s_pScript->boxes.push_back(std::string(szCaption) + "|" + szText);
    }
    PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), HandleDialog, 0);
}

// Runs command 30057 through the frame's hook with the script's passwords,
// then pumps until the server logged nDone password answers and the answer
// reached the program.
void ChangePassword(QuoteServer& server, ConnectedLink& link, DialogScript& script, const std::string& strOld,
                    const std::string& strNew, const std::string& strEvent, int nEvents)
{
    script.strOld = strOld;
    script.strNew = strNew;
    const size_t nBoxes = script.boxes.size();
    s_pScript = &script;
    UINT_PTR nTimer = SetTimer(NULL, 0, 50, ScriptTimer);
    EXPECT_TRUE(RunFramePasswordChange(NULL));
    EXPECT_EQ(nEvents, server.Wait(strEvent, nEvents));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return script.boxes.size() > nBoxes; }, "the box the script answers"));
    KillTimer(NULL, nTimer);
    s_pScript = NULL;
}

std::string LogText(QuoteServer& server)
{
    std::string strText;
    for (const QuoteServer::LogLine& line : server.Log())
        strText += line.strEvent + " " + std::to_string(line.nType) + " " + std::to_string(line.nLength) + "; ";
    return strText;
}

// The password change requests the server received, by their lengths.
std::vector<int> ChangeRequests(QuoteServer& server)
{
    std::vector<int> lengths;
    for (const QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "packet" && line.nType == 268)
            lengths.push_back(line.nLength);
    return lengths;
}

bool IsAnswerOf(const CommEventRecord& answer, WORD wType)
{
    WORD w = 0;
    if (answer.pPacket != NULL && answer.lReceived >= 2)
        memcpy(&w, answer.pPacket, 2);
    return w == wType;
}

} // namespace

TEST(AccountServer, A20054RequestAnsweredByTheServerParses)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError)) << strError;
    server.Command("USER tester secret");
    ConnectedLink link(server, "secret");
    ASSERT_TRUE(link.bStarted && link.pLink != NULL);
    ASSERT_TRUE(link.Connect(1)) << LogText(server);

    std::vector<std::string> answers;
    link.window.Sink().m_onAnswer = [&answers](const CommEventRecord& answer) {
        if (IsAnswerOf(answer, PACKET_USER_SERVICE))
            answers.push_back(std::string((const char*)answer.pPacket, (size_t)answer.lReceived));
    };
    UserServiceRequest request;
    CByteArray inner, packet;
    ASSERT_GT(BuildServiceRequest(UserServiceRequest::FUNCTION, request.DefaultText(), inner, 0x31323334), 0);
    ASSERT_GT(WrapServiceRequest(inner, packet, 77), 0);
    struct Case
    {
        const char* mode;
        int nParsed;
        int nErrorNo;
        const char* error;
    };
    const Case cases[] = {
        {"table", 1, 0, ""},
        {"error", 0, -5, "服务暂停"},
        {"overrun", 0, 0, "20054 待解析的数据不完整!!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ("OK", server.Command(std::string("ACCOUNTSERVICE ") + c.mode));
        answers.clear();
        ASSERT_NE(0, link.pLink->SendData(packet.GetData(), (int)packet.GetSize()));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !answers.empty(); }, "the answer")) << LogText(server);
        const std::string& strAnswer = answers[0];
        const BYTE* pBody = NULL;
        int nBody = 0;
        CString strCheck;
        ASSERT_EQ(0, LocateServiceBody((const BYTE*)strAnswer.data() + 20, (int)strAnswer.size() - 20, &pBody,
                                       &nBody, strCheck))
            << strCheck;
        // The answer carries the request's function and caller word.
        ServiceBodyHeader header;
        memcpy(&header, pBody, sizeof(header));
        EXPECT_EQ(20054, header.nFunction);
        EXPECT_EQ(0x31323334u, header.dwCaller);
        UserServiceRequest parsed;
        EXPECT_EQ(c.nParsed, parsed.ParseAnswer(pBody, nBody));
        EXPECT_EQ(c.nErrorNo, parsed.GetErrorNo());
        EXPECT_STREQ(c.error, parsed.GetErrorText());
        if (c.nParsed == 1)
        {
            EXPECT_EQ(3, parsed.GetRowCount());
            EXPECT_STREQ("公告", parsed.GetCell(1, 2));
            CDWordArray rows;
            EXPECT_EQ(2, parsed.FindChildRows("01", rows));
        }
    }
}

TEST(AccountServer, PasswordChangeEndToEndAndReconnect)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError)) << strError;
    server.Command("USER tester old-pass");
    // The new passwords as other users' passwords: the server logs
    // "password-seen" should one travel in clear.
    server.Command("USER other NewPass-7");
    const std::string strLong(63, 'q');
    server.Command("USER third " + strLong);
    server.Command("USER fourth Final-9");
    SetRequestSendEnabled(1);
    ConnectedLink link(server, "old-pass");
    ASSERT_TRUE(link.bStarted && link.pLink != NULL);
    ASSERT_TRUE(link.Connect(1)) << LogText(server);
    g_pfnRunPasswordChange = &RunPasswordChange;
    g_pfnPasswordChangeAnswer = &ShowPasswordChangeAnswer;
    link.window.Sink().m_onAnswer = [](const CommEventRecord& answer) { TakeFrameAccountAnswer(NULL, answer); };
    DialogScript script;

    // A change the server takes: the login data and the saved password follow.
    ChangePassword(server, link, script, "old-pass", "NewPass-7", "password-changed", 1);
    EXPECT_EQ("tester", script.strShownUser);
    EXPECT_EQ(IDC_PASSWORD_OLD, script.nFocusId);
    ASSERT_EQ(1u, script.boxes.size());
    EXPECT_EQ("修改密码|密码修改成功", script.boxes[0]);
    EXPECT_EQ(std::vector<int>{228}, ChangeRequests(server)) << LogText(server);
    EXPECT_EQ(0, server.CountLog("password-seen"));
    EXPECT_STREQ("NewPass-7", TextOfField(link.pLink->GetBlock().szPassword, 64));
    EXPECT_STREQ("NewPass-7", link.SavedPassword());
    EXPECT_EQ(std::string::npos, testsupport::ReadWholeFile(link.settings.m_strCommIni).find("NewPass-7"));
    EXPECT_FALSE(IsPasswordChangePending());

    // A wrong old password: the server's text, nothing changes here.
    ChangePassword(server, link, script, "wrong", "Other-1", "password-change-refused", 1);
    ASSERT_EQ(2u, script.boxes.size());
    EXPECT_EQ("修改密码|原密码错误,密码未修改", script.boxes[1]);
    EXPECT_STREQ("NewPass-7", TextOfField(link.pLink->GetBlock().szPassword, 64));
    EXPECT_STREQ("NewPass-7", link.SavedPassword());
    EXPECT_FALSE(IsPasswordChangePending());

    // The next connection logs in with the new password from the settings.
    ASSERT_TRUE(link.Connect(2)) << LogText(server);
    EXPECT_EQ(2, server.Wait("login-ok", 2));

    // The longest password the login fields keep (63 bytes) reaches the
    // server whole, is saved and opens the next change.
    ChangePassword(server, link, script, "NewPass-7", strLong, "password-changed", 2);
    EXPECT_EQ(CString(strLong.c_str()), link.SavedPassword());
    EXPECT_STREQ(strLong.c_str(), TextOfField(link.pLink->GetBlock().szPassword, 64));
    ChangePassword(server, link, script, strLong, "Final-9", "password-changed", 3);
    EXPECT_EQ("修改密码|密码修改成功", script.boxes.back());
    EXPECT_STREQ("Final-9", link.SavedPassword());
    EXPECT_EQ(0, server.CountLog("password-seen")) << LogText(server);
    EXPECT_EQ(4, script.nDialogs);

    // The old password is refused, the new one logs in.
    LoginRecord login = {};
    strcpy(login.szUserId, "tester");
    strcpy(login.szPassword, "old-pass");
    strcpy(login.szAddress, "127.0.0.1");
    login.wPort = (WORD)link.m_nPort;
    GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, &login, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return server.CountLog("login-bad-proof") >= 1; },
                                       "the refused proof at the server"))
        << LogText(server);
    ASSERT_TRUE(link.Connect(3)) << LogText(server);
    EXPECT_EQ(3, server.Wait("login-ok", 3));

    // An answer without text shows nothing and forgets a waiting change.
    CString strNew = "x";
    RememberPasswordChange("tester", strNew);
    BYTE empty[28] = {0x0C, 0x01};
    EXPECT_EQ(0, ShowPasswordChangeAnswer(NULL, empty, sizeof(empty)));
    EXPECT_FALSE(IsPasswordChangePending());
    EXPECT_STREQ("Final-9", TextOfField(link.pLink->GetBlock().szPassword, 64));
    g_pfnRunPasswordChange = NULL;
    g_pfnPasswordChangeAnswer = NULL;
}
