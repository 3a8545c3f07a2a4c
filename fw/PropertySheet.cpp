// CPropertySheet.
#include "fw/PropertySheet.h"
#include "fw/TabCtrl.h"
#include "fw/WinApp.h"
#include "fw/ThreadState.h"

// Wraps the property sheet common control in a framework window and keeps a list of page objects
// beside it. Pages and settings gather in m_pages and m_psh until Create or DoModal builds the
// page array, hooks window creation and calls PropertySheet. The wanted window style reaches the
// control's creation callback through thread-local variables. From then on most calls turn into
// PSM_ messages, while without a window they read or change the stored values. Button and close
// handlers record an id in m_nModalResult, and the idle handler ends the modal loop once the
// control has no current page.
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
END_MESSAGE_MAP()

namespace {

// The head of an extended dialog template.
#pragma pack(push, 1)
struct DLGTEMPLATEEX_HEAD
{
    // Packed to match the template in memory: signature lies at offset 2, where a plain
    // DLGTEMPLATE holds the high word of its style.
    WORD dlgVer;
    WORD signature;   // 0xFFFF
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
};
#pragma pack(pop)

// The window style the next sheet is made with (set before PropertySheet).
thread_local DWORD t_dwSheetStyle = 0;
thread_local DWORD t_dwSheetExStyle = 0;
// TRUE only around the PropertySheet call, so the callback leaves templates alone at other times.
// Thread-local variables carry the style because the callback is given no pointer to the
// CPropertySheet.
thread_local BOOL t_bSheetStyle = FALSE;

// The control calls this with its dialog template before the window exists. Both styles are
// overwritten in place, not merged, so the caller must supply every bit it wants.
int CALLBACK SheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message == PSCB_PRECREATE && t_bSheetStyle && lParam != 0)
    {
        // The template of the sheet: a plain or extended dialog template.
        LPDLGTEMPLATE pTemplate = (LPDLGTEMPLATE)lParam;
        // A plain template would need a style with high word 0xFFFF to be mistaken for an extended
        // one. The two kinds store style and exStyle in opposite order, hence the separate
        // branches.
        if (((DLGTEMPLATEEX_HEAD*)pTemplate)->signature == 0xFFFF)
        {
            ((DLGTEMPLATEEX_HEAD*)pTemplate)->style = t_dwSheetStyle;
            ((DLGTEMPLATEEX_HEAD*)pTemplate)->exStyle = t_dwSheetExStyle;
        }
        else
        {
            pTemplate->style = t_dwSheetStyle;
            pTemplate->dwExtendedStyle = t_dwSheetExStyle;
        }
    }
    return 0;
}

} // namespace

CPropertySheet::CPropertySheet()
{
    CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    // Must come first: it clears m_psh, which would wipe out the flags and handles that
    // SetWizard97 sets below.
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
    SetWizard97(hbmWatermark, hpalWatermark, hbmHeader);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
    SetWizard97(hbmWatermark, hpalWatermark, hbmHeader);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    // Unlike the constructors, the Construct functions do not reset m_psh, so flags set earlier,
    // such as wizard mode, stay in force.
    Construct(nIDCaption, pParentWnd, iSelectPage);
    SetWizard97(hbmWatermark, hpalWatermark, hbmHeader);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
    SetWizard97(hbmWatermark, hpalWatermark, hbmHeader);
}

// Each handle is optional, and NULL leaves its fields and flags untouched. With only a header
// bitmap, the flags gain PSH_WIZARD97, PSH_HEADER and PSH_USEHBMHEADER. The PSH_USEHBM flags tell
// the control that the field holds a handle, not a resource name. The destructor does not delete
// these handles.
void CPropertySheet::SetWizard97(HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    m_psh.dwFlags |= PSH_WIZARD97;
    if (hbmWatermark != NULL)
    {
        m_psh.dwFlags |= PSH_WATERMARK | PSH_USEHBMWATERMARK;
        m_psh.hbmWatermark = hbmWatermark;
    }
    if (hpalWatermark != NULL)
    {
        m_psh.dwFlags |= PSH_USEHPLWATERMARK;
        m_psh.hplWatermark = hpalWatermark;
    }
    if (hbmHeader != NULL)
    {
        m_psh.dwFlags |= PSH_HEADER | PSH_USEHBMHEADER;
        m_psh.hbmHeader = hbmHeader;
    }
}

