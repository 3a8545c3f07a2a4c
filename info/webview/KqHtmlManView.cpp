// The web browser page: browser tabs under an address bar.
#include "info/webview/KqHtmlManView.h"
#include "base/IniFile.h"
#include <shlobj.h>
#include "base/AppProfile.h"
#include "base/InfoConfig.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockInfoRecord.h"
#include "base/SysPath.h"
#include "info/ticker/QajReplaceText.h"
#include "fw/FileDialog.h"
#include "info/webview/FavoritesMenu.h"
#include "info/webview/KqDialogFavHis.h"
#include "info/webview/KqIERelationStrSetDlg.h"
#include <exdisp.h>
#include "info/webview/KqIEView.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "fw/SplitterWnd.h"
#include "pages/CoolTabItem.h"
#include "pages/KqChildFrame.h"
#include "pages/PageMenuHooks.h"
#include "pages/ThemedPopupMenu.h"

// Shows web pages in browser tabs under an address bar and passes addresses, commands and menu
// choices to the active browser. Addresses come from the box, the favourites, an information
// record or an archive and end in Navigate on a CKqIEView, which is created first when no tab has
// one. SetAddressText works the other way: it puts a page's address into the box and renews the
// link template from it. PlaceChildren stacks the strip, the bar and the page. The link name and
// template are shared by the record, the archive, the edit dialog and UpdateLinkTemplate.
IMPLEMENT_DYNCREATE(CKqHtmlManView, CKqTabManagerView)

BEGIN_MESSAGE_MAP(CKqHtmlManView, CKqTabManagerView)
    ON_WM_CREATE()
    ON_MESSAGE(IEVIEW_WM_NEW_TAB, OnNewBrowserTab)
    ON_MESSAGE(IEVIEW_WM_DOCUMENT_DONE, OnDocumentDone)
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnClickUrl)
    ON_COMMAND_RANGE(IEVIEW_CMD_BACK, IEVIEW_CMD_REFRESH, OnBrowseCommand)
    ON_UPDATE_COMMAND_UI_RANGE(IEVIEW_CMD_BACK, IEVIEW_CMD_FORWARD, OnUpdateBrowseCommand)
    ON_COMMAND(HTMLMAN_CMD_GO, OnGo)
    ON_COMMAND(HTMLMAN_GO_BUTTON, OnGo)
    ON_COMMAND(HTMLMAN_CMD_ADD_FAVORITE, OnAddFavorite)
    ON_COMMAND(HTMLMAN_CMD_FAVORITES_MENU, OnFavoritesMenu)
    ON_COMMAND(HTMLMAN_CMD_FAVORITES_DIALOG, ShowFavoritesDialog)
    ON_COMMAND(HTMLMAN_CMD_CONTEXT_MENU, OnContextMenuCommand)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRButtonUp)
END_MESSAGE_MAP()

namespace {

const int HTMLMAN_COLOR_PAGE_BACK = 15;   // "背景" of the display settings

// An address as the default page's test sees it: upper case, forward
// slashes, blanks as %20.
CString ComparableAddress(CString strText)
{
    // "C:\Web Pages\a.htm" becomes "C:/WEB%20PAGES/A.HTM".
    strText.MakeUpper();
    strText.Replace('\\', '/');
    strText.Replace(" ", "%20");
    return strText;
}

// A text field of a record: up to its first NUL, at most nLength bytes.
CString RecordText(const char* p, int nLength)
{
    // A field filled to its full width has no NUL, so the length bound is what stops the scan.
    int n = 0;
    while (n < nLength && p[n] != '\0')
        ++n;
    return CString(p, n);
}

} // namespace

CKqHtmlManView::CKqHtmlManView() : m_bAddressBarShown(1)
{
    // The strip stays hidden until a second tab comes.
    m_dwOptions &= ~(DWORD)TABVIEW_BAR_SHOWN;
}

CKqHtmlManView::~CKqHtmlManView() {}

int CKqHtmlManView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base class goes first: the address bar is created as a child of this window.
    if (CKqTabManagerView::OnCreate(lpcs) == -1)
        return -1;
    MakeAddressBar();
    return 0;
}

namespace {

BOOL IsHtmlManView(CWnd* pWnd)
{
    return DYNAMIC_DOWNCAST(CKqHtmlManView, pWnd) != NULL;
}

// The cast is unchecked, so the window must have passed IsHtmlManView before it comes here.
void NavigateHtmlManView(CWnd* pView, LPCSTR lpszAddress)
{
    ((CKqHtmlManView*)pView)->NavigateTo(lpszAddress);
}

} // namespace

