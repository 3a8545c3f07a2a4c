// The dialog base of the program.
#include "controls/PimBaseDialog.h"
#include "controls/PimShadeButton.h"
#include "controls/KqDataTip.h"
#include "controls/ControlsRes.h"
#include "base/GdiHelpers.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"

// Gives dialogs their own modal loop, animated showing, button skinning and caption help. DoModal
// creates the window and runs RunModalLoop, which shows it through FirstShow. ShowDialog goes
// through DoModal when there is no window yet; otherwise it shows the window and posts a message
// that starts the loop later. The WF_MODALLOOP and WF_CONTINUEMODAL flags are shared by these
// paths and decide when a loop ends. A click on the caption help asks the dialog for its key by
// message and shows the text stored under it.
IMPLEMENT_DYNAMIC(CPimBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CPimBaseDialog, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_HELPINFO()
    ON_COMMAND(IDHELP, OnHelp)
    ON_REGISTERED_MESSAGE(g_nMsgOpenDataTip, OnOpenDataTip)
    ON_WM_NCACTIVATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

const COLORREF kHelpMask = RGB(0, 128, 128);

// The caption help image of all dialogs, made on the first caption paint.
CImageList* g_pHelpImages = NULL;

BOOL IsSentFromOtherThread()
{
    // The flag is set while handling a message sent from another thread or process, whose pointer
    // arguments may mean nothing here.
    return (::InSendMessageEx(NULL) & ISMEX_SEND) != 0;
}

// The show commands that leave the active window as it is.
BOOL IsNoActivateShow(int nCmdShow)
{
    return nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWNA;
}

} // namespace

CString GetHelpIdFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "HelpID.cfg";
}

BOOL IsInCaptionHelpStrip(const RECT& rcWindow, POINT ptScreen)
{
    // A strip 16 pixels wide: with the right edge at 500 it covers x 426 to 441, since PtInRect
    // leaves out the right side.
    CRect rcStrip(rcWindow.right - 74, rcWindow.top, rcWindow.right - 58, rcWindow.bottom);
    return rcStrip.PtInRect(ptScreen);
}

CString CPimBaseDialog::GetExeFileName()
{
    static CString s_strName;
    if (s_strName.IsEmpty())
    {
        char szPath[MAX_PATH];
        char szShort[MAX_PATH];
        DWORD n = ::GetModuleFileName(NULL, szPath, MAX_PATH);
        // A result of MAX_PATH means the path was cut. Nothing is cached then, so the next call
        // tries again.
        if (n == 0 || n >= MAX_PATH)
            return CString();
        szPath[n] = '\0';
        DWORD nShort = ::GetShortPathName(szPath, szShort, MAX_PATH);
        // The short form is preferred; the long path serves when no short one can be had.
        CString strPath = (nShort > 0 && nShort < MAX_PATH) ? CString(szShort) : CString(szPath);
        const int nSlash = strPath.ReverseFind('\\');
        s_strName = nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
    }
    return s_strName;
}

// ---------------------------------------------------------------------------
// Construction

CPimBaseDialog::CPimBaseDialog() : m_hAccel(NULL), m_nShowMode(PIMDLG_SHOW_ANIMATED), m_ppOwnerRef(NULL)
{
    m_nFlags = 0;
}

CPimBaseDialog::CPimBaseDialog(LPCTSTR lpszTemplateName, CWnd* pParent)
    : CDialog(lpszTemplateName, pParent), m_hAccel(NULL), m_nShowMode(PIMDLG_SHOW_ANIMATED), m_ppOwnerRef(NULL)
{
    m_nFlags = 0;
}

CPimBaseDialog::CPimBaseDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_hAccel(NULL), m_nShowMode(PIMDLG_SHOW_ANIMATED), m_ppOwnerRef(NULL)
{
    m_nFlags = 0;
}

CPimBaseDialog::~CPimBaseDialog()
{
    m_buttonSkinner.Detach(m_hWnd);
}

BOOL CPimBaseDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(LOWORD(nIDTemplate)), pParentWnd);
}

BOOL CPimBaseDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    return CDialog::Create(lpszTemplateName, pParentWnd);
}

BOOL CPimBaseDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    return CDialog::CreateIndirect(lpDialogTemplate, pParentWnd, lpDialogInit);
}

BOOL CPimBaseDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    return CDialog::CreateIndirect(hDialogTemplate, pParentWnd);
}

int CPimBaseDialog::CreateModeless()
{
    return 0;
}

BOOL CPimBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (AfxGetApp() != NULL)
    {
        HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(MAIN_ICON_GROUP_ID));
        SendMessage(WM_SETICON, ICON_BIG, (LPARAM)hIcon);
        SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)hIcon);
    }
    // Attached after the base class has run its data exchange; OnDestroy detaches it while the
    // window still exists.
    m_buttonSkinner.Attach(m_hWnd);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Modal use

