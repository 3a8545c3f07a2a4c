// CListCtrl: the list view common control (icon, list and report views).
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/ImageList.h"
#include "fw/Rect.h"
#include "fw/String.h"

// Wraps a list view window: the inline members pack their arguments into an LVM_ message for
// m_hWnd, and the ones that must build a record are defined out of line. Items, columns and
// selection live in the control and the class adds no data members, so the calls need an existing
// window. Item and column indices start at 0, and -1 commonly stands for no item or for the whole
// list. Selected items are walked with GetFirstSelectedItemPosition and GetNextSelectedItem, which
// encode an index in a POSITION.
class CEdit;
class CHeaderCtrl;

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() {}
    virtual ~CListCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Attributes
    COLORREF GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETBKCOLOR, 0, 0); }
    BOOL SetBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETBKCOLOR, 0, cr); }
    COLORREF GetTextColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTCOLOR, 0, 0); }
    BOOL SetTextColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTCOLOR, 0, cr); }
    COLORREF GetTextBkColor() const
    {
        return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTBKCOLOR, 0, 0);
    }
    BOOL SetTextBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTBKCOLOR, 0, cr); }
    // nImageList: LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE.
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    int GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }
    // The caller sets mask, iItem and iSubItem first, and for text also pszText and cchTextMax.
    // The control may point pszText at its own text and leave the buffer unfilled, so the text is
    // to be read through pItem->pszText afterwards.
    BOOL GetItem(LVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                 UINT nState, UINT nStateMask, LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                 UINT nState, UINT nStateMask, LPARAM lParam, int nIndent);
    // The mask names the item states that the application keeps itself and the control asks for
    // when needed.
    UINT GetCallbackMask() const { return (UINT)::SendMessage(m_hWnd, LVM_GETCALLBACKMASK, 0, 0); }
    BOOL SetCallbackMask(UINT nMask) { return (BOOL)::SendMessage(m_hWnd, LVM_SETCALLBACKMASK, nMask, 0); }
    // nFlags: LVNI_ALL, LVNI_SELECTED, LVNI_FOCUSED, LVNI_BELOW, ...
    int GetNextItem(int nItem, int nFlags) const
    {
        return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
    }
    // Selected items in index order: NULL when none is (left).
    POSITION GetFirstSelectedItemPosition() const
    {
        // The position is the index plus 1, so that item 0 differs from NULL: item 0 becomes 1,
        // and the -1 for no selection becomes 0.
        return (POSITION)(DWORD_PTR)(1 + GetNextItem(-1, LVNI_SELECTED));
    }
    // pos must not be NULL. With items 0 and 4 selected, pos 1 returns 0 and moves to 5; pos 5
    // returns 4 and becomes NULL. The next index is looked up before the current one is returned,
    // so deleting the returned item inside the loop would leave pos one too high.
    int GetNextSelectedItem(POSITION& pos) const
    {
        int nOldPos = (int)(DWORD_PTR)pos - 1;
        pos = (POSITION)(DWORD_PTR)(1 + GetNextItem(nOldPos, LVNI_SELECTED));
        return nOldPos;
    }
    // nCode: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL SetItemPosition(int nItem, POINT pt)
    {
        // This message takes the address of a POINT, so coordinates are not squeezed into 16 bits
        // each.
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMPOSITION32, nItem, (LPARAM)&pt);
    }
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMPOSITION, nItem, (LPARAM)lpPoint);
    }
    // The width of the bare text; a column set to exactly this value cuts the text off, as it
    // needs padding too.
    int GetStringWidth(LPCTSTR lpsz) const
    {
        return (int)::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, (LPARAM)lpsz);
    }
    CEdit* GetEditControl() const;
    // The mask must be set on entry, and for the heading text also pszText and cchTextMax.
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMN, nCol, (LPARAM)pColumn);
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMN, nCol, (LPARAM)pColumn);
    }
    int GetColumnWidth(int nCol) const
    {
        return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, nCol, 0);
    }
    // cx may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER.
    BOOL SetColumnWidth(int nCol, int cx)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0));
    }
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
    // Entries are column indices from left to right: {2, 0, 1} shows column 2 first, then 0, then
    // 1.
    BOOL SetColumnOrderArray(int iCount, LPINT piArray)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNORDERARRAY, iCount, (LPARAM)piArray);
    }
    BOOL GetViewRect(LPRECT lpRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETVIEWRECT, 0, (LPARAM)lpRect);
    }
    // Meaningful in list and report view; the icon views answer 0.
    int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0); }
    int GetCountPerPage() const { return (int)::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0); }
    BOOL GetOrigin(LPPOINT lpPoint) const
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETORIGIN, 0, (LPARAM)lpPoint);
    }
    // Only state and stateMask of the record are used; the item comes from nItem and not from
    // pItem->iItem.
    BOOL SetItemState(int nItem, LVITEM* pItem)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)pItem);
    }
    // nItem -1 changes every item.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, nItem, nMask);
    }
    CString GetItemText(int nItem, int nSubItem) const;
    // Copies at most nLen - 1 characters and the terminator; returns the length.
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // In an LVS_OWNERDATA list this sets the number of virtual items; otherwise it just reserves
    // memory ahead of many insertions.
    void SetItemCount(int nItems) { ::SendMessage(m_hWnd, LVM_SETITEMCOUNT, nItems, 0); }
    // The flags apply to LVS_OWNERDATA lists. The default keeps the control from repainting
    // everything when the count changes.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMCOUNT, iCount, dwFlags);
    }
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    UINT GetSelectedCount() const { return (UINT)::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }
    // The selection mark is the item from which a multiple selection starts, and setting it does
    // not select anything.
    int GetSelectionMark() { return (int)::SendMessage(m_hWnd, LVM_GETSELECTIONMARK, 0, 0); }
    int SetSelectionMark(int iIndex) { return (int)::SendMessage(m_hWnd, LVM_SETSELECTIONMARK, 0, iIndex); }
    // LVS_EX_CHECKBOXES: the check box of an item.
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
    DWORD GetExtendedStyle()
    {
        return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    }
    // The zero wParam means no mask, so dwNewStyle replaces the whole set of extended styles. To
    // add one, combine it with GetExtendedStyle() first. The result is the previous set.
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle);
    }
    CHeaderCtrl* GetHeaderCtrl();
    HCURSOR GetHotCursor() { return (HCURSOR)::SendMessage(m_hWnd, LVM_GETHOTCURSOR, 0, 0); }
    HCURSOR SetHotCursor(HCURSOR hc) { return (HCURSOR)::SendMessage(m_hWnd, LVM_SETHOTCURSOR, 0, (LPARAM)hc); }
    int GetHotItem() { return (int)::SendMessage(m_hWnd, LVM_GETHOTITEM, 0, 0); }
    int SetHotItem(int iIndex) { return (int)::SendMessage(m_hWnd, LVM_SETHOTITEM, iIndex, 0); }
    DWORD GetHoverTime() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETHOVERTIME, 0, 0); }
    // The default of -1 goes back to the system's hover time.
    DWORD SetHoverTime(DWORD dwHoverTime = (DWORD)-1)
    {
        return (DWORD)::SendMessage(m_hWnd, LVM_SETHOVERTIME, 0, dwHoverTime);
    }
    // nArea: LVIR_BOUNDS, LVIR_ICON or LVIR_LABEL.
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref);
    CSize SetIconSpacing(int cx, int cy);
    CSize SetIconSpacing(CSize size) { return SetIconSpacing(size.cx, size.cy); }
    // The -1 defaults stand for the current width and height and for the full number of items.
    CSize ApproximateViewRect(CSize sz = CSize(-1, -1), int iCount = -1) const;
    BOOL GetBkImage(LVBKIMAGE* plvbkImage) const
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETBKIMAGE, 0, (LPARAM)plvbkImage);
    }
    BOOL SetBkImage(LVBKIMAGE* plvbkImage)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETBKIMAGE, 0, (LPARAM)plvbkImage);
    }

    // Operations
    int InsertItem(const LVITEM* pItem)
    {
        return (int)::SendMessage(m_hWnd, LVM_INSERTITEM, 0, (LPARAM)pItem);
    }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
                   int nImage, LPARAM lParam);
    // Later items move down by one, so a loop that deletes by index should run from the highest to
    // the lowest.
    BOOL DeleteItem(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEITEM, nItem, 0); }
    BOOL DeleteAllItems() { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
    // nStart -1 searches from the first item.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        return (int)::SendMessage(m_hWnd, LVM_FINDITEM, nStart, (LPARAM)pFindInfo);
    }
    // pt goes in as client coordinates; the control writes flags and iItem back into the record.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const
    {
        return (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, (LPARAM)pHitTestInfo);
    }
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    // Also fills iSubItem, which tells the column that was hit in report view.
    int SubItemHitTest(LPLVHITTESTINFO pInfo)
    {
        return (int)::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo);
    }
    // With bPartialOK TRUE an item that is partly in view causes no scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, nItem, MAKELPARAM(bPartialOK, 0));
    }
    // Amounts are relative to the current position. Report view scrolls vertically by whole lines,
    // so size.cy is rounded to them.
    BOOL Scroll(CSize size) { return (BOOL)::SendMessage(m_hWnd, LVM_SCROLL, size.cx, size.cy); }
    // Both ends are included. The items are only marked for repainting, which happens with the
    // next WM_PAINT.
    BOOL RedrawItems(int nFirst, int nLast)
    {
        return (BOOL)::SendMessage(m_hWnd, LVM_REDRAWITEMS, nFirst, nLast);
    }
    // nCode: LVA_DEFAULT, LVA_ALIGNLEFT, LVA_ALIGNTOP or LVA_SNAPTOGRID.
    BOOL Arrange(UINT nCode) { return (BOOL)::SendMessage(m_hWnd, LVM_ARRANGE, nCode, 0); }
    // The control must have the focus; the edit control lives until the
    // edit ends.
    CEdit* EditLabel(int nItem);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (int)::SendMessage(m_hWnd, LVM_INSERTCOLUMN, nCol, (LPARAM)pColumn);
    }
    // nWidth -1 leaves the width to the control; nSubItem -1 means nCol.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETECOLUMN, nCol, 0); }
    // The caller deletes the returned image list.
    CImageList* CreateDragImage(int nItem, LPPOINT lpPoint);
    BOOL Update(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_UPDATE, nItem, 0); }
    // pfnCompare(lParam1, lParam2, dwData) gets the item data of two items.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        // The callback returns a negative, zero or positive value. It sees item data and not
        // indices, so each item needs distinct data set beforehand. While sorting runs the list is
        // unstable, and the callback should not change it. Afterwards the data stays with its item
        // but indices may differ.
        return (BOOL)::SendMessage(m_hWnd, LVM_SORTITEMS, dwData, (LPARAM)pfnCompare);
    }

    // LVS_OWNERDRAWFIXED report views draw their items here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Owner-draw requests sent to the parent come back here and are passed on to DrawItem.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
