// CCaptureRectTracker: the selection of the screen capture. It draws itself
// as an inverted one-pixel frame with black handles, and while it is
// tracked it has the capture dialog repaint instead of drawing a rubber
// band. Its constructor gives every tracker of the process the system's
// sizing cursors (a hand inside).
#pragma once
#include "fw/RectTracker.h"

class CCaptureRectTracker : public CRectTracker
{
public:
    CCaptureRectTracker();

    void Draw(CDC* pDC) const;

protected:
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
};
