// One browser tab of the web browser page.
#include "info/webview/KqIEView.h"
#include "info/webview/VisitedAddresses.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "controls/PimBaseDialog.h"
#include "formula/FormulaTextUtils.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/webview/KqHtmlManView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Runs one browser tab and turns the browser's events into calls on the hosting tab view, which is
// the parent window when that has the expected class. A navigation passes OnBeforeNavigate2 first,
// which may cancel it or divert it to the download window or an information dialog; later events
// update the address text, the visited addresses and the tab caption. A failed load posts a
// message to the view itself, which opens a local default page. The view also runs without a host,
// so the host pointer is tested before use, and inside a dialog new windows, Escape and the
// context menu behave differently.
IMPLEMENT_DYNCREATE(CKqIEView, CMoreHtmlView)

BEGIN_MESSAGE_MAP(CKqIEView, CMoreHtmlView)
    ON_COMMAND_RANGE(IEVIEW_CMD_BACK, IEVIEW_CMD_REFRESH, OnBrowseCommand)
    ON_UPDATE_COMMAND_UI_RANGE(IEVIEW_CMD_BACK, IEVIEW_CMD_FORWARD, OnUpdateBrowseCommand)
    ON_COMMAND_RANGE(HTMLMAN_CMD_FAVORITES_MENU, HTMLMAN_CMD_ADD_FAVORITE, OnConsumedCommand)
    ON_COMMAND_RANGE(HTMLMAN_CMD_GO, HTMLMAN_CMD_GO, OnConsumedCommand)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_WM_MOUSEACTIVATE()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgTitleChange, OnDefaultPageMessage)
END_MESSAGE_MAP()

namespace {

// The program-wide download window the browser views open.
CDlgDownloadAttachFile* s_pDownloadDialog = NULL;

// Both ends belong to the range. HTTP status codes such as 404 are far below it, so
// OnNavigateError leaves those pages alone.
const DWORD FIRST_UNREACHABLE_ERROR = 0x800C0002;
const DWORD LAST_UNREACHABLE_ERROR = 0x800C0300;

} // namespace

CKqIEView::CKqIEView() : m_bBackEnabled(0), m_bForwardEnabled(0), m_nReserved(0) {}

CKqIEView::~CKqIEView() {}

// The path is built on the first call and kept in a static, so the returned reference stays valid
// between calls.
const CString& CKqIEView::GetDefaultPagePath()
{
    static CString s_strPath;
    if (s_strPath.IsEmpty())
    {
        s_strPath = GetSysPath(SYSPATH_SETTING) + "default.htm";
        s_strPath.MakeUpper();
    }
    return s_strPath;
}

CDlgDownloadAttachFile* CKqIEView::GetDownloadDialog()
{
    return s_pDownloadDialog;
}

// Shortens a title by characters while cutting at a byte position, so no double-byte character is
// split. With the limit of twenty, 25 ASCII letters become the first 20 plus "...", while 12
// Chinese characters (24 bytes) end the loop at 12 and come back whole.
CString CKqIEView::TabCaptionOf(const CString& strTitle)
{
    // Twenty characters: double-byte ones count once.
    int nChars = 0, nBytes = 0;
    const int nLength = strTitle.GetLength();
    while (nBytes < nLength && nChars < IEVIEW_TAB_TITLE_CHARS)
    {
        // 936 is the simplified Chinese code page. A lead byte that ends the string has no partner
        // and counts as one byte, which keeps nBytes from passing nLength.
        const bool bDouble = ::IsDBCSLeadByteEx(936, (BYTE)strTitle[nBytes]) && nBytes + 1 < nLength;
        nBytes += bDouble ? 2 : 1;
        ++nChars;
    }
    if (nBytes >= nLength)
        return strTitle;
    return strTitle.Left(nBytes) + "...";
}

// Null when the parent is of another class, as when a dialog holds the view directly.
CKqHtmlManView* CKqIEView::GetHost() const
{
    return DYNAMIC_DOWNCAST(CKqHtmlManView, GetParent());
}

CWnd* CKqIEView::FindDialogAncestor() const
{
    for (CWnd* p = GetParent(); p != NULL; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CPimBaseDialog)))
            return p;
    return NULL;
}

BOOL CKqIEView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the view's own painting out of the browser window lying on top of it.
    cs.style |= WS_CLIPCHILDREN;
    return CMoreHtmlView::PreCreateWindow(cs);
}

void CKqIEView::OnInitialUpdate()
{
    // The browser stays online: our renderer loads nothing but local files
    // in offline mode, and the tabs exist to show web pages.
    CMoreHtmlView::OnInitialUpdate();
}

