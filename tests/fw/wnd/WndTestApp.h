// The application object of the window-layer tests, and helpers.
#pragma once
#include "fw/afxwin.h"
#include "support/Waits.h"

class CWndTestApp : public CWinApp
{
public:
    CWndTestApp() : CWinApp("WndTest"), m_nMessageBoxes(0) {}

    // Message boxes are recorded, never shown.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override
    {
        (void)nType;
        ++m_nMessageBoxes;
        m_strLastPrompt = lpszPrompt;
        m_nLastPromptID = nIDPrompt;
        return IDOK;
    }

    int m_nMessageBoxes;
    CString m_strLastPrompt;
    UINT m_nLastPromptID = 0;
};

CWndTestApp& TestApp();

// Dispatches the queued messages of this thread through the framework's
// pre-translation until pred() holds or the time runs out (the deadline
// only bounds a hang); returns pred().
template<class Pred>
bool PumpUntil(Pred pred, DWORD dwTimeout = testsupport::WAIT_DEADLINE)
{
    DWORD dwStart = ::GetTickCount();
    while (!pred())
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (pred())
            break;
        if (::GetTickCount() - dwStart > dwTimeout)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

inline void PumpPending()
{
    PumpUntil([] { return false; }, 50);
}
