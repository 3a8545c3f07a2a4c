// The program's own web page view.
#include "info/webview/KqHtmlView.h"
#include "info/webview/VisitedAddresses.h"
#include "info/webview/KqHtmlDlg.h"
#include "base/AppProfile.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/pageview/ViewCutPage.h"
#include "info/webview/KqBrowseWnd.h"
#include "market/StockRules.h"
#include "pages/BlockDialogHooks.h"
#include "pages/FrameUtilities.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommands.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

// Shows web pages in an MFC view and turns specially formed addresses into program actions.
// OnCreate puts the browser window inside a holder window, OnInitialUpdate starts the first page,
// and navigations then pass through OnBeforeNavigate2, which cancels those it handles itself.
// Report links and link codes are made into a StockInfoRecord that ApplyRecord hands to a page
// view. m_pOwner changes much of the behaviour: with an owner the view asks it about addresses and
// loads no home page, without one it loads the home page and gives Esc and the arrow keys its own
// meaning.
IMPLEMENT_DYNCREATE(CKqHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CKqHtmlView, CHtmlView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_COMMAND_RANGE(HTMLVIEW_FIRST_VIEW_COMMAND, HTMLVIEW_LAST_VIEW_COMMAND, OnViewCommand)
END_MESSAGE_MAP()

namespace {

// Goes into lValue for "report" links, the same number as code 130 in OpenLinkCode; both lead to
// page type 26201.
const int REPORT_LINK_CODE = 130;
const WORD LINK_MARKET = 0x1101;

// Falls back to the window in the frame's first pane when the frame reports no active page view.
// The result is NULL for a missing frame, a frame without a window, or a pane that holds no view,
// so callers must allow for it.
CView* MainViewOf(CKqChildFrame* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CView* pView = pFrame->GetActivePageView();
    if (pView == NULL)
        pView = DYNAMIC_DOWNCAST(CView, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    return pView;
}

} // namespace

CKqHtmlView::CKqHtmlView()
    : m_bHomeLoaded(0), m_pHost(NULL), m_pOwner(NULL), m_bForwardFunctionKeys(0)
{
}

CKqHtmlView::~CKqHtmlView()
{
    // The view owns the holder object. After a failed OnCreate the pointer is NULL and the delete
    // does nothing.
    delete m_pHost;
}

BOOL CKqHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CHtmlView::Create(lpszClassName, lpszWindowName, dwStyle & ~(DWORD)WS_BORDER, rect, pParentWnd, nID,
                             pContext);
}

int CKqHtmlView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The page window lives in a holder of its own (not the base's place).
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    m_pHost = new CKqBrowseWnd;
    // The holder must exist first because it is the browser's parent; the short-circuit keeps the
    // browser from being created without it. The browser's rectangle is relative to the holder and
    // so starts at 0,0.
    if (!m_pHost->Create(this, rc, this) || !m_wndBrowser.Create(m_pHost, CRect(0, 0, rc.Width(), rc.Height()),
                                                                  BROWSER_ID))
    {
        // When only the browser failed, the holder's window already exists and has to go before
        // its object does.
        if (m_pHost->m_hWnd != NULL)
            m_pHost->DestroyWindow();
        delete m_pHost;
        // Cleared so that the destructor does not delete the holder a second time.
        m_pHost = NULL;
        return -1;
    }
    m_wndBrowser.SetEvents(m_pHost);
    return 0;
}

void CKqHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Without a holder window there is nothing to place yet.
    if (m_pHost == NULL || m_pHost->m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    m_pHost->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_wndBrowser.m_hWnd != NULL)
        m_wndBrowser.MoveWindow(0, 0, rc.Width(), rc.Height());
}

BOOL CKqHtmlView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CKqHtmlView::OnPaint()
{
    // Marks the whole client area as drawn without drawing anything, since the holder covers it.
    // Without this Windows would keep sending WM_PAINT.
    ValidateRect(NULL);
}

void CKqHtmlView::OnDraw(CDC*) {}

CString CKqHtmlView::GetHomeAddress()
{
    CString strHome;
    // The section name serves as the key name too. The empty default lets a missing setting fall
    // through to the file in the SYSPATH_SELFMENU folder.
    ReadAppProfileString(HTMLVIEW_HOME_SECTION, HTMLVIEW_HOME_SECTION, "", strHome);
    if (strHome.IsEmpty())
        strHome.Format("%s" HTMLVIEW_HOME_FILE, (LPCSTR)GetSysPath(SYSPATH_SELFMENU));
    return strHome;
}

