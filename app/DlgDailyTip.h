// CDlgDailyTip: the tip of the day. One line of Setting\tips.txt per
// showing ("tip", "tip<TAB>header" or "tip<TAB>header<TAB>footer"); the
// place of the next line and whether to show the dialog at start-up are
// kept in the profile's section "Tip". An edited file starts again at its
// first line.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/StdioFile.h"

enum
{
    IDD_DAILY_TIP = 113,
    IDC_TIP_BITMAP = 112,
    IDC_TIP_TEXT = 1003,
    IDC_TIP_FOOTER = 1264,
    IDC_TIP_MORE = 1266,
    IDC_TIP_HEADER = 1267,
    IDC_TIP_STARTUP = 2001,
    IDC_TIP_NEXT = 2002,
    IDC_TIP_FRAME = 2004,
};

class CDlgDailyTip : public CPimBaseDialog
{
public:
    explicit CDlgDailyTip(CWnd* pParent = NULL);
    virtual ~CDlgDailyTip();

    // Reads the next line (wrapping to the first) and stores its place.
    void GetNextTipString();
    // The modification time of the file as ctime() gives it, trailing white
    // space removed.
    static CString FileTimeStamp(LPCTSTR lpszPath);
    static CString TipsFilePath();

    int m_bShowAtStartup;
    CString m_strTip;
    CString m_strFooter;
    CString m_strHeader;
    CStdioFile m_file;
    BOOL m_bFileOpen;
    CString m_strLine;
    int m_nMoreId;

protected:
    CFont m_fontHeader;
    CBrush m_brushWhite;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();

    afx_msg void OnNextTip();
    afx_msg void OnMore();
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

// Command 30020: the dialog, modal.
void ShowTipOfTheDay(CWnd* pParent);
// The end of start-up: the dialog, modal, when the command line asks for the
// start-up screens and [Tip] StartUp is not 1.
void ShowTipAtStartup(CWnd* pParent);
