// CTabCtrl: creation and the members that fill in TCITEM records.
#include "fw/TabCtrl.h"
#include "fw/OwnerDrawNotify.h"
#include "fw/CommCtrlInit.h"
#include "fw/ToolTipCtrl.h"

// Creates the window of a tab common control and packs plain arguments into the records and words
// its messages take. Creation must succeed first, since the other members send to m_hWnd. The
// InsertItem overloads here funnel into the longest one, which fills a TCITEM; item state travels
// in the same kind of record. Parent notifications are tried as owner drawing before the base
// class sees them.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CTabCtrl::~CTabCtrl()
{
    // Overrides in a derived class are already out of reach here, as that part of the object is
    // gone.
    DestroyWindow();
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The control class must be registered before a window of it can be made; on failure none is
    // attempted.
    if (!AfxInitCommonControls(ICC_TAB_CLASSES))
        return FALSE;
    return CWnd::Create(WC_TABCONTROL, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CTabCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_TAB_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_TABCONTROL, NULL, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTabCtrl::GetImageList() const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TCM_GETIMAGELIST, 0, 0));
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TCM_SETIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
    // The reply is the previous size, width in the low word: 0x00140050 unpacks to 80 by 20.
    return CSize(LOWORD(dw), HIWORD(dw));
}

CToolTipCtrl* CTabCtrl::GetToolTips() const
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TCM_GETTOOLTIPS, 0, 0));
}

void CTabCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
    ::SendMessage(m_hWnd, TCM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd(), 0);
}

DWORD CTabCtrl::GetItemState(int nItem, DWORD dwMask) const
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_STATE;
    item.dwStateMask = dwMask;
    if (!::SendMessage(m_hWnd, TCM_GETITEM, nItem, (LPARAM)&item))
        return 0;
    // State 3 under mask 2 gives 2. A failed query also returns 0, the same as clear bits.
    return item.dwState & dwMask;
}

BOOL CTabCtrl::SetItemState(int nItem, DWORD dwMask, DWORD dwState)
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_STATE;
    item.dwState = dwState;
    // Only bits in the mask change: mask 2 with state 0 clears that bit and leaves bit 1 alone.
    item.dwStateMask = dwMask;
    return (BOOL)::SendMessage(m_hWnd, TCM_SETITEM, nItem, (LPARAM)&item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    return InsertItem(nMask, nItem, lpszItem, nImage, lParam, 0, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam,
                          DWORD dwState, DWORD dwStateMask)
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    // The control ignores fields the mask leaves out, so the shorter overloads can pass 0 for
    // them.
    item.mask = nMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.lParam = lParam;
    item.dwState = dwState;
    item.dwStateMask = dwStateMask;
    return (LONG)::SendMessage(m_hWnd, TCM_INSERTITEM, nItem, (LPARAM)&item);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn tab control class overrides this.
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
