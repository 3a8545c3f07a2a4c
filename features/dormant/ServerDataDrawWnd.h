// CServerDataDrawWnd: the chart window of the server monitor dialog. It
// holds pages of time series over the same points, shows one as lines or
// bars with time and value labels, zooms the time axis by powers of two,
// scrolls it by dragging or with the arrow keys, and reports the point under
// a click or the keyboard cross-hair to its parent (WM_USER+100: wParam the
// values, page by page and series by series, then the point's interval;
// lParam the point's time). Instead of a chart it can show a message.
#pragma once
#include "features/dormant/ServerDataPage.h"
#include "fw/afxwin.h"
#include <memory>
#include <vector>

#define WM_SERVER_DATA_POINT (WM_USER + 100)

class CServerDataDrawWnd : public CWnd
{
public:
    enum { STYLE_LINES = 1, STYLE_BARS = 2 };

    CServerDataDrawWnd();
    virtual ~CServerDataDrawWnd();

    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);
    void ShowMessage(int nMode, LPCSTR lpszText);
    void RemoveAllPages();
    void AddPage(int nPoints, const long* pTimes, const std::vector<ChartSeries>& series, int nLabelFormat);
    void RecomputeLabels();
    void SelectPage(int nIndex, int nStyle);
    void SetMouseMode(int nMode);
    void Zoom(BOOL bOut);

    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // State, for the owner and tests.
    int IsMessageMode() const { return m_bMessageMode; }
    const CString& GetMessageText() const { return m_strMessage; }
    int GetPageCount() const { return (int)m_pages.size(); }
    const ServerDataPage* GetPage(int n) const { return n >= 0 && n < GetPageCount() ? m_pages[(size_t)n].get() : NULL; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetDrawStyle() const { return m_nDrawStyle; }
    int GetZoom() const { return m_nZoom; }
    int GetScroll() const { return m_nScroll; }
    int GetPointCount() const { return m_nPoints; }
    int GetMouseMode() const { return m_nMouseMode; }
    BOOL IsCrossShown() const { return m_bCrossShown; }
    int GetCrossX() const { return m_nCrossX; }
    int GetChosenIndex() const { return m_nChosenIndex; }
    const RECT& GetPlotRect() const { return m_rcPlot; }
    const std::vector<ServerDataTimeLabel>& GetTimeLabels() const { return m_timeLabels; }
    const std::vector<ServerDataValueLabel>& GetValueLabels() const { return m_valueLabels; }
    // A value label's text by the current page's format.
    CString FormatValueLabel(long lValue) const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void ComputePlotRect();
    void ComputeValueLabels();
    void ComputeTimeLabels();
    // Hit-tests every page at (x, y) into the values array; TRUE when found.
    BOOL ChoosePoint(int x, int y);
    void NotifyParent();
    void PaintChart(CDC* pDC);
    void PaintLabels(CDC* pDC);
    int PlotWidth() const { return m_rcPlot.right - m_rcPlot.left; }
    int MaxScroll() const { return (m_nZoom - 1) * (PlotWidth() > 0 ? PlotWidth() : 0); }

    std::vector<std::unique_ptr<ServerDataPage>> m_pages;
    int m_nCurrentPage;
    int m_nDrawStyle;
    int m_nPoints;
    std::vector<long> m_intervals;
    int m_nZoom;
    int m_nScroll;
    RECT m_rcPlot;
    BOOL m_bCrossShown;
    int m_nCrossX;
    int m_nCrossY;
    int m_nChosenIndex;
    long m_lChosenTime;
    int m_nMouseMode;
    CPoint m_lastMouse;
    std::vector<long> m_values;
    BOOL m_bMessageMode;
    CString m_strMessage;
    HCURSOR m_hCursors[3];
    CFont m_labelFont;
    CFont m_messageFont;
    std::vector<ServerDataTimeLabel> m_timeLabels;
    std::vector<ServerDataValueLabel> m_valueLabels;
};