void CKqHtmlView::OnInitialUpdate()
{
    // With an owner an empty start address loads nothing, and m_bHomeLoaded stays 0 even when a
    // page is opened.
    if (m_pOwner != NULL)
    {
        if (!m_strStartAddress.IsEmpty())
            Navigate(m_strStartAddress);
        return;
    }
    const CString strHome = !m_strStartAddress.IsEmpty() ? m_strStartAddress : GetHomeAddress();
    Navigate(strHome);
    m_bHomeLoaded = 1;
}

void CKqHtmlView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel)
{
    const CString strUrl = lpszURL != NULL ? lpszURL : "";
    // The start address is opened by the view itself, so the owner is not asked about it; the
    // comparison ignores case. For other addresses a nonzero answer from the owner cancels the
    // navigation. The owner gets a pointer into a local string, valid only until SendMessage
    // returns.
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL && strUrl.CompareNoCase(m_strStartAddress) != 0)
    {
        if (m_pOwner->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)(LPCSTR)strUrl) != 0)
        {
            *pbCancel = TRUE;
            return;
        }
    }
    // The web dialog's own commands: its dialog runs them. In the web
    // dialog they come before the program links, which would take a
    // submitted form of three or more fields for a link and swallow it.
    CKqHtmlDlg* pDialog = m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL
                              ? DYNAMIC_DOWNCAST(CKqHtmlDlg, m_pOwner)
                              : NULL;
    if (pDialog == NULL && HandleProgramLink(strUrl))
    {
        *pbCancel = TRUE;
        return;
    }
    // For "x?PimExpressCommand12" the argument is "12". A command with nothing behind it gives an
    // empty argument and goes on to the later checks.
    const CString strExpress = GetCommandArgument(strUrl, "PimExpressCommand", '-');
    if (!strExpress.IsEmpty())
    {
        if (pDialog != NULL)
            pDialog->OnExpressCommand(strExpress);
        *pbCancel = TRUE;
        return;
    }
    const CString strName = GetCommandName(strUrl);
    // The equals sign belongs to the compared name because GetCommandName drops one last
    // character: "x?PimAddUsrCommand=1&a=2" gives "PimAddUsrCommand=". The form passed on is all
    // the text behind the last '?', here "PimAddUsrCommand=1&a=2".
    if (strName.CompareNoCase("PimAddUsrCommand=") == 0)
    {
        const CString strForm = GetCommandArgument(strUrl, "", '?');
        if (pDialog != NULL && !strForm.IsEmpty())
            pDialog->OnAddUserCommand(strForm);
        *pbCancel = TRUE;
        return;
    }
    if (strName.CompareNoCase("PimDownIndexCommand") == 0)
    {
        *pbCancel = TRUE;
        return;
    }
    if (pDialog != NULL && HandleProgramLink(strUrl))
    {
        *pbCancel = TRUE;
        return;
    }
    if (strName.CompareNoCase("PimHttpConnectCommand") == 0)
    {
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            pFrame->SendMessage(WM_COMMAND, HTMLVIEW_CONNECT_INFO_COMMAND, 0);
        *pbCancel = TRUE;
    }
}

void CKqHtmlView::OnDocumentComplete(LPCTSTR lpszURL)
{
    CHtmlView::OnDocumentComplete(lpszURL);
    // Records the address and title the browser reports now, not the address passed in.
    NoteVisitedAddress(GetLocationURL(), GetLocationName());
    // The message number in both parameters sets this apart from the question in
    // OnBeforeNavigate2, where wParam is 0 and lParam points to an address.
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        m_pOwner->SendMessage(g_nMsgHtmlClickUrl, g_nMsgHtmlClickUrl, g_nMsgHtmlClickUrl);
}

// Returns what follows the key in the last section of the address, or an empty string when the
// separator or key is missing. The key must open that section, in any case; an empty key returns
// the whole section.
CString CKqHtmlView::GetCommandArgument(const CString& strUrl, LPCSTR lpszKey, char cSeparator)
{
    int nAt;
    // '-' is not searched for itself: it means the last '?' or, when there is none, the last '/'.
    if (cSeparator == '-')
    {
        nAt = strUrl.ReverseFind('?');
        if (nAt < 0)
            nAt = strUrl.ReverseFind('/');
    }
    else
        nAt = strUrl.ReverseFind(cSeparator);
    if (nAt < 0)
        return CString();
    const CString strTail = strUrl.Mid(nAt + 1);
    const CString strKey = lpszKey != NULL ? lpszKey : "";
    if (strKey.IsEmpty())
        return strTail;
    if (strTail.GetLength() < strKey.GetLength() || strTail.Left(strKey.GetLength()).CompareNoCase(strKey) != 0)
        return CString();
    return strTail.Mid(strKey.GetLength());
}

