// Test support of the data editing windows: a K-line page of 600000 (day
// bars) in a real page view of a page frame, and a script that answers the
// windows a modal step opens (message boxes, the file dialog) by what they
// are, on a timer of the test thread.
#pragma once
#include "chart/kline/KLineTestSupport.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewQuote.h"
#include "chart/objects/KqBase.h"
#include "market/PimMain.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "support/Waits.h"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dataedit {

inline std::string WindowText(HWND hWnd)
{
    char sz[1024] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

inline std::string ItemText(HWND hDlg, int nID)
{
    return WindowText(::GetDlgItem(hDlg, nID));
}

// The text of a message box (its static 0xFFFF).
inline std::string BoxText(HWND hBox)
{
    return ItemText(hBox, 0xFFFF);
}

// The id of a message box's default button: the one drawn as the default
// push button (0 when none is).
inline int DefaultButton(HWND hBox)
{
    for (HWND h = ::GetWindow(hBox, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        char szClass[16] = "";
        ::GetClassNameA(h, szClass, sizeof(szClass));
        if (_stricmp(szClass, "Button") == 0 && (::GetWindowLongA(h, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
            return ::GetDlgCtrlID(h);
    }
    return 0;
}

// A button of a dialog pressed as the mouse presses it: the button sends
// its command itself.
inline void Press(HWND hDlg, int nID)
{
    ::SendMessage(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0);
}

// Text typed into an edit as the keyboard gives it: the old text selected
// first (Ctrl+A), then one WM_CHAR per character.
inline void Type(HWND hDlg, int nID, const std::string& strText)
{
    HWND hEdit = ::GetDlgItem(hDlg, nID);
    ::SendMessage(hEdit, EM_SETSEL, 0, -1);
    ::SendMessage(hEdit, WM_CHAR, VK_BACK, 1);
    for (char c : strText)
        ::SendMessage(hEdit, WM_CHAR, (WPARAM)(BYTE)c, 1);
}

// The steps answer the windows of this thread in order: each waits for a
// visible window its test accepts (a caption, or the file dialog) and then
// acts on it. The timer ticks inside any modal loop of the thread.
class WindowScript
{
public:
    typedef std::function<bool(HWND)> Match;
    typedef std::function<void(HWND)> Action;

    WindowScript() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc); }
    ~WindowScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    void Then(Match match, Action action) { m_steps.push_back(Step{match, action}); }
    // A window of that caption.
    void ThenCaption(const std::string& strCaption, Action action)
    {
        Then([strCaption](HWND h) { return WindowText(h) == strCaption; }, action);
    }
    // The open or save file dialog: the name typed, then OK.
    void ThenFile(const std::string& strPath)
    {
        Then(IsFileDialog, [strPath](HWND hDlg) {
            HWND hName = ::GetDlgItem(hDlg, 1148);
            if (hName == NULL)
                hName = ::GetDlgItem(hDlg, 1152);
            ::SetWindowTextA(hName, strPath.c_str());
            ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
        });
    }
    bool Done() const { return m_steps.empty(); }

    static bool IsFileDialog(HWND hWnd)
    {
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        return strcmp(szClass, "#32770") == 0 && (::GetDlgItem(hWnd, 1148) != NULL || ::GetDlgItem(hWnd, 1152) != NULL);
    }

private:
    struct Step
    {
        Match match;
        Action action;
    };
    struct Find
    {
        const Match* pMatch;
        HWND hFound;
    };
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        Find* p = (Find*)lParam;
        if (::IsWindowVisible(hWnd) && (*p->pMatch)(hWnd))
        {
            p->hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        WindowScript* p = s_pActive;
        if (p == NULL || p->m_steps.empty())
            return;
        Find find = {&p->m_steps.front().match, NULL};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&find);
        if (find.hFound == NULL)
            return;
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        step.action(find.hFound);
    }
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
    static inline WindowScript* s_pActive = NULL;
};

// A K-line page of a security in a real page view of a page frame under an
// MDI main window that nobody sees (far off the screen).
class KLinePageWorld
{
public:
    KLinePageWorld()
    {
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(-6000, -6000, -5000, -5200));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       CRect(0, 0, 900, 600), m_pMain);
        m_pView = new CViewQuote;
        m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL);
        m_pFrame->SetActiveView(m_pView);
    }
    ~KLinePageWorld()
    {
        // Not the program's main window when it goes: no WM_QUIT ends the
        // modal loops of the next test.
        m_pApp->m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        m_pApp.reset();
    }

    // Shows the security's K-line page of the period (6 day, 1 one-minute,
    // 3 fifteen-minute) with the bars as the server's answer brings them.
    CCutTechAnalysis* Show(WORD wType, LPCSTR lpszCode, int nPeriod, const std::vector<KLineRecord>& bars)
    {
        StockInfoRecord record;
        record.lValue = 105;
        record.lKindWord = nPeriod;
        record.key = charttest::Key(wType, lpszCode);
        m_pView->ShowRecord(&record);
        m_pView->RelayoutPage(-1);
        m_pPage = dynamic_cast<CCutTechAnalysis*>(m_pView->GetCurrentPage());
        if (m_pPage == NULL)
            return NULL;
        if (m_pPage->GetPeriod() != nPeriod)
            m_pPage->ChangePeriod(nPeriod, NULL, NULL, 0);
        std::string packet = klinetest::BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                                  RequesterFieldOf(m_pPage), bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        return m_pPage;
    }

    std::vector<KLineRecord> Bars() const
    {
        KLineDataHolder* pHolder = m_pPage->GetHolder(0);
        return std::vector<KLineRecord>(pHolder->GetWorkingBars(), pHolder->GetWorkingBars() + pHolder->GetWorkingCount());
    }

    klinetest::FormulaWorld m_world;
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewQuote* m_pView = NULL;
    CCutTechAnalysis* m_pPage = NULL;
};

} // namespace dataedit
