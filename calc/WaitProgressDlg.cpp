/*
 * Runs a modeless progress window and carries the user's wish to stop back to the work. The
 * constructor creates the window and puts the object's address in the owner's pointer; OnProgress
 * then passes text and a fraction to the controls and answers whether to go on. OnCancel chooses
 * by m_nKind how to stop, and closing leads through DestroyWindow to PostNcDestroy, which sets
 * m_bStopped. g_nBusyWorkFlag is one flag for the whole program, not one per dialog.
 */
#include "calc/WaitProgressDlg.h"
#include "calc/CalcFrame.h"
#include "calc/WaitDialogRes.h"

volatile LONG g_nBusyWorkFlag = 0;

BEGIN_MESSAGE_MAP(CWaitProgressDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_WAIT_DETAILS, OnDetails)
END_MESSAGE_MAP()

CWaitProgressDlg::CWaitProgressDlg(int nValue, CWaitProgressDlg** ppOwner, CWnd* pParent, BOOL bShowDetailsButton)
    : CPimBaseDialog(IDD_WAIT_PROGRESS, pParent), m_nKind(WAIT_KIND_CLOSE), m_bClosedByProgram(0), m_bNoConfirm(0),
      m_nValue(nValue), m_bQuoteWait(0), m_bShowDetailsButton(bShowDetailsButton), m_bStopAllowed(1), m_bStopped(0)
{
    if (ppOwner != NULL)
    {
        *ppOwner = this;
        SetOwnerRef(ppOwner);
    }
    // Create runs OnInitDialog before it returns, so the owner's pointer and m_bShowDetailsButton
    // must be set by now.
    Create(IDD_WAIT_PROGRESS, pParent);
}

CWaitProgressDlg::~CWaitProgressDlg()
{
    InterlockedExchange(&g_nBusyWorkFlag, 0);
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
    {
        // Deleted by its user: the window goes without deleting us again.
        void** ppOwner = GetOwnerRef();
        // Cleared only while it still points here, so that another dialog stored there in the
        // meantime is kept.
        if (ppOwner != NULL && *ppOwner == (void*)this)
            *ppOwner = NULL;
        SetOwnerRef((CWaitProgressDlg**)NULL);
        DestroyWindow();
    }
}

void CWaitProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WAIT_STATUS, m_status);
    DDX_Control(pDX, IDC_WAIT_PROGRESS, m_progress);
}