BOOL CKqHtmlManView::MakeAddressBar()
{
    // Both OnCreate and ShowAddressBar come here, so a bar that already exists counts as success
    // and is left alone.
    if (m_addressBar.m_hWnd != NULL)
        return TRUE;
    // The bar reaches its view through the link: this view is the one.
    SetAddressViewLink(AddressViewLink{IsHtmlManView, NavigateHtmlManView});
    if (!m_addressBar.Create(this, HTMLMAN_ADDRESS_BAR, WS_CHILD | WS_VISIBLE | CBRS_TOP, HTMLMAN_ADDRESS_BAR))
        return FALSE;
    m_addressBar.ShowWindow(SW_SHOW);
    return TRUE;
}

CString CKqHtmlManView::GetShownAddress() const
{
    // The address is asked for when the browser holds a page; otherwise the result is empty.
    CKqIEView* pBrowser = GetActiveBrowser();
    return pBrowser != NULL && pBrowser->GetBrowser().HasPage() ? pBrowser->GetLocationURL() : CString();
}

CKqIEView* CKqHtmlManView::CreateBrowserView()
{
    // Gives null when no view could be made or it is of another class. The view has no tab yet;
    // the callers add it with AddTab.
    return DYNAMIC_DOWNCAST(CKqIEView, CreateView(RUNTIME_CLASS(CKqIEView)));
}

CKqIEView* CKqHtmlManView::GetActiveBrowser() const
{
    // Null both without an active view and when the active view is no browser, so callers have to
    // test the result.
    return DYNAMIC_DOWNCAST(CKqIEView, m_pActiveView);
}

// Navigates even when the address is the one already shown, which makes it a reload; OpenURL skips
// that case.
void CKqHtmlManView::OpenURLInActiveTab(LPCSTR lpszURL)
{
    CKqIEView* pBrowser = GetActiveBrowser();
    if (pBrowser == NULL)
    {
        pBrowser = CreateBrowserView();
        if (pBrowser == NULL)
            return;
        AddTab(HTMLMAN_WAIT_CAPTION, pBrowser, -1, TRUE, TABVIEW_ITEM_FLAGS);
    }
    // The box names the address asked for at once: a page that cannot be
    // reached (the default page) leaves it there.
    ShowAddressInBox(lpszURL != NULL ? lpszURL : "");
    pBrowser->Navigate(lpszURL);
}

void CKqHtmlManView::OpenURL(LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrame, LPVOID lpPostData,
                             DWORD dwPostDataLen, LPCSTR lpszHeaders)
{
    CKqIEView* pBrowser = GetActiveBrowser();
    if (pBrowser == NULL)
    {
        pBrowser = CreateBrowserView();
        if (pBrowser == NULL)
            return;
        AddTab(HTMLMAN_WAIT_CAPTION, pBrowser, -1, TRUE, TABVIEW_ITEM_FLAGS);
    }
    const CString strCurrent = pBrowser->GetBrowser().HasPage() ? pBrowser->GetLocationURL() : CString();
    CString strUrl = lpszURL != NULL ? lpszURL : "";
    // An empty request falls back to the shown address. With a page open it then matches
    // strCurrent below and nothing happens; without one it is still empty and the home page opens.
    if (strUrl.IsEmpty())
        strUrl = strCurrent;
    if (strUrl.IsEmpty())
    {
        pBrowser->GoHome();
        return;
    }
    // The comparison ignores case and looks at the address alone, not at the flags or the post
    // data.
    if (strUrl.CompareNoCase(strCurrent) == 0)
        return;
    ShowAddressInBox(strUrl);
    pBrowser->Navigate(strUrl, dwFlags, lpszTargetFrame, lpszHeaders, lpPostData, dwPostDataLen);
}

LRESULT CKqHtmlManView::OnNewBrowserTab(WPARAM wParam, LPARAM)
{
    // Read before AddTab, so that a tab opened in the background can give the selection back. When
    // the strip reports no selection but views exist, the first tab counts as the previous one.
    int nPrevious = m_pTabBar != NULL ? m_pTabBar->GetCurSel() : -1;
    if (nPrevious < 0 && GetViewCount() > 0)
        nPrevious = 0;
    CKqIEView* pBrowser = CreateBrowserView();
    if (pBrowser == NULL)
        return 0;
    // Either the sender's wParam or the user's menu setting brings the new tab to the front.
    const BOOL bActivate = wParam != 0 || m_bActivateNewest != 0;
    AddTab(HTMLMAN_WAIT_CAPTION, pBrowser, bActivate ? HTMLMAN_NEW_TAB_IMAGE : 0, TRUE, TABVIEW_ITEM_FLAGS);
    if (!bActivate && nPrevious >= 0)
        SelectTab(nPrevious);
    // The sender gets the new browser's window handle; 0 means that no browser could be made.
    return (LRESULT)pBrowser->m_hWnd;
}

