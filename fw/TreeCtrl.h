// CTreeCtrl: the tree view common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/ImageList.h"
#include "fw/Rect.h"
#include "fw/String.h"

// Drives a tree view window by messages: the inline calls come down to TVM_ messages sent to
// m_hWnd with the reply cast, so the window must exist first. The items, their text and their
// state live in the control, and the class adds no data members, which lets CTreeView::GetTreeCtrl
// treat a view as a CTreeCtrl. The navigation helpers go through GetNextItem, the single-attribute
// setters through the masked SetItem, and the selection calls through Select. HTREEITEM handles
// belong to the control and stop being valid when their item is deleted.
class CEdit;
class CToolTipCtrl;

class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() {}
    virtual ~CTreeCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Attributes
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    UINT GetCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0); }
    UINT GetIndent() const { return (UINT)::SendMessage(m_hWnd, TVM_GETINDENT, 0, 0); }
    void SetIndent(UINT nIndent) { ::SendMessage(m_hWnd, TVM_SETINDENT, nIndent, 0); }
    // nImageList: TVSIL_NORMAL or TVSIL_STATE.
    CImageList* GetImageList(UINT nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    // nCode: TVGN_CHILD, TVGN_NEXT, TVGN_PARENT, TVGN_ROOT, TVGN_CARET, ...
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        // The code travels in wParam and the item in lParam. Codes such as TVGN_ROOT and
        // TVGN_CARET need no starting item, so the helpers below pass NULL for them; a NULL result
        // means there is no such item.
        return (HTREEITEM)::SendMessage(m_hWnd, TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
    }
    // Gives the first child only; a loop over the children goes on with GetNextSiblingItem until
    // it returns NULL.
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(NULL, TVGN_DROPHILITE); }
    HTREEITEM GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
    // The caller fills in hItem and mask first; with TVIF_TEXT, pszText and cchTextMax must also
    // describe a buffer for the text.
    BOOL GetItem(TVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, TVM_GETITEM, 0, (LPARAM)pItem); }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItem(TVITEM* pItem) { return (BOOL)::SendMessage(m_hWnd, TVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                 UINT nState, UINT nStateMask, LPARAM lParam);
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
    {
        // The mask names the text alone, so the zeros for images, state and lParam are
        // placeholders that leave the item's other attributes as they are.
        return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
    }
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
    {
        return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, NULL, nImage, nSelectedImage, 0, 0, 0);
    }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
    {
        // Only bits set in nStateMask change: nState 0 with mask TVIS_BOLD removes bold and keeps
        // the expanded and selected bits.
        return SetItem(hItem, TVIF_STATE, NULL, 0, 0, nState, nStateMask, 0);
    }
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
    {
        // The control stores this value without owning what it may point to, so the program frees
        // any object behind it. SortChildrenCB hands the same value to its compare function.
        return SetItem(hItem, TVIF_PARAM, NULL, 0, 0, 0, 0, (LPARAM)dwData);
    }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CEdit* GetEditControl() const;
    UINT GetVisibleCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0); }
    CToolTipCtrl* GetToolTips() const;
    CToolTipCtrl* SetToolTips(CToolTipCtrl* pWndTip);
    COLORREF GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, TVM_GETBKCOLOR, 0, 0); }
    COLORREF SetBkColor(COLORREF clr) { return (COLORREF)::SendMessage(m_hWnd, TVM_SETBKCOLOR, 0, clr); }
    SHORT GetItemHeight() const { return (SHORT)::SendMessage(m_hWnd, TVM_GETITEMHEIGHT, 0, 0); }
    SHORT SetItemHeight(SHORT cyHeight)
    {
        // Without the TVS_NONEVENHEIGHT style the control rounds an odd height down, so 19 becomes
        // 18; -1 brings back the default height. The reply is the previous height.
        return (SHORT)::SendMessage(m_hWnd, TVM_SETITEMHEIGHT, cyHeight, 0);
    }
    COLORREF GetTextColor() const { return (COLORREF)::SendMessage(m_hWnd, TVM_GETTEXTCOLOR, 0, 0); }
    COLORREF SetTextColor(COLORREF clr) { return (COLORREF)::SendMessage(m_hWnd, TVM_SETTEXTCOLOR, 0, clr); }
    BOOL SetInsertMark(HTREEITEM hItem, BOOL fAfter = TRUE)
    {
        // A NULL hItem removes the mark; otherwise fAfter puts it after the item or, when FALSE,
        // before it.
        return (BOOL)::SendMessage(m_hWnd, TVM_SETINSERTMARK, fAfter, (LPARAM)hItem);
    }
    COLORREF GetInsertMarkColor() const
    {
        return (COLORREF)::SendMessage(m_hWnd, TVM_GETINSERTMARKCOLOR, 0, 0);
    }
    COLORREF SetInsertMarkColor(COLORREF clrNew)
    {
        return (COLORREF)::SendMessage(m_hWnd, TVM_SETINSERTMARKCOLOR, 0, clrNew);
    }
    UINT GetScrollTime() const { return (UINT)::SendMessage(m_hWnd, TVM_GETSCROLLTIME, 0, 0); }
    UINT SetScrollTime(UINT uScrollTime)
    {
        return (UINT)::SendMessage(m_hWnd, TVM_SETSCROLLTIME, uScrollTime, 0);
    }
    COLORREF GetLineColor() const { return (COLORREF)::SendMessage(m_hWnd, TVM_GETLINECOLOR, 0, 0); }
    COLORREF SetLineColor(COLORREF clrNew = CLR_DEFAULT)
    {
        return (COLORREF)::SendMessage(m_hWnd, TVM_SETLINECOLOR, 0, clrNew);
    }
    // TVS_CHECKBOXES: the check box of an item.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);

    // Operations
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
    {
        return (HTREEITEM)::SendMessage(m_hWnd, TVM_INSERTITEM, 0, (LPARAM)lpInsertStruct);
    }
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                         UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                         HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // Children go with their parent, so stored handles to items beneath hItem are stale too.
    BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)::SendMessage(m_hWnd, TVM_DELETEITEM, 0, (LPARAM)hItem); }
    BOOL DeleteAllItems()
    {
        // TVI_ROOT stands above the top-level items, so deleting it empties the whole tree with
        // one message.
        return (BOOL)::SendMessage(m_hWnd, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    }
    // nCode: TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE, ...
    BOOL Expand(HTREEITEM hItem, UINT nCode)
    {
        return (BOOL)::SendMessage(m_hWnd, TVM_EXPAND, nCode, (LPARAM)hItem);
    }
    BOOL Select(HTREEITEM hItem, UINT nCode)
    {
        return (BOOL)::SendMessage(m_hWnd, TVM_SELECTITEM, nCode, (LPARAM)hItem);
    }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    // Moves only the drop highlight and leaves the selection alone; passing NULL takes the
    // highlight away after a drag.
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
    CEdit* EditLabel(HTREEITEM hItem);
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave)
    {
        return (BOOL)::SendMessage(m_hWnd, TVM_ENDEDITLABELNOW, fCancelWithoutSave, 0);
    }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const
    {
        // The caller sets pt in client coordinates; the control fills in flags and hItem, and
        // returns NULL where no item lies.
        return (HTREEITEM)::SendMessage(m_hWnd, TVM_HITTEST, 0, (LPARAM)pHitTestInfo);
    }
    // The caller deletes the returned image list.
    CImageList* CreateDragImage(HTREEITEM hItem);
    // Sorts the children of hItem (NULL or TVI_ROOT: the top level) by text.
    BOOL SortChildren(HTREEITEM hItem)
    {
        // Only the direct children are sorted; deeper levels need their own call.
        return (BOOL)::SendMessage(m_hWnd, TVM_SORTCHILDREN, 0, (LPARAM)hItem);
    }
    BOOL EnsureVisible(HTREEITEM hItem)
    {
        // FALSE is not a sign of failure: the control replies nonzero only if it scrolled without
        // having to expand a parent.
        return (BOOL)::SendMessage(m_hWnd, TVM_ENSUREVISIBLE, 0, (LPARAM)hItem);
    }
    // pSort->lpfnCompare(lParam1, lParam2, pSort->lParam) gets the item data.
    BOOL SortChildrenCB(LPTVSORTCB pSort)
    {
        return (BOOL)::SendMessage(m_hWnd, TVM_SORTCHILDRENCB, 0, (LPARAM)pSort);
    }
};
