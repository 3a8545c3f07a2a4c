// The featured-information panel.
#include "info/webview/HtmlInfoDlg.h"
#include "base/IniFile.h"
#include "base/AddressField.h"
#include "base/BitmapFileReader.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "chart/pageview/ViewCutPage.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/webview/KqHtmlView.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include "pages/FrameUtilities.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include <string.h>

// Hosts one page view in a child panel and turns clicks in that page into program actions. An
// address passes through PrepareAddress into m_strAddress and on to the view, which is kept at
// zero size while OnPaint draws the loading picture. The registered message g_nMsgHtmlClickUrl
// carries two things: the notice that the page is ready, which lets the view fill the panel, and
// the text of a clicked link, which OnClickUrl splits and DispatchLink sorts by kind. The panel
// deletes itself in PostNcDestroy, so it has to be made with new. The title download window is
// shared by all panels.
IMPLEMENT_DYNAMIC(CHtmlInfoDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CHtmlInfoDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnClickUrl)
END_MESSAGE_MAP()

namespace {

// One slot for the whole process, so a new title download replaces the window of the one before.
// The dialog is given the slot's address as well.
CDlgDownloadAttachFile* s_pTitleDownload = NULL;

bool IsWebAddress(const CString& strAddress)
{
    CString strLower = strAddress;
    strLower.MakeLower();
    return strLower.Find("http://") == 0 || strLower.Find("https://") == 0 || strLower.Find("www.") == 0;
}

} // namespace

// Reads two hexadecimal digits a byte, in either case: "4A4b" gives "JK". With an odd length the
// last digit is a byte of its own, so "4A6" gives "J" and the byte 6.
CString CHtmlInfoDlg::DecodeLinkText(const CString& strHex)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        // Any other character counts as the digit 0, so bad input never fails; a pair made of two
        // such characters is a zero byte and ends the text.
        return 0;
    };
    CString strText;
    const int n = strHex.GetLength();
    for (int i = 0; i < n; i += 2)
    {
        int nByte = digit(strHex[i]);
        if (i + 1 < n)
            nByte = nByte * 16 + digit(strHex[i + 1]);
        if (nByte == 0)
            break;   // a text ends at its first zero byte
        strText += (char)nByte;
    }
    return strText;
}

namespace {

// The active page frame's top page view, made its frame's active view.
CView* ActivateTopPageView()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    // A cut page holds several views, so its top one is taken; any other page view is used as it
    // is. Null comes back when there is no live frame or no view, and callers have to allow for
    // that.
    CView* pView = pFrame->GetActivePageView();
    if (CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView))
        pView = pPage->GetTopPageView();
    if (pView == NULL)
        return NULL;
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    // The frame is brought to the front before its view is made active. Without an MDI main window
    // only the second step is done.
    if (pMain != NULL)
        pMain->MDIActivate(pFrame);
    pFrame->SetActiveView(pView, TRUE);
    return pView;
}

} // namespace

CHtmlInfoDlg::CHtmlInfoDlg(CWnd* pParent, CHtmlInfoDlg** ppOwner, LPCSTR lpszAddress)
    : CPimBaseDialog(IDD_HTML_INFO, pParent), m_pView(NULL), m_ppOwner(ppOwner), m_bPageReady(0)
{
    // The address has to be ready before Create, because OnInitDialog runs inside that call and
    // hands it to the view. The constructor does not store the panel in *ppOwner; it only keeps
    // the slot so that PostNcDestroy can clear it.
    m_strAddress = PrepareAddress(lpszAddress != NULL ? lpszAddress : "");
    if (Create(IDD_HTML_INFO, pParent))
        ShowWindow(SW_SHOW);
}

CHtmlInfoDlg::~CHtmlInfoDlg() {}

CDlgDownloadAttachFile* CHtmlInfoDlg::GetDownloadDialog()
{
    return s_pTitleDownload;
}

