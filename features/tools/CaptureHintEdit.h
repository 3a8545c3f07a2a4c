// CCaptureHintEdit: the hint box of the screen capture, a read-only text
// over a picture of its own that jumps to the other side of the screen
// whenever the mouse comes over it.
#pragma once
#include "controls/PimEdit.h"

class CCaptureHintEdit : public CPimEdit
{
public:
    CCaptureHintEdit();

    // Set: the next jump goes to the left side.
    int m_nSideFlag;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