BOOL CWaitProgressDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CWnd* pDetails = GetDlgItem(IDC_WAIT_DETAILS);
    if (pDetails != NULL)
        pDetails->ShowWindow(m_bShowDetailsButton ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDCANCEL, "关闭");
    // The details area starts out of sight: the bottom edge goes to 10
    // pixels below the details button.
    if (pDetails != NULL)
    {
        CRect rcWindow;
        CRect rcButton;
        GetWindowRect(&rcWindow);
        pDetails->GetWindowRect(&rcButton);
        // Both rectangles are in screen coordinates, so the difference is a height: a window top
        // of 100 and a button bottom of 250 give 160.
        SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcButton.bottom + 10 - rcWindow.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CWaitProgressDlg::OnDetails()
{
    CWnd* pEdit = GetDlgItem(IDC_WAIT_DETAILS_EDIT);
    if (pEdit == NULL)
        return;
    CRect rcWindow;
    CRect rcEdit;
    GetWindowRect(&rcWindow);
    pEdit->GetWindowRect(&rcEdit);
    // The window's own bottom edge tells whether the details are open. With the box from 300 to
    // 400, a bottom of 290 opens to 405; the next click finds 405 below 400 and closes to 295.
    const int nBottom = rcWindow.bottom < rcEdit.bottom ? rcEdit.bottom + 5 : rcEdit.top - 5;
    SetWindowPos(NULL, 0, 0, rcWindow.Width(), nBottom - rcWindow.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWaitProgressDlg::OnProgress(unsigned nDone, unsigned nTotal, int bReset, CString strText)
{
    if (!strText.IsEmpty())
        ShowMessage(strText);
    // A reset wins over the counts. A total of 0 leaves the bar where it is and avoids the
    // division; 50 of 200 gives 0.25.
    if (bReset != 0)
        SetPos(0.0f);
    else if (nTotal != 0)
        SetPos((float)((double)nDone / (double)nTotal));
    return m_bStopped == 0;
}

void CWaitProgressDlg::SetPos(float fPos)
{
    // The control has no window until DoDataExchange has attached it, nor after the dialog's
    // window is gone.
    if (m_progress.m_hWnd != NULL)
        m_progress.SetPos(fPos);
}

void CWaitProgressDlg::ShowMessage(CString strText)
{
    if (m_status.m_hWnd != NULL)
        m_status.SetWindowText(strText);
    CWnd* pEdit = GetDlgItem(IDC_WAIT_DETAILS_EDIT);
    if (pEdit == NULL)
        return;
    CString strAll;
    pEdit->GetWindowText(strAll);
    strAll += strText + "\r\n";
    pEdit->SetWindowText(strAll);
    // The last line at the top of the box.
    const int nLines = (int)pEdit->SendMessage(EM_GETLINECOUNT);
    const int nFirst = (int)pEdit->SendMessage(EM_GETFIRSTVISIBLELINE);
    pEdit->SendMessage(EM_LINESCROLL, 0, (nLines - 1) - nFirst);
}

void CWaitProgressDlg::SetStopEnabled(BOOL bAllowed)
{
    m_bStopAllowed = bAllowed ? 1 : 0;
    CWnd* pStop = GetDlgItem(IDCANCEL);
    if (pStop != NULL)
        pStop->ShowWindow(bAllowed ? SW_SHOW : SW_HIDE);
}

BOOL CWaitProgressDlg::IsWaitingForQuotes(const void* pPacket) const
{
    // Reads the packet's first two bytes as a WORD, so the caller must pass at least that many;
    // the answer is no until m_bQuoteWait is set.
    return m_bQuoteWait && pPacket != NULL && *(const WORD*)pPacket == 0x0201;
}

void CWaitProgressDlg::StopCalculationAndClose()
{
    StopCalcThread();
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CWaitProgressDlg::OnCancel()
{
    // Hiding the button is not enough, because the Esc key also arrives here.
    if (!m_bStopAllowed)
        return;
    switch (m_nKind)
    {
    case WAIT_KIND_STOP_CALC:
        StopCalculationAndClose();
        return;
    case WAIT_KIND_BUSY_WORK:
        // Exchanging 0 for 0 changes nothing; it is an atomic read of the flag.
        if (InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) != 0)
        {
            CWnd* pMain = AfxGetMainWnd();
            if (::MessageBox(pMain != NULL ? pMain->m_hWnd : NULL, "当前正在处理，是否终止？", "提示：",
                             MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
                return;
            InterlockedExchange(&g_nBusyWorkFlag, 0);
        }
        if (m_hWnd != NULL && ::IsWindow(m_hWnd))
            DestroyWindow();
        return;
    case WAIT_KIND_CONFIRM_CALC:
        if (!m_bNoConfirm &&
            MessageBox("这将导致计算结果不完整甚至错误!\n确实要停止吗?", "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
        StopCalculationAndClose();
        return;
    // Takes kinds 1 and 2 and also a value without a name, such as 5.
    default:
        DestroyWindow();
        return;
    }
}

void CWaitProgressDlg::PostNcDestroy()
{
    // Set before the base call, after which the object may no longer exist.
    m_bStopped = 1;
    if (m_nKind == WAIT_KIND_BUSY_WORK)
        InterlockedExchange(&g_nBusyWorkFlag, 0);
    CPimBaseDialog::PostNcDestroy();
}