INT_PTR CPimBaseDialog::DoModal()
{
    // the template comes from the current resource module only
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    HGLOBAL hDialogTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    // A template name takes precedence over a template handle or pointer set earlier.
    if (m_lpszTemplateName != NULL)
    {
        HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
        hDialogTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    }
    if (hDialogTemplate != NULL)
        lpDialogTemplate = (LPCDLGTEMPLATE)::LockResource(hDialogTemplate);
    if (lpDialogTemplate == NULL)
        return -1;

    HWND hWndParent = PreModal();
    // PreModal leaves a creation hook in place; it is removed here and set again inside the try
    // block, right before the window is made.
    AfxUnhookWindowCreate();
    BOOL bEnableParent = FALSE;
    // Only a parent disabled here is enabled again later; one that was already disabled stays so.
    if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    try
    {
        AfxHookWindowCreate(this);
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst))
        {
            // The flag is already cleared when the dialog ended itself during creation, for
            // example in OnInitDialog; then no loop runs.
            if (m_nFlags & WF_CONTINUEMODAL)
            {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // Hidden but not yet destroyed, so that the parent can be enabled and activated first.
            if (m_hWnd != NULL)
                SetWindowPos(NULL, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        m_nModalResult = -1;
    }

    // Must come before DestroyWindow: with the parent still disabled, Windows would activate some
    // other window.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);

    DestroyWindow();
    PostModal();

    if (m_lpszTemplateName != NULL && hDialogTemplate != NULL)
        ::FreeResource(hDialogTemplate);
    return m_nModalResult;
}

void CPimBaseDialog::FirstShow()
{
    // The plain mode shows at once. Otherwise a minimized window is restored, and a maximized one,
    // or one whose animation fails, is shown normally.
    if (m_nShowMode == PIMDLG_SHOW_PLAIN)
    {
        CWnd::ShowWindow(SW_SHOWNORMAL);
    }
    else if (::IsWindow(m_hWnd))
    {
        if (IsIconic())
            CWnd::ShowWindow(SW_RESTORE);
        else if (IsZoomed() || !AnimateWindow(100, AW_ACTIVATE | AW_CENTER))
            CWnd::ShowWindow(SW_SHOWNORMAL);
        else
            Invalidate(TRUE);
    }
    UpdateWindow();
}

// Alternates between idle work while the queue is empty and pumping messages until ContinueModal
// fails. Returns m_nModalResult, or -1 after WM_QUIT.
int CPimBaseDialog::RunModalLoop(DWORD dwFlags)
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // The first show waits for the first idle moment, so the dialog appears after its pending
    // messages are handled; a visible window is not shown again.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG* pMsg = AfxGetCurrentMessage();

    try
    {
        for (;;)
        {
            // idle phase
            while (bIdle && !::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE))
            {
                if (bShowIdle)
                {
                    FirstShow();
                    bShowIdle = FALSE;
                }
                // lIdleCount is zero only at the start of an idle period, so the parent hears of
                // it once per period.
                if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                    ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
                // A zero answer to WM_KICKIDLE means no idle work is left; the loop then blocks in
                // the pump until a message arrives.
                if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                    bIdle = FALSE;
            }

            // pump phase
            do
            {
                if (!AfxPumpMessage())
                {
                    // The quit message has been taken off the queue, so it is posted again for the
                    // outer message loop to end as well.
                    AfxPostQuitMessage((int)pMsg->wParam);
                    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                    return -1;
                }
                // These messages bring the first show forward when the queue has not yet run
                // empty.
                if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN))
                {
                    FirstShow();
                    bShowIdle = FALSE;
                }
                // Tested after each message, because any handler may have ended the loop.
                if (!ContinueModal())
                    goto ExitModal;
                // Messages that do not count as idle-triggering leave the idle state alone, which
                // keeps idle work from restarting needlessly.
                if (AfxIsIdleMessage(pMsg))
                {
                    bIdle = TRUE;
                    lIdleCount = 0;
                }
            } while (::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE));
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }

ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CPimBaseDialog::ShowWindow(int nCmdShow)
{
    if (m_nShowMode != PIMDLG_SHOW_PLAIN && nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE)
    {
        // The animation needs a real window; without one the call reports failure.
        if (!::IsWindow(m_hWnd))
            return 0;
        if (IsIconic())
        {
            // Any show command restores a minimized window, whatever state was asked for.
            nCmdShow = SW_RESTORE;
        }
        else if (!IsZoomed() && AnimateWindow(100, (IsNoActivateShow(nCmdShow) ? 0 : AW_ACTIVATE) | AW_CENTER))
        {
            // An animated show returns TRUE, while the plain path below returns the window's
            // earlier visibility.
            Invalidate(TRUE);
            return TRUE;
        }
    }
    return CWnd::ShowWindow(nCmdShow);
}

