// Helpers of the settings sheet tests: steps run against the modal sheet
// from a timer, real clicks on its controls, real keys typed into its
// edits, and the value options of the display settings.
#pragma once
#include "controls/ControlsTest.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string TextOf(HWND hWnd)
{
    char sz[512] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// Steps run from a thread timer while the sheet's modal loop runs: each
// tick finds the visible window of this thread with the caption and runs
// the current step, which says whether it is done (a step may wait). A
// step that has not come about by the wait deadline fails the test, named,
// and the thread's windows are cancelled so that the modal loop ends.
class SheetScript
{
public:
    typedef std::function<bool(HWND)> Step;
    SheetScript(std::string strCaption, std::vector<Step> steps) : m_strCaption(strCaption), m_steps(steps)
    {
        s_pActive = this;
        m_nTimer = ::SetTimer(NULL, 0, 30, TimerProc);
    }
    ~SheetScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    bool Done() const { return m_nDone == m_steps.size(); }

private:
    std::string m_strCaption;
    std::vector<Step> m_steps;
    size_t m_nDone = 0;
    DWORD m_dwStepStart = ::GetTickCount();
    UINT_PTR m_nTimer;
    bool m_bRunning = false;
    static inline SheetScript* s_pActive = nullptr;
    struct FindData
    {
        const std::string* pCaption;
        HWND hFound;
    };
    static BOOL CALLBACK Find(HWND hWnd, LPARAM lParam)
    {
        FindData* p = (FindData*)lParam;
        if (::IsWindowVisible(hWnd) && TextOf(hWnd) == *p->pCaption)
        {
            p->hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK Cancel(HWND hWnd, LPARAM)
    {
        if (::IsWindowVisible(hWnd))
            ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        SheetScript* p = s_pActive;
        if (p == NULL || p->m_bRunning || p->Done())
            return;
        if (::GetTickCount() - p->m_dwStepStart > testsupport::WAIT_DEADLINE)
        {
            ADD_FAILURE() << "step " << p->m_nDone << " of \"" << p->m_strCaption << "\" did not come about";
            p->m_nDone = p->m_steps.size();
            ::EnumThreadWindows(::GetCurrentThreadId(), Cancel, 0);
            return;
        }
        FindData data = {&p->m_strCaption, NULL};
        ::EnumThreadWindows(::GetCurrentThreadId(), Find, (LPARAM)&data);
        if (data.hFound == NULL)
            return;
        p->m_bRunning = true;
        if (p->m_steps[p->m_nDone](data.hFound))
        {
            p->m_nDone++;
            p->m_dwStepStart = ::GetTickCount();
        }
        p->m_bRunning = false;
    }
};

inline HWND ActivePageOf(HWND hSheet)
{
    return (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// A real click in the middle of a control of the sheet or of its active page.
inline SheetScript::Step ClickItem(int nID, bool bOnPage = false)
{
    return [nID, bOnPage](HWND hSheet) {
        HWND hItem = ::GetDlgItem(bOnPage ? ActivePageOf(hSheet) : hSheet, nID);
        EXPECT_TRUE(testsupport::ClickWhenReady(hItem, [hItem](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hItem, &rc);
            pt = testsupport::Centre(rc);
            return true;
        }, "control " + std::to_string(nID)));
        return true;
    };
}

inline void SendKey(WORD wVk, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wVk;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

inline void PressKey(WORD wVk)
{
    SendKey(wVk, false);
    SendKey(wVk, true);
}

// A real click into an edit of the active page, its text erased with
// End and Backspace, then the digits typed once the edit has the focus; done
// when the edit shows them.
inline std::vector<SheetScript::Step> TypeInto(int nID, const std::string& strDigits)
{
    return {ClickItem(nID, true),
            [=](HWND hSheet) {
                if (::GetFocus() != ::GetDlgItem(ActivePageOf(hSheet), nID))
                    return false;
                PressKey(VK_END);
                for (int i = 0; i < 8; i++)
                    PressKey(VK_BACK);
                for (char c : strDigits)
                    PressKey((WORD)c);
                return true;
            },
            [=](HWND hSheet) { return TextOf(::GetDlgItem(ActivePageOf(hSheet), nID)) == strDigits; }};
}

inline std::vector<SheetScript::Step> operator+(std::vector<SheetScript::Step> a, const std::vector<SheetScript::Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline CPublicData* Settings()
{
    CPublicData* pData = GetDisplaySettings();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        EXPECT_TRUE(pData->InitDefaultItems());
        s_bDone = true;
    }
    return pData;
}

inline std::string OptionText(long nCode)
{
    SysOptionItem* pOption = Settings()->GetSysOption(nCode);
    return pOption != NULL ? std::string((LPCSTR)pOption->m_strText) : std::string("<none>");
}

inline void SetOptionText(long nCode, const char* psz)
{
    SysOptionItem* pOption = Settings()->GetSysOption(nCode);
    ASSERT_NE(pOption, (SysOptionItem*)NULL) << nCode;
    pOption->m_strText = psz;
}


struct ShownWindowLook
{
    const std::string* pCaption;
    HWND hFound;
};

inline BOOL CALLBACK LookForShownWindow(HWND hWnd, LPARAM lParam)
{
    ShownWindowLook* p = (ShownWindowLook*)lParam;
    if (::IsWindowVisible(hWnd) && TextOf(hWnd) == *p->pCaption)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A visible window of this thread with the caption, or null.
inline HWND FindShownWindow(const std::string& strCaption)
{
    ShownWindowLook look = {&strCaption, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), &LookForShownWindow, (LPARAM)&look);
    return look.hFound;
}

// A real click in the middle of a control of another window of this
// thread (a message box, the input dialog), once it shows.
inline SheetScript::Step ClickIn(const std::string& strCaption, int nID)
{
    return [strCaption, nID](HWND) {
        HWND hWnd = FindShownWindow(strCaption);
        if (hWnd == NULL)
            return false;
        HWND hItem = ::GetDlgItem(hWnd, nID);
        EXPECT_TRUE(testsupport::ClickWhenReady(hItem, [hItem](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hItem, &rc);
            pt = testsupport::Centre(rc);
            return true;
        }, strCaption + " " + std::to_string(nID)));
        return true;
    };
}

// Letters and digits typed as real keys into the focused control of the
// window with the caption; done when that control shows them (lower case).
inline std::vector<SheetScript::Step> TypeIn(const std::string& strCaption, int nID, const std::string& strText)
{
    return {
        [strCaption, nID, strText](HWND) {
            HWND hWnd = FindShownWindow(strCaption);
            if (hWnd == NULL || ::GetFocus() != ::GetDlgItem(hWnd, nID))
                return false;
            for (char c : strText)
                PressKey((WORD)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
            return true;
        },
        [strCaption, nID, strText](HWND) {
            HWND hWnd = FindShownWindow(strCaption);
            return hWnd != NULL && TextOf(::GetDlgItem(hWnd, nID)) == strText;
        },
    };
}