int CKqHtmlManView::CloseActiveTab()
{
    const int nResult = CKqTabManagerView::CloseActiveTab();
    // When the base class answers 0 and a browser is still active, that browser stays and is
    // emptied instead.
    if (nResult == 0)
    {
        if (CKqIEView* pBrowser = GetActiveBrowser())
            pBrowser->Navigate("about:blank");
    }
    return nResult;
}

CString CKqHtmlManView::GetAddressText()
{
    return m_addressBar.GetCombo().GetAddress();
}

void CKqHtmlManView::NavigateFromAddressBar()
{
    CString strText = GetAddressText();
    // Text of blanks alone counts as empty and starts no navigation.
    strText.Trim();
    if (!strText.IsEmpty())
        OpenURLInActiveTab(strText);
}

void CKqHtmlManView::SetAddressText(LPCSTR lpszURL)
{
    const CString strUrl = lpszURL != NULL ? lpszURL : "";
    // The default page (shown for an address that cannot be reached) leaves
    // the address the user asked for in the box. Both sides are compared in
    // the same form: the page's path with backslashes, its address with
    // forward slashes.
    const CString strDefault = ComparableAddress(CKqIEView::GetDefaultPagePath());
    if (!strDefault.IsEmpty() && ComparableAddress(strUrl).Find(strDefault) >= 0)
        return;
    ShowAddressInBox(strUrl);
    UpdateLinkTemplate(strUrl);
}

void CKqHtmlManView::ShowAddressInBox(const CString& strUrl)
{
    CAddressCombo& box = m_addressBar.GetCombo();
    // The box has no window while the address bar is hidden.
    if (box.m_hWnd == NULL)
        return;
    // The text goes into the combo's edit child when there is one; otherwise the combo window
    // itself takes it.
    CEdit* pEdit = box.GetEditCtrl();
    if (pEdit != NULL && pEdit->m_hWnd != NULL)
        pEdit->SetWindowText(strUrl);
    else
        box.SetWindowText(strUrl);
}

// Learns the link pattern from the address of a page: the first occurrence of the current stock
// code is replaced by "%s". It returns 1 when the template changed, and leaves it untouched when
// it is empty, no code is known or the code does not occur.
int CKqHtmlManView::UpdateLinkTemplate(LPCSTR lpszURL)
{
    if (m_strLinkTemplate.IsEmpty())
        return 0;
    StockInfoRecord* pRecord = GetStockInfo();
    const CString strCode = pRecord != NULL ? pRecord->GetCode() : CString();
    if (strCode.IsEmpty())
        return 0;
    const CString strUrl = lpszURL != NULL ? lpszURL : "";
    const int nAt = strUrl.Find(strCode);
    // An address that begins with the code is refused as well, since nothing would stand before
    // the placeholder.
    if (nAt <= 0)
        return 0;
    // With code 600000, "q?c=600000&p=1" has nAt 4; Left(4) and Mid(10) give "q?c=%s&p=1".
    m_strLinkTemplate = strUrl.Left(nAt) + "%s" + strUrl.Mid(nAt + strCode.GetLength());
    return 1;
}

void CKqHtmlManView::SetInfoItem(const void* pRecord)
{
    if (pRecord == NULL)
        return;
    // The record is read as three fixed text fields: the address in bytes 0 to 255, the name in
    // 256 to 383 and the template in 384 to 639. The caller must supply all 640 bytes.
    const char* p = (const char*)pRecord;
    const CString strUrl = RecordText(p, 256);
    CString strName = RecordText(p + 256, 128);
    CString strTemplate = RecordText(p + 384, 256);
    strName.Trim();
    strTemplate.Trim();
    // Both link texts are stored before the page opens, so that an address reported later is
    // matched against the new template.
    m_strLinkName = strName;
    m_strLinkTemplate = strTemplate;
    if (!strUrl.IsEmpty())
        OpenURL(strUrl);
}

void CKqHtmlManView::SetLinks(LPCSTR lpszName, LPCSTR lpszTemplate)
{
    m_strLinkName = lpszName != NULL ? lpszName : "";
    m_strLinkTemplate = lpszTemplate != NULL ? lpszTemplate : "";
}

