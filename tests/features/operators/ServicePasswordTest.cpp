// The user service's password change dialog, created for real under the
// display and run against the test quote server over the quote link: the
// input checks come first, the passwords travel sealed (the server opens
// them with the stored password), only error_no "0" closes the dialog and
// every other answer shows its text and leaves it open.
#include "market/LinkTestSupport.h"
#include "features/account/OperatorRes.h"
#include "features/account/PasswordChange.h"
#include "features/account/QajChangePass.h"
#include "market/ServerKind.h"
#include "market/UserServiceCodec.h"
#include "pages/CommDataListeners.h"
#include "base/SysPath.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ListenerAnswers.h"

using namespace linktest;

namespace {

// One connected quote link, user "tester"; every answer goes on to the
// program's listeners as the page frames hand them on.
struct ServerLink
{
    // Each step needs the one before it, and a failure leaves bServer or bConnected false instead
    // of throwing. Tests must therefore assert both flags before using the link.
    ServerLink()
    {
        std::string strError;
        bServer = server.Start(strError);
        if (!bServer)
            return;
        server.Command("USER tester secret");
        // The account whose password the dialog changes; tester serves only to log the link in.
        server.Command("USER u1 old-pw");
        CCommDataManager* pManager = GetCommDataManager();
        // The manager is not a member of this struct, so its entries are cleared before the test's
        // own server is used.
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        settings.AddServer("行情P", server.OpenSite("account"), "tester", "secret");
        settings.SetSite("行情P");
        // The && chain stops at the first failure. A successful ConnectServer is not yet a login,
        // so messages are pumped until the connected event arrives.
        bConnected = StartProgramConnections(window.Handle()) >= 1 &&
                     pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0) == 1 &&
                     testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; },
                                            "the login");
        window.Sink().m_onAnswer = [](const CommEventRecord& answer) {
            testsupport::HandAnswerToListeners(answer);
        };
    }
    // Takes the handler off before the members are destroyed, so no answer is handed to listeners
    // during the teardown.
    ~ServerLink() { window.Sink().m_onAnswer = nullptr; }

    // Members are destroyed in reverse order, so the window and the settings go before the server
    // they were using.
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    bool bServer = false;
    bool bConnected = false;
};

// Message boxes of the thread: "caption|text", each answered with OK.
std::vector<std::string>* s_pBoxes = NULL;

// Runs for each top-level window of the thread and returns TRUE throughout, so the enumeration
// goes on past windows that are not message boxes.
BOOL CALLBACK AnswerBox(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    // The password dialog has the same window class #32770 as a message box, so it is ruled out by
    // its old password edit. 0xFFFF is the id of a message box's text.
    if (!IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0 || GetDlgItem(hWnd, 0xFFFF) == NULL ||
        GetDlgItem(hWnd, IDC_QAJ_OLD_PASSWORD) != NULL || GetPropA(hWnd, "answered") != NULL)
        return TRUE;
    // OK is only posted, so the box may still be there at the next tick; the mark keeps it from
    // being recorded twice.
    SetPropA(hWnd, "answered", (HANDLE)1);
    char szCaption[64] = "", szText[256] = "";
    GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
    s_pBoxes->push_back(std::string(szCaption) + "|" + szText);
    PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer does not remove a tick already in the queue, so a late one must find NULL here and
    // do nothing.
    if (s_pBoxes != NULL)
        EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

// The dialog created modeless as an owner would, its edits filled as typed.
struct OpenDialog
{
    // Only one OpenDialog may live at a time, since the box list is a single static pointer that
    // the destructor sets back to NULL.
    explicit OpenDialog(std::vector<std::string>& boxes)
    {
        s_pBoxes = &boxes;
        // A thread timer is dispatched by whichever message loop is running, including a message
        // box's own modal loop. That is how a box gets answered while the code that opened it is
        // still waiting.
        nTimer = SetTimer(NULL, 0, 30, BoxTimer);
        pDialog = new CQajChangePass;
        pDialog->SetUserNo("u1");
        bCreated = pDialog->Create(IDD_QAJ_CHANGE_PASS) != FALSE;
        if (bCreated)
            pDialog->ShowWindow(SW_SHOW);
    }
    ~OpenDialog()
    {
        KillTimer(NULL, nTimer);
        s_pBoxes = NULL;
        // The dialog may have closed itself during the test, so the window is destroyed only if it
        // still exists. The object belongs to this helper and is deleted either way.
        if (::IsWindow(pDialog->m_hWnd))
            pDialog->DestroyWindow();
        delete pDialog;
    }
    HWND Handle() const { return pDialog->m_hWnd; }
    bool Open() const { return ::IsWindow(pDialog->m_hWnd) && ::IsWindowVisible(pDialog->m_hWnd); }
    void Type(const char* lpszOld, const char* lpszNew, const char* lpszConfirm)
    {
        SetDlgItemTextA(Handle(), IDC_QAJ_OLD_PASSWORD, lpszOld);
        SetDlgItemTextA(Handle(), IDC_QAJ_NEW_PASSWORD, lpszNew);
        SetDlgItemTextA(Handle(), IDC_QAJ_CONFIRM_PASSWORD, lpszConfirm);
    }
    // Posted, not sent: a click that leads to a message box would otherwise not return until the
    // box is answered. The caller must pump messages afterwards.
    void ClickOk() { PostMessageA(GetDlgItem(Handle(), IDOK), BM_CLICK, 0, 0); }

    CQajChangePass* pDialog = NULL;
    UINT_PTR nTimer = 0;
    bool bCreated = false;
};

// Gives an empty string when the control is missing, so a comparison fails instead of crashing.
std::string ItemText(HWND hDialog, int nId)
{
    char szText[256] = "";
    GetDlgItemTextA(hDialog, nId, szText, sizeof(szText));
    return szText;
}

} // namespace

