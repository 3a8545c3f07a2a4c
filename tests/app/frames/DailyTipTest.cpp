// The tip of the day: one line of Setting\tips.txt per showing, the place
// kept in [Tip] FilePos and advanced by 下一个 (wrapping at the end), an
// edited file started again at its first line, a missing file, and
// [Tip] StartUp, which stops the showing at start-up but not command 30020.
#include <gtest/gtest.h>
#include "app/DlgDailyTip.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <functional>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Acts on the tip dialog of this thread once it is shown (from a timer, so
// inside its modal loop).
class TipScript
{
public:
    explicit TipScript(std::function<void(HWND)> action) : m_action(action)
    {
        s_pActive = this;
        m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc);
    }
    ~TipScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    int nSeen = 0;

private:
    std::function<void(HWND)> m_action;
    UINT_PTR m_nTimer;
    static TipScript* s_pActive;
    static BOOL CALLBACK Find(HWND hWnd, LPARAM lParam)
    {
        char sz[64] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        if (::IsWindowVisible(hWnd) && std::string(sz) == "每日提示")
        {
            *(HWND*)lParam = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        TipScript* p = s_pActive;
        HWND hDlg = NULL;
        if (p == NULL)
            return;
        ::EnumThreadWindows(::GetCurrentThreadId(), Find, (LPARAM)&hDlg);
        if (hDlg == NULL)
            return;
        ++p->nSeen;
        s_pActive = NULL;   // once
        p->m_action(hDlg);
    }
};
TipScript* TipScript::s_pActive = NULL;

std::string ItemText(HWND hDlg, int nID)
{
    char sz[256] = "";
    ::GetDlgItemTextA(hDlg, nID, sz, sizeof(sz));
    return sz;
}

class DailyTip : public testing::Test
{
protected:
    void SetUp() override
    {
        // The profile is the client folder's main option file.
        CWinApp* pApp = AfxGetApp();
        ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        const CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
        if (pApp->m_pszProfileName == NULL || strProfile.CompareNoCase(pApp->m_pszProfileName) != 0)
        {
            free((void*)pApp->m_pszProfileName);   // the application frees it with free()
            pApp->m_pszProfileName = _strdup(strProfile);
        }
        m_strPath = (LPCSTR)CDlgDailyTip::TipsFilePath();
        ::DeleteFileA(m_strPath.c_str());
        // The dialogs' owner (the tests before may have left the program's
        // main window gone).
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                     NULL, 0));
        AfxGetApp()->WriteProfileInt("Tip", "StartUp", 0);
        AfxGetApp()->WriteProfileInt("Tip", "FilePos", 0);
        AfxGetApp()->WriteProfileString("Tip", "TimeStamp", "");
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        ::DeleteFileA(m_strPath.c_str());
        AfxGetApp()->WriteProfileInt("Tip", "StartUp", 0);
    }
    int FilePos() { return (int)AfxGetApp()->GetProfileInt("Tip", "FilePos", -1); }
    void WriteTips(const std::string& strText, int nMinutesAgo)
    {
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strPath, strText));
        // A modification time of its own: the file counts as edited.
        HANDLE h = ::CreateFileA(m_strPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        FILETIME ft;
        ::GetSystemTimeAsFileTime(&ft);
        ULARGE_INTEGER u = {{ft.dwLowDateTime, ft.dwHighDateTime}};
        u.QuadPart -= (ULONGLONG)nMinutesAgo * 60 * 10000000ULL;
        ft.dwLowDateTime = u.LowPart;
        ft.dwHighDateTime = u.HighPart;
        ::SetFileTime(h, NULL, NULL, &ft);
        ::CloseHandle(h);
    }
    std::string m_strPath;
    CWnd m_owner;
};

const char kTips[] = "第一条\t标题一\r\n第二条\r\n第三条\t\t  脚注三\r\n";

} // namespace