void CKqHtmlManView::ShowAddressBar(BOOL bShow)
{
    m_bAddressBarShown = bShow ? 1 : 0;
    // Hiding destroys the bar's window, and the text in its box goes with it; m_hWnd is then null,
    // which PlaceChildren and ShowAddressInBox test.
    if (!bShow && m_addressBar.m_hWnd != NULL)
        m_addressBar.DestroyWindow();
    // A page that shows its bar again (the information page's browser)
    // gets a new one.
    if (bShow && m_hWnd != NULL)
        MakeAddressBar();
    // Gives the page the height the bar has freed, or takes it back.
    PlaceChildren();
}

CString CKqHtmlManView::GetPageTitle()
{
    CKqIEView* pBrowser = GetActiveBrowser();
    return pBrowser != NULL ? pBrowser->GetTitle() : CString();
}

void CKqHtmlManView::OnDraw(CDC* pDC)
{
    // An active browser covers the area, so the background is painted only while there is none.
    // Without a colour setting it is black.
    if (GetActiveBrowser() != NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(HTMLMAN_COLOR_PAGE_BACK) : NULL;
    pDC->FillSolidRect(&rc, pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0));
}

void CKqHtmlManView::PlaceChildren()
{
    CRect rcContent;
    // Places the strip first and returns the area that remains; the bar and the page share that.
    PlaceTabBar(rcContent);
    int nTop = rcContent.top;
    if (m_addressBar.m_hWnd != NULL)
    {
        m_addressBar.SetWindowPos(NULL, rcContent.left, rcContent.top, rcContent.Width(), HTMLMAN_ADDRESS_BAR_HEIGHT,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
        nTop += HTMLMAN_ADDRESS_BAR_HEIGHT;
    }
    CWnd* pActive = m_pActiveView;
    if (pActive != NULL && pActive->m_hWnd != NULL)
    {
        // Keeps the height from going negative in a very low window: with nTop 50 and a content
        // bottom of 30 the page gets height 0, not -20.
        const int nBottom = std::max(nTop, (int)rcContent.bottom);
        pActive->SetWindowPos(NULL, rcContent.left, nTop, rcContent.Width() + 2, nBottom - nTop,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // SetWindowPos sends no WM_SIZE when the size stays the same, so the message is sent by
        // hand and the page lays itself out every time.
        pActive->SendMessage(WM_SIZE, SIZE_MAXSHOW, MAKELPARAM(rcContent.Width() + 2, nBottom - nTop));
    }
}

LRESULT CKqHtmlManView::OnClickUrl(WPARAM wParam, LPARAM lParam)
{
    // The message's own number in wParam means "close the tab"; with other values lParam is read
    // as the address.
    if (wParam == g_nMsgHtmlClickUrl)
    {
        CloseActiveTab();
        return 0;
    }
    const CString strUrl = lParam != 0 ? CString((LPCSTR)lParam) : CString();
    CString strUpper = strUrl;
    strUpper.MakeUpper();
    // The search runs on the upper-case copy, while the position is used on strUrl, which keeps
    // its case.
    const int nMarker = strUpper.Find("KQINFOKQURL");
    // Position 0 or 1 leaves no address in front of the marker and its separator. The result is 1,
    // the same as after a page was opened.
    if (nMarker <= 1)
        return 1;
    CStringArray parts;
    if (SplitString(strUrl, "&", parts) <= 1)
        return 0;
    // The name comes from the page: it names one file in Setting\OutTxt\ or
    // nothing.
    const CString strName = parts[parts.GetSize() - 1];
    if (strName.IsEmpty() || !IsSafeNameComponent(strName))
        return 0;
    // Drops the separator before the marker too: "a?x=1&KQINFOKQURL&news" has the marker at 6, so
    // the address is "a?x=1" and the file is news.txt.
    const CString strAddress = strUrl.Left(nMarker - 1);
    const CString strFolder = GetSysPath(SYSPATH_SETTING) + HTMLMAN_OUT_TEXT_FOLDER;
    MakeDir(strFolder, TRUE);
    const CString strFile = strFolder + strName + ".txt";
    const CString strText = CQajReplaceText::GetFromWeb(strAddress, strFile, FALSE, NULL, TRUE);
    // The text is tested for being empty and not used further; the browser opens the file.
    if (strText.IsEmpty())
        return 0;
    OpenURL("file:\\" + strFile);
    return 1;
}

LRESULT CKqHtmlManView::OnDocumentDone(WPARAM, LPARAM)
{
    return 0;
}

void CKqHtmlManView::OnBrowseCommand(UINT nID)
{
    CKqIEView* pBrowser = GetActiveBrowser();
    if (pBrowser == NULL)
        return;
    switch (nID)
    {
    case IEVIEW_CMD_BACK:
        pBrowser->GoBack();
        break;
    case IEVIEW_CMD_FORWARD:
        pBrowser->GoForward();
        break;
    case IEVIEW_CMD_STOP:
        pBrowser->Stop();
        break;
    case IEVIEW_CMD_REFRESH:
        pBrowser->Refresh();
        break;
    }
}

void CKqHtmlManView::OnUpdateBrowseCommand(CCmdUI* pCmdUI)
{
    CKqIEView* pBrowser = GetActiveBrowser();
    // The message map sends just the back and forward commands here, so whatever is not back is
    // forward. Without a browser both are grey.
    pCmdUI->Enable(pBrowser != NULL &&
                   (pCmdUI->m_nID == IEVIEW_CMD_BACK ? pBrowser->CanGoBack() : pBrowser->CanGoForward()));
}

void CKqHtmlManView::OnGo()
{
    NavigateFromAddressBar();
}

BOOL CKqHtmlManView::PreTranslateMessage(MSG* pMsg)
{
    const HWND hBox = m_addressBar.GetCombo().m_hWnd;
    // The key usually goes to the edit control inside the combo, hence the IsChild test. Returning
    // TRUE uses the key up, so the box does not handle it a second time.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && hBox != NULL &&
        (pMsg->hwnd == hBox || ::IsChild(hBox, pMsg->hwnd)))
    {
        NavigateFromAddressBar();
        return TRUE;
    }
    // Escape cancels the page when it is pressed inside the address bar; pressed elsewhere it goes
    // on to the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_addressBar.m_hWnd != NULL &&
        ::IsChild(m_addressBar.m_hWnd, pMsg->hwnd))
    {
        OnCancel();
        return TRUE;
    }
    return CKqTabManagerView::PreTranslateMessage(pMsg);
}

