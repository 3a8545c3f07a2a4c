// CChildFrameSplit: the page frame of page type 28497 (新拆分框架, opened
// by 论坛资讯浏览), around the blank page view. It paints only the page
// background, shows no context menu, gathers no requests and reloads no
// data; it is the one frame that counts as a split frame.
#pragma once
#include "app/ChildFrame.h"

class CChildFrameSplit : public CChildFrame
{
    DECLARE_DYNCREATE(CChildFrameSplit)
public:
    CChildFrameSplit();

    BOOL IsSplitFrame() const override { return TRUE; }
    void ReloadPageData() override {}
    int GatherPageRequests(CPtrArray& packets, CDWordArray& lengths, int nIndex, CPtrArray* pStocks,
                           CWnd* pSkip = NULL) override;

    // The analysis unit made the frame's active unit last (0: none).
    int GetActiveUnitNumber() const { return m_nActiveUnit; }
    void SetActiveUnitNumber(int nUnit) { m_nActiveUnit = nUnit; }

protected:
    int m_nActiveUnit;

    afx_msg void OnPaint();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};
