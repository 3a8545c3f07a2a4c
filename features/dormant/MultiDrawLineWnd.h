// CMultiDrawLineWnd: a chart window for several integer series over one row
// of time points. It keeps pages of series, shows one as lines or bars,
// fits all points into the plot or gives each a fixed width, zooms by
// powers of two, scrolls by dragging, moves a cross-hair point by point
// with the arrow keys and reports the chosen point to its parent
// (WM_USER+100: wParam the values, page by page and series by series, then
// the interval; lParam the point's time). Value axes are re-scaled to the
// points on screen whenever the visible range changes.
#pragma once
#include "features/dormant/LineChartPage.h"
#include "fw/afxwin.h"
#include <memory>
#include <vector>

class CMultiDrawLineWnd : public CWnd
{
public:
    CMultiDrawLineWnd();
    virtual ~CMultiDrawLineWnd();

    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);
    void ShowMessage(int nMode, LPCSTR lpszText);
    void SetTimes(int nPoints, const long* pTimes, int nTimeAxisType);
    void RemoveAllPages();
    void AddPage(const std::vector<ChartSeries>& series, int nStyle, int nAxisType);
    void SetCurrentPage(int nIndex);
    void SetFitMode(BOOL bFit);
    void Zoom(BOOL bOut);
    // Accepted only when 4 x w x zoom is less than the plot width.
    BOOL SetPointWidth(int nWidth);
    void SetMouseMode(int nMode);
    BOOL RemovePage(int nIndex);
    BOOL IsValidPage(int nIndex) const { return nIndex >= 0 && nIndex < (int)m_pages.size(); }

    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // State, for the owner and tests.
    BOOL IsMessageMode() const { return m_bMessageMode; }
    const CString& GetMessageText() const { return m_strMessage; }
    BOOL GetFitMode() const { return m_bFit; }
    int GetZoom() const { return m_nZoom; }
    int GetScroll() const { return m_nScroll; }
    double GetTotalWidth() const { return m_dTotal; }
    int GetPlotWidth() const { return m_nPlotWidth; }
    const RECT& GetPlotRect() const { return m_rcPlot; }
    int GetPointCount() const { return m_nPoints; }
    int GetChosenIndex() const { return m_nChosenIndex; }
    int GetCrossX() const { return m_nCrossX; }
    BOOL IsCrossShown() const { return m_bCrossShown; }
    int GetFirstVisible() const { return m_nFirst; }
    int GetVisibleCount() const { return m_nCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return (int)m_pages.size(); }
    const LineChartPage* GetPage(int n) const { return IsValidPage(n) ? m_pages[(size_t)n].get() : NULL; }
    int GetMouseMode() const { return m_nMouseMode; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void ComputeRects();
    void ComputeTotal();
    void PlaceScroll(int nIndex);
    void ComputeVisible(BOOL bForce);
    void MoveCross(int nIndex);
    int IndexAt(int x) const;
    void NotifyParent();
    void PaintLabels(CDC* pDC, const LineChartPage* pPage);
    // The plot is too narrow to draw or compute anything.
    BOOL IsTiny() const { return m_nPlotWidth < 1; }

    CString m_strMessage;
    BOOL m_bMessageMode;
    RECT m_rcClient;
    RECT m_rcPlot;
    int m_nPlotWidth;
    int m_nTimeAxisType;
    int m_nMouseMode;
    int m_nPointWidth;
    int m_nZoom;
    int m_nScroll;
    CFont m_labelFont;
    CFont m_messageFont;
    BOOL m_bFit;
    int m_nPoints;
    std::vector<long> m_times;
    int m_nChosenIndex;
    int m_nCrossX;
    double m_dTotal;
    BOOL m_bCrossShown;
    CPoint m_lastMouse;
    std::vector<std::unique_ptr<LineChartPage>> m_pages;
    int m_nCurrentPage;
    std::vector<float> m_x;
    int m_nFirst;
    int m_nCount;
    HCURSOR m_hCursors[3];
};