BOOL CKqHtmlManView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CKqTabManagerView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString CKqHtmlManView::GetFavoritesFolder()
{
    HKEY hKey = NULL;
    CString strFolder;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                        0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return strFolder;
    char szValue[MAX_PATH] = "";
    // One byte is held back for the terminator, because a registry string need not be stored with
    // one.
    DWORD cb = sizeof(szValue) - 1;
    DWORD dwType = 0;
    if (::RegQueryValueExA(hKey, "Favorites", NULL, &dwType, (LPBYTE)szValue, &cb) == ERROR_SUCCESS &&
        (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
    {
        szValue[std::min<DWORD>(cb, sizeof(szValue) - 1)] = '\0';
        char szExpanded[MAX_PATH] = "";
        // The stored value may contain variables, such as "%USERPROFILE%\Favorites", and is no
        // usable path until they are replaced.
        if (::ExpandEnvironmentStringsA(szValue, szExpanded, MAX_PATH) > 0 && szExpanded[0] != '\0')
            strFolder = szExpanded;
    }
    ::RegCloseKey(hKey);
    // Callers append file names directly, so a folder that was found ends with a backslash; an
    // empty result means there is none.
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "\\")
        strFolder += "\\";
    return strFolder;
}

BOOL CKqHtmlManView::AddToFavorites()
{
    CKqIEView* pBrowser = GetActiveBrowser();
    if (pBrowser == NULL)
        return FALSE;
    const CString strUrl = pBrowser->GetLocationURL();
    CString strTitle = pBrowser->GetTitle();
    // The shell under Wine adds no favourite: the view writes the
    // shortcut file itself, named after the title (a title that cannot
    // name a file gives the address's last part or "网页").
    const CString strFolder = GetFavoritesFolder();
    if (strFolder.IsEmpty() || strUrl.IsEmpty())
        return FALSE;
    strTitle.Trim();
    if (strTitle.IsEmpty() || !IsSafeNameComponent(strTitle))
        strTitle = "网页";
    MakeDir(strFolder, TRUE);
    const CString strPath = strFolder + strTitle + ".url";
    // A page titled "News" goes to News.url, with its address under the key URL. Another page with
    // the same title uses the same file.
    return WriteIniString("InternetShortcut", "URL", strUrl, strPath);
}

int CKqHtmlManView::OrganizeFavorites()
{
    HMODULE hShell = ::LoadLibraryA("shdocvw.dll");
    if (hShell == NULL)
        return 0;
    typedef BOOL(WINAPI * OrganizeProc)(HWND, LPCSTR);
    // The entry is looked up at run time, so a system without the library or the function gives 0
    // instead of stopping the program from loading.
    OrganizeProc pfnOrganize = (OrganizeProc)(void*)::GetProcAddress(hShell, "DoOrganizeFavDlg");
    int nResult = 0;
    if (pfnOrganize != NULL)
    {
        // The dialog takes the folder's path (the folder's number is no
        // path): the user's Favorites folder.
        char szFolder[MAX_PATH] = "";
        if (!::SHGetSpecialFolderPathA(m_hWnd, szFolder, CSIDL_FAVORITES, FALSE))
            szFolder[0] = '\0';
        nResult = pfnOrganize(m_hWnd, szFolder[0] != '\0' ? szFolder : NULL) ? 1 : 0;
    }
    ::FreeLibrary(hShell);
    return nResult;
}

BOOL CKqHtmlManView::ShowBrowserSettings()
{
    const HRESULT hrInit = ::CoInitialize(NULL);
    IShellUIHelper* pHelper = NULL;
    BOOL bShown = FALSE;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellUIHelper, NULL, CLSCTX_INPROC_SERVER, IID_IShellUIHelper,
                                     (void**)&pHelper)) &&
        pHelper != NULL)
    {
        BSTR bstrName = ::SysAllocString(L"");
        VARIANT varIn, varOut;
        ::VariantInit(&varIn);
        ::VariantInit(&varOut);
        bShown = SUCCEEDED(pHelper->ShowBrowserUI(bstrName, &varIn, &varOut));
        ::VariantClear(&varOut);
        ::SysFreeString(bstrName);
        // The helper must be released before CoUninitialize ends COM for this call.
        pHelper->Release();
    }
    // CoInitialize also succeeds when COM was already running on the thread, and that call needs
    // its counterpart too. A failed one must not be balanced, or somebody else's initialisation
    // would be undone.
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bShown;
}