CString CHtmlInfoDlg::GetFaceFolder(int nFace)
{
    CString strFolder;
    strFolder.Format("%sFace\\%i\\", (LPCSTR)GetAppDir(), nFace);
    return strFolder;
}

// Sorts an address into three cases: empty or web, a file named in full, and a name relative to
// the face folder. With HTMLINFO_FACE being 1, "top.htm" becomes "Face\1\top.htm" below the
// program folder, while "C:\a.htm", "\\host\a.htm" and "file:" addresses stay unchanged.
CString CHtmlInfoDlg::PrepareAddress(const CString& strAddress)
{
    // An empty address has to stay empty: OpenUrl tests for that to skip the navigation, and the
    // folder put before it would turn it into the address of the folder.
    if (strAddress.IsEmpty() || IsWebAddress(strAddress))
        return strAddress;
    // A full path or a file address names its file itself.
    const bool bDrive = strAddress.GetLength() >= 3 && strAddress[1] == ':' &&
                        (strAddress[2] == '\\' || strAddress[2] == '/');
    if (bDrive || strAddress.Left(2) == "\\\\" || strAddress.Left(5).CompareNoCase("file:") == 0)
        return strAddress;
    return GetFaceFolder(HTMLINFO_FACE) + strAddress;
}

CString CHtmlInfoDlg::FillLoginMarkers(const CString& strAddress, const CString& strUser, const CString& strPassword)
{
    // The scheme is tested on the address as passed in, before the user name is put into it. On an
    // address that is not https the password marker is still removed, so "p=%password%" becomes
    // "p=".
    CString strText = strAddress;
    strText.Replace("%username%", strUser);
    CString strLower = strAddress;
    strLower.MakeLower();
    // The password would travel in clear text over anything but https.
    strText.Replace("%password%", strLower.Find("https://") == 0 ? strPassword : CString());
    return strText;
}

BOOL CHtmlInfoDlg::DrawFaceImage(CDC* pDC, int x, int y, int cx, int cy, LPCSTR lpszImage, int nFace)
{
    CString strPath;
    strPath.Format("%simages\\%s", (LPCSTR)GetFaceFolder(nFace), lpszImage);
    CBitmap bitmap;
    BITMAP bm = {};
    // A missing device context, an unreadable file and a bitmap without dimensions all give FALSE
    // with nothing drawn, and OnPaint then fills the panel with a plain colour.
    if (pDC == NULL || !LoadBitmapFile(&bitmap, strPath, NULL) || !bitmap.GetBitmap(&bm))
        return FALSE;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return FALSE;
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    pDC->StretchBlt(x, y, cx, cy, &dcMem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The bitmap has to leave the memory context before both are destroyed, as GDI does not delete
    // a bitmap that is still selected.
    dcMem.SelectObject(pOld);
    return TRUE;
}

BOOL CHtmlInfoDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // A child of its host: shown plainly (an animated show would activate it).
    m_nShowMode = PIMDLG_SHOW_PLAIN;
    m_pView = (CKqHtmlView*)RUNTIME_CLASS(CKqHtmlView)->CreateObject();
    // Owner, key forwarding and start address are set before the view's window exists, so they are
    // in place by the time OnInitialUpdate runs.
    m_pView->SetOwnerWindow(this);
    m_pView->SetForwardFunctionKeys(TRUE);
    m_pView->SetStartAddress(m_strAddress);
    if (!m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, HTMLINFO_VIEW_ID, NULL))
    {
        m_pView = NULL;   // a view whose window fails deletes itself
        return TRUE;
    }
    m_pView->OnInitialUpdate();
    // The view stays at zero size so that it does not cover the loading picture; OnClickUrl gives
    // it the client area once the page is ready.
    m_pView->MoveWindow(0, 0, 0, 0);
    return TRUE;
}