CPropertySheet::~CPropertySheet()
{
    // The array belongs to the sheet; the page objects its entries point to do not. The cast drops
    // the const of the header's field.
    delete[] (PROPSHEETPAGE*)m_psh.ppsp;
    m_psh.ppsp = NULL;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption;
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    // PSH_PROPSHEETPAGE makes the control read ppsp as an array of structures instead of page
    // handles. PSH_USECALLBACK is what gets SheetCallback called.
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.pfnCallback = SheetCallback;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bStacked = TRUE;
    m_bModeless = FALSE;
}

// Run by Create and DoModal just before PropertySheet, so pages added or captions changed since
// the last run are picked up. The array from an earlier run is freed first.
void CPropertySheet::BuildPropPageArray()
{
    delete[] (PROPSHEETPAGE*)m_psh.ppsp;
    m_psh.ppsp = NULL;
    int nPages = (int)m_pages.GetSize();
    // At least one element is allocated, so ppsp is a valid pointer even for a sheet without
    // pages; nPages still says 0.
    PROPSHEETPAGE* ppsp = new PROPSHEETPAGE[nPages > 0 ? nPages : 1];
    for (int i = 0; i < nPages; i++)
    {
        CPropertyPage* pPage = GetPage(i);
        ppsp[i] = pPage->m_psp;
        // The control steps through the array by dwSize, so each entry must state the real element
        // size whatever size the page was constructed with.
        ppsp[i].dwSize = sizeof(PROPSHEETPAGE);
        // Lets the page callbacks find the CPropertyPage behind a PROPSHEETPAGE.
        ppsp[i].lParam = (LPARAM)pPage;
        if (!pPage->m_strCaption.IsEmpty())
        {
            // Points into the page's own string without copying it, so the caption must not change
            // between here and the PropertySheet call.
            ppsp[i].pszTitle = pPage->m_strCaption;
            ppsp[i].dwFlags |= PSP_USETITLE;
        }
        // Set again for every creation, because a page object can outlive one sheet window and be
        // shown in another.
        pPage->m_bFirstSetActive = TRUE;
    }
    m_psh.ppsp = ppsp;
    m_psh.nPages = nPages;
    m_psh.pszCaption = m_strCaption;
    m_psh.hInstance = AfxGetResourceHandle();
}

// --- Pages ------------------------------------------------------------------

int CPropertySheet::GetPageCount() const
{
    if (m_hWnd == NULL)
        return (int)m_pages.GetSize();
    // Once the window exists, the tabs are counted rather than m_pages; the list is the fallback
    // when there is no tab control.
    CTabCtrl* pTab = GetTabControl();
    return pTab != NULL ? pTab->GetItemCount() : (int)m_pages.GetSize();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= (int)m_pages.GetSize())
        return NULL;
    return (CPropertyPage*)m_pages[nPage];
}