namespace {

// The program's one favourites and history window.
CKqDialogFavHis* s_pFavoritesDialog = NULL;

} // namespace

void CKqHtmlManView::ShowFavoritesDialog()
{
    // The pointer is shared by all views of this class: the first to ask creates the window, and
    // later calls show the same one.
    if (s_pFavoritesDialog == NULL)
    {
        CKqDialogFavHis* pDialog = new CKqDialogFavHis(this, &s_pFavoritesDialog);
        s_pFavoritesDialog = pDialog;
        if (!pDialog->CreateOn(GetFavoritesFolder(), this))
        {
            // Cleared before the delete, so that the next call creates a new window instead of
            // showing a dead one.
            s_pFavoritesDialog = NULL;
            delete pDialog;
            return;
        }
    }
    s_pFavoritesDialog->ShowWindow(SW_SHOW);
}

INT_PTR CKqHtmlManView::EditLinks()
{
    // The dialog works on a copy, so the stored links change on OK alone.
    KqIERelation relation;
    relation.strName = m_strLinkName;
    relation.strString = m_strLinkTemplate;
    CKqIERelationStrSetDlg dialog(this, &relation);
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK)
    {
        SetLinks(relation.strName, relation.strString);
        if (m_addressBar.GetSafeHwnd() != NULL)
            m_addressBar.SetDlgItemText(HTMLMAN_ADDRESS_BOX, relation.strString);
    }
    return nResult;
}

void CKqHtmlManView::OnAddFavorite()
{
    AddToFavorites();
}

void CKqHtmlManView::SerializeContent(CArchive& ar)
{
    CKqTabManagerView::SerializeContent(ar);
    if (ar.IsStoring())
    {
        CKqIEView* pBrowser = GetActiveBrowser();
        CString strUrl = pBrowser != NULL ? pBrowser->GetLocationURL() : CString();
        // The order of address, name and template is the archive format; loading must read the
        // three in the same order, after the base class's part.
        ar << strUrl << m_strLinkName << m_strLinkTemplate;
    }
    else
    {
        CString strUrl;
        ar >> strUrl >> m_strLinkName >> m_strLinkTemplate;
        // Opened last, when the link texts are already loaded. An empty address shows the home
        // page if the browser has no page yet.
        OpenURL(strUrl);
    }
}

BOOL CKqHtmlManView::ShowFavoritesMenu(CPoint ptScreen)
{
    const CString strFolder = GetFavoritesFolder();
    if (strFolder.IsEmpty())
        return FALSE;
    CMenu menu, popup;
    if (!menu.CreatePopupMenu() || !popup.CreatePopupMenu())
        return FALSE;
    CStringArray urls;
    BuildFavoritesMenu(strFolder, 0, &popup, &urls);
    // Detach hands the popup to the outer menu, which then destroys it; otherwise both objects
    // would destroy the same handle. The nesting is needed because the tracking call below takes
    // submenu 0.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "新建");
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, menu.GetSubMenu(0), ptScreen.x, ptScreen.y, THEMED_MENU_RETURN, &nChoice);
    // Menu numbers start at 1 and the list at 0, so choice 3 opens urls[2]. A choice of 0 means
    // nothing was picked, and entries without an address are passed over.
    if (nChoice >= 1 && (INT_PTR)nChoice <= urls.GetSize() && !urls[nChoice - 1].IsEmpty())
        OpenURLInActiveTab(urls[nChoice - 1]);
    return TRUE;
}