int CPimBaseDialog::ShowDialog(int nCmdShow)
{
    if (m_hWnd == NULL)
    {
        // Without a window the command is not looked at: the dialog runs modally and the call
        // returns when it ends.
        m_nFlags = WF_CONTINUEMODAL;
        return (int)DoModal();
    }
    switch (nCmdShow)
    {
    case PIMDLG_CMD_CLOSE:
        m_nShowMode = PIMDLG_SHOW_CLOSED;
        // Under a modal loop it is enough to end that loop and let its owner clean up; otherwise
        // the normal cancel closes the window.
        if (m_nFlags & WF_CONTINUEMODAL)
            EndModalLoop(IDCANCEL);
        else
            CDialog::OnCancel();
        return 0;
    case WM_COMMAND:
        m_nShowMode = PIMDLG_SHOW_CLOSED;
        EndModalLoop(IDOK);
        return 0;
    case SW_HIDE:
    case SW_MINIMIZE:
        // Clearing the flags also makes a running modal loop leave at its next check, although the
        // window lives on.
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        CWnd::ShowWindow(nCmdShow);
        return 0;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        try
        {
            m_nFlags = WF_CONTINUEMODAL;
            m_nModalResult = -1;
            ShowWindow(nCmdShow);
            m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
            SetFocus();
            // Posted, so ShowDialog returns before the nested loop begins. The message number as
            // wParam tells OnOpenDataTip to start the loop, and lParam carries the loop's flags.
            PostMessage(g_nMsgOpenDataTip, (WPARAM)g_nMsgOpenDataTip, MLF_SHOWONIDLE | MLF_NOIDLEMSG);
        }
        catch (CException* e)
        {
            e->Delete();
        }
        // A handler may have closed the dialog while it was being shown; the window is then
        // destroyed here.
        if (m_nShowMode == PIMDLG_SHOW_CLOSED && ::IsWindow(m_hWnd))
            DestroyWindow();
        return 0;
    default:
        return 0;
    }
}

void CPimBaseDialog::ExitModalLoop()
{
    // With the flags gone ContinueModal fails, and the loop ends with whatever result is already
    // stored.
    m_nFlags = 0;
    if (::IsWindow(m_hWnd))
        SendMessage(WM_NULL);
}

// ---------------------------------------------------------------------------
// Ending

void CPimBaseDialog::OnOK()
{
    // DestroyWindow leads to PostNcDestroy, which deletes a self-deleting dialog; no member may be
    // touched after it.
    if (IsModelessSelfDeleting())
        DestroyWindow();
    else
        CDialog::OnOK();
}

void CPimBaseDialog::OnCancel()
{
    // Called first, while the window and the object still exist.
    OnCancelHook();
    if (IsModelessSelfDeleting())
        DestroyWindow();
    else
        CDialog::OnCancel();
}

void CPimBaseDialog::OnCancelHook()
{
}

void CPimBaseDialog::OnPostNcDestroyHook()
{
}

void CPimBaseDialog::PostNcDestroy()
{
    OnPostNcDestroyHook();
    if (IsModelessSelfDeleting())
    {
        // the owner's variable may hold a newer instance by now
        if (*m_ppOwnerRef == (void*)this)
            *m_ppOwnerRef = NULL;
        // The object must come from new, and this has to stay the last step.
        delete this;
    }
}

void CPimBaseDialog::OnDestroy()
{
    m_buttonSkinner.Detach(m_hWnd);
    ShowDataTipText(0, 0, CString(), CString(), 0, NULL, TRUE);
    CWnd::OnDestroy();
}

HBRUSH CPimBaseDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---------------------------------------------------------------------------
// Keys and help