// Searches by pointer, not by caption or template. Returns -1 for a page that is not in the sheet,
// which SetActivePage and RemovePage treat as nothing to do.
int CPropertySheet::GetPageIndex(CPropertyPage* pPage)
{
    for (int i = 0; i < GetPageCount(); i++)
    {
        if (GetPage(i) == pPage)
            return i;
    }
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (m_hWnd != NULL)
    {
        HWND hWnd = (HWND)::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
        // Only the permanent map is searched, so the result is an existing page object or NULL,
        // never a temporary wrapper. The IsKindOf test guards the cast.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        return (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CPropertyPage))) ? (CPropertyPage*)pWnd : NULL;
    }
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const
{
    // Before creation the start page counts as the active one, which also makes GetActivePage work
    // without a window.
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    CTabCtrl* pTab = GetTabControl();
    return pTab != NULL ? pTab->GetCurSel() : -1;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (m_hWnd == NULL)
    {
        // Remembered for the next creation. The index is not checked here, and TRUE says only that
        // it was stored.
        m_psh.nStartPage = nPage;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    return nPage >= 0 && SetActivePage(nPage);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == NULL)
        return NULL;
    return (CTabCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    // Only the PSH_PROPTITLE bit of nStyle reaches the header; other bits cannot disturb its
    // flags.
    m_psh.dwFlags &= ~PSH_PROPTITLE;
    m_psh.dwFlags |= (nStyle & PSH_PROPTITLE);
    m_strCaption = lpszText;
    // Assigning the string may move its buffer, so the header's pointer is refreshed with it.
    m_psh.pszCaption = m_strCaption;
    if (m_hWnd != NULL)
        SendMessage(PSM_SETTITLE, nStyle, (LPARAM)(LPCTSTR)m_strCaption);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    if (m_hWnd != NULL)
        SendMessage(PSM_SETFINISHTEXT, 0, (LPARAM)lpszText);
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Posted, not sent: the buttons change when the message loop gets to it, after the current
    // handler or page notification has returned.
    if (m_hWnd != NULL)
        PostMessage(PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage == NULL)
        AfxThrowInvalidArgException();
    // Without a window this is all that happens, and BuildPropPageArray does the rest later. With
    // one, the same title and lParam set-up is repeated below for this single page.
    m_pages.Add(pPage);
    if (m_hWnd != NULL)
    {
        PROPSHEETPAGE psp = pPage->m_psp;
        psp.lParam = (LPARAM)pPage;
        if (!pPage->m_strCaption.IsEmpty())
        {
            psp.pszTitle = pPage->m_strCaption;
            psp.dwFlags |= PSP_USETITLE;
        }
        HPROPSHEETPAGE hPSP = ::CreatePropertySheetPage(&psp);
        if (hPSP == NULL)
            AfxThrowMemoryException();
        SendMessage(PSM_ADDPAGE, 0, (LPARAM)hPSP);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= (int)m_pages.GetSize())
        AfxThrowInvalidArgException();
    // The control drops its page while the object is still in m_pages; then the list follows, so
    // that indexes agree again. The page object itself is not deleted.
    if (m_hWnd != NULL)
        SendMessage(PSM_REMOVEPAGE, nPage);
    m_pages.RemoveAt(nPage);
}

BOOL CPropertySheet::PressButton(int nButton)
{
    if (m_hWnd == NULL)
        return FALSE;
    // Goes through OnPressButton, which records the matching id. TRUE means the message was sent,
    // not that a page accepted the action.
    SendMessage(PSM_PRESSBUTTON, nButton);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID)
{
    // The loop is ended first so that nEndID is passed on as its result. A modeless window is
    // destroyed at once; for a modal one the Cancel press is only posted, and this call returns
    // before the control sees it.
    CWnd::EndModalLoop(nEndID);
    if (m_bModeless)
        DestroyWindow();
    else
        PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
}

// --- Creation ---------------------------------------------------------------

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle == (DWORD)-1)
    {
        // A wizard gets no system menu, and so no close box in its caption.
        dwStyle = DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION;
        if (!IsWizard())
            dwStyle |= WS_SYSMENU;
    }
    // WS_CHILD and WS_POPUP cannot be combined, and an embedded sheet has no use for a frame or
    // caption.
    if (dwStyle & WS_CHILD)
        dwStyle &= ~(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);

    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TAB_CLASSES };
    ::InitCommonControlsEx(&icc);

    BuildPropPageArray();
    m_bModeless = TRUE;
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = SheetCallback;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;

    // DS_SETFONT is forced because the template's font data follows its title. Without the bit the
    // dialog manager would read that data as controls.
    t_dwSheetStyle = dwStyle | DS_SETFONT;
    t_dwSheetExStyle = dwExStyle;
    t_bSheetStyle = TRUE;
    // Ties the window created inside PropertySheet to this object, so m_hWnd is set and messages
    // sent during creation already reach the message map.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheet(&m_psh);
    t_bSheetStyle = FALSE;
    AfxUnhookWindowCreate();
    m_psh.dwFlags &= ~PSH_MODELESS;

    // The control reports failure as NULL or -1. The last test catches a window that the hook did
    // not attach to this object.
    if (hWnd == NULL || hWnd == (HWND)-1 || hWnd != m_hWnd)
        return FALSE;
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    // A sheet object can run one window at a time; -1 is also the result when creation fails.
    if (m_hWnd != NULL)
        return -1;

    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TAB_CLASSES };
    ::InitCommonControlsEx(&icc);
    BuildPropPageArray();
    m_bModeless = FALSE;

    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->EnableModeless(FALSE);

    // The owner is disabled while the sheet runs.
    HWND hWndTop;
    // hWndTop receives a window that is enabled again at the end, NULL if there is none.
    HWND hWndParent = CWnd::GetSafeOwner_(m_pParentWnd->GetSafeHwnd(), &hWndTop);
    m_psh.hwndParent = hWndParent;
    BOOL bEnableParent = FALSE;
    // An owner that was already disabled, say by an outer modal dialog, is left alone and is not
    // enabled on the way out.
    if (hWndParent != NULL && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    HWND hWndCapture = ::GetCapture();
    // A window holding the mouse capture would keep receiving the mouse input meant for the sheet.
    if (hWndCapture != NULL)
        ::SendMessage(hWndCapture, WM_CANCELMODE, 0, 0);

    m_nModalResult = 0;
    // Set before creation, so that a page or OnInitDialog can already end the sheet. ContinueModal
    // then fails below, the loop is skipped, and the result recorded so far is returned.
    m_nFlags |= WF_CONTINUEMODAL;

    // Made modeless, run by the framework's own modal loop; shown when
    // the loop first goes idle.
    DWORD dwStyle = DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT | WS_POPUP | WS_CAPTION;
    if (!IsWizard())
        dwStyle |= WS_SYSMENU;
    // No WS_VISIBLE, unlike in Create: the window stays hidden until the loop shows it.
    t_dwSheetStyle = dwStyle;
    t_dwSheetExStyle = WS_EX_DLGMODALFRAME;
    t_bSheetStyle = TRUE;
    AfxHookWindowCreate(this);
    m_psh.dwFlags |= PSH_MODELESS;
    HWND hWnd = (HWND)::PropertySheet(&m_psh);
    m_psh.dwFlags &= ~PSH_MODELESS;
    t_bSheetStyle = FALSE;
    AfxUnhookWindowCreate();

    if (hWnd == NULL || hWnd == (HWND)-1 || m_hWnd == NULL)
        m_nFlags &= ~WF_CONTINUEMODAL;

    INT_PTR nResult = m_nModalResult;
    if (m_hWnd != NULL && ContinueModal())
        nResult = RunModalLoop(MLF_SHOWONIDLE);
    else if (m_hWnd == NULL)
        nResult = -1;

    // The order matters: hide the sheet, enable the owner, activate it, then destroy. Destroying
    // the active sheet while its owner is still disabled would let Windows activate some other
    // window.
    if (m_hWnd != NULL)
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);

    if (m_hWnd != NULL)
        DestroyWindow();
    if (pApp != NULL)
        pApp->EnableModeless(TRUE);
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    return nResult;
}

