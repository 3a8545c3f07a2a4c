// Dialog boxes: creation from templates, the modal loop, default buttons.
#include "fw/Dialog.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "fw/WinApp.h"
#include "fw/Exception.h"
#include "fw/Font.h"
#include "fw/afxres.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

#define IS_COMMAND_ID(nID) ((nID) >= 0x8000 && (nID) <= 0xDFFF)

CDialog::CDialog()
    : m_nIDHelp(0), m_lpszTemplateName(NULL), m_hDialogTemplate(NULL),
      m_lpDialogTemplate(NULL), m_lpDialogInit(NULL), m_pParentWnd(NULL), m_hWndTop(NULL)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_nIDHelp(0), m_lpszTemplateName(lpszTemplateName), m_hDialogTemplate(NULL),
      m_lpDialogTemplate(NULL), m_lpDialogInit(NULL), m_pParentWnd(pParentWnd), m_hWndTop(NULL)
{
    if (IS_INTRESOURCE(m_lpszTemplateName))
        m_nIDHelp = LOWORD((DWORD_PTR)m_lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)),
      m_hDialogTemplate(NULL), m_lpDialogTemplate(NULL), m_lpDialogInit(NULL),
      m_pParentWnd(pParentWnd), m_hWndTop(NULL)
{
}

CDialog::~CDialog()
{
    if (m_hWnd != NULL)
    {
        TRACE("Warning: calling DestroyWindow in CDialog::~CDialog\n");
        DestroyWindow();
    }
}

// ---------------------------------------------------------------------------
// Modeless creation

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;   // used for help
    if (IS_INTRESOURCE(m_lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((DWORD_PTR)m_lpszTemplateName);

    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    if (hTemplate == NULL)
    {
        PostNcDestroy();
        return FALSE;
    }
    BOOL bResult = CreateIndirect(hTemplate, pParentWnd);
    ::FreeResource(hTemplate);
    return bResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::LockResource(hDialogTemplate);
    if (lpTemplate == NULL)
    {
        PostNcDestroy();   // the window was never created, as for a template not found
        return FALSE;
    }
    return CreateIndirect(lpTemplate, pParentWnd, NULL);
}

namespace {

// The modeless dialog being created on this thread (its WM_INITDIALOG comes
// inside the creation).
thread_local CDialog* t_pModelessInit = NULL;

} // namespace

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_lpDialogInit = lpDialogInit;
    CDialog* pOuter = t_pModelessInit;
    t_pModelessInit = this;
    BOOL bResult = CreateDlgIndirect(lpDialogTemplate, pParentWnd, NULL);
    t_pModelessInit = pOuter;
    return bResult;
}

// ---------------------------------------------------------------------------
// Modal dialogs

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    ASSERT(m_hWnd == NULL);   // not for a dialog created modeless
    if (CWinApp* pApp = AfxGetApp())
        pApp->EnableModeless(FALSE);
    HWND hWnd = CWnd::GetSafeOwner_(m_pParentWnd->GetSafeHwnd(), &m_hWndTop);
    AfxHookWindowCreate(this);
    return hWnd;
}

void CDialog::PostModal()
{
    AfxUnhookWindowCreate();
    Detach();
    if (::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = NULL;
    if (CWinApp* pApp = AfxGetApp())
        pApp->EnableModeless(TRUE);
}

INT_PTR CDialog::DoModal()
{
    // the template: by name/id from the resources, or given in memory
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    HGLOBAL hDialogTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_lpszTemplateName != NULL)
    {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
        hDialogTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    }
    if (hDialogTemplate != NULL)
        lpDialogTemplate = (LPCDLGTEMPLATE)::LockResource(hDialogTemplate);
    if (lpDialogTemplate == NULL)
        return -1;   // no template

    // the owner is disabled while the dialog runs
    HWND hWndParent = PreModal();
    AfxUnhookWindowCreate();
    BOOL bEnableParent = FALSE;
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
            if (m_nFlags & WF_CONTINUEMODAL)
            {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // hide before the owner comes back
            if (m_hWnd != NULL)
                SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE |
                    SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        m_nModalResult = -1;
    }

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

void CDialog::EndDialog(int nResult)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

// ---------------------------------------------------------------------------
// Initialisation and the standard buttons

// A modeless dialog made hidden is often made while the user works in
// another window: its initialisation leaves the keyboard there. Focus on a
// control of a hidden dialog would make the dialog the active window, and
// the window in use would get back only its frame, not the control the user
// had, when the dialog goes. So TRUE from OnInitDialog is not passed on
// while the dialog is hidden (the first control gets the focus when the
// dialog is shown and activated), and a focus OnInitDialog set itself goes
// back to where it was (the dialog keeps that control for its showing).
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const BOOL bModeless = t_pModelessInit == this;
    const HWND hFocusBefore = ::GetFocus();
    PreInitDialog();
    BOOL bResult = OnInitDialog();
    if (!bModeless || m_hWnd == NULL || (GetStyle() & (WS_VISIBLE | WS_CHILD)) != 0)
        return bResult;
    const HWND hFocus = ::GetFocus();
    if (hFocusBefore != NULL && ::IsWindow(hFocusBefore) && hFocus != hFocusBefore && hFocus != NULL &&
        (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)))
        ::SetFocus(hFocusBefore);
    return FALSE;
}

