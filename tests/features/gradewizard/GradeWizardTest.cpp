// The information-grade wizard run modally for real under the display, on a
// link to the test quote server: the grades, fees and agreements of its
// 20012 answer fill the pages; the index value (from the RirIzerer.dll
// stand-in, or -1 without an answer) goes out with 20111 and the grade it
// earns is preselected; the application (20030) carries the chosen way,
// grade, period and fee. A script on a thread timer clicks the controls
// and answers the message boxes while the wizard's own loop runs.
#include "market/LinkTestSupport.h"
#include "features/account/AccountRes.h"
#include "features/account/ZiXunUserGrade.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataBuffer.h"
#include "datastore/DataPaths.h"
#include "market/ServerKind.h"
#include "pages/AccountHooks.h"
#include "toolbars/RirIzererDll.h"
#include "support/PngWriter.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace linktest;

namespace {

// One connected quote link, user "tester"; the wizard's answers reach it
// through the link's sink, as the page frame hands them on.
struct ServerLink
{
    // A failed start returns early with both flags false, so a test must assert bServer and
    // bConnected before it runs a wizard.
    ServerLink()
    {
        std::string strError;
        bServer = server.Start(strError);
        if (!bServer)
            return;
        // The server must know the user before the login, with the same name and password that
        // AddServer is given below.
        server.Command("USER tester secret");
        CCommDataManager* pManager = GetCommDataManager();
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        settings.AddServer("行情P", server.OpenSite("account"), "tester", "secret");
        settings.SetSite("行情P");
        // Each part runs only if the one before it succeeded: the connections start, the quote
        // connection is asked for, then messages are pumped until the login event arrives.
        bConnected = StartProgramConnections(window.Handle()) >= 1 &&
                     pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0) == 1 &&
                     testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; },
                                            "the login");
        // The answer is sent, not posted, because the wizard gets a pointer to a record that is
        // only lent for this call. Without a live wizard window the event is dropped.
        window.Sink().m_onAnswer = [](const CommEventRecord& answer) {
            CWnd* pWizard = g_pGradeWizardWnd;
            if (pWizard != NULL && ::IsWindow(pWizard->m_hWnd))
                pWizard->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
        };
    }
    // Runs before the members are destroyed, so events raised while the link shuts down are no
    // longer handed to a wizard.
    ~ServerLink() { window.Sink().m_onAnswer = nullptr; }
    // The notes of the server's log lines of an event.
    std::vector<std::string> Notes(const std::string& strEvent)
    {
        std::vector<std::string> notes;
        for (const QuoteServer::LogLine& line : server.Log())
            if (line.strEvent == strEvent)
                notes.push_back(line.strNote);
        return notes;
    }

    // Members are destroyed in reverse order: the window goes first, then the settings, and the
    // server last, so it outlives the window connected to it.
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    bool bServer = false;
    bool bConnected = false;
};

// The user as the container login's authentication answer leaves it.
void SetUser(long lAsset, long lMember, LPCSTR lpszRankNo = "1", LPCSTR lpszRankName = "普通")
{
    CUserServiceInfo* pInfo = GetUserServiceInfo();
    pInfo->m_lDepartNo = 10000;
    pInfo->m_strUserNo = "u1";
    strcpy(pInfo->m_szUserName, "测试用户");
    pInfo->m_strRankNo = lpszRankNo;
    pInfo->m_strRankName = lpszRankName;
    // These two rights decide which ways the wizard offers: the first by assets, the second by
    // membership.
    pInfo->m_lAssetApply = lAsset;
    pInfo->m_lMemberApply = lMember;
    // The service info is shared by the whole program, so grades opened by an earlier test would
    // otherwise still be there.
    pInfo->m_strOpenGrades.Empty();
}

std::string ItemText(HWND hDialog, int nId)
{
    char szText[1024] = "";
    GetDlgItemTextA(hDialog, nId, szText, sizeof(szText));
    return szText;
}

bool Shown(HWND hDialog, int nId)
{
    // IsWindowVisible is also false when a parent is hidden and when the control does not exist,
    // so either case counts as not shown.
    return IsWindowVisible(GetDlgItem(hDialog, nId)) != FALSE;
}

int ComboCount(HWND hDialog, int nId)
{
    return (int)SendDlgItemMessageA(hDialog, nId, CB_GETCOUNT, 0, 0);
}

int ComboSel(HWND hDialog, int nId)
{
    return (int)SendDlgItemMessageA(hDialog, nId, CB_GETCURSEL, 0, 0);
}

