/*
 * Runs a modal prompt that closes itself. A one-second timer lowers the seconds left and rewrites
 * the text until the count runs out, then ends the dialog through OnOK. m_nTimerId tells the
 * handlers whether the timer is still running, so it is killed only once. Callers come through the
 * hook set by InstallTimedPrompt.
 */
#include "app/DlgTimedPrompt.h"
#include "pages/PageCommandHooks.h"

BEGIN_MESSAGE_MAP(CDlgTimedPrompt, CPimBaseDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_TIMED_DONT_SHOW, OnDontShowAgain)
END_MESSAGE_MAP()

CDlgTimedPrompt::CDlgTimedPrompt(LPCTSTR lpszText, int nTimeoutMs, CWnd* pParent)
    : CPimBaseDialog(IDD_TIMED_PROMPT, pParent), m_nDontShowAgain(0), m_strText(lpszText != NULL ? lpszText : ""),
      m_nTimeoutMs(nTimeoutMs), m_nTimerId(-1), m_nSecondsLeft(0)
{
}

BOOL CDlgTimedPrompt::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (CWnd* pText = GetDlgItem(IDC_TIMED_TEXT))
        m_textControl.SubclassWindow(pText->m_hWnd);
    // Whole seconds only: 5500 ms gives 5, shown at once, and the fifth tick shows 0 and closes.
    // With 500 ms the count starts at 0 and the first tick closes. If the timer cannot be set, the
    // prompt waits for the user.
    m_nSecondsLeft = m_nTimeoutMs / 1000;
    ShowSecondsLeft();
    if (m_nTimerId == -1 && SetTimer(TIMED_PROMPT_TIMER, 1000, NULL) != 0)
        m_nTimerId = TIMED_PROMPT_TIMER;
    return TRUE;
}

void CDlgTimedPrompt::ShowSecondsLeft()
{
    if (m_textControl.m_hWnd == NULL)
        return;
    CString strLine;
    strLine.Format("等待时间: %i 秒", m_nSecondsLeft);
    m_textControl.SetWindowText(m_strText + "\r\n\r\n" + strLine);
}

void CDlgTimedPrompt::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMED_PROMPT_TIMER || m_nTimerId == -1)
    {
        CPimBaseDialog::OnTimer(nIDEvent);
        return;
    }
    m_nSecondsLeft--;
    if (m_nSecondsLeft >= 0)
        ShowSecondsLeft();
    if (m_nSecondsLeft <= 0)
    {
        // The timer is stopped and marked as gone before OnOK, so no later tick can end the dialog
        // twice.
        KillTimer(TIMED_PROMPT_TIMER);
        m_nTimerId = -1;
        OnOK();   // the time is up: as 确定
    }
}

void CDlgTimedPrompt::OnDontShowAgain()
{
    m_nDontShowAgain = !m_nDontShowAgain;
}

void CDlgTimedPrompt::OnDestroy()
{
    if (m_nTimerId != -1)
    {
        KillTimer(TIMED_PROMPT_TIMER);
        m_nTimerId = -1;
    }
    if (m_textControl.m_hWnd != NULL)
        m_textControl.UnsubclassWindow();
    CPimBaseDialog::OnDestroy();
}

namespace {

int RunTimedPrompt(CWnd* pParent, LPCSTR lpszText, int nTimeoutMs, int* pnDontShowAgain)
{
    CDlgTimedPrompt dialog(lpszText, nTimeoutMs, pParent);
    const int nResult = (int)dialog.DoModal();
    // Read from the object after its window is gone, and handed over whichever way the dialog
    // ended.
    if (pnDontShowAgain != NULL)
        *pnDontShowAgain = dialog.m_nDontShowAgain;
    return nResult;
}

} // namespace

void InstallTimedPrompt()
{
    g_frameWindowHooks.pfnRunTimedPrompt = &RunTimedPrompt;
}
