// CViewNewSplit: the blank page view of page type 28497 ("新拆分框架").
// It shows nothing of its own: its initial update, drawing and sizing do
// nothing, and its right button opens no menu; the frame decides the page.
// Its background is erased with the page background, so that the empty
// page does not keep the pixels of the windows that were over it.
#pragma once
#include "chart/pageview/ViewCutPage.h"

#pragma pack(push, 1)
class CViewNewSplit : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewNewSplit)
public:
    // Fills the rectangle with the page background (the colour "背景").
    static void FillPageBackground(CDC* pDC, const CRect& rect);

protected:
    void OnInitialUpdate() override {}
    void OnDraw(CDC*) override {}
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT, int, int) {}
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    afx_msg void OnContextMenu(CWnd*, CPoint) {}
    DECLARE_MESSAGE_MAP()
};
#pragma pack(pop)