// The login markers are filled in only while the main server connection is up; otherwise they stay
// in the address as written. Filling comes before PrepareAddress, which leaves web addresses
// alone. An empty result is stored in m_strAddress, but the view keeps the page it shows.
void CHtmlInfoDlg::OpenUrl(LPCSTR lpszAddress)
{
    CString strAddress = lpszAddress != NULL ? lpszAddress : "";
    CCommDataManager* pManager = HasCommDataManager() ? GetCommDataManager() : NULL;
    CCommConnection* pLink = pManager != NULL ? pManager->GetConnection(GetMainServerKind()) : NULL;
    if (pLink != NULL && pLink->IsConnected())
    {
        CString strUser, strPassword;
        GetLoginUserId(&strUser, NULL);
        GetLoginPassword(&strPassword, NULL);
        strAddress = FillLoginMarkers(strAddress, strUser, strPassword);
    }
    m_strAddress = PrepareAddress(strAddress);
    if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL && !m_strAddress.IsEmpty())
    {
        m_pView->SetStartAddress(m_strAddress);
        m_pView->Navigate(m_strAddress);
    }
}

void CHtmlInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // Before the page is ready a resize must not enlarge the view, or it would cover the loading
    // picture. OnClickUrl reads the client size itself, so a size skipped here is not lost.
    if (m_bPageReady && m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
        m_pView->MoveWindow(0, 0, cx, cy);
}

BOOL CHtmlInfoDlg::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here: OnPaint covers the whole client area while loading, and afterwards
    // the view does.
    return FALSE;
}

void CHtmlInfoDlg::OnPaint()
{
    // The paint context is made even when there is nothing to draw, because constructing it
    // validates the update region; without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_bPageReady)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (!DrawFaceImage(&dc, 0, 0, rc.Width(), rc.Height(), HTMLINFO_LOADING_IMAGE, HTMLINFO_FACE))
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    // The old font is put back before the paint context ends, since the dialog's own font must not
    // stay selected in it.
    CFont* pOld = dc.SelectObject(GetFont());
    dc.DrawText(HTMLINFO_LOADING_TEXT, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(pOld);
}

LRESULT CHtmlInfoDlg::OnClickUrl(WPARAM wParam, LPARAM lParam)
{
    // Both parameters equal to the message number mean that the page is ready. A link click
    // carries a pointer to its text in lParam instead; the two cannot be confused, because
    // registered message numbers lie below 0x10000, where no valid pointer does.
    if (wParam == g_nMsgHtmlClickUrl && lParam == (LPARAM)g_nMsgHtmlClickUrl)
    {
        m_bPageReady = 1;
        if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
        {
            CRect rc;
            GetClientRect(&rc);
            m_pView->MoveWindow(&rc);
        }
        // The page over the loading picture, the panel's children included.
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return 1;
    }
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || !pMain->IsFrameWnd())
        return 1;
    // The page frame is activated before the link is read, so actions that go to the active frame
    // find it in front, even if the link then proves empty.
    ActivateTopPageView();
    if (lParam == 0)
        return 1;
    CString strUrl = (LPCSTR)lParam;
    CStringArray parts;
    SplitString(strUrl, "&", parts);
    // Exactly two parts mean that the second is encoded. "x&622670616765" decodes to "x&b&page"
    // and is split again into three parts; longer links are taken as plain text.
    if (parts.GetSize() == 2)
    {
        strUrl = parts[0] + "&" + DecodeLinkText(parts[1]);
        SplitString(strUrl, "&", parts);
    }
    // parts[2], the kind, is read without a further check from here on, so DispatchLink relies on
    // at least three parts. Zero tells the sender that the link was not handled.
    if (parts.GetSize() < 3)
        return 0;
    DispatchLink(parts);
    return 1;
}

