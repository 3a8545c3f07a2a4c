// CDockContextEx: the dock context of extended toolbars. Dragging works as
// the framework's; a drop on a dock bar places the bar after the bars
// already in the drop row (the last of them in the dock bar's order), or
// at the dock bar's leading edge when the row is empty.
#pragma once
#include "fw/afxwin.h"
#include "fw/DockContext.h"

class CDockContextEx : public CDockContext
{
public:
    explicit CDockContextEx(CControlBar* pBar);
    virtual ~CDockContextEx();

    virtual void StartDrag(CPoint pt) override;
    virtual void StartResize(int nHitTest, CPoint pt) override;
    virtual void ToggleDocking() override;

    // Where a drop rectangle (screen) lands on the dock bar: after the
    // bars whose extent holds its centre, else at the leading edge.
    static CRect PlaceInRow(CDockBar* pDockBar, CControlBar* pBar, CRect rect, BOOL bHorz);

protected:
    BOOL TrackEx();
    void EndDragEx();
};
