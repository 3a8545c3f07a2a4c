// CScrollView: a view over a logical area larger than its window. It keeps
// the area's size in logical units (any fixed mapping mode) and in device
// pixels, shows the scroll bars it needs, scrolls, and moves the viewport
// origin of the DC before drawing. In scale-to-fit mode the whole area is
// stretched over the window instead.
#pragma once
#include "fw/View.h"

#ifndef MM_SCALETOFIT
#define MM_SCALETOFIT (-1)   // internal mode of SetScaleToFitSize
#endif

class CBrush;

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)

protected:
    CScrollView();

public:
    virtual ~CScrollView();

    static const SIZE sizeDefault;   // {0, 0}: page 1/10 of the area, line 1/10 of a page

    // The area in logical units of nMapMode; page and line steps too
    // (sizeDefault: a tenth of the area, a tenth of a page).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // Stretches sizeTotal (logical units) over the window; no scroll bars.
    void SetScaleToFitSize(SIZE sizeTotal);

    CPoint GetScrollPosition() const;         // logical units
    CPoint GetDeviceScrollPosition() const;   // pixels
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void ScrollToPosition(POINT pt);          // logical units, kept in range
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    // Sizes the parent frame so the view shows the whole area (or, with
    // bShrinkOnly, only shrinks it).
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    void CenterOnPoint(CPoint ptCenter);
    BOOL DoMouseWheel(UINT fFlags, short zDelta, CPoint point);

    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);

protected:
    int m_nMapMode;
    CSize m_totalLog;   // logical size
    CSize m_totalDev;   // device size (pixels)
    CSize m_pageDev;    // page step (pixels)
    CSize m_lineDev;    // line step (pixels)
    BOOL m_bCenter;     // a small area is centred in the window
    BOOL m_bInsideUpdate;

    void ScrollToDevicePosition(POINT ptDev);
    void UpdateBars();
    BOOL GetTrueClientSize(CSize& size, CSize& sizeSb);
    void GetScrollBarSizes(CSize& sizeSb);
    void GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove,
                           BOOL bInsideClient);
    void CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);
    DECLARE_MESSAGE_MAP()
};
