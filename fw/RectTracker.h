// CRectTracker: a rectangle with resize handles that the user moves and
// sizes with the mouse (the framework's tracker, in client coordinates of
// the window it is tracked in).
#pragma once
#include "fw/afxwin.h"

class CRectTracker
{
public:
    enum StyleFlags
    {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4,
        resizeInside = 8, resizeOutside = 16, hatchInside = 32,
    };
    enum TrackerHit
    {
        hitNothing = -1,
        hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
        hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8,
    };

    CRectTracker();
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
    virtual ~CRectTracker();

    UINT m_nStyle;
    CRect m_rect;
    CSize m_sizeMin;
    int m_nHandleSize;

    void Draw(CDC* pDC) const;
    void GetTrueRect(LPRECT lpTrueRect) const;
    // The cursor of the handle under the cursor; FALSE (nothing set) away
    // from the tracker or outside the client area.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Runs its own message loop until the left button is released (TRUE,
    // the rectangle changed) or Escape is pressed (FALSE, rectangle kept).
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = NULL);
    BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
    int HitTest(CPoint point) const;
    int NormalizeHit(int nHandle) const;

    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);
    virtual UINT GetHandleMask() const;

protected:
    BOOL m_bAllowInvert;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bErase;
    BOOL m_bFinalErase;

    // The cursors of the hits hitTopLeft .. hitMiddle and, at index 9, the
    // move cursor of the hatched border: one table for every tracker of the
    // process, loaded by the first tracker made; a derived tracker may put
    // cursors of its own into it.
    static HCURSOR s_hCursors[10];

    virtual int GetHandleSize(LPCRECT lpRect = NULL) const;
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
    void Construct();
    int HitTestHandles(CPoint point) const;
    void GetHandleRect(int nHandle, CRect* pHandleRect) const;
    void GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py);
};
