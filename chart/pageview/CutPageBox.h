// CCutPageBox: the small floating data window of a chart: the values of the
// bar or minute under the chart cursor (time, prices, change, volume,
// amount, turnover, net value or interest), one label row and one value row
// each. The feeding chart passes the value texts (each but turnover and net
// value/interest led by its sign), the security and a data-kind word; the
// kind fixes the rows. A click on the top-right corner collapses the box to
// a 30 x 20 icon and back; elsewhere it drags the box. Keys typed into it
// go on to the active page view, so it never keeps the keyboard. A popup
// box stays inside the main frame's work area while it is moved. The box
// keeps a hidden pin button ("固定显示", command 101) whose click toggles the
// pinned flag and its picture; nothing else reads the flag.
#pragma once
#include "fw/afxwin.h"

class StockEntry;
class CPimButton;

// Data kinds: bits of the low byte of the flags.
enum : int
{
    CUTBOX_INDEX_TREND = 0x01,
    CUTBOX_STOCK_TREND = 0x02,
    CUTBOX_KLINE = 0x04,
    CUTBOX_FUND_KLINE = 0x10,
    CUTBOX_BOND_KLINE = 0x20,
    CUTBOX_TICK_TREND = 0x40,
    CUTBOX_KINDS = 0x77,
    CUTBOX_PINNED = 0x100,
    CUTBOX_COLLAPSED = 0x200,
};

class CCutPageBox : public CWnd
{
    DECLARE_DYNCREATE(CCutPageBox)
public:
    CCutPageBox();                                   // an unowned popup box
    CCutPageBox(CWnd* pParentView, BOOL bChild);
    virtual ~CCutPageBox();

    // The box in pParent (the active window when null), placed at the
    // position window: its left, 30 below its top, 71 wide.
    BOOL CreateBox(CWnd* pPosition, CWnd* pParent, LPCSTR lpszClass = NULL);
    // Width from the widest text (and "19990909"), height from the rows.
    void RecalcSize();
    // Shows the values (hides the box for none or an empty array).
    void SetData(const CStringArray* pValues, const StockEntry* pStock, int nFlags, CWnd* pOwner);
    void SetLayout(int nFlags, CWnd* pOwner);
    int Show(BOOL bShow);
    void ToggleCollapse();

    // Value rows drawn for a kind (label rows included).
    static int RowsOfKind(int nKind);
    int GetFlags() const { return m_nFlags; }
    int GetKind() const { return m_nFlags & 0xFF; }
    BOOL IsCollapsed() const { return (m_nFlags & CUTBOX_COLLAPSED) != 0; }
    BOOL IsPinned() const { return (m_nFlags & CUTBOX_PINNED) != 0; }
    CPimButton* GetPinButton() const { return m_pPinButton; }
    BOOL IsChildBox() const { return m_cChild != 0; }
    const CStringArray& GetValues() const { return m_values; }
    CWnd* GetOwnerWindow() const { return m_pOwnerWnd; }
    // What row i shows: its label, or the value text drawn (sign removed
    // unless the row draws its text whole); empty past the rows or the
    // values.
    CString GetRowText(int nRow) const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnPin();
    DECLARE_MESSAGE_MAP()

    void PaintBox(CDC* pDC);
    void DrawData(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nRows);
    BOOL InCollapseCorner(CPoint point) const;
    void PassKey(UINT nMessage, UINT nChar, BOOL bActivate);
    // Clip styles that keep the parent and its other children from painting
    // over a child box.
    void KeepClearOfPanes();

    CPimButton* m_pPinButton;        // owned, never shown
    CRect m_rectPin;                 // always empty
    CStringArray m_values;
    int m_nFlags;
    int m_nLastShow;
    CWnd* m_pParentWnd;
    CWnd* m_pOwnerWnd;
    StockEntry* m_pStock;            // owned copy
    int m_nTextWidth;
    int m_nTextHeight;
    CRect m_rectSaved;
    BYTE m_cChild;
    COLORREF m_crBack;
};