BOOL CPimBaseDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == 0x004D)   // the F1 key message
    {
        // Without Shift the message is swallowed here; with Shift held it goes on to the base
        // class. GetKeyState is negative while a key is down.
        if (::GetKeyState(VK_SHIFT) >= 0)
            return TRUE;
    }
    else if (pMsg->message >= WM_KEYFIRST && pMsg->message <= 0x0109 && m_hAccel != NULL &&
             ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
    {
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPimBaseDialog::OnHelpInfo(HELPINFO*)
{
    // Reports the help request as handled, so it does not go on to the parent.
    return TRUE;
}

void CPimBaseDialog::OnHelp()
{
}

UINT CPimBaseDialog::OnNcHitTest(CPoint)
{
    return (UINT)Default();
}

CString CPimBaseDialog::GetDialogKey() const
{
    CString strKey;
    // Program APP.EXE and help id 130 give "APP.EXE-130", the section name looked up for the
    // caption help.
    strKey.Format("%s-%i", (LPCSTR)GetExeFileName(), (int)m_nIDHelp);
    return strKey;
}

LRESULT CPimBaseDialog::OnOpenDataTip(WPARAM wParam, LPARAM lParam)
{
    if (wParam == (WPARAM)g_nMsgOpenDataTip)
    {
        // the nested modal loop of ShowDialog; never a second one at once
        if (!(m_nFlags & WF_MODALLOOP) && ::IsWindow(m_hWnd))
            RunModalLoop((DWORD)lParam);
        return 0;
    }
    // lParam is a CString pointer here, so a null one or a message sent by another thread is
    // refused before anything is written.
    if (lParam == 0 || IsSentFromOtherThread())
        return 0;
    *(CString*)lParam = GetDialogKey();
    return lParam;
}

void CPimBaseDialog::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Counts either the system's own help button or the place where OnNcPaint draws the image.
    const BOOL bHelp = nHitTest == HTHELP ||
                       ((GetExStyle() & WS_EX_CONTEXTHELP) && IsInCaptionHelpStrip(rcWindow, point));
    if (!bHelp)
    {
        Default();
        return;
    }
    CString strKey;
    // Asked by message rather than by a direct call, so a derived dialog can answer with another
    // key.
    SendMessage(g_nMsgOpenDataTip, 0, (LPARAM)&strKey);
    if (strKey.IsEmpty())
        return;
    // The brackets make the key match a section heading of the help file.
    const CString strText = GetWhatsThisText(GetHelpIdFilePath(), "[" + strKey + "]");
    ShowDataTipText(point.x, point.y, CString(), strText, DATATIP_SHOW_NOW, AfxGetMainWnd(), FALSE);
}

// ---------------------------------------------------------------------------
// Caption help image

void CPimBaseDialog::OnNcPaint()
{
    // Made once and shared by all dialogs; if loading fails, the next paint tries again.
    if (g_pHelpImages == NULL)
    {
        CImageList* pImages = new CImageList;
        if (pImages->Create(IDB_DIALOG_HELP_IMAGE, 16, 0, kHelpMask))
            g_pHelpImages = pImages;
        else
            delete pImages;
    }
    // The default drawing comes first, since it would otherwise cover the image. Default works on
    // the current message, so it also fits the calls from OnNcActivate and OnPaint.
    Default();

    // Windows does not show its own help button beside minimize and maximize boxes, so the image
    // stands in for it in just that case.
    const DWORD dwNeeded = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    if ((GetStyle() & dwNeeded) != dwNeeded || !(GetExStyle() & WS_EX_CONTEXTHELP) || g_pHelpImages == NULL)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int nBottom = ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    const int nTop = nBottom - ::GetSystemMetrics(SM_CYSIZE);
    // Leaves room for three caption buttons: a width of 400 and a button width of 18 give a right
    // edge of 344 and a left edge of 325.
    const int nRight = rcWindow.Width() - 3 * ::GetSystemMetrics(SM_CXSIZE) - 2;
    const int nLeft = nRight - ::GetSystemMetrics(SM_CXSIZE) - 1;
    // A window DC has its origin at the window's top left corner, which is why the position was
    // worked out from the width and not from screen coordinates.
    CWindowDC dc(this);
    g_pHelpImages->Draw(&dc, 0, CPoint(nLeft, nTop), ILD_TRANSPARENT);
}

BOOL CPimBaseDialog::OnNcActivate(BOOL)
{
    OnNcPaint();
    // TRUE lets the activation change go ahead; the caption was redrawn for it by the Default call
    // in OnNcPaint.
    return TRUE;
}

void CPimBaseDialog::OnPaint()
{
    // Begins the paint and validates the update region before OnNcPaint passes the same message to
    // Default.
    CPaintDC dc(this);
    OnNcPaint();
}

// ---------------------------------------------------------------------------
// DDX_ControlEx

void AFXAPI DDX_ControlEx(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control that already has its window was attached by an earlier exchange, so repeated calls
    // do nothing.
    if (rControl.m_hWnd != NULL)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    BOOL bSubclassed;
    // Shade buttons are attached through their own SubclassButton instead of the plain
    // SubclassWindow.
    if (rControl.IsKindOf(RUNTIME_CLASS(CPimShadeButton)))
        bSubclassed = static_cast<CPimShadeButton&>(rControl).SubclassButton(hWndCtrl);
    else
        bSubclassed = rControl.SubclassWindow(hWndCtrl);
    // A control that cannot be attached ends the data exchange with an exception rather than
    // staying half connected.
    if (!bSubclassed)
        AfxThrowNotSupportedException();
}