std::string ComboText(HWND hDialog, int nId, int nItem)
{
    char szText[256] = "";
    // ComboSel gives -1 when nothing is selected. That position reads as "", so the two calls can
    // be nested without a check.
    if (nItem >= 0)
        SendDlgItemMessageA(hDialog, nId, CB_GETLBTEXT, nItem, (LPARAM)szText);
    return szText;
}

int ListCount(HWND hDialog, int nId)
{
    return (int)SendDlgItemMessageA(hDialog, nId, LVM_GETITEMCOUNT, 0, 0);
}

void Click(HWND hDialog, int nId)
{
    // Posted, so the step returns before the click is handled. A sent click that opens a message
    // box would hold the step until the box is closed.
    PostMessageA(GetDlgItem(hDialog, nId), BM_CLICK, 0, 0);
}

// A left click at the middle of a list cell, as the mouse gives it.
void ClickCell(HWND hDialog, int nId, int nItem, int nSubItem)
{
    HWND hList = GetDlgItem(hDialog, nId);
    RECT rc = {};
    // LVM_GETSUBITEMRECT takes its input in the rectangle itself: the column in top and the wanted
    // part in left. The answer then overwrites both.
    rc.top = nSubItem;
    rc.left = LVIR_BOUNDS;
    SendMessageA(hList, LVM_GETSUBITEMRECT, nItem, (LPARAM)&rc);
    const LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    // Both messages are queued before either is handled, so the button release is already waiting
    // if the list looks for it while it handles the press.
    PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    PostMessageA(hList, WM_LBUTTONUP, 0, lPoint);
}

// The script of a modal run: steps that act or wait (true: go on to the
// next), and message boxes answered by a button, their "caption|text"
// kept. A thread timer runs it inside the wizard's loop and its boxes.
struct Script
{
    std::vector<std::function<bool(HWND)>> steps;
    size_t nNext = 0;
    // Set while a step runs. A step may pump messages, and the timer then ticks again inside it;
    // this keeps the step from being entered twice.
    bool bInStep = false;
    // The button pressed in each message box, Yes unless a script sets another. A box without that
    // button gets IDOK.
    int nBoxAnswer = IDYES;
    std::vector<std::string> boxes;
    HWND hWizard = NULL;
    // Stays empty unless a step runs past the deadline; Run checks it once the wizard has closed.
    std::string strFailed;
    DWORD dwStart = 0;
};
// The script of the run in progress, set and cleared by Run. The timer and box callbacks use it
// without a check, so the timer has to be killed before it is cleared.
Script* s_pScript = NULL;

BOOL CALLBACK AnswerBox(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    // The wizard shares the class "#32770" with message boxes, so it is left out by its handle and
    // by its IDC_GRADE_TEXT control. The "answered" mark keeps a box that is still closing from
    // being recorded and answered again on the next tick.
    if (hWnd == s_pScript->hWizard || !IsWindowVisible(hWnd) || lstrcmpA(szClass, "#32770") != 0 ||
        GetPropA(hWnd, "answered") != NULL || GetDlgItem(hWnd, IDC_GRADE_TEXT) != NULL)
        return TRUE;
    SetPropA(hWnd, "answered", (HANDLE)1);
    char szCaption[128] = "", szText[1024] = "";
    GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    // 0xFFFF is the control id a message box gives its text.
    GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
    s_pScript->boxes.push_back(std::string(szCaption) + "|" + szText);
    const int nButton = GetDlgItem(hWnd, s_pScript->nBoxAnswer) != NULL ? s_pScript->nBoxAnswer : IDOK;
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)GetDlgItem(hWnd, nButton));
    // FALSE ends the enumeration, so one tick answers at most one box; a second open box waits for
    // the next tick.
    return FALSE;
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD)
{
    Script& script = *s_pScript;
    // The window does not exist yet when the timer starts, so the first tick that finds it keeps
    // its handle for the rest of the run.
    if (script.hWizard == NULL && g_pGradeWizardWnd != NULL)
        script.hWizard = g_pGradeWizardWnd->m_hWnd;
    // Boxes are handled before the bInStep test, because a box may open while a step is pumping
    // messages and would otherwise never be answered.
    EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
    if (script.bInStep || script.hWizard == NULL)
        return;
    script.bInStep = true;
    if (script.nNext < script.steps.size())
    {
        if (script.steps[script.nNext](script.hWizard))
            script.nNext++;
        else if (GetTickCount() - script.dwStart > testsupport::WAIT_DEADLINE)
        {
            // The deadline counts from the start of the run, not of the step, and is looked at
            // only when a step returns false. A step that succeeds late still counts.
            script.strFailed = "step " + std::to_string(script.nNext) + " did not come about";
            PostMessageA(script.hWizard, WM_COMMAND, IDOK, 0);
        }
    }
    script.bInStep = false;
}