TEST(ServicePassword, InputChecksComeFirstAndNothingIsSent)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    std::vector<std::string> boxes;
    OpenDialog dialog(boxes);
    ASSERT_TRUE(dialog.bCreated);
    EXPECT_EQ("u1", ItemText(dialog.Handle(), IDC_QAJ_USER_NO));
    EXPECT_NE(0, GetWindowLongA(GetDlgItem(dialog.Handle(), IDC_QAJ_USER_NO), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(20, (int)SendDlgItemMessageA(dialog.Handle(), IDC_QAJ_OLD_PASSWORD, EM_GETLIMITTEXT, 0, 0));

    struct Case
    {
        const char *old, *fresh, *confirm, *box;
    };
    // Each row breaks one rule. The second leaves both new fields empty: they match each other, so
    // the empty check has to catch them. The third differs only in its last letter.
    const Case cases[] = {
        {"", "new-pw", "new-pw", "修改密码|请输入旧密码！"},
        {"old-pw", "", "", "修改密码|请输入新密码！"},
        {"old-pw", "new-pw", "new-pX", "修改密码|两次输入的新密码不一致！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        // The list keeps growing over the rows, so a new box is recognised by the count and not by
        // the list being non-empty.
        const size_t nBefore = boxes.size();
        dialog.Type(c.old, c.fresh, c.confirm);
        dialog.ClickOk();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return boxes.size() > nBefore; }, "the message box"));
        EXPECT_EQ(c.box, boxes.back());
        EXPECT_TRUE(dialog.Open());
    }
    // The server logs this event for refused requests too, as the next test shows with its wrong
    // password, so a count of 0 means that no request arrived.
    EXPECT_EQ(0, link.server.CountLog("service-password"));
}

