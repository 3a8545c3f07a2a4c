// CPaneSizeTracker: lets the user drag the gap between two controls of a
// dialog with an inverted bar; the dialog is told by how far to move its
// controls (WM_USER+1001: wParam 1 along x, 0 along y; lParam the signed
// distance). The dialog forwards its mouse messages and fills in the
// controls and itself in Attach.
#pragma once
#include "fw/afxwin.h"
#include "controls/ControlsRes.h"

#define PANESIZE_MOVED (WM_USER + 1001)

// Orientation flags.
enum
{
    PANESIZE_VERTICAL_BAR = 0x1,   // controls side by side, the bar moves along x
};

class CPaneSizeTracker
{
public:
    CPaneSizeTracker();
    virtual ~CPaneSizeTracker();

    virtual int OnMouseMove(UINT nFlags, CPoint point);
    // -1 after a drag.
    virtual int OnLButtonUp(UINT nFlags, CPoint point, CWnd* pNotify = NULL);
    virtual int OnLButtonDown(UINT nFlags, CPoint point);
    virtual void Attach() = 0;
    virtual void DrawTracker(const CRect& rect);
    virtual BOOL GetTrackRect(CRect& rect);

    // Moves a control of the owner by nDistance: nPart 1 its right (bottom)
    // edge, 0 its left (top) edge, 2 the whole control.
    static void MoveControl(CWnd* pControl, int nDistance, int nPart, bool bAlongX);

    bool IsTracking() const { return m_bTracking != 0; }
    const CRect& GetBarRect() const { return m_rcBar; }

public:
    CWnd* m_pFirst;
    CWnd* m_pSecond;
    DWORD m_dwFlags;
    CWnd* m_pOwner;

protected:
    int m_bTracking;
    CPoint m_ptStart;
    CPoint m_ptLast;
    int m_nMarginX, m_nMarginY;
    HCURSOR m_hCursor;
    bool m_bOwnCursor;
    CRect m_rcBar;

    bool IsVertical() const { return (m_dwFlags & PANESIZE_VERTICAL_BAR) != 0; }
    // The moving coordinate kept twice the margin inside the owner.
    CPoint Clamp(CPoint point) const;
};