// Asked by the modal loop and by OnKickIdle. Either the framework's flag or the control can end
// the sheet: after OK or Cancel is accepted, the current page handle is 0.
BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // The control ends the sheet by having no current page any more.
    return ::IsWindow(m_hWnd) && SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
}

LRESULT CPropertySheet::OnKickIdle(WPARAM, LPARAM)
{
    // A modeless-run modal sheet ends when its control says so.
    if ((m_nFlags & WF_MODALLOOP) && !ContinueModal())
        EndModalLoop((int)m_nModalResult);
    return 0;
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM)
{
    // A button pressed by message ends the sheet as a click would.
    static const int buttonIDs[] = { ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP };
    // The table follows the PSBTN_ values: PSBTN_OK is 3 and gives IDOK, PSBTN_CANCEL is 5 and
    // gives IDCANCEL. wParam is unsigned, so one comparison covers the range; a larger value
    // leaves the result as it was.
    if (wParam < sizeof(buttonIDs) / sizeof(buttonIDs[0]))
        m_nModalResult = buttonIDs[wParam];
    return Default();
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog()
{
    // One scrolling row of tabs unless stacked.
    if (!m_bStacked)
    {
        // Changed before Default() runs the control's own initialisation, which then finds the
        // single-line style in place.
        HWND hWndTab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL);
        if (hWndTab != NULL)
            CWnd::ModifyStyle(hWndTab, TCS_MULTILINE, TCS_SINGLELINE, 0);
    }

    BOOL bResult = (BOOL)Default();

    // A modeless sheet has no OK, Cancel, Apply or Help: it ends above them.
    if (m_bModeless && !IsWizard())
    {
        static const int standardButtons[4] = { IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP };
        HWND hWndOK = ::GetDlgItem(m_hWnd, IDOK);
        if (hWndOK != NULL)
        {
            CRect rectOK, rectWnd;
            ::GetWindowRect(hWndOK, &rectOK);
            // Both rectangles are in screen coordinates, so their difference is the new height.
            // With the sheet's top at 100 and the OK button's at 480, it becomes 380 high. A child
            // sheet keeps its size.
            GetWindowRect(&rectWnd);
            if (!(GetStyle() & WS_CHILD))
                SetWindowPos(NULL, 0, 0, rectWnd.Width(), rectOK.top - rectWnd.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (int i = 0; i < 4; i++)
        {
            HWND hWnd = ::GetDlgItem(m_hWnd, standardButtons[i]);
            if (hWnd != NULL)
            {
                ::ShowWindow(hWnd, SW_HIDE);
                ::EnableWindow(hWnd, FALSE);
            }
        }
    }
    // Comes after the height was cut, so the final size is centred.
    if (!(GetStyle() & WS_CHILD))
        CenterWindow();
    return bResult;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;

    // The button that ends the sheet is its result.
    UINT nID = LOWORD(wParam);
    // Menu and accelerator commands carry no control handle, so they never set the result.
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl != NULL && nCode == BN_CLICKED &&
        (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON)))
    {
        // The low four bits hold the button type. Check boxes and radio buttons also report
        // DLGC_BUTTON, and this test keeps them out. A later click overwrites an earlier one:
        // Apply followed by OK leaves IDOK.
        LONG lStyle = ::GetWindowLong(hWndCtrl, GWL_STYLE) & 0x0F;
        if (lStyle == BS_PUSHBUTTON || lStyle == BS_DEFPUSHBUTTON || lStyle == BS_USERBUTTON ||
            lStyle == BS_OWNERDRAW)
            m_nModalResult = (int)nID;
    }
    // FALSE lets the command go on to the control, which does the actual applying, page turning or
    // closing.
    return FALSE;
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active page first, except for the sheet's own buttons (OK, Cancel,
    // Apply, Help, the wizard's): those belong to the sheet and its control,
    // which then asks every page to apply or reset.
    static const UINT kSheetButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};
    // An id counts as the sheet's own only if the sheet has such a child, so a page can still
    // handle, for example, ID_WIZNEXT where no Next button exists.
    BOOL bSheetButton = FALSE;
    if (m_hWnd != NULL && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI))
        for (UINT nButton : kSheetButtons)
            if (nID == nButton && ::GetDlgItem(m_hWnd, (int)nID) != NULL)
                bSheetButton = TRUE;
    CPropertyPage* pPage = bSheetButton ? NULL : GetActivePage();
    if (pPage != NULL && pPage->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Ctrl+Tab, the tabs' keys, the default button: the control decides.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != NULL &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return (BOOL)SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
    return FALSE;
}

void CPropertySheet::OnClose()
{
    // Recorded before the window goes or the control acts, so the loop has its result when it
    // ends.
    m_nModalResult = IDCANCEL;
    if (m_bModeless)
        DestroyWindow();
    else
        Default();
}

void CPropertySheet::OnSysCommand(UINT nID, LPARAM lParam)
{
    m_nModalResult = 0;
    // Windows uses the low four bits of the command internally: 0xF063 masks to 0xF060, SC_CLOSE.
    if ((nID & 0xFFF0) == SC_CLOSE)
    {
        m_nModalResult = IDCANCEL;
        if (m_bModeless)
        {
            DestroyWindow();
            // The window is gone, so the message must not go on to Default().
            return;
        }
    }
    Default();
    (void)lParam;
}

void CPropertySheet::PostNcDestroy()
{
    CWnd::PostNcDestroy();
}