void CKqIEView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR lpszTargetFrameName, CByteArray&, LPCTSTR,
                                  BOOL* pbCancel)
{
    const CString strUrl = lpszURL != NULL ? lpszURL : "";
    // Addresses the profile filters out, exactly as the page wrote them.
    CWinApp* pApp = AfxGetApp();
    // The whole address is the key in the filter section; a nonzero number there blocks it. An
    // address without an entry reads as 0 and goes on.
    if (pApp != NULL && !strUrl.IsEmpty() && pApp->GetProfileInt(IEVIEW_FILTER_SECTION, strUrl, 0) != 0)
    {
        *pbCancel = TRUE;
        return;
    }
    CString strUpper = strUrl;
    strUpper.MakeUpper();
    CKqHtmlManView* pHost = GetHost();
    // From here the keywords are matched in capitals, whatever case the page used, while strUrl
    // keeps the original spelling for the receivers.
    if (strUpper.Find("CLOSEWINDOW") >= 0)
    {
        if (pHost != NULL)
        {
            *pbCancel = TRUE;
            // Posted, not sent, so the host acts only after this browser event has returned.
            // Without a host the navigation simply goes on.
            pHost->PostMessage(g_nMsgHtmlClickUrl, g_nMsgHtmlClickUrl, 0);
            return;
        }
        return;
    }
    if (strUpper.Find("KQINFOATTATCH") >= 0 || strUpper.Find("KQINFOQUICKUPDATE") >= 0 ||
        strUpper.Find("KQINFORESERVATION") >= 0 || strUpper.Find("KQINFOKQURL") >= 0)
    {
        if (strUpper.Find("KQINFOKQURL") >= 0)
        {
            OpenWebDownload(strUrl, pbCancel);
            return;
        }
        // The nearest information dialog above the view is asked, and no other. A nonzero answer
        // cancels the navigation; with 0, or with no such dialog, the address is navigated to like
        // an ordinary one.
        for (CWnd* p = GetParent(); p != NULL; p = p->GetParent())
        {
            if (!p->IsKindOf(RUNTIME_CLASS(CDlgKqInfoDataBrowse)))
                continue;
            if (p->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)(LPCSTR)strUrl) != 0)
            {
                *pbCancel = TRUE;
                return;
            }
            break;
        }
    }
    if (pHost != NULL)
    {
        // A navigation aimed at a named frame also brings this tab to the front.
        if (lpszTargetFrameName != NULL && lpszTargetFrameName[0] != '\0')
            pHost->ActivateView(this);
        pHost->Relayout();
    }
}

void CKqIEView::OpenWebDownload(const CString& strUrl, BOOL* pbCancel)
{
    // One download window serves all browser tabs, so the former one goes before a new one is
    // made. This happens even when the address then turns out to have too few parts.
    CDlgDownloadAttachFile::DestroyPrevious(s_pDownloadDialog);
    CStringArray parts;
    if (SplitString(strUrl, "&", parts) < 2)
    {
        *pbCancel = TRUE;
        return;
    }
    CDlgDownloadAttachFile* pDialog =
        new CDlgDownloadAttachFile(CWnd::GetDesktopWindow(), &s_pDownloadDialog, IEVIEW_DOWNLOAD_TEMPLATE);
    s_pDownloadDialog = pDialog;
    pDialog->SetTitle(IEVIEW_DOWNLOAD_CAPTION);
    pDialog->SetNameLabel(IEVIEW_DOWNLOAD_NAME_LABEL);
    // The file name is the part before the last: "a&b&c" gives "b". The check for two parts above
    // keeps this index from going negative.
    pDialog->SetFileName(parts[parts.GetSize() - 2]);
    // The address goes out only once the window exists, and by SendMessage, because the pointer
    // refers to the caller's string. If creation fails, the window object is discarded again.
    if (pDialog->CreateAndShow())
        pDialog->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)(LPCSTR)strUrl);
    else
        CDlgDownloadAttachFile::DestroyPrevious(s_pDownloadDialog);
    *pbCancel = TRUE;
}

void CKqIEView::OnNavigateComplete2(LPCTSTR strURL)
{
    // Shows the address the browser reports as its current one, not the one passed with the event.
    if (CKqHtmlManView* pHost = GetHost())
        pHost->SetAddressText(GetLocationURL());
    CMoreHtmlView::OnNavigateComplete2(strURL);
}

void CKqIEView::OnDocumentComplete(LPCTSTR lpszURL)
{
    NoteVisitedAddress(GetLocationURL(), GetLocationName());
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(IEVIEW_WM_DOCUMENT_DONE, 0, 0);
    CMoreHtmlView::OnDocumentComplete(lpszURL);
}