// Takes the text between the first '?' and the first '&' less its last character, so
// "x?PimDownIndexCommand=&a" gives "PimDownIndexCommand". Without a '&', or without a '?' before
// it, the name is empty.
CString CKqHtmlView::GetCommandName(const CString& strUrl)
{
    const int nAmp = strUrl.Find('&');
    if (nAmp < 0)
        return CString();
    const CString strHead = strUrl.Left(nAmp);
    const int nQuestion = strHead.Find('?');
    if (nQuestion < 0)
        return CString();
    const CString strName = strHead.Mid(nQuestion + 1);
    return strName.IsEmpty() ? CString() : strName.Left(strName.GetLength() - 1);
}

// Fills the record from a split link: the third part is the market type in hexadecimal, so "1101"
// becomes 0x1101, and an optional fourth part is the name. The kind word is 0x8300 with a name and
// 0x8100 without. With fewer than three parts the record is left untouched.
BOOL CKqHtmlView::BuildReportRecord(const CStringArray& parts, StockInfoRecord& record)
{
    if (parts.GetSize() < 3)
        return FALSE;
    record = StockInfoRecord();
    record.lValue = REPORT_LINK_CODE;
    const CString strName = parts.GetSize() > 3 ? parts[3] : CString();
    record.lKindWord = strName.IsEmpty() ? 0x8100 : 0x8300;
    record.key.wMarketType = (WORD)strtoul(parts[2], NULL, 16);
    record.SetName(strName);
    return TRUE;
}

BOOL CKqHtmlView::ApplyRecord(CView* pTarget, const StockInfoRecord& record)
{
    // Remembered before the target is checked, so it changes even when FALSE is returned.
    m_linkRecord = record;
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pTarget);
    if (pPage == NULL)
        return FALSE;
    // ShowRecord gets a copy because the caller's record is const.
    StockInfoRecord shown = record;
    pPage->ShowRecord(&shown);
    pPage->RelayoutPage(-1);
    pPage->ReloadData();
    return TRUE;
}

BOOL CKqHtmlView::OpenBoardWithRecord(const StockInfoRecord& record, long nPageType)
{
    CKqChildFrame* pFrame = CreatePageFrame(nPageType, 1, NULL, NULL, NULL);
    CView* pView = MainViewOf(pFrame);
    if (pView == NULL)
        return FALSE;
    // A page can be one part of a divided page; the record goes to the top one. Any other kind of
    // view passes through unchanged and ApplyRecord answers FALSE, with the new frame left open.
    if (CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView))
        pView = pPage->GetTopPageView();
    return ApplyRecord(pView, record);
}

// TRUE tells OnBeforeNavigate2 to cancel the navigation. The address is split at '&': "x&page&abc"
// has the kind "page" and the argument "abc", and the first part is ignored. Fewer than three
// parts make it no program link.
BOOL CKqHtmlView::HandleProgramLink(const CString& strUrl)
{
    CStringArray parts;
    if (SplitString(strUrl, "&", parts) < 3)
        return FALSE;
    const CString strKind = parts[1];
    CString strArgument = parts[2];
    if (strKind.CompareNoCase("report") == 0)
    {
        StockInfoRecord record;
        // The result needs no check, as three parts are already certain here.
        BuildReportRecord(parts, record);
        return OpenBoardWithRecord(record, 26201);
    }
    if (strKind.CompareNoCase("page") == 0)
    {
        OpenStoredPage(strArgument, TRUE);
        return TRUE;
    }
    // Turns full-width question marks into plain ones before an address or path is built; the
    // "page" argument above is used as it came.
    strArgument.Replace("？", "?");
    const int nInfoKind = GetInfoLinkType(strKind);
    if (strKind.CompareNoCase("file") == 0 || nInfoKind != 0)
    {
        DragDataParam param;
        // A nonzero info kind makes the argument a web address; otherwise it is a path below the
        // program's folder, sent with kind 1.
        param.lKind = nInfoKind != 0 ? nInfoKind : 1;
        param.SetText(nInfoKind != 0 ? "http://" + strArgument : GetAppDir() + strArgument);
        // The parameter lives on the stack, so it is good only during the SendMessage. Without an
        // active frame nothing is sent, yet the link still counts as handled.
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            pFrame->SendMessage(g_nMsgCompileDragData, 0x1013, (LPARAM)&param);
        return TRUE;
    }
    // Any other kind is swallowed.
    return TRUE;
}

