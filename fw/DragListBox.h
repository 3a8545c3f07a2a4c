// CDragListBox: a list box whose items the user reorders by dragging. The
// virtual functions get screen coordinates; by default a drop moves the
// dragged item (text and item data) before the item under the mouse.
#pragma once
#include "fw/ListBox.h"
#include <commctrl.h>

class CDragListBox : public CListBox
{
    DECLARE_DYNAMIC(CDragListBox)
public:
    CDragListBox();
    virtual ~CDragListBox();

    // The item at pt (screen coordinates), -1 when none; bAutoScroll
    // scrolls when pt is just above or below the list.
    int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;

    // FALSE refuses the drag.
    virtual BOOL BeginDrag(CPoint pt);
    virtual void CancelDrag(CPoint pt);
    // DL_STOPCURSOR, DL_COPYCURSOR or DL_MOVECURSOR.
    virtual UINT Dragging(CPoint pt);
    virtual void Dropped(int nSrcIndex, CPoint pt);
    // Marks the insertion point before nItem (-1: no mark).
    virtual void DrawInsert(int nItem);

protected:
    void DrawSingle(int nIndex);
    void EndDragging();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    int m_nLast;        // where the insertion mark is drawn
    int m_nDragSrc;     // the dragged item, -1 when not dragging
};
