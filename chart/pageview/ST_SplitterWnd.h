// ST_SplitterWnd: the two-way splitter of the page views, the home page and
// the advanced information frame. Over the page splitter it hides and shows
// again one pane (the splitter then has one column or row less), lets one
// pane fill the splitter, lays a proportional (style 5) splitter out by its
// split ratio with panes of fixed size that the pane views ask for, keeps
// the pane sizes and the hidden pane in the application profile
// ([SplitterWnd] "Panes_<layout id>") and passes "PIM Comm Data" on to
// its panes.
#pragma once
#include "fw/afxwin.h"
#include "controls/KqSplitterWnd.h"

class ST_SplitterWnd : public CKqSplitterWnd
{
    DECLARE_DYNCREATE(ST_SplitterWnd)
public:
    // nLayoutId names the profile key; bSideBySide: the panes stand in two
    // columns, else in two rows.
    ST_SplitterWnd(int nLayoutId, BOOL bSideBySide);
    ST_SplitterWnd();
    virtual ~ST_SplitterWnd();

    // One row and two columns (side by side) or two rows and one column,
    // visible child with border, the first view in pane (0, 0), the second
    // in (0, 1) or (1, 0), each 100 x 100 at first.
    BOOL CreateSplitter(CWnd* pParent, CRuntimeClass* pFirst, CRuntimeClass* pSecond, CCreateContext* pContext,
                        BOOL bSideBySide, UINT nID);
    // A nested ST_SplitterWnd (layout id + 1, stacked) in pane nIndex.
    BOOL CreateNestedSplitter(int nIndex, CRuntimeClass* pFirst, CRuntimeClass* pSecond, CCreateContext* pContext,
                              BOOL bSideBySide);
    ST_SplitterWnd* GetChildSplitter(int nIndex) const
    {
        return nIndex >= 0 && nIndex < 2 ? m_apChild[nIndex] : NULL;
    }

    // The pane window; null when row or col lies outside the current grid.
    CWnd* GetPane(int row, int col) const;
    virtual BOOL IsPaneHidden(int nIndex) const;
    virtual BOOL HidesPanes() const { return TRUE; }
    int GetHiddenColumn() const { return m_nHiddenCol; }
    int GetHiddenRow() const { return m_nHiddenRow; }
    // Hides pane nIndex (column side by side, row stacked) when none is
    // hidden, shows it again when it is the hidden one; returns the hidden
    // index otherwise.
    int TogglePane(int nIndex);
    // Shows a hidden pane again; else hides every other pane so that pKeep
    // fills the splitter.
    void ToggleMaximize(CWnd* pKeep);

    // Size of pane 0 or 1: set passes it as ideal size (minimum 0) to the
    // row (bRows) or column; nothing when nTotal is not positive.
    void SetPaneSize(int nIndex, int nTotal, int nSize, BOOL bRows);
    void GetPaneSize(int nIndex, int* pSize) const;
    // A pane asks for a fixed width (flag 0x2000) or height (0x4000); the
    // request goes on up through the enclosing split views. TRUE when the
    // pane is one of ours.
    BOOL SetPaneFixedSize(CWnd* pPane, int* pSize, UINT nFlags, BOOL bWidth);
    void ResetFixedSizes();

    void SaveLayout();
    void LoadLayout();

    virtual BOOL IsPaneWidthFixed(int row, int col);
    virtual BOOL IsPaneHeightFixed(int row, int col);

    // The proportional layout (style 5): pane sizes from the ratio and the
    // fixed sizes unless bKeepSizes, then the panes placed. FALSE when the
    // captured layout of a hidden pane applies.
    virtual BOOL LayoutPanes(BOOL bKeepSizes);
    // After a drag of a style-5 splitter: the ratio of the first pane to
    // the rectangle's extent (empty: the client rectangle).
    virtual void UpdateSplitRatio(RECT rc);

    // The two current sizes computed from a total, the ratio, the minimums
    // and the fixed answers (what LayoutPanes gives the two panes).
    static void ComputePaneSizes(int nTotal, int nGap, float fRatio, int m0, int m1, BOOL bFixed0, BOOL bFixed1,
                                 int& s0, int& s1);

    BOOL IsColumns() const { return m_bSideBySide; }
    // Current size in the low 16 bits, minimum in the high 16 bits.
    DWORD GetRowEntry(int nRow) const;
    DWORD GetColumnEntry(int nCol) const;
    void SetRowEntry(int nRow, DWORD dwEntry);
    void SetColumnEntry(int nCol, DWORD dwEntry);
    static DWORD PackEntry(int nCur, int nMin) { return ((DWORD)(nMin & 0xFFFF) << 16) | (DWORD)(nCur & 0xFFFF); }

    virtual void RecalcLayout();
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    virtual void StopTracking(BOOL bAccept);

    // CKqSplitterWnd
    virtual int UpdateLayout(int nIgnored);
    virtual void OnSplitterMoved(int left, int top, int right, int bottom);

protected:
    void CaptureSizes();
    void HideColumn(int col);
    void HideRow(int row);
    void ShowColumn();
    void ShowRow();
    CString ProfileKey() const;
    CWnd* PaneWindow(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    ST_SplitterWnd* m_apChild[2];
    int m_nHiddenCol;
    int m_nHiddenRow;
    CRect m_rcCaptured;
    int m_anPaneSize[2];
    int m_anPaneMin[2];
    BYTE m_bSideBySide;
    CString m_strSection;
    int m_nLayoutId;
    // Per pane a list of windows to switch between (nothing fills it yet).
    CPtrArray m_aAltPanes[2];
    int m_anAltCurrent[2];
    int m_anAltReserved[2];
};
