// The favourites and history window of the web browser page.
#include "info/webview/KqDialogFavHis.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "info/webview/KqHtmlManView.h"
#include "info/webview/KqIEView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Runs a modeless window with one tree that lists either favourites or history. A selection in the
// tree goes through OnSelectionChanged, which reads the address from a shortcut file or a history
// record and sends it to the active page frame by OpenAddress. m_nMode decides how a selection is
// read, and its filling value mutes selections while the tree is rebuilt. The window rectangle is
// read from the profile in OnInitDialog and written back in OnClose.
IMPLEMENT_DYNAMIC(CKqDialogFavHis, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CKqDialogFavHis, CPimBaseDialog)
    ON_BN_CLICKED(IDC_FAVHIS_FAVORITES, OnFavorites)
    ON_BN_CLICKED(IDC_FAVHIS_HISTORY, OnHistory)
    ON_BN_CLICKED(IDC_FAVHIS_ORGANIZE, OnOrganize)
    ON_BN_CLICKED(IDC_FAVHIS_SETTINGS, OnSettings)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FAVHIS_TREE, OnTreeSelChanged)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

const int DEFAULT_LEFT = 400;
const int DEFAULT_TOP = 200;
const int DEFAULT_RIGHT = 650;
const int DEFAULT_BOTTOM = 500;

// Without an application object the default is used, as it is for a key that was never written.
int ProfileInt(LPCSTR lpszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? (int)pApp->GetProfileInt(FAVHIS_PROFILE_SECTION, lpszKey, nDefault) : nDefault;
}

} // namespace

// The owner view is remembered by window handle, not by pointer, since this window may outlive it.
CKqDialogFavHis::CKqDialogFavHis(CWnd* pOwnerView, CKqDialogFavHis** ppOwner)
    : CPimBaseDialog(IDD_FAVORITES_HISTORY, pOwnerView),
      m_hOwnerView(pOwnerView != NULL ? pOwnerView->GetSafeHwnd() : NULL), m_nMode(FAVHIS_MODE_FAVORITES)
{
    if (ppOwner != NULL)
        SetOwnerRef(ppOwner);
}

CKqDialogFavHis::~CKqDialogFavHis() {}

BOOL CKqDialogFavHis::CreateOn(LPCSTR lpszRoot, CWnd* pParent)
{
    // The root has to be set before Create, because OnInitDialog fills the tree from it during
    // that call.
    m_strRoot = lpszRoot != NULL ? lpszRoot : "";
    return Create(IDD_FAVORITES_HISTORY, pParent);
}

BOOL CKqDialogFavHis::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_FAVHIS_TREE, this);
    // Clearing and filling the tree can raise selection notices; in this mode they are ignored, so
    // no address opens by itself.
    m_nMode = FAVHIS_MODE_FILLING;
    m_tree.DisplayTree(m_strRoot, TRUE);
    m_nMode = FAVHIS_MODE_FAVORITES;
    const int nLeft = ProfileInt("NormalLeft", DEFAULT_LEFT);
    const int nTop = ProfileInt("NormalTop", DEFAULT_TOP);
    const int nRight = ProfileInt("NormalRight", DEFAULT_RIGHT);
    const int nBottom = ProfileInt("NormalBottom", DEFAULT_BOTTOM);
    // A damaged rectangle keeps the default one.
    if (nRight > nLeft && nBottom > nTop)
        MoveWindow(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    else
        MoveWindow(DEFAULT_LEFT, DEFAULT_TOP, DEFAULT_RIGHT - DEFAULT_LEFT, DEFAULT_BOTTOM - DEFAULT_TOP);
    // The tree opens at the current directory if that lies below the root; otherwise SetSelPath
    // leaves the selection alone.
    char szCurrent[MAX_PATH] = "";
    if (::GetCurrentDirectoryA(MAX_PATH, szCurrent) > 0)
        m_tree.SetSelPath(szCurrent);
    return TRUE;
}