// The tests run in a fixed order: "page", information link, "URL", and then the sender named in
// parts[1]. Whatever matches none of them is taken as the name of an information column. It needs
// at least three parts; the argument in parts[3] may be absent and is then empty.
int CHtmlInfoDlg::DispatchLink(const CStringArray& parts)
{
    const CString strKind = parts[2];
    CString strArgument = parts.GetSize() > 3 ? parts[3] : CString();
    if (strKind.CompareNoCase("page") == 0)
    {
        // Only a file of SelfMenu\ itself.
        if (!strArgument.IsEmpty() && strArgument.FindOneOf("\\/:") < 0 && strArgument.Find("..") < 0)
        {
            CKqChildFrame* pFrame = CreatePageFrame(30121, 1, NULL, NULL, NULL);
            CKqHtmlView* pView = pFrame != NULL ? DYNAMIC_DOWNCAST(CKqHtmlView, pFrame->GetActivePageView()) : NULL;
            if (pView != NULL)
                pView->Navigate(GetSysPath(SYSPATH_SELFMENU) + strArgument);
        }
        return 1;
    }
    // A full-width question mark becomes the ASCII one, so that the information links and web
    // addresses below get a usable query separator.
    strArgument.Replace("？", "?");
    const int nInfoKind = GetInfoLinkType(strKind);
    if (nInfoKind != 0)
    {
        // The parameter lives on the stack, which works because SendMessage returns only after the
        // frame has handled it.
        DragDataParam param;
        param.lKind = nInfoKind;
        param.SetText(strArgument);
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            pFrame->SendMessage(g_nMsgCompileDragData, 0x1009, (LPARAM)&param);
        return 1;
    }
    if (strKind == "URL")
    {
        // The shell gets web addresses only, never a program or a file.
        if (IsSafeShellTarget(strArgument) && IsWebAddress(strArgument))
            ::ShellExecuteA(AfxGetMainWnd()->GetSafeHwnd(), NULL, strArgument, NULL, NULL, SW_SHOWNORMAL);
        return 1;
    }
    // Links from the information tree bar are taken as handled without any action here.
    if (parts[1] == "左边资讯树")
        return 1;
    if (parts[1] == "工具条")
    {
        RunMainFrameCommand(atoi(parts[2]));
        return 1;
    }
    ShowColumn(parts);
    return 1;
}

// Negative numbers are the panel's own window actions, with -1 doing nothing. Any other number
// goes to the main window as a menu command, after which the top page view is made active again.
void CHtmlInfoDlg::RunMainFrameCommand(int nCommand)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->m_hWnd == NULL)
        return;
    switch (nCommand)
    {
    case -1:
        return;
    case -100:
        // Posted rather than sent, so the link handler returns before the main window starts to
        // close.
        pMain->PostMessage(WM_CLOSE);
        return;
    case -101:
        pMain->ShowWindow(pMain->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
        return;
    case -102:
        pMain->ShowWindow(SW_MINIMIZE);
        return;
    case -103:
    {
        CMenu* pMenu = pMain->GetMenu();
        CMenu* pFirst = pMenu != NULL ? pMenu->GetSubMenu(0) : NULL;
        if (pFirst != NULL)
        {
            POINT pt;
            ::GetCursorPos(&pt);
            TrackThemedPopupMenu(pMain, pFirst, pt.x, pt.y, 0x801);
        }
        return;
    }
    default:
        pMain->SendMessage(WM_COMMAND, (WPARAM)nCommand, 0);
        ActivateTopPageView();
        return;
    }
}