void CKqHtmlManView::OnFavoritesMenu()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowFavoritesMenu(pt);
}

void CKqHtmlManView::ShowTabMenu(CPoint ptScreen)
{
    CKqIEView* pBrowser = GetActiveBrowser();
    if (pBrowser == NULL)
        return;
    VARIANT out;
    ::VariantInit(&out);
    // Called without an input value, the zoom command reports the present text size. If the answer
    // is no number, nSize is -1 and no size gets a check mark.
    pBrowser->ExecWB(CHtmlView::CMD_ZOOM, 0, NULL, &out);
    const int nSize = out.vt == VT_I4 ? (int)out.lVal : -1;
    CMenu menu, sizes;
    if (!menu.CreatePopupMenu() || !sizes.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING | (pBrowser->CanGoBack() ? 0 : MF_GRAYED), 1, "后退(&B)");
    menu.AppendMenu(MF_STRING | (pBrowser->CanGoForward() ? 0 : MF_GRAYED), 2, "前进(&F)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 3, "停止(&P)");
    menu.AppendMenu(MF_STRING, 4, "刷新(&R)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 17, "复制(&C)");
    menu.AppendMenu(MF_STRING, 6, "打印");
    menu.AppendMenu(MF_STRING, 7, "另存为(&A)...");
    menu.AppendMenu(MF_SEPARATOR);
    // Number and level add up to 15 in each row, which the zoom case below relies on; a new row
    // has to keep that sum.
    static const struct
    {
        const char* pszText;
        UINT nId;
        int nLevel;
    } s_sizes[] = {{"最小(&A)", 15, 0}, {"较小(&S)", 14, 1}, {"中(&M)", 13, 2}, {"较大(&L)", 12, 3}, {"最大(&G)", 11, 4}};
    for (const auto& item : s_sizes)
        sizes.AppendMenu(MF_STRING | (item.nLevel == nSize ? MF_CHECKED : 0), item.nId, item.pszText);
    menu.AppendMenu(MF_POPUP, (UINT_PTR)sizes.Detach(), "字体大小(&X)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_bActivateNewest ? MF_CHECKED : 0), 16, "总是激活最后一个窗口(&W)");
    // The close entry appears only while the strip can be seen.
    const BOOL bTabsShown = m_pTabBar != NULL && m_pTabBar->m_hWnd != NULL && m_pTabBar->IsWindowVisible();
    if (bTabsShown)
    {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 10, "关闭(&C)");
    }
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, &menu, ptScreen.x, ptScreen.y, THEMED_MENU_RETURN, &nChoice);
    // Closing the menu without a choice leaves nChoice at 0, which matches no case.
    switch (nChoice)
    {
    case 1:
        pBrowser->GoBack();
        break;
    case 2:
        pBrowser->GoForward();
        break;
    case 3:
        pBrowser->Stop();
        break;
    case 4:
        pBrowser->Refresh();
        break;
    case 6:
        pBrowser->PrintDocument();
        break;
    case 7:
    {
        CFileDialog dialog(FALSE, "htm", NULL, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                           "网页 (*.htm)|*.htm|所有文件 (*.*)|*.*||", this);
        if (dialog.DoModal() == IDOK)
            pBrowser->GetBrowser().SaveAs(dialog.GetPathName());
        break;
    }
    case 10:
        CloseActiveTab();
        break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    {
        VARIANT in;
        ::VariantInit(&in);
        in.vt = VT_I4;
        // Turns the menu number back into the level: 12 gives 3, the row marked "较大".
        in.lVal = 15 - (long)nChoice;
        pBrowser->ExecWB(CHtmlView::CMD_ZOOM, 0, &in, NULL);
        break;
    }
    case 16:
    {
        // Works at once, since OnNewBrowserTab reads the member, and is also written to the
        // profile.
        m_bActivateNewest = m_bActivateNewest ? 0 : 1;
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileInt("PimViewTab", "ActiveNewWnd", m_bActivateNewest);
        break;
    }
    case 17:
        // Copying is left to the browser window, which gets the standard edit command.
        pBrowser->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
        break;
    }
}

LRESULT CKqHtmlManView::OnTabRButtonUp(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    // What the container takes (a click that changes the tab) is not ours.
    if (pNotify == NULL || (int)(INT_PTR)wParam != pNotify->nCode)
        return CKqTabManagerView::OnTabRButtonUp(wParam, lParam);
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowTabMenu(pt);
    return 0;
}

namespace {

// Whether the object's class, or one it derives from, has the name.
BOOL IsKindOfNamed(const CObject* pObject, LPCSTR lpszName)
{
    // Walks up the chain of base classes and compares names, so the class need not be declared
    // here. A null object gives FALSE.
    for (CRuntimeClass* pClass = pObject != NULL ? pObject->GetRuntimeClass() : NULL; pClass != NULL;
         pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, lpszName) == 0)
            return TRUE;
    return FALSE;
}

// The analysis unit the view stands in: the first parent that is a split
// view or a splitter window; null when there is none.
CWnd* FindEnclosingUnit(CWnd* pWnd)
{
    // The search begins at the parent, so the view itself is never returned.
    for (CWnd* pParent = pWnd->GetParent(); pParent != NULL; pParent = pParent->GetParent())
        if (pParent->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) || pParent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
            return pParent;
    return NULL;
}

} // namespace