void CDialog::PreInitDialog()
{
}

BOOL CDialog::OnInitDialog()
{
    // combo-box and list-box strings of the template
    BOOL bDlgInit = TRUE;
    if (m_lpDialogInit != NULL)
        bDlgInit = ExecuteDlgInit(m_lpDialogInit);
    else if (m_lpszTemplateName != NULL)
        bDlgInit = ExecuteDlgInit(m_lpszTemplateName);
    if (!bDlgInit)
    {
        EndDialog(-1);
        return FALSE;
    }

    // data into the controls
    if (!UpdateData(FALSE))
    {
        EndDialog(-1);
        return FALSE;
    }

    // the help button is shown only with a help file
    HWND hHelp = ::GetDlgItem(m_hWnd, ID_HELP);
    if (hHelp != NULL)
        ::ShowWindow(hHelp, AfxHelpEnabled() ? SW_SHOW : SW_HIDE);
    return TRUE;   // focus to the first control
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

void CDialog::OnSetFont(CFont*)
{
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;   // the data is not valid: the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != NULL)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1L);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    if (lParam == 0 && m_nIDHelp != 0)
        lParam = HID_BASE_RESOURCE + m_nIDHelp;
    if (lParam != 0)
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::OnHelpHitTest(WPARAM, LPARAM)
{
    if (m_nIDHelp != 0)
        return HID_BASE_RESOURCE + m_nIDHelp;
    return 0;
}

// ---------------------------------------------------------------------------
// Routing and keys

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;

    // no dialog navigation in help mode
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_bHelpMode)
        return FALSE;

    // Escape in a multi-line edit control cancels the dialog
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        (::GetWindowLong(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE) &&
        _AfxCompareClassName(pMsg->hwnd, _T("Edit")))
    {
        HWND hItem = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (hItem == NULL || ::IsWindowEnabled(hItem))
        {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
    }
    return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;

    if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) ||
        !IS_COMMAND_ID(nID) || nID >= 0xF000)
        return FALSE;   // control notification or system command

    // the owner gets the second chance, the thread the last
    CWnd* pOwner = GetParent();
    if (pOwner != NULL && pOwner != this &&
        pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CDialog::CheckAutoCenter()
{
    // centre unless the template places the dialog itself
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    HGLOBAL hTemplate = NULL;
    if (m_lpszTemplateName != NULL)
    {
        HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
        hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
        lpTemplate = hTemplate != NULL ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
    }
    else if (m_hDialogTemplate != NULL)
    {
        lpTemplate = (LPCDLGTEMPLATE)::LockResource(m_hDialogTemplate);
    }

    BOOL bResult = TRUE;
    if (lpTemplate != NULL)
    {
        DWORD dwStyle;
        short x, y;
        const WORD* pw = (const WORD*)lpTemplate;
        if (pw[1] == 0xFFFF)
        {
            // DIALOGEX: dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y
            const BYTE* p = (const BYTE*)lpTemplate;
            dwStyle = *(const DWORD*)(p + 12);
            x = *(const short*)(p + 18);
            y = *(const short*)(p + 20);
        }
        else
        {
            dwStyle = lpTemplate->style;
            x = lpTemplate->x;
            y = lpTemplate->y;
        }
        bResult = !(dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) && x == 0 && y == 0;
    }
    if (hTemplate != NULL)
        ::FreeResource(hTemplate);
    return bResult;
}