void CKqIEView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD dwError, BOOL* pbCancel)
{
    if (dwError >= FIRST_UNREACHABLE_ERROR && dwError <= LAST_UNREACHABLE_ERROR)
    {
        *pbCancel = TRUE;
        // Posted so that the default page is opened after the failed navigation's event has ended,
        // not from within it.
        PostMessage(g_nMsgTitleChange, 0, 0);
    }
}

// Receives the message OnNavigateError posts. The same message number carries a title when
// OnTitleChange sends it to the grandparent, but here both parameters are ignored. With no default
// page on disk it returns 0 and the tab stays as it is.
LRESULT CKqIEView::OnDefaultPageMessage(WPARAM, LPARAM)
{
    const CString& strPath = GetDefaultPagePath();
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return 0;
    Navigate(strPath);
    return 1;
}

void CKqIEView::OnTitleChange(LPCTSTR lpszText)
{
    const CString strTitle = lpszText != NULL ? lpszText : "";
    if (CKqHtmlManView* pHost = GetHost())
        pHost->SetViewTabText(TabCaptionOf(strTitle), this);
    // Stored before the send below, which passes this member's address. The grandparent thus gets
    // the full title, while the tab has the shortened one.
    m_strTitle = strTitle;
    CWnd* pParent = GetParent();
    CWnd* pGrand = pParent != NULL ? pParent->GetParent() : NULL;
    if (pGrand != NULL)
        pGrand->SendMessage(g_nMsgTitleChange, 0, (LPARAM)&m_strTitle);
}

void CKqIEView::OnStatusTextChange(LPCTSTR lpszText)
{
    // Loading messages and a mere repeat of the page title are dropped, leaving the status empty.
    // The comparison relies on m_strTitle from the last title event.
    m_strStatus = lpszText != NULL ? lpszText : "";
    if (m_strStatus.Find("完毕") >= 0 || m_strStatus.Find("正在打开网页") >= 0 ||
        m_strStatus.CompareNoCase(m_strTitle) == 0)
        m_strStatus.Empty();
}

void CKqIEView::OnCommandStateChange(long nCommand, BOOL bEnable)
{
    // The browser control reports 1 for forward and 2 for back; other numbers leave both flags
    // alone. OnUpdateBrowseCommand reads the flags later to enable the buttons.
    if (nCommand == 1)
        m_bForwardEnabled = bEnable ? 1 : 0;
    else if (nCommand == 2)
        m_bBackEnabled = bEnable ? 1 : 0;
}

HRESULT CKqIEView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH)
{
    // S_OK tells the browser that the menu has been dealt with, so none appears inside a dialog;
    // S_FALSE lets it show its own. The dialog test precedes the style test because a popup dialog
    // has no WS_CHILD style and would otherwise end the climb unrecognised.
    for (CWnd* pWnd = GetParent(); pWnd != NULL; pWnd = pWnd->GetParent())
    {
        if (DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(pWnd->m_hWnd)) != NULL)
            return S_OK;
        if ((pWnd->GetStyle() & WS_CHILD) == 0)
            break;
    }
    return S_FALSE;
}

void CKqIEView::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel)
{
    if (FindDialogAncestor() != NULL)
    {
        CMoreHtmlView::OnNewWindow2(ppDisp, Cancel);
        return;
    }
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    // The parent makes the tab and answers with its window handle. The handle is checked before
    // use, and ppDisp is set only for a real tab of this class, whose browser then takes the new
    // page.
    const HWND hNew = (HWND)pParent->SendMessage(IEVIEW_WM_NEW_TAB, 0, 0);
    CKqIEView* pNew = hNew != NULL && ::IsWindow(hNew) ? DYNAMIC_DOWNCAST(CKqIEView, CWnd::FromHandlePermanent(hNew))
                                                       : NULL;
    if (pNew != NULL)
        *ppDisp = pNew->GetApplication();
}

void CKqIEView::OnDownloadBegin() {}

void CKqIEView::OnDownloadComplete() {}

void CKqIEView::OnBrowseCommand(UINT nID)
{
    switch (nID)
    {
    case IEVIEW_CMD_BACK:
        GoBack();
        break;
    case IEVIEW_CMD_FORWARD:
        GoForward();
        break;
    case IEVIEW_CMD_STOP:
        Stop();
        break;
    case IEVIEW_CMD_REFRESH:
        Refresh();
        break;
    }
}

void CKqIEView::OnUpdateBrowseCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(pCmdUI->m_nID == IEVIEW_CMD_BACK ? m_bBackEnabled : m_bForwardEnabled);
}

// Having a handler ends the routing of these commands at this view, although nothing is done.
void CKqIEView::OnConsumedCommand(UINT) {}

