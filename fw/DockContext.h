// CDockContext: the drag and resize tracking of a dockable control bar.
// StartDrag follows the mouse (a modal loop on the bar's capture) and
// draws the outline where the bar would go: the thin rectangle of a
// docking place (CanDock finds the frame's dock bar the rectangle touches)
// or the thick frame of a floating window; on release the bar docks or
// floats there. Ctrl keeps it from docking, Shift turns it. It also keeps
// where the bar was last docked and floated (ToggleDocking goes back).
#pragma once
#include "fw/FwDefs.h"
#include "fw/Point.h"
#include "fw/Size.h"
#include "fw/Rect.h"

class CControlBar;
class CFrameWnd;
class CDockBar;
class CDC;

class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    // Dragging (pt in screen coordinates)
    virtual void StartDrag(CPoint pt);
    void Move(CPoint pt);
    void EndDrag();
    void OnKey(int nChar, BOOL bDown);

    // Resizing a floating bar by its frame (nHitTest: HTLEFT ...)
    virtual void StartResize(int nHitTest, CPoint pt);
    void Stretch(CPoint pt);
    void EndResize();

    // Floats a docked bar, docks a floating one where it was last docked.
    virtual void ToggleDocking();

    // Drag state
    CPoint m_ptLast;              // last mouse position
    CRect m_rectLast;             // last outline drawn
    CSize m_sizeLast;
    BOOL m_bDitherLast;
    CRect m_rectDragHorz;         // the bar docked horizontally
    CRect m_rectDragVert;         // the bar docked vertically
    CRect m_rectFrameDragHorz;    // the floating frame, horizontal
    CRect m_rectFrameDragVert;    // the floating frame, vertical

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;          // the sides the bar may dock at
    DWORD m_dwOverDockStyle;      // the side under the outline now, 0 none
    DWORD m_dwStyle;              // the bar's alignment when the drag began
    BOOL m_bFlip;                 // Shift: other orientation
    BOOL m_bForceFrame;           // Ctrl: float
    CDC* m_pDC;                   // the screen, while tracking
    BOOL m_bDragging;
    int m_nHitTest;

    // Where the bar was last docked and floated
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;

    // Resizing
    CRect m_rectRequestedSize;
    CRect m_rectActualSize;
    CRect m_rectActualFrameSize;
    CRect m_rectFrameBorders;

    // The modal loop; TRUE when ended by a release.
    BOOL Track();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    // The side (dock bar style bits) the current outline would dock at.
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);

protected:
    void InitLoop();
    void CancelLoop();
};
