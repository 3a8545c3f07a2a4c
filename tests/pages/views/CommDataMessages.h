// Counts the "PIM Comm Data" messages sent on the test's thread while it
// lives (optionally only those to one window): a taker that is handed the
// parts of a packet together gets them through its window procedure, not
// as messages.
#pragma once
#include "fw/afxwin.h"
#include "base/RegisteredMessages.h"

class CommDataMessages
{
public:
    explicit CommDataMessages(HWND hOnly = NULL)
    {
        s_nCount = 0;
        s_hOnly = hOnly;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &Hook, NULL, ::GetCurrentThreadId());
    }
    ~CommDataMessages()
    {
        if (m_hHook != NULL)
            ::UnhookWindowsHookEx(m_hHook);
    }
    bool IsOn() const { return m_hHook != NULL; }
    int Count() const { return s_nCount; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* pMsg = (const CWPSTRUCT*)lParam;
        if (nCode == HC_ACTION && pMsg != NULL && g_nMsgCommData != 0 && pMsg->message == g_nMsgCommData &&
            (s_hOnly == NULL || pMsg->hwnd == s_hOnly))
            s_nCount++;
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    HHOOK m_hHook;
    static inline int s_nCount = 0;
    static inline HWND s_hOnly = NULL;
};