void CKqHtmlManView::OnContextMenuCommand()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    BuildContextMenu(0, pt.x, pt.y);
}

// Takes the position from the caller and ignores the other arguments; the menu is the one the
// context command shows at the cursor.
void CKqHtmlManView::BuildStockMenu(DWORD, int x, int y, void*)
{
    BuildContextMenu(0, x, y);
}

void CKqHtmlManView::BuildContextMenu(UINT, int x, int y)
{
    // A prompt dialog's page has no menu of its own.
    if (IsKindOfNamed(GetParent(), "CDlgPrompt"))
        return;
    CMenu menu;
    if (!menu.LoadMenu(HTMLMAN_VIEW_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    CKqChildFrame* pFrame = GetChildFrame();
    const BOOL bSplitFrame = pFrame != NULL && pFrame->IsSplitFrame();
    // The full page menu belongs to a view without a frame, in a split frame or on a split page.
    // Elsewhere the view offers its tab menu or just the entry that leaves the page.
    const BOOL bPageMenu =
        pFrame == NULL || bSplitFrame || pFrame->GetPageDefineRef().pageType == HTMLMAN_SPLIT_PAGE;
    if (!bPageMenu)
    {
        if (m_dwOptions & HTMLMAN_LAYOUT_TAB_MENU)
        {
            ShowTabMenu(CPoint(x, y));
            return;
        }
        // "返回" alone: the page's cancel.
        while (pPopup->GetMenuItemCount() > 1)
            pPopup->DeleteMenu(1, MF_BYPOSITION);
        UINT nChoice = 0;
        TrackThemedPopupMenu(this, pPopup, x, y, THEMED_MENU_RETURN, &nChoice);
        if (nChoice == HTMLMAN_MENU_BACK)
            OnCancel();
        return;
    }
    if (bSplitFrame)
    {
        // The separator and the page entries after "返回" go.
        while (pPopup->GetMenuItemCount() > 1)
            pPopup->DeleteMenu(1, MF_BYPOSITION);
    }
    else if (g_pageMenuHooks.pfnBuildInsertContentMenu != NULL)
    {
        // Goes in before the third entry. The popup then owns the handle, which is destroyed
        // together with the menu at the end of this method.
        if (HMENU hInsert = g_pageMenuHooks.pfnBuildInsertContentMenu(this))
            pPopup->InsertMenu(2, MF_BYPOSITION | MF_POPUP, (UINT_PTR)hInsert, "插入内容");
    }
    pPopup->AppendMenu(MF_SEPARATOR);
    pPopup->AppendMenu(MF_STRING, HTMLMAN_MENU_EDIT_LINKS, HTMLMAN_EDIT_LINKS_TEXT);
    UINT nChoice = 0;
    TrackThemedPopupMenu(this, pPopup, x, y, THEMED_MENU_RETURN, &nChoice);
    if (nChoice == 0)
        return;
    // Editing the links concerns this view and is done here; the remaining choices go on to the
    // frame as commands.
    if (nChoice == HTMLMAN_MENU_EDIT_LINKS)
    {
        EditLinks();
        return;
    }
    // The page's commands go to its frame, the unit the view stands in
    // made the frame's active view first.
    if (pFrame == NULL)
        return;
    // A splitter window is no CView, so the cast gives null for it and the frame keeps its active
    // view. The switch must come before the command, which then finds the right unit active.
    if (CView* pUnit = DYNAMIC_DOWNCAST(CView, FindEnclosingUnit(this)))
        pFrame->SetActiveView(pUnit, TRUE);
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nChoice, 0), 0);
}