void CKqIEView::OnEditCopy()
{
    ExecWB(CMD_COPY, 0, NULL, NULL);
}

int CKqIEView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The base class handles the click only under a top-level frame window; under any other, such
    // as a popup dialog, its activation is skipped.
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL && pTop->IsFrameWnd())
        return CMoreHtmlView::OnMouseActivate(pDesktopWnd, nHitTest, message);
    return 0;
}

BOOL CKqIEView::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, which avoids flicker under the browser window.
    return TRUE;
}

void CKqIEView::PrintDocument()
{
    ExecWB(CMD_PRINT, 0, NULL, NULL);
}

BOOL CKqIEView::IsTextFieldAtCaret()
{
    // The handle is tested first, since a missing browser window and a thread without focus would
    // both be null and compare equal.
    return m_wndBrowser.m_hWnd != NULL && ::GetFocus() == m_wndBrowser.m_hWnd && m_wndBrowser.IsTextFieldFocused();
}

namespace {

// Runs the work with Ctrl and Shift released in the thread's keyboard
// state, restoring the state afterwards.
template <class Work> void WithPlainKeyboard(Work work)
{
    // Both generic and left/right key codes are cleared, so work sees the keys as up whichever one
    // it asks for. The change covers this thread's key state only.
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE plain[256];
    memcpy(plain, state, sizeof(plain));
    plain[VK_CONTROL] = plain[VK_LCONTROL] = plain[VK_RCONTROL] = 0;
    plain[VK_SHIFT] = plain[VK_LSHIFT] = plain[VK_RSHIFT] = 0;
    ::SetKeyboardState(plain);
    work();
    ::SetKeyboardState(state);
}

} // namespace

BOOL CKqIEView::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard messages alone are examined below. Each branch that returns TRUE consumes the key,
    // so it reaches neither the page nor the base class.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return CMoreHtmlView::PreTranslateMessage(pMsg);
    const bool bControl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    CKqHtmlManView* pHost = GetHost();
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)
    {
        if (pMsg->wParam == VK_ESCAPE)
        {
            // A surrounding dialog takes precedence over the host. The host is cancelled on the
            // key press alone, so an Escape arriving as WM_CHAR is swallowed without cancelling it
            // again.
            if (CWnd* pDialog = FindDialogAncestor())
                pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            else if (pMsg->message == WM_KEYDOWN && pHost != NULL)
                pHost->OnCancel();
            return TRUE;
        }
    }
    if (pMsg->message == WM_KEYDOWN && bControl && !bShift && pMsg->wParam == 'N')
    {
        // The new tab opens on this tab's current address. The keyboard is made plain first so
        // that the held Ctrl does not influence the tab's creation or its navigation.
        WithPlainKeyboard([&] {
            CWnd* pParent = GetParent();
            const HWND hNew = pParent != NULL ? (HWND)pParent->SendMessage(IEVIEW_WM_NEW_TAB, 1, 0) : NULL;
            CKqIEView* pNew =
                hNew != NULL && ::IsWindow(hNew) ? DYNAMIC_DOWNCAST(CKqIEView, CWnd::FromHandlePermanent(hNew)) : NULL;
            if (pNew != NULL)
                pNew->Navigate(GetLocationURL());
        });
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && bControl && bShift && pMsg->wParam == 'X')
    {
        // The tab being closed may be this view, so the host is fetched beforehand and no member
        // is used afterwards.
        WithPlainKeyboard([&] {
            if (pHost != NULL)
                pHost->CloseActiveTab();
        });
        return TRUE;
    }
    if (pMsg->message == WM_CHAR)
    {
        // Ctrl+letter comes as a control character: none goes to the wizard.
        if (IsTextFieldAtCaret())
            return CMoreHtmlView::PreTranslateMessage(pMsg);
        // Characters typed outside a text field of the page go to the active child frame. They are
        // consumed even when there is no such frame.
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            pFrame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CMoreHtmlView::PreTranslateMessage(pMsg);
}

CString ReadInternetShortcutUrl(LPCSTR lpszPath)
{
    // The base address is preferred and the shortcut's own is the fallback; with neither, the
    // result is empty. At most 2047 characters fit, and longer addresses are cut. lpszPath should
    // be a full path, since Windows looks for a bare file name in its own directory.
    char szUrl[2048] = "";
    ::GetPrivateProfileStringA("DEFAULT", "BASEURL", "", szUrl, sizeof(szUrl), lpszPath);
    if (szUrl[0] == '\0')
        ::GetPrivateProfileStringA("InternetShortcut", "URL", "", szUrl, sizeof(szUrl), lpszPath);
    return szUrl;
}
