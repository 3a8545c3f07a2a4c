// CKqSplitterWnd: the splitter of the page windows. Over the framework's
// splitter it adds a drawing style with its own colours, a proportional
// layout (style 5) that keeps the first row and column at the same share
// of the window, locked bars while the active page frame's page definition
// fixes the layout, and keys that go to the page's chart view or move the
// focus between panes ("PIM_PARENT_MSG" from the panes).
#pragma once
#include "fw/afxwin.h"
#include "fw/SplitterWnd.h"

// Split styles.
enum
{
    KQSPLIT_PLAIN = 2,
    KQSPLIT_HISTORY = 3,
    KQSPLIT_PAGE_FRAME = 4,
    KQSPLIT_PROPORTIONAL = 5,
};

class CKqSplitterWnd : public CSplitterWnd
{
    DECLARE_DYNCREATE(CKqSplitterWnd)
public:
    CKqSplitterWnd();
    virtual ~CKqSplitterWnd();

    virtual BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
        CCreateContext* pContext,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
        UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // As the framework's, but the pane keeps WS_BORDER.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
        CCreateContext* pContext);
    virtual void RecalcLayout();
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

    // Style 2, 3, 4 or 5 and, when given, the colour that fills the bars of
    // style 4. Style 5 makes bars and gaps as wide as the pen of the
    // split-border colour item (at least 1).
    void SetSplitterStyle(int nStyle, COLORREF* pColor = NULL, int nIgnored = 0);
    int GetSplitterStyle() const { return m_nSplitStyle; }
    COLORREF* GetSplitterColor() const { return m_pColor; }

    CWnd* GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }
    // Re-parents pWnd in place of the pane pPane (same control id); 1 when
    // pPane is a pane. The caller disposes of the old pane.
    int SwapPane(CWnd* pPane, CWnd* pWnd);
    void Redraw();
    void IgnoreModeHint(int /*nHint*/) {}
    void SetSplitRatio(float fRatio) { m_fSplitRatio = fRatio; }
    float* GetSplitRatio() { return &m_fSplitRatio; }
    const CRect& GetReferenceRect() const { return m_rcReference; }

    // 0 for style 5 (its owner lays it out), else RecalcLayout and 1.
    virtual int UpdateLayout(int nIgnored);
    // After the user dragged a split bar (with zeros); derived splitters
    // take it.
    virtual void OnSplitterMoved(int, int, int, int) {}
    // Splitters that hide a pane (the page splitter) say so; their hidden
    // pane answers TRUE. This splitter hides none.
    virtual BOOL HidesPanes() const { return FALSE; }
    virtual BOOL IsPaneHidden(int /*nIndex*/) const { return FALSE; }

    // Whether the active page frame fixes the layout (bars cannot move).
    static bool IsLayoutLocked();

protected:
    int m_nSplitStyle;
    COLORREF* m_pColor;
    CRect m_rcReference;
    float m_fSplitRatio;

    // The proportional sizes of the first column (or row) and the others.
    void ScaleRowCol(CRowColInfo* pInfo, int nCount, int nNewSize, int nRefSize);
    void DrawIntersections(CDC* pDC);
    COLORREF BarColor() const;
    // The pane reached from (row, col) by the key; null when none.
    CWnd* NeighbourPane(int row, int col, int nDirection) const;
    LRESULT MoveFocus(CWnd* pFrom, UINT nKey);
    bool ForwardKeyToChart(UINT message, UINT nChar);

    afx_msg virtual void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
