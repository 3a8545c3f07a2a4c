// RealtimeListBox: the item list of the commentary window. Owner-drawn rows
// of variable height, each a date line and a text, white on blue; a row
// whose link flag is set shows the hand cursor and opens its item on a left
// click (the list asks its parent window through OpenItem). The rows' data
// belong to the list: they are freed when the window goes.
#pragma once
#include "fw/afxwin.h"

struct RealtimeItemData
{
    long lDate;            // YYYYMMDD
    long lTime;            // HHMMSS
    CString strFirst;      // ends with "\r\n"
    short nLink;           // non-zero: the row opens an item
    CString strSecond;     // ends with "\r\n"

    CString RowText() const { return strFirst + strSecond; }
};

class CKqFloatWnd;

class RealtimeListBox : public CListBox
{
public:
    RealtimeListBox();
    virtual ~RealtimeListBox();

    // Child nId of the parent over the rectangle, with the list's styles.
    BOOL CreateList(const RECT& rect, CKqFloatWnd* pParent, UINT nId);
    // Appends the row (the list takes the data) and measures its height;
    // the row's index, or -1.
    int AddRow(RealtimeItemData* pData);
    RealtimeItemData* GetRow(int nRow) const;
    // The height the row's text takes word-wrapped in the list's client
    // width less 2 pixels.
    int MeasureRow(const RealtimeItemData* pData);
    // The row under a client point, -1 when none.
    int RowAt(CPoint point) const;
    // Frees every row's data and empties the list.
    void ClearRows();

    // The font of the rows (12 pixels, normal weight).
    static CFont* GetRowFont();

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    CKqFloatWnd* m_pOwnerWnd;

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