// The blocks share one server and must stay in this order, because each relies on the password
// left by the one before: old-pw, then mid-pw, then new-pw.
TEST(ServicePassword, ServerAnswersDecide)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    std::vector<std::string> boxes;

    // A wrong current password: "-1:" and the server's text, still open.
    {
        OpenDialog dialog(boxes);
        ASSERT_TRUE(dialog.bCreated);
        dialog.Type("wrong-pw", "new-pw", "new-pw");
        testsupport::SaveWindowPicture(dialog.Handle(), std::string(GetAppDir()) + "service-password.png");
        dialog.ClickOk();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !boxes.empty(); }, "the refusal"));
        EXPECT_EQ("修改密码|-1:原密码错误,密码未修改", boxes.back());
        EXPECT_TRUE(dialog.Open());
        EXPECT_EQ(1, link.server.CountLog("service-password"));
    }
    // An answer without error_no is no success: a box, still open.
    {
        ASSERT_EQ("OK", link.server.Command("ACCOUNTSERVICE bare"));
        // Without this the earlier refusal would still be in the list and the wait below would end
        // at once.
        boxes.clear();
        OpenDialog dialog(boxes);
        dialog.Type("old-pw", "mid-pw", "mid-pw");
        dialog.ClickOk();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !boxes.empty(); }, "the refusal"));
        EXPECT_EQ("修改密码|服务器没有返回修改结果，密码可能未修改！", boxes.back());
        EXPECT_TRUE(dialog.Open());
        // Puts the normal answers back; the next block needs an error_no to close the dialog.
        ASSERT_EQ("OK", link.server.Command("ACCOUNTSERVICE table"));
    }
    // The bare answer still changed the password ("mid-pw"): error_no "0" closes.
    {
        boxes.clear();
        OpenDialog dialog(boxes);
        dialog.Type("mid-pw", "new-pw", "new-pw");
        dialog.ClickOk();
        // The condition holds whether the dialog hides itself or destroys its window.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !::IsWindowVisible(dialog.Handle()); }, "the close"));
        EXPECT_TRUE(boxes.empty());
    }
    // The server now holds the new password: the old one is refused.
    {
        boxes.clear();
        OpenDialog dialog(boxes);
        // The new password does not matter here, as the request is refused for its old one.
        dialog.Type("mid-pw", "x", "x");
        dialog.ClickOk();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !boxes.empty(); }, "the refusal"));
        EXPECT_EQ("修改密码|-1:原密码错误,密码未修改", boxes.back());
    }
    // No log line names a password.
    for (const QuoteServer::LogLine& line : link.server.Log())
        for (const char* pw : {"old-pw", "mid-pw", "new-pw", "wrong-pw"})
            EXPECT_EQ(std::string::npos, line.strNote.find(pw)) << line.strEvent << " " << line.strNote;
}

TEST(ServicePassword, RequestCarriesSealedHexFields)
{
    CStringArray values;
    // The list has sixteen values, so PASSWORD_NONCE_SIZE must be at least 16 to compile; a larger
    // array would end in zeros.
    const BYTE nonce[PASSWORD_NONCE_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(CQajChangePass::BuildRequestText("u1", "", "old-pw", "new-pw", values, nonce));
    ASSERT_EQ(4, (int)values.GetSize());
    // Two hex digits stand for one byte, so each sealed field is 64 bytes long.
    EXPECT_EQ(128, values[2].GetLength());
    EXPECT_EQ(128, values[3].GetLength());
    EXPECT_EQ(-1, values[2].Find("old-pw"));
    EXPECT_EQ(-1, values[3].Find("new-pw"));
    // The server's side opens them with the old password.
    PasswordChangeFields fields = {};
    // The struct was zeroed, so copying two letters without a terminator still leaves a terminated
    // name.
    memcpy(fields.szUser, "u1", 2);
    for (int i = 0; i < PASSWORD_FIELD_SIZE; i++)
    {
        // Byte i comes from digits 2i and 2i + 1; the digits "0a", for example, give 10.
        fields.oldField[i] = (BYTE)strtoul(std::string(values[2]).substr(2 * i, 2).c_str(), NULL, 16);
        fields.newField[i] = (BYTE)strtoul(std::string(values[3]).substr(2 * i, 2).c_str(), NULL, 16);
    }
    CString strNew;
    ASSERT_TRUE(OpenPasswordChange(fields, "old-pw", 6, strNew));
    EXPECT_EQ("new-pw", strNew);
    CByteArray packet;
    EXPECT_GT(BuildServiceRequestFromTemplate(values, QAJ_CHANGE_PASS_TEMPLATE, packet, 5, 20087), 0);
    // Built with an explicit length, so zero bytes in the packet do not cut the search short.
    const std::string strPacket((const char*)packet.GetData(), (size_t)packet.GetSize());
    // Field names come first and then the values, each ended by byte 1. The literal is split
    // before "0" because a \x escape takes in every hex digit that follows it.
    EXPECT_NE(std::string::npos, strPacket.find("vc_oldpassword\x01vc_newpassword\x01u1\x01" "0\x01"));
}
