// CDlgTimedPrompt: the close prompt "关闭提示": a text with the seconds
// left below it, counting down once a second; when the time is up the
// dialog ends as if 确定 had been pressed. The box 下次不再提示。 tells the
// opener not to show it again (m_nDontShowAgain).
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    IDD_TIMED_PROMPT = 10153,
    IDC_TIMED_ICON = 10314,
    IDC_TIMED_TEXT = 10315,
    IDC_TIMED_DONT_SHOW = 10316,
    TIMED_PROMPT_TIMER = 1,
};

class CDlgTimedPrompt : public CPimBaseDialog
{
public:
    CDlgTimedPrompt(LPCTSTR lpszText, int nTimeoutMs, CWnd* pParent = NULL);

    virtual BOOL OnInitDialog();

    CStatic m_textControl;
    int m_nDontShowAgain;
    CString m_strText;
    int m_nTimeoutMs;
    int m_nTimerId;        // -1 while no timer runs
    int m_nSecondsLeft;

protected:
    void ShowSecondsLeft();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDontShowAgain();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Hands the close prompt to the page frame (its grade prompt with a text).
void InstallTimedPrompt();