// The agreement the user is shown, and the answer given to it.
std::string s_strAgreement;
INT_PTR s_nAgreementAnswer = IDOK;
// Takes the place of the agreement dialog: it keeps what would have been shown and returns the
// preset answer at once, so no window opens.
INT_PTR AnswerAgreement(CWnd*, LPCSTR lpszCaption, LPCSTR lpszText)
{
    s_strAgreement = std::string(lpszCaption) + "|" + lpszText;
    return s_nAgreementAnswer;
}

class GradeWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        // The profile holds the automatic-prompt choice, and a value left by another test would
        // change the tick box a wizard starts with.
        DeleteFileA(GetAppProfilePath());
        g_pfnRunWizardAgreement = &AnswerAgreement;
        s_strAgreement.clear();
        s_nAgreementAnswer = IDOK;
        // With this login mode the wizard sends index -1 instead of the container's value. Tests
        // that want the container set the mode to 1 after SetUp.
        g_nContainerLoginMode = -2;
        m_strRecord = testsupport::MakeTempFolder("wizard") + "container.txt";
        SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", m_strRecord.c_str());
        // Unset, the container answers the index request with 85.5; the value "none" makes it stay
        // silent.
        SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", NULL);
    }
    void TearDown() override
    {
        g_pfnRunWizardAgreement = NULL;
        g_nContainerLoginMode = -2;
        SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", NULL);
        SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", NULL);
    }

    // Runs the wizard modally with the script; its result.
    INT_PTR Run(Script& script, CCommDataManager* pManager, int nStartMode, CZiXunUserGrade* pWizard = NULL)
    {
        // Without a wizard from the caller one is built here and lives until Run returns. A caller
        // passes its own when something must happen between construction and RunModal.
        std::unique_ptr<CZiXunUserGrade> own;
        if (pWizard == NULL)
            own.reset(new CZiXunUserGrade(NULL));
        CZiXunUserGrade& wizard = pWizard != NULL ? *pWizard : *own;
        s_pScript = &script;
        script.dwStart = GetTickCount();
        // A timer without a window is served by whichever message loop runs on this thread, so it
        // keeps ticking in the wizard's loop and in those of its message boxes.
        UINT_PTR nTimer = SetTimer(NULL, 0, 40, ScriptTick);
        const INT_PTR nResult = wizard.RunModal(pManager, nStartMode);
        KillTimer(NULL, nTimer);
        s_pScript = NULL;
        EXPECT_EQ("", script.strFailed);
        // A wizard that closes early leaves steps undone without setting strFailed, so the count
        // is checked as well.
        EXPECT_EQ(script.steps.size(), script.nNext) << "steps run";
        return nResult;
    }

    std::string ContainerRecord()
    {
        std::string strText;
        // Write sharing lets the record be read while its writer still has it open. If there is no
        // file yet the text is empty, which a waiting step takes as "not yet".
        HANDLE hFile = CreateFileA(m_strRecord.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_EXISTING, 0, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return strText;
        char buffer[4096];
        DWORD dwRead = 0;
        while (ReadFile(hFile, buffer, sizeof(buffer), &dwRead, NULL) && dwRead > 0)
            strText.append(buffer, dwRead);
        CloseHandle(hFile);
        return strText;
    }

    std::string m_strRecord;
};

// Steps that end the run by 退出 and Yes.
std::function<bool(HWND)> Exit()
{
    // The click brings up the exit question, which AnswerBox then answers with Yes on a later
    // tick. The step itself is done as soon as the click is posted.
    return [](HWND hWizard) {
        Click(hWizard, IDCANCEL);
        return true;
    };
}

// The grade list and the index grade have both been answered.
bool GradesShown(HWND hWizard)
{
    // The server offers four grades. The highest-grade label is only its bare prefix until the
    // index answer adds a name, so the comparison waits for that second answer.
    return ListCount(hWizard, IDC_GRADE_SERVICE_LIST) == 4 && ComboCount(hWizard, IDC_GRADE_RANK) == 4 &&
           ItemText(hWizard, IDC_GRADE_HIGHEST) != "您可申请最高等级：";
}

} // namespace