// Runs a link text of the form "code;second", where the second number is optional. FALSE comes
// back for an empty text, no active frame, an unknown code, a cancelled choice or a page that
// cannot take the record. Text that is no number reads as code 0, which is unknown.
BOOL CKqHtmlView::OpenLinkCode(const CString& strText)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (strText.IsEmpty() || pFrame == NULL)
        return FALSE;
    CStringArray fields;
    SplitString(strText, ";", fields);
    if (fields.GetSize() < 1)
        return FALSE;
    const int nCode = atoi(fields[0]);
    const bool bSecond = fields.GetSize() > 1 && !fields[1].IsEmpty();
    const long lSecond = bSecond ? atol(fields[1]) : 0;
    StockInfoRecord record;
    record.lValue = nCode;
    // Captures the record by reference, so the dialog sees the fields set later in each case and
    // can change them. An unset hook counts as a cancelled choice.
    auto pick = [&](WORD wMode) {
        return g_pfnPickStockRecord != NULL && g_pfnPickStockRecord(pFrame, &record, wMode) == IDOK;
    };
    // May be NULL; ApplyRecord then returns FALSE.
    CView* pCurrent = MainViewOf(pFrame);
    switch (nCode)
    {
    case 130:
    case 256:
    {
        // "130" alone gives 0x8100, "130;512" gives 0x8200.
        record.lKindWord = 0x8000 | (bSecond ? lSecond : 0x100);
        record.key.wMarketType = LINK_MARKET;
        if (!pick(HTMLVIEW_STOCK_DIALOG_MODE))
            return FALSE;
        if (nCode == 130)
            return OpenBoardWithRecord(record, 26201);
        // Code 256 opens its page without a single security's code, whatever the dialog chose.
        memset(record.key.szCode, 0, sizeof(record.key.szCode));
        return OpenBoardWithRecord(record, 29856);
    }
    case 272:
    {
        record.lKindWord = 0x100 | (bSecond ? lSecond : 0x40);
        record.key.wMarketType = LINK_MARKET;
        if (!pick(HTMLVIEW_STOCK_DIALOG_MODE))
            return FALSE;
        // The low byte of the second number selects the page: "272;74" has 'J' there, giving kind
        // word 0x14A and page 29856, while "272;64" opens 26201.
        const bool bCombination = bSecond && (lSecond & 0xFF) == 'J';
        return OpenBoardWithRecord(record, bCombination ? 29856 : 26201);
    }
    case 36:
    case 96:
    case 105:
        // These codes change the current page instead of opening a frame. Only the low 16 bits of
        // the second number are used.
        record.lKindWord = bSecond ? (lSecond & 0xFFFF) : 0x30;
        if (!pick(HTMLVIEW_CURRENT_PAGE_DIALOG_MODE))
            return FALSE;
        return ApplyRecord(pCurrent, record);
    case 80:
        if (!bSecond)
            return FALSE;
        record.lKindWord = lSecond;
        return ApplyRecord(pCurrent, record);
    default:
        // Codes 16 to 34 name an index directly, so no dialog is shown; only its key is copied
        // into the record.
        if (nCode >= 16 && nCode <= 34)
        {
            StockEntry* pIndex = FindIndexStock(nCode);
            if (pIndex == NULL)
                return FALSE;
            record.key = pIndex->m_key;
            return ApplyRecord(pCurrent, record);
        }
        return FALSE;
    }
}

// Enabling also shows the view and disabling hides it.
void CKqHtmlView::EnableView(BOOL bEnable)
{
    if (m_pHost != NULL && m_pHost->m_hWnd != NULL)
        m_pHost->EnableWindow(bEnable);
    EnableWindow(bEnable);
    ShowWindow(bEnable ? SW_SHOW : SW_HIDE);
}

void CKqHtmlView::FocusBrowser()
{
    if (m_wndBrowser.m_hWnd != NULL)
        m_wndBrowser.SetFocus();
    else if (m_pHost != NULL && m_pHost->m_hWnd != NULL)
        m_pHost->SetFocus();
}

