// CMdiTabClientEx: the MDI tab client that leaves erasing, hit testing and
// the client's own mouse handling to the MDI client window itself.
#pragma once
#include "toolbars/MdiTabClient.h"

class CMdiTabClientEx : public CMdiTabClient
{
protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
