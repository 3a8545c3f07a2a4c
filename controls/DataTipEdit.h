// CDataTipEdit: the text control of the data tip. A click drags the tip
// instead of placing the caret; the cursor stays an arrow.
#pragma once
#include "fw/afxwin.h"

class CDataTipEdit : public CEdit
{
public:
    CDataTipEdit() {}

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