// Takes the column name from parts[2], a number from parts[3] and a layout choice from parts[4];
// missing numbers count as 0. With "a&b&News&3&2" the column is "News", k is 3 and o is 2, so the
// list is shown without the content pane and the source suffix is added to the title. With o at 6
// the list is hidden instead.
void CHtmlInfoDlg::ShowColumn(const CStringArray& parts)
{
    const CString strColumn = parts[2];
    const int k = parts.GetSize() > 3 ? atoi(parts[3]) : 0;
    const int o = parts.GetSize() > 4 && !parts[4].IsEmpty() ? atoi(parts[4]) : 0;
    CDlgKqInfoDataBrowse* pBrowser = OpenInfoBrowserDialog(NULL, InfoBrowseList());
    if (pBrowser == NULL || pBrowser->GetSafeHwnd() == NULL)
        return;
    const int nContent = o != 2 ? 1 : 0;
    const int nList = o != 6 ? 1 : 0;
    // The list setting and mode come first, because ShowContentPane does the layout that makes
    // them visible.
    pBrowser->SetListShown(nList);
    pBrowser->SetMode(INFOBROWSE_MODE_NORMAL);
    pBrowser->ShowContentPane(nContent);   // lays out again
    CString strValue;
    // The doubled percent sign leaves a literal "%s" in the stored value: k = 3 writes "3\3;3\%s".
    strValue.Format("%d\\%d;%d\\%%s", k, k, k);
    WriteIniString(HTMLINFO_SYSTEM_SECTION, strColumn, strValue,
                                 GetSysPath(SYSPATH_SETTING) + "InfoTree.ini");
    pBrowser->ReloadReadMarks(k);
    pBrowser->SetTitleSuffix(o == 2 ? HTMLINFO_SOURCE_SUFFIX : "");
    DownloadInfoTitles(strColumn, HTMLINFO_SYSTEM_SECTION, pBrowser);
}

// Returns 1 when the download window was made, and 0 when there was no request packet, the window
// failed or an MFC exception was caught. The requester's address travels in the request as a
// 32-bit field.
int CHtmlInfoDlg::DownloadInfoTitles(const CString& strColumn, const CString& strSource, CWnd* pRequester)
{
    try
    {
        const BYTE cIndex = AdvanceRequestIndex(1);
        int nLength = 0;
        BYTE* pPacket = BuildInfoRequest(NULL, cIndex, nLength, 0x0502, "%s特色资讯路径",
                                         (long)AddressToField32(pRequester), NULL, strSource, strColumn, "InfoTree.ini");
        // The old window goes first, because the new dialog uses the same slot.
        CDlgDownloadAttachFile::DestroyPrevious(s_pTitleDownload);
        if (pPacket == NULL || nLength <= 0)
        {
            // Only this early exit frees the packet here; on the normal path it is handed to the
            // dialog by SetRequest.
            delete[] pPacket;
            return 0;
        }
        CDlgDownloadAttachFile* pDialog =
            new CDlgDownloadAttachFile(CWnd::GetDesktopWindow(), &s_pTitleDownload, IDD_DOWNLOAD_INDEX);
        s_pTitleDownload = pDialog;
        pDialog->SetTitle("下载资讯标题");
        pDialog->SetNameLabel("栏目名称");
        pDialog->SetFileName(strColumn);
        pDialog->SetRequest(pPacket, nLength);
        // A dialog that could not be made is gone already (and out of its slot).
        return pDialog->CreateAndShow() ? 1 : 0;
    }
    catch (CException* pError)
    {
        pError->Delete();
    }
    CString strLog;
    strLog.Format("CQajReplaceText::GetFromWeb other Exception: %s", strerror((int)::GetLastError()));
    WriteRunLog(strLog);
    return 0;
}

BOOL CHtmlInfoDlg::PreTranslateMessage(MSG* pMsg)
{
    // Keys pressed in the panel are also sent to the top page view, so the page's keyboard
    // functions work while the panel has the focus. The message then takes the dialog's usual way
    // as well.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        if (CView* pView = ActivateTopPageView())
            pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CHtmlInfoDlg::OnCancel()
{
    // Escape does not close the panel.
}

void CHtmlInfoDlg::PostNcDestroy()
{
    // The owner's pointer is cleared only if it still names this panel, so that a newer panel
    // stored there is left alone.
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
    CPimBaseDialog::PostNcDestroy();
    // This has to be the last statement, as no member may be touched after it.
    delete this;
}