void CKqHtmlView::SetMainMenuTitle(CView* pView)
{
    if (pView != NULL && pView->GetDocument() != NULL)
        pView->GetDocument()->SetTitle(HTMLVIEW_MAIN_MENU_TITLE);
}

void CKqHtmlView::OnViewCommand(UINT nID)
{
    if (nID == HTMLVIEW_BACK_COMMAND)
    {
        // The frame has to change first: the lookup below then finds the page that has come to the
        // front, which is laid out and loaded anew.
        ActivateNextPageFrame(DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd()));
        CKqChildFrame* pNow = GetActiveChildFrame();
        CViewCutPage* pPage = pNow != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, MainViewOf(pNow)) : NULL;
        if (pPage != NULL)
        {
            pPage->GetTopPageView()->RelayoutPage(-1);
            pPage->GetTopPageView()->ReloadData();
        }
        return;
    }
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->OnMainMenuCommand(nID);
}

namespace {

// Sends the key to the base with the keyboard state's Shift held or released.
template <class Work> void WithShift(bool bShift, Work work)
{
    // Saved so that the thread's key table can be put back after the work. The work must finish
    // handling the key before it returns, or the key would be read with the real Shift state.
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE patched[256];
    memcpy(patched, state, sizeof(patched));
    // The high bit marks a key as down. The left and right Shift entries are cleared so that only
    // the general one counts.
    patched[VK_SHIFT] = bShift ? 0x80 : 0;
    patched[VK_LSHIFT] = patched[VK_RSHIFT] = 0;
    ::SetKeyboardState(patched);
    work();
    ::SetKeyboardState(state);
}

} // namespace

BOOL CKqHtmlView::PreTranslateMessage(MSG* pMsg)
{
    // The key is sent to the top page but not consumed here; it continues through the checks
    // below.
    if (m_bForwardFunctionKeys && pMsg->message == WM_KEYDOWN && pMsg->wParam >= VK_F1 && pMsg->wParam <= VK_F12)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        CViewCutPage* pPage = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, MainViewOf(pFrame)) : NULL;
        if (pPage != NULL)
        {
            CViewCutPage* pTop = pPage->GetTopPageView();
            if (pFrame != NULL)
                pFrame->SetActiveView(pTop, TRUE);
            pTop->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        }
    }
    const bool bKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    // Without an owner the view handles keys itself. With one, Esc and the arrows get no special
    // meaning.
    if (m_pOwner == NULL && bKey)
    {
        if (pMsg->message == WM_KEYDOWN)
        {
            switch (pMsg->wParam)
            {
            case VK_ESCAPE:
                GoBack();
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
            {
                // Arrows move between the links as Tab and Shift+Tab do.
                const bool bBack = pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP;
                // Works on a copy, leaving the caller's message as it was.
                MSG tab = *pMsg;
                tab.wParam = VK_TAB;
                BOOL bDone = FALSE;
                WithShift(bBack, [&] {
                    bDone = CHtmlView::PreTranslateMessage(&tab);
                    if (!bDone && tab.hwnd != NULL)
                    {
                        // Not translated: the tab is no character to type.
                        ::DispatchMessageA(&tab);
                        bDone = TRUE;
                    }
                });
                return bDone;
            }
            }
            return CHtmlView::PreTranslateMessage(pMsg);
        }
        if (pMsg->message == WM_CHAR)
        {
            // Return, Escape, codes 37 to 40 and anything typed into a text field stay with the
            // browser. Other characters go to the active frame and are consumed, so the page does
            // not get them as well.
            if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || (pMsg->wParam >= 37 && pMsg->wParam <= 40) ||
                m_wndBrowser.IsTextFieldFocused())
                return CHtmlView::PreTranslateMessage(pMsg);
            if (CKqChildFrame* pFrame = GetActiveChildFrame())
                pFrame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        return CHtmlView::PreTranslateMessage(pMsg);
    }
    // A text field of the page (the web dialog's form) takes what is typed.
    if (bKey && m_wndBrowser.IsTextFieldFocused())
        return CHtmlView::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_CHAR)
    {
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            pFrame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    // Swallowed with or without an owner, so a right click never reaches the browser window.
    if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP)
        return TRUE;
    return CHtmlView::PreTranslateMessage(pMsg);
}
