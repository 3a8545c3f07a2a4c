// CPropertyPage.
#include "fw/PropertyPage.h"
#include "fw/PropertySheet.h"
#include "fw/ThreadState.h"
#include "fw/ModuleState.h"
#include "fw/afxres.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
    ON_MESSAGE(WM_INITDIALOG, HandlePageInitDialog)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        // A page the creation hook missed is attached now.
        LPPROPSHEETPAGE ppsp = (LPPROPSHEETPAGE)lParam;
        // ppsp->lParam is the page object stored by CommonConstruct. When the hook did attach the
        // window, FromHandlePermanent finds it and nothing is left to do here.
        if (CWnd::FromHandlePermanent(hWnd) == NULL && ppsp != NULL && ppsp->lParam != 0)
        {
            CPropertyPage* pPage = (CPropertyPage*)ppsp->lParam;
            // The m_hWnd test keeps an object that already has a window from taking a second one.
            // OnInitDialog is called directly because this WM_INITDIALOG is already being
            // delivered and will not come again through the message map.
            if (pPage->m_hWnd == NULL && pPage->SubclassWindow(hWnd))
                return pPage->OnInitDialog();
        }
        return TRUE;
    }
    // FALSE leaves the message to the dialog's default handling.
    return FALSE;
}

UINT CALLBACK AfxPropPageCallback(HWND, UINT message, LPPROPSHEETPAGE pPropPage)
{
    switch (message)
    {
    case PSPCB_CREATE:
        // The page's dialog is the next window made: it is the page object.
        if (pPropPage != NULL && pPropPage->lParam != 0)
            AfxHookWindowCreate((CPropertyPage*)pPropPage->lParam);
        // Zero in answer to PSPCB_CREATE would stop the page from being made.
        return TRUE;
    default:
        break;
    }
    return 0;
}

CPropertyPage::CPropertyPage()
{
    // No template yet: one of the Construct calls has to follow before the page can be shown.
    CommonConstruct(NULL, 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage()
{
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

// Shared by the constructors and both Construct calls. It starts the structure from zero, so
// changes made to m_psp before a later Construct are lost.
void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    memset(&m_psp, 0, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    // Without this flag the sheet ignores pfnCallback, and the creation hook would not be set.
    m_psp.dwFlags = PSP_USECALLBACK;
    if (lpszTemplateName != NULL)
        m_psp.hInstance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = AfxPropPageDlgProc;
    // The way back from the sheet's structure to this object, read by both callbacks above.
    m_psp.lParam = (LPARAM)this;
    m_psp.pfnCallback = AfxPropPageCallback;
    if (nIDCaption != 0)
    {
        m_strCaption.LoadString(nIDCaption);
        // pszTitle points into the buffer of m_strCaption, so the string must stay unchanged for
        // as long as the sheet may read the structure.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    m_lpszTemplateName = lpszTemplateName;
    m_bFirstSetActive = TRUE;
}

CPropertySheet* CPropertyPage::GetParentSheet()
{
    CWnd* pParent = GetParent();
    // The type is checked before the cast: under a parent of another class the result is NULL.
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        return (CPropertySheet*)pParent;
    return NULL;
}

LRESULT CPropertyPage::HandlePageInitDialog(WPARAM wParam, LPARAM lParam)
{
    // The creation hook has done its work.
    if (AfxGetThreadState()->m_pWndInit == NULL)
        AfxUnhookWindowCreate();
    return CDialog::HandleInitDialog(wParam, lParam);
}

void CPropertyPage::CancelToClose()
{
    CWnd* pSheet = GetParent();
    if (pSheet != NULL)
        pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    CWnd* pSheet = GetParent();
    // The sheet knows the page by its window handle, so before the page has a window there is
    // nothing to mark.
    if (pSheet == NULL || m_hWnd == NULL)
        return;
    pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    CWnd* pSheet = GetParent();
    // The sheet passes the message from page to page until one answers other than 0; 0 also comes
    // back when there is no parent.
    return pSheet != NULL ? pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnApply()
{
    // Virtual, so a page that overrides only OnOK is still called on Apply.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

// Nothing to store by default: the sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY,
// so OnKillActive has already read the controls.
void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnSetActive()
{
    // OnInitDialog put the data in the first time.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // A failed read or check of the controls keeps the user on this page, as the FALSE becomes a
    // nonzero answer in OnNotify.
    if (!UpdateData(TRUE))
    {
        TRACE("CPropertyPage: UpdateData failed while leaving the page.\n");
        return FALSE;
    }
    return TRUE;
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    // 0 lets the wizard go to the next page, -1 keeps it here.
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::IsButtonEnabled(int iButton)
{
    // The wizard buttons belong to the sheet, not to the page, hence the parent. A button that is
    // not there counts as disabled.
    HWND hWnd = ::GetDlgItem(::GetParent(m_hWnd), iButton);
    return hWnd != NULL && ::IsWindowEnabled(hWnd);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // Keys go through the sheet (tabs, Ctrl+Tab, default button).
    CWnd* pSheet = GetParent();
    if (pSheet != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        pSheet->SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg))
        return TRUE;
    // Reached for other messages and for keys the sheet did not use. It calls CWnd's version
    // directly, passing over the one of CDialog.
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // The base goes first; what it handles never gets to the switch below.
    if (CDialog::OnNotify(wParam, lParam, pResult))
        return TRUE;
    // Only the page itself and its sheet may send the codes below; a notification from a control
    // in the page is left unhandled.
    if (pNMHDR->hwndFrom != m_hWnd && pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return FALSE;

    switch (pNMHDR->code)
    {
    case PSN_TRANSLATEACCELERATOR:
    {
        LPPSHNOTIFY lpPSHNotify = (LPPSHNOTIFY)lParam;
        *pResult = PreTranslateMessage((MSG*)lpPSHNotify->lParam) ? PSNRET_MESSAGEHANDLED : PSNRET_NOERROR;
        break;
    }
    case PSN_SETACTIVE:
        *pResult = OnSetActive() ? 0 : -1;
        break;
    // The answers are turned round here: the sheet takes nonzero as a refusal, so OnKillActive's
    // FALSE goes out as 1. PSN_QUERYCANCEL and PSN_WIZFINISH work the same way.
    case PSN_KILLACTIVE:
        *pResult = !OnKillActive();
        break;
    // The refusal value also makes the sheet stay on the page it is showing.
    case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        *pResult = 0;
        break;
    case PSN_QUERYCANCEL:
        *pResult = !OnQueryCancel();
        break;
    // With the button disabled the move is refused by -1 and OnWizardNext is not asked;
    // PSN_WIZBACK does likewise.
    case PSN_WIZNEXT:
        *pResult = IsButtonEnabled(ID_WIZNEXT) ? OnWizardNext() : -1;
        break;
    case PSN_WIZBACK:
        *pResult = IsButtonEnabled(ID_WIZBACK) ? OnWizardBack() : -1;
        break;
    case PSN_WIZFINISH:
        *pResult = !OnWizardFinish();
        break;
    case PSN_HELP:
        // Sent to the page as a command, so an ID_HELP handler serves the sheet's Help button too.
        SendMessage(WM_COMMAND, ID_HELP);
        *pResult = 0;
        break;
    default:
        // Leaves before the message result is written, since *pResult was not set for this code.
        return FALSE;
    }
    // The sheet reads a dialog's answer from its message result too.
    ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, (LONG_PTR)*pResult);
    return TRUE;
}
