// CHeaderCtrl: the header common control (column titles).
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/ImageList.h"
#include "fw/Point.h"

// Turns calls into HDM_ messages to the header window. The control holds the items, order and
// margins and this class keeps no copy, so the window must exist before these methods are used. An
// item's index and its place from left to right are separate numbers: dragging a column changes
// the place but not the index.
class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() {}
    virtual ~CHeaderCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Attributes
    int GetItemCount() const { return (int)::SendMessage(m_hWnd, HDM_GETITEMCOUNT, 0, 0); }
    // The mask in pHeaderItem selects the fields to fill in. For text, the caller also supplies
    // the buffer and its size.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return (BOOL)::SendMessage(m_hWnd, HDM_GETITEM, nPos, (LPARAM)pHeaderItem);
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return (BOOL)::SendMessage(m_hWnd, HDM_SETITEM, nPos, (LPARAM)pHeaderItem);
    }
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, HDM_GETITEMRECT, nIndex, (LPARAM)lpRect);
    }
    // iCount -1: every item.
    BOOL GetOrderArray(LPINT piArray, int iCount = -1);
    // piArray lists item indexes from left to right. With {2, 0, 1}, item 2 stands leftmost and
    // OrderToIndex(0) gives 2.
    BOOL SetOrderArray(int iCount, LPINT piArray)
    {
        return (BOOL)::SendMessage(m_hWnd, HDM_SETORDERARRAY, iCount, (LPARAM)piArray);
    }
    int OrderToIndex(int nOrder) const
    {
        return (int)::SendMessage(m_hWnd, HDM_ORDERTOINDEX, nOrder, 0);
    }
    // TRUE makes the control read lParam as a client point, x in the low word and y in the high
    // one: (10, 5) is sent as 0x0005000A.
    int SetHotDivider(CPoint pt)
    {
        return (int)::SendMessage(m_hWnd, HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y));
    }
    int SetHotDivider(int nIndex) { return (int)::SendMessage(m_hWnd, HDM_SETHOTDIVIDER, FALSE, nIndex); }
    int GetBitmapMargin() const { return (int)::SendMessage(m_hWnd, HDM_GETBITMAPMARGIN, 0, 0); }
    int SetBitmapMargin(int nWidth) { return (int)::SendMessage(m_hWnd, HDM_SETBITMAPMARGIN, nWidth, 0); }

    // Operations
    int InsertItem(int nPos, HDITEM* phdi)
    {
        // Returns the new item's index, or -1 on failure. A position past the last item appends.
        return (int)::SendMessage(m_hWnd, HDM_INSERTITEM, nPos, (LPARAM)phdi);
    }
    BOOL DeleteItem(int nPos) { return (BOOL)::SendMessage(m_hWnd, HDM_DELETEITEM, nPos, 0); }
    // Moves nothing itself: the control fills in the WINDOWPOS that pHeaderLayout points to, and
    // the caller applies it. Both pointers in the structure must be set beforehand.
    BOOL Layout(HDLAYOUT* pHeaderLayout)
    {
        return (BOOL)::SendMessage(m_hWnd, HDM_LAYOUT, 0, (LPARAM)pHeaderLayout);
    }
    // The caller deletes the returned image list.
    CImageList* CreateDragImage(int nIndex);

    // HDF_OWNERDRAW items draw themselves here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
