// CTreeCtrl: creation and the members that fill in TVITEM records.
#include "fw/TreeCtrl.h"
#include "fw/CommCtrlInit.h"
#include "fw/Edit.h"
#include "fw/ToolTipCtrl.h"

#include <vector>

// Creates the tree view window and wraps the messages that pass records. The item methods share
// one pattern: clear a TVITEM, name the item by handle, set the mask bits for the fields wanted,
// and send it. Fields outside the mask are ignored by the control. The short InsertItem forms end
// in the long one, and calls that return a window or image list wrap the raw handle. Nothing is
// cached in the object, so each read asks the control again.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::~CTreeCtrl()
{
    // Destroys the window before the base destructors run, while virtual calls still reach this
    // class.
    DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_TREEVIEW_CLASSES))
        return FALSE;
    return CWnd::Create(WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_TREEVIEW_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

// The message takes its item handle in the first bytes of the rectangle that it later overwrites
// with the result. On failure, as with an item that is not visible, lpRect holds no usable
// rectangle, so check the return value.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    *(HTREEITEM*)lpRect = hItem;
    return (BOOL)::SendMessage(m_hWnd, TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const
{
    return CImageList::FromHandle(
        (HIMAGELIST)::SendMessage(m_hWnd, TVM_GETIMAGELIST, nImageList, 0));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // nImageListType selects the normal or the state images. The previous list is returned, and
    // the control does not destroy either one.
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, TVM_SETIMAGELIST,
        nImageListType, (LPARAM)pImageList->GetSafeHandle()));
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    // Grow the buffer until the text is shorter than it.
    std::vector<TCHAR> buf;
    // Doubled before its first use, so the first buffer has 256 characters.
    int nLen = 128;
    int nRes;
    do {
        nLen *= 2;
        // A new size may move the storage, which is why the pointer and length in the item are set
        // again on each pass.
        buf.assign((size_t)nLen, 0);
        item.pszText = buf.data();
        item.cchTextMax = nLen;
        if (!::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item))
            return CString();
        // The control may point pszText at text of its own instead of filling the buffer; without
        // this test the empty buffer would be returned.
        if (item.pszText != buf.data())
            return CString(item.pszText);   // the control answered with its own text
        buf[(size_t)nLen - 1] = 0;
        nRes = lstrlen(buf.data());
    } while (nRes >= nLen - 1 && nLen < 0x100000);
    return CString(buf.data());
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    BOOL bRes = (BOOL)::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item);
    // On failure both output values keep what the caller had in them.
    if (bRes) {
        nImage = item.iImage;
        nSelectedImage = item.iSelectedImage;
    }
    return bRes;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.stateMask = nStateMask;
    ::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item);
    // Masked again because the control may return bits that were not asked for. The record starts
    // at zero, so a failed query gives 0, the same as no bits set.
    return item.state & nStateMask;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    // A failed query and an item whose data is 0 both return 0; callers that must tell them apart
    // cannot do it here.
    if (!::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item))
        return 0;
    return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        int nSelectedImage, UINT nState, UINT nStateMask, LPARAM lParam)
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    // nMask decides which arguments count: with TVIF_TEXT alone the image, state and data of the
    // item stay as they are.
    item.mask = nMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    // Only bits also set in nStateMask change; for example state 0 with mask TVIS_BOLD removes
    // bold and nothing else.
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return (BOOL)::SendMessage(m_hWnd, TVM_SETITEM, 0, (LPARAM)&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    if (!::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item))
        return FALSE;
    // A flag for whether the item has children, not their number.
    return item.cChildren;
}

CEdit* CTreeCtrl::GetEditControl() const
{
    // There is an edit control only while a label is being edited.
    return (CEdit*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TVM_GETEDITCONTROL, 0, 0));
}

// The tree needs the TVS_EDITLABELS style and the keyboard focus before a label can be edited.
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    return (CEdit*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TVM_EDITLABEL, 0, (LPARAM)hItem));
}

CToolTipCtrl* CTreeCtrl::GetToolTips() const
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TVM_GETTOOLTIPS, 0, 0));
}

// Returns the tooltip control that was in use before.
CToolTipCtrl* CTreeCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, TVM_SETTOOLTIPS,
        (WPARAM)pWndTip->GetSafeHwnd(), 0));
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = TVIS_STATEIMAGEMASK;
    if (!::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)&item))
        return FALSE;
    // State image 1 is the empty box, 2 the checked one (-1: no check box).
    return (BOOL)(item.state >> 12) - 1;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = TVIS_STATEIMAGEMASK;
    // The macro shifts the index to bits 12 to 15: 2 becomes 0x2000 and 1 becomes 0x1000, the
    // values GetCheck reads back. The state mask keeps selection, bold and the rest unchanged.
    item.state = INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1);
    return (BOOL)::SendMessage(m_hWnd, TVM_SETITEM, 0, (LPARAM)&item);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                                UINT nState, UINT nStateMask, LPARAM lParam,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT tvis;
    memset(&tvis, 0, sizeof(tvis));
    // The parent is an item or TVI_ROOT; hInsertAfter is a sibling or one of TVI_FIRST, TVI_LAST
    // and TVI_SORT.
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = nMask;
    tvis.item.pszText = (LPTSTR)lpszItem;
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    // Returns the new item's handle, or NULL on failure; later calls name the item by it.
    return (HTREEITEM)::SendMessage(m_hWnd, TVM_INSERTITEM, 0, (LPARAM)&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // The zeros for image, state and data are placeholders, ignored because only TVIF_TEXT is in
    // the mask.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage,
                      nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    // The point is in client coordinates of the tree.
    hti.pt = pt;
    HTREEITEM h = (HTREEITEM)::SendMessage(m_hWnd, TVM_HITTEST, 0, (LPARAM)&hti);
    // The flags matter even when an item is returned, since they tell its label from its icon, its
    // button or the space beside it.
    if (pFlags != NULL)
        *pFlags = hti.flags;
    return h;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    // The control builds a new image list for each call and leaves it to the caller. It needs an
    // image list of its own for this, otherwise the result is NULL.
    HIMAGELIST hImageList = (HIMAGELIST)::SendMessage(m_hWnd, TVM_CREATEDRAGIMAGE, 0,
                                                      (LPARAM)hItem);
    if (hImageList == NULL)
        return NULL;
    // The caller owns the returned object and must delete it when the drag ends.
    CImageList* pImageList = new CImageList;
    VERIFY(pImageList->Attach(hImageList));
    return pImageList;
}