TEST_F(GradeWizard, TheWaysFollowTheUsersRights)
{
    struct Case
    {
        long lAsset, lMember;
        int nWays;
        const char* selected;
    };
    // With both rights two ways are listed and membership is the one preselected; with neither the
    // list is empty and nothing is selected.
    const Case cases[] = {
        { 1, 0, 1, "日均资产（万元）" },
        { 0, 1, 1, "会员模式（元）" },
        { 1, 1, 2, "会员模式（元）" },
        { 0, 0, 0, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        SetUser(c.lAsset, c.lMember);
        int nWays = -1;
        std::string strSelected, strWaiting, strUser;
        // Starts true, the opposite of what is expected, so the check fails if the step never ran.
        bool bNextEnabled = true;
        Script script;
        script.steps.push_back([&](HWND hWizard) {
            nWays = ComboCount(hWizard, IDC_GRADE_WAY);
            strSelected = ComboText(hWizard, IDC_GRADE_WAY, ComboSel(hWizard, IDC_GRADE_WAY));
            strWaiting = ItemText(hWizard, IDC_GRADE_TEXT);
            strUser = ItemText(hWizard, IDC_GRADE_USER) + "/" + ItemText(hWizard, IDC_GRADE_NAME) + "/" +
                      ItemText(hWizard, IDC_GRADE_CURRENT) + "/" + ItemText(hWizard, IDC_GRADE_HIGHEST);
            bNextEnabled = IsWindowEnabled(GetDlgItem(hWizard, IDC_GRADE_NEXT)) != FALSE;
            return true;
        });
        script.steps.push_back(Exit());
        // No link: the wizard waits for data.
        EXPECT_EQ(IDCANCEL, Run(script, NULL, 0));
        EXPECT_EQ(c.nWays, nWays);
        EXPECT_EQ(c.selected, strSelected);
        EXPECT_EQ("正在下载相应数据.请耐心等待.....", strWaiting);
        EXPECT_EQ("用户：u1/名称：测试用户/您目前等级：普通/您可申请最高等级：", strUser);
        EXPECT_FALSE(bNextEnabled);
        ASSERT_EQ(1u, script.boxes.size());
        EXPECT_EQ("用户等级申请向导|您确定退出申请？", script.boxes[0]);
    }
}

TEST_F(GradeWizard, GradesFeesAndAMembershipApplicationWithTheServer)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    SetUser(1, 1);
    std::string strOffer, strHighest, strTitle, strPeriod, strGrade, strText;
    int nGradePos = -1;
    Script script;
    script.steps.push_back(GradesShown);
    script.steps.push_back([&](HWND hWizard) {
        // Without a container login the index value is -1: the lowest grade.
        if (ItemText(hWizard, IDC_GRADE_HIGHEST) != "您可申请最高等级：普通")
            return false;
        strOffer = ItemText(hWizard, IDC_GRADE_TEXT);
        strHighest = ItemText(hWizard, IDC_GRADE_HIGHEST);
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        if (!Shown(hWizard, IDC_GRADE_FEE_LIST))
            return false;
        strTitle = ItemText(hWizard, IDC_GRADE_TABLE_TITLE);
        // The fee cell of the lowest grade's year.
        ClickCell(hWizard, IDC_GRADE_FEE_LIST, 0, 3);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // Column 0 of the fee list is not a period, so the click on column 3 selects period 2, 一年.
        // Row 0 is the lowest grade, but the grade box lists the highest first, so that grade sits
        // at position 3 of 0 to 3.
        if (ComboSel(hWizard, IDC_GRADE_PERIOD) != 2)
            return false;
        nGradePos = ComboSel(hWizard, IDC_GRADE_RANK);
        strGrade = ComboText(hWizard, IDC_GRADE_RANK, nGradePos);
        strPeriod = ComboText(hWizard, IDC_GRADE_PERIOD, 2);
        // The fee page for the record.
        RedrawWindow(hWizard, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT rc;
        GetWindowRect(hWizard, &rc);
        // A window DC has its origin at the window's own corner, so the screen rectangle is moved
        // to 0,0 before it is used as the area to save.
        OffsetRect(&rc, -rc.left, -rc.top);
        HDC hdc = GetWindowDC(hWizard);
        testsupport::SaveDCAreaAsPng(hdc, rc, "grade-wizard-fee-page.png");
        ReleaseDC(hWizard, hdc);
        // TORQU_GRADE_WIZARD_HOLD=ms keeps the fee page up for a screenshot
        // of the whole display (tools/screenshot); unset in test runs.
        char szHold[16] = "";
        if (GetEnvironmentVariableA("TORQU_GRADE_WIZARD_HOLD", szHold, sizeof(szHold)) > 0)
            testsupport::PumpFor((DWORD)atoi(szHold));
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // The log entry shows that the application reached the server, the text that the answer
        // came back. Leaving on the first alone could close the wizard before the answer is shown.
        if (link.server.CountLog("rank-apply") < 1 || ItemText(hWizard, IDC_GRADE_TEXT).find("申请已提交") == std::string::npos)
            return false;
        strText = ItemText(hWizard, IDC_GRADE_TEXT);
        Click(hWizard, IDCANCEL);
        return true;
    });
    EXPECT_EQ(IDCANCEL, Run(script, GetCommDataManager(), 0));

    EXPECT_NE(std::string::npos, strOffer.find("芷岸资讯服务由洺川证券")) << strOffer;
    EXPECT_NE(std::string::npos, strOffer.find("高级:\r\n\t高级会员协议")) << strOffer;
    EXPECT_EQ("等级对应费用明细表", strTitle);
    EXPECT_EQ(3, nGradePos);
    EXPECT_EQ("普通", strGrade);
    EXPECT_EQ("一年", strPeriod);
    std::vector<std::string> index = link.Notes("rank-index");
    ASSERT_EQ(1u, index.size());
    EXPECT_EQ("-1.000000", index[0]);
    // One box confirms the application, the other is the exit question.
    ASSERT_EQ(2u, script.boxes.size());
    EXPECT_EQ("用户等级申请向导|您选择的申请方式是：会员模式（元）\r\n"
              "您选择的申请等级是：普通，缴费时间是一年，缴费金额为：100",
              script.boxes[0]);
    EXPECT_EQ("资讯等级申请协议|普通会员协议：本等级可浏览公开资讯的标题。\r\n\r\n", s_strAgreement);
    std::vector<std::string> apply = link.Notes("rank-apply");
    ASSERT_EQ(1u, apply.size());
    EXPECT_EQ("vc_user_no=u1 c_fee_type=4 en_rank_fee=100 vc_origin_rank=1 vc_rank_no=1 c_service_type=2", apply[0]);
    EXPECT_NE(std::string::npos, strText.find("缴费金额为：100\r\n申请已提交，请等待审核")) << strText;
}

TEST_F(GradeWizard, StartModeOneAppliesByAssetsFromGradeZero)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    // The user holds grade 2, yet start mode 1 sends vc_origin_rank=0 below, so the mode and not
    // the user's grade sets that field.
    SetUser(1, 0, "2", "中级");
    Script script;
    script.steps.push_back(GradesShown);
    script.steps.push_back([](HWND hWizard) {
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([](HWND hWizard) {
        if (!Shown(hWizard, IDC_GRADE_COMMISSION_LIST))
            return false;
        // The commission row of 高级 (third from the lowest).
        ClickCell(hWizard, IDC_GRADE_COMMISSION_LIST, 2, 1);
        return true;
    });
    script.steps.push_back([](HWND hWizard) {
        // Row 2, counted from 0 at the lowest grade, is 高级, which goes out as vc_rank_no=3. Next
        // is clicked only after the list click has reached the grade box.
        if (ComboText(hWizard, IDC_GRADE_RANK, ComboSel(hWizard, IDC_GRADE_RANK)) != "高级")
            return false;
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        if (link.server.CountLog("rank-apply") < 1)
            return false;
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, GetCommDataManager(), 1);
    std::vector<std::string> apply = link.Notes("rank-apply");
    ASSERT_EQ(1u, apply.size());
    EXPECT_EQ("vc_user_no=u1 c_fee_type=1 en_rank_fee= vc_origin_rank=0 vc_rank_no=3 c_service_type=1", apply[0]);
    ASSERT_GE(script.boxes.size(), 1u);
    // The asset way has neither period nor fee: the confirmation stops after the grade, and
    // en_rank_fee is sent empty.
    EXPECT_EQ("用户等级申请向导|您选择的申请方式是：日均资产（万元）\r\n您选择的申请等级是：高级", script.boxes[0]);
}

TEST_F(GradeWizard, MembershipWithAGradeButNoPeriodStaysOnTheWayPage)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    SetUser(0, 1);
    bool bWayPage = false;
    Script script;
    script.steps.push_back(GradesShown);
    script.steps.push_back([](HWND hWizard) {
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([](HWND hWizard) {
        if (!Shown(hWizard, IDC_GRADE_PERIOD))
            return false;
        // CB_SETCURSEL does not send the selection-change notice a user's choice would, so the
        // wizard has to read both boxes when Next is clicked. The -1 clears the period.
        SendDlgItemMessageA(hWizard, IDC_GRADE_RANK, CB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(hWizard, IDC_GRADE_PERIOD, CB_SETCURSEL, (WPARAM)-1, 0);
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // The posted click has been handled, and whatever it posted or
        // showed in turn (a confirmation would be a box answered above).
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        bWayPage = Shown(hWizard, IDC_GRADE_WAY) && Shown(hWizard, IDC_GRADE_FEE_LIST) &&
                   ItemText(hWizard, IDC_GRADE_NEXT) == "申请" && IsWindowEnabled(GetDlgItem(hWizard, IDC_GRADE_NEXT));
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, GetCommDataManager(), 0);
    EXPECT_TRUE(bWayPage);
    // A zero count alone could mean that the application is still on its way; the box count below
    // also shows that no confirmation was asked.
    EXPECT_EQ(0, link.server.CountLog("rank-apply"));
    ASSERT_EQ(1u, script.boxes.size()) << "no confirmation, only the exit question";
    EXPECT_NE(std::string::npos, script.boxes[0].find("您确定退出申请？"));
}

TEST_F(GradeWizard, WithoutARightTheApplyButtonStaysGrey)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    SetUser(0, 0);
    bool bApplyEnabled = true, bBackEnabled = false;
    Script script;
    script.steps.push_back(GradesShown);
    script.steps.push_back([](HWND hWizard) {
        Click(hWizard, IDC_GRADE_NEXT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // The button's text becomes 申请 on the page with the ways, which tells the step that the
        // page has changed.
        if (ItemText(hWizard, IDC_GRADE_NEXT) != "申请")
            return false;
        bApplyEnabled = IsWindowEnabled(GetDlgItem(hWizard, IDC_GRADE_NEXT)) != FALSE;
        bBackEnabled = IsWindowEnabled(GetDlgItem(hWizard, IDC_GRADE_BACK)) != FALSE;
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, GetCommDataManager(), 0);
    EXPECT_FALSE(bApplyEnabled);
    EXPECT_TRUE(bBackEnabled);
}

TEST_F(GradeWizard, TheContainersIndexAnswerGoesOutWith20111)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    SetUser(1, 1);
    g_nContainerLoginMode = 1;
    std::string strHighest, strSelected;
    Script script;
    script.steps.push_back([&](HWND hWizard) {
        // The index value decides the grade offered: 85.5 from the container earns 高级, where -1
        // earns 普通 and 120 earns 贵宾.
        if (!GradesShown(hWizard) || ItemText(hWizard, IDC_GRADE_HIGHEST) != "您可申请最高等级：高级")
            return false;
        strHighest = ItemText(hWizard, IDC_GRADE_HIGHEST);
        strSelected = ComboText(hWizard, IDC_GRADE_RANK, ComboSel(hWizard, IDC_GRADE_RANK));
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, GetCommDataManager(), 0);
    EXPECT_EQ("高级", strSelected);
    std::vector<std::string> index = link.Notes("rank-index");
    ASSERT_EQ(1u, index.size());
    EXPECT_EQ("85.500000", index[0]) << ContainerRecord();
    // The container's own record shows that the value was asked for with request 54, the code its
    // answer carries too.
    EXPECT_NE(std::string::npos, ContainerRecord().find("ZERRFOX 54 0 9")) << ContainerRecord();
}

TEST_F(GradeWizard, WithoutTheContainersAnswerTheIndexIsMinusOne)
{
    ServerLink link;
    ASSERT_TRUE(link.bServer && link.bConnected);
    SetUser(1, 1);
    g_nContainerLoginMode = 1;
    // A container that stays silent: the 30-second timer fires; an answer
    // that comes after it still goes out with its value.
    SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", "none");
    Script script;
    script.steps.push_back([&](HWND hWizard) {
        // The 54 has reached the container: its timer runs.
        if (ContainerRecord().find("ZERRFOX 54 0 9") == std::string::npos ||
            ListCount(hWizard, IDC_GRADE_SERVICE_LIST) != 4)
            return false;
        // Sending the timer message by hand saves the 30-second wait. It must come after request
        // 54 is recorded, because the timer starts with that request.
        SendMessageA(hWizard, WM_TIMER, 101, 0);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        if (link.server.CountLog("rank-index") < 1)
            return false;
        // The container's answer has 16 bytes: the code at 0 and the value as a double at 8. Bytes
        // 4 to 7 only align the double and stay zero.
        BYTE record[16] = {};
        const INT32 nCode = 54;
        const double dValue = 120.0;
        memcpy(record, &nCode, 4);
        memcpy(record + 8, &dValue, 8);
        // Sent and not posted, because the record lies on this step's stack and is gone once the
        // step returns.
        SendMessageA(hWizard, g_nMsgZerrFox, sizeof(record), (LPARAM)record);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // The late value 120 goes out as a second 20111, and its answer raises the offer from the
        // lowest grade to 贵宾.
        if (link.server.CountLog("rank-index") < 2 || ItemText(hWizard, IDC_GRADE_HIGHEST) != "您可申请最高等级：贵宾")
            return false;
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, GetCommDataManager(), 0);
    std::vector<std::string> index = link.Notes("rank-index");
    ASSERT_EQ(2u, index.size());
    EXPECT_EQ("-1.000000", index[0]);
    EXPECT_EQ("120.000000", index[1]);

    // No container window: -1 at once.
    SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", NULL);
    {
        // The container window must exist before it can be destroyed, and the wizard must then run
        // without it. So the wizard is built here, the window destroyed, and the wizard handed to
        // Run.
        CZiXunUserGrade wizard(NULL);
        ASSERT_NE((HWND)NULL, GetRirIzererDll()->m_hContainer);
        DestroyWindow(GetRirIzererDll()->m_hContainer);
        Script late;
        late.steps.push_back([&](HWND hWizard) {
            // The server's log goes on through both runs: two index requests came from the first,
            // so this run's own is the third.
            if (link.server.CountLog("rank-index") < 3 || !GradesShown(hWizard))
                return false;
            Click(hWizard, IDCANCEL);
            return true;
        });
        Run(late, GetCommDataManager(), 0, &wizard);
    }
    index = link.Notes("rank-index");
    ASSERT_EQ(3u, index.size());
    EXPECT_EQ("-1.000000", index[2]);
}

TEST_F(GradeWizard, UntickingTheAutomaticPromptKeepsTheFramesPromptShut)
{
    SetUser(1, 1);
    bool bCheckedAtStart = false, bCheckedAfter = true;
    Script script;
    script.steps.push_back([&](HWND hWizard) {
        bCheckedAtStart = IsDlgButtonChecked(hWizard, IDC_GRADE_AUTO_PROMPT) == BST_CHECKED;
        Click(hWizard, IDC_GRADE_AUTO_PROMPT);
        return true;
    });
    script.steps.push_back([&](HWND hWizard) {
        // Unticking stores 1 in the profile, while an absent entry reads 0 and means ticked.
        // Waiting for the 1 makes sure it is written before the wizard closes.
        if (GetIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, GetAppProfilePath()) != 1)
            return false;
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(script, NULL, 0);
    EXPECT_TRUE(bCheckedAtStart);

    // Static, because a lambda has to be without captures to become a plain function pointer. It
    // is set to 0 here since a static keeps its value between runs.
    static int s_nRuns;
    s_nRuns = 0;
    RunGradeWizardFn saved = g_pfnRunGradeWizard;
    g_pfnRunGradeWizard = [] { s_nRuns++; };
    ShowGradeWizardPrompt(1);
    g_pfnRunGradeWizard = saved;
    EXPECT_EQ(0, s_nRuns) << "the frame's automatic prompt stays shut";

    Script next;
    // A new wizard has only the profile to go by, so a cleared box here shows that the choice
    // outlives the window.
    next.steps.push_back([&](HWND hWizard) {
        bCheckedAfter = IsDlgButtonChecked(hWizard, IDC_GRADE_AUTO_PROMPT) == BST_CHECKED;
        Click(hWizard, IDCANCEL);
        return true;
    });
    Run(next, NULL, 0);
    EXPECT_FALSE(bCheckedAfter);
}

namespace {

// A complete 0x0C0A event addressed to the wizard whose body (at 20, its
// stated length at 16) is the given bytes.
struct CheckAnswer
{
    // nStatedBody is separate from the body so that a test can state a length the bytes do not
    // have. The event is sent within the constructor, so a temporary object is enough.
    CheckAnswer(HWND hWizard, const std::string& strBody, INT32 nStatedBody)
    {
        packet.assign(20, '\0');
        const WORD wType = 3082;
        // The answer is meant for the wizard whose address stands at offset 4, written as a 32-bit
        // field.
        const DWORD dwCaller = AddressToField32(g_pGradeWizardWnd);
        memcpy(&packet[0], &wType, 2);
        memcpy(&packet[4], &dwCaller, 4);
        memcpy(&packet[16], &nStatedBody, 4);
        packet += strBody;
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)packet.size();
        record.pPacket = (BYTE*)&packet[0];
        SendMessageA(hWizard, g_nMsgCommData, 0, (LPARAM)&record);
    }
    std::string packet;
    CommEventRecord record = {};
};

// Builds "2003", a 4-byte length and the rest. Body2003(4, "abcd") has 4 + 4 + 4 = 12 bytes, and
// its stated 4 matches the text.
std::string Body2003(INT32 nStated, const std::string& strRest)
{
    std::string strBody = "2003";
    strBody.append((const char*)&nStated, 4);
    return strBody + strRest;
}

} // namespace

TEST_F(GradeWizard, A2003AnswerOfTheWrongLengthClosesTheWizard)
{
    SetUser(1, 1);
    Script script;
    script.steps.push_back([](HWND hWizard) {
        // Right lengths, a short one and a stated length past the bytes
        // are let be; then one whose length differs.
        CheckAnswer(hWizard, Body2003(4, "abcd"), 12);
        // Six bytes end inside the length field, which takes bytes 4 to 7, so there is no length
        // to compare.
        CheckAnswer(hWizard, "2003ab", 6);
        // The packet states a body of 4000 bytes but carries 12, so it is passed over before its
        // inner length counts.
        CheckAnswer(hWizard, Body2003(4, "abcd"), 4000);
        // One box only: the last answer's.
        CheckAnswer(hWizard, Body2003(10, "abcd"), 12);
        return true;
    });
    // No step clicks exit: the mismatch of 10 stated against 4 present closes the wizard, and the
    // single box shows that no exit question was asked.
    EXPECT_EQ(IDCANCEL, Run(script, NULL, 0));
    ASSERT_EQ(1u, script.boxes.size());
    EXPECT_EQ("资讯等级申请协议|Worning!!!!", script.boxes[0]);
}

TEST_F(GradeWizard, EachNotificationKeepsItsOwnText)
{
    SetUser(1, 1);
    Script script;
    script.steps.push_back([](HWND) {
        CZiXunUserGrade* pWizard = (CZiXunUserGrade*)g_pGradeWizardWnd;
        // The texts are posted, so the boxes open from the wizard's loop after this step. Each
        // text must be kept until its own box opens.
        pWizard->PostNotify("第一条", 0, 1);
        pWizard->PostNotify("第二条", 0, 1);
        return true;
    });
    EXPECT_EQ(IDCANCEL, Run(script, NULL, 0));
    // The second arrives while the first box is open: each shows its own.
    std::vector<std::string> expected = { "资讯等级申请协议|第一条", "资讯等级申请协议|第二条" };
    // The second box can open on top of the first, so the order in which they are answered is not
    // fixed. Both lists are sorted before they are compared.
    std::sort(script.boxes.begin(), script.boxes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, script.boxes);
}

TEST(GradeWizardTexts, ContainerTextFrameAndTexts)
{
    CDataBuffer buffer;
    // The text starts at 30, so ten characters make 30 + 10 = 40 bytes, which is both the result
    // and the buffer's size.
    ASSERT_EQ(40, CZiXunUserGrade::BuildBizTextPacket("0123456789", buffer, 0x1234));
    ASSERT_EQ(40, buffer.m_nSize);
    WORD wType = 0, wTotal = 0, wFunction = 0;
    INT32 nCaller = 0, nBody = 0, nLength = 0;
    // The fields are copied out with memcpy because some, such as the length at 26, do not lie on
    // a 4-byte boundary.
    memcpy(&wType, buffer.m_pData, 2);
    memcpy(&nCaller, buffer.m_pData + 4, 4);
    memcpy(&wTotal, buffer.m_pData + 16, 2);
    memcpy(&nBody, buffer.m_pData + 20, 4);
    memcpy(&wFunction, buffer.m_pData + 24, 2);
    memcpy(&nLength, buffer.m_pData + 26, 4);
    EXPECT_EQ(3082, wType);
    EXPECT_EQ(0x1234, nCaller);
    EXPECT_EQ(40, wTotal);
    // The body counts from offset 24: 2 bytes of function number, 4 of text length and 10 of text
    // make 16, and 24 + 16 is the total of 40.
    EXPECT_EQ(16, nBody);
    EXPECT_EQ(1974, wFunction);
    EXPECT_EQ(10, nLength);
    EXPECT_EQ(0, memcmp(buffer.m_pData + 30, "0123456789", 10));

    EXPECT_STREQ("Action=getrankinfo\r\ndepart_no=12\r\n", CZiXunUserGrade::FormatGetRankInfo(12));
    // A department of -1 means none was given, and this global takes its place, hence depart_no=7
    // below.
    g_nWizardDepartNo = 7;
    EXPECT_STREQ("Action=getrankinfo\r\ndepart_no=7\r\n", CZiXunUserGrade::FormatGetRankInfo(-1));
    // An empty text stays empty: the department line is only added to a request that has something
    // in it.
    EXPECT_STREQ("", CZiXunUserGrade::AppendDepartNo("", 12));
    EXPECT_STREQ("a\r\ndepart_no=12\r\n", CZiXunUserGrade::AppendDepartNo("a\r\n", 12));
}