void CKqDialogFavHis::OnFavorites()
{
    m_nMode = FAVHIS_MODE_FILLING;
    m_tree.DisplayTree(m_strRoot, TRUE);
    m_nMode = FAVHIS_MODE_FAVORITES;
}

void CKqDialogFavHis::OnHistory()
{
    m_nMode = FAVHIS_MODE_FILLING;
    m_tree.DisplayHistory();
    m_nMode = FAVHIS_MODE_HISTORY;
}

void CKqDialogFavHis::OnOrganize()
{
    // The handle is turned back into a view at each click. If the view is gone or the handle
    // belongs to another kind of window, the cast gives null and the button does nothing.
    CKqHtmlManView* pView = DYNAMIC_DOWNCAST(CKqHtmlManView, CWnd::FromHandlePermanent(m_hOwnerView));
    if (pView != NULL && ::IsWindow(m_hOwnerView))
        pView->OrganizeFavorites();
}

void CKqDialogFavHis::OnSettings()
{
    CKqHtmlManView* pView = DYNAMIC_DOWNCAST(CKqHtmlManView, CWnd::FromHandlePermanent(m_hOwnerView));
    if (pView != NULL && ::IsWindow(m_hOwnerView))
        pView->ShowBrowserSettings();
}

BOOL CKqDialogFavHis::OpenAddress(LPCSTR lpszAddress)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return FALSE;
    DragDataParam param;
    param.SetText(lpszAddress);
    // Sent, not posted, because the parameter is a local variable and has to last until the frame
    // has read it.
    pFrame->SendMessage(g_nMsgCompileDragData, FAVHIS_DRAG_OPEN_ADDRESS, (LPARAM)&param);
    return TRUE;
}

void CKqDialogFavHis::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    OnSelectionChanged(((NMTREEVIEWA*)pNMHDR)->itemNew.hItem);
}

void CKqDialogFavHis::OnSelectionChanged(HTREEITEM hItem)
{
    if (hItem == NULL || m_nMode == FAVHIS_MODE_FILLING)
        return;
    if (m_nMode == FAVHIS_MODE_HISTORY)
    {
        // The lookup gives null for an item whose record is no longer held, and then nothing
        // opens.
        if (const KqHistoryRecord* pRecord = m_tree.GetHistoryRecord(hItem))
            OpenAddress(pRecord->strAddress);
        return;
    }
    // A folder has no address, so choosing it only unfolds it.
    if (m_tree.IsFolderItem(hItem))
    {
        m_tree.Expand(hItem, TVE_EXPAND);
        return;
    }
    const CString strAddress = ReadInternetShortcutUrl(m_tree.GetFullPath(hItem));
    if (strAddress.IsEmpty())
        AfxMessageBox(FAVHIS_CANNOT_OPEN);
    else
        OpenAddress(strAddress);
}

void CKqDialogFavHis::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the tree is attached, and with zero sizes when the window is
    // minimised.
    if (m_tree.GetSafeHwnd() == NULL || cx <= 0 || cy <= 0)
        return;
    CRect rc;
    m_tree.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The tree keeps its top left corner and stretches to the edges, less one pixel at the right.
    // With the corner at 5, 30 in a client area of 250 by 300 it becomes 244 by 270.
    m_tree.MoveWindow(rc.left, rc.top, cx - 1 - rc.left, cy - rc.top);
}

void CKqDialogFavHis::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // A minimised window reports a position off the screen, which must not be stored as its normal
    // place.
    if (!IsIconic() && pApp != NULL)
    {
        CRect rc;
        GetWindowRect(&rc);
        // All four values are screen edges, not a size; OnInitDialog subtracts them again, so 400
        // and 650 give a width of 250.
        pApp->WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalLeft", rc.left);
        pApp->WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalTop", rc.top);
        pApp->WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalRight", rc.right);
        pApp->WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalBottom", rc.bottom);
    }
    DestroyWindow();
}

void CKqDialogFavHis::OnCancel()
{
    // Escape closes the window as its close button does.
    SendMessage(WM_CLOSE);
}