TEST_F(DailyTip, NextAdvancesOneLineAndWraps)
{
    WriteTips(kTips, 30);
    struct Seen
    {
        std::string strTip, strHeader, strFooter;
        int nPos;
    };
    std::vector<Seen> seen;
    TipScript script([&](HWND hDlg) {
        for (int i = 0; i < 4; ++i)
        {
            seen.push_back(Seen{ItemText(hDlg, IDC_TIP_TEXT), ItemText(hDlg, IDC_TIP_HEADER),
                                ItemText(hDlg, IDC_TIP_FOOTER), FilePos()});
            ::SendMessage(::GetDlgItem(hDlg, IDC_TIP_NEXT), BM_CLICK, 0, 0);
        }
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_TIP_MORE)));
        ::SendMessage(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    });
    ShowTipOfTheDay(&m_owner);
    ASSERT_EQ(script.nSeen, 1);
    ASSERT_EQ(seen.size(), 4u);
    const int nLine1 = (int)strlen("第一条\t标题一\r\n"), nLine2 = nLine1 + (int)strlen("第二条\r\n");
    const Seen expected[] = {
        {"第一条", "标题一", "", nLine1},
        {"第二条", "您是否知道...", "", nLine2},
        {"第三条", "您是否知道...", "脚注三", (int)strlen(kTips)},
        {"第一条", "标题一", "", nLine1},   // wrapped
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].strTip, expected[i].strTip);
        EXPECT_EQ(seen[i].strHeader, expected[i].strHeader);
        EXPECT_EQ(seen[i].strFooter, expected[i].strFooter);
        EXPECT_EQ(seen[i].nPos, expected[i].nPos);
    }
    // The fourth 下一个 showed 第二条 again; the next showing goes on from
    // the stored place after it.
    CDlgDailyTip again(&m_owner);
    EXPECT_EQ(std::string((LPCSTR)again.m_strTip), "第三条");
}

TEST_F(DailyTip, AnEditedFileStartsAtItsFirstLine)
{
    WriteTips(kTips, 30);
    {
        CDlgDailyTip first(&m_owner);
        first.GetNextTipString();
        EXPECT_EQ(std::string((LPCSTR)first.m_strTip), "第二条");
    }
    {
        CDlgDailyTip same(&m_owner);   // unchanged file: from the stored place
        EXPECT_EQ(std::string((LPCSTR)same.m_strTip), "第三条");
    }
    WriteTips("新的一条\r\n另一条\r\n第三条\r\n", 10);
    CDlgDailyTip edited(&m_owner);
    EXPECT_EQ(std::string((LPCSTR)edited.m_strTip), "新的一条");
}

TEST_F(DailyTip, AMissingFileSaysSoAndOffersNoNext)
{
    std::string strHeader, strTip;
    BOOL bNext = TRUE;
    TipScript script([&](HWND hDlg) {
        strHeader = ItemText(hDlg, IDC_TIP_HEADER);
        strTip = ItemText(hDlg, IDC_TIP_TEXT);
        bNext = ::IsWindowEnabled(::GetDlgItem(hDlg, IDC_TIP_NEXT));
        ::SendMessage(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    });
    ShowTipOfTheDay(&m_owner);
    EXPECT_EQ(script.nSeen, 1);
    EXPECT_EQ(strHeader, "Oops!");
    EXPECT_EQ(strTip, "文件不存在！");
    EXPECT_FALSE(bNext);
}

TEST_F(DailyTip, StartUpOneStopsTheStartButNotTheCommand)
{
    WriteTips(kTips, 30);
    const struct
    {
        int nStartUp;
        int nSeenAtStart;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStartUp);
        AfxGetApp()->WriteProfileInt("Tip", "StartUp", c.nStartUp);
        {
            TipScript script([](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, IDOK, 0); });
            ShowTipAtStartup(&m_owner);
            EXPECT_EQ(script.nSeen, c.nSeenAtStart);
        }
        {
            TipScript script([](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, IDOK, 0); });
            ShowTipOfTheDay(&m_owner);
            EXPECT_EQ(script.nSeen, 1);
        }
        // Closing keeps the check box's word.
        EXPECT_EQ((int)AfxGetApp()->GetProfileInt("Tip", "StartUp", -1), c.nStartUp);
    }
}
