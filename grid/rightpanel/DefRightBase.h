// CDefRightBase: the window of one small table of the right-hand panel
// (财/盘/配/单/值). It knows the panel's security, holds the table's grid as
// its only child, lays it out, forwards keys and double clicks, and answers
// the page view's "PIM_PARENT_MSG" (a request for the panel, or a key that
// its grid offers).
#pragma once
#include "fw/afxwin.h"
#include "grid/rightpanel/PanelCommandInfo.h"

class CKqGridTable;
class StockEntry;

class CDefRightBase : public CWnd
{
    DECLARE_DYNCREATE(CDefRightBase)
public:
    CDefRightBase();
    ~CDefRightBase() override;

    // Makes a panel window by panel id as a visible child of the owner; null
    // for another id or when the window cannot be made.
    static CDefRightBase* CreatePanel(CWnd* pOwner, UINT nPanelId);

    virtual void DestroyGrid();
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    // Ids 40029-40035 with a stock: SetStock.
    virtual void OnPanelCommand(UINT nId, StockEntry* pStock);
    // Stores the stock, makes the grid when missing; the grid.
    virtual CKqGridTable* SetStock(StockEntry* pStock);
    virtual CKqGridTable* CreateGrid();
    // wParam the grid (lParam a MSG record whose wParam is the key) or the
    // panel id (lParam a PanelCommandInfo).
    virtual LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);
    virtual void LayoutGrid(const RECT& rect);
    virtual void DrawPanel(CDC* pDC, const RECT& rect);

    StockEntry* GetStock() const { return m_pStock; }
    CKqGridTable* GetGrid() const { return m_pGrid; }

protected:
    // The key a grid offers in its record, 0 when the record is not one.
    static UINT KeyOfRecord(LPARAM lParam);
    // Sends the key to the active page view: 1, or 0 without one.
    static LRESULT SendKeyToActiveView(UINT nKey);
    // Makes the grid window (empty rectangle, style 0x50810000) and sets it
    // up with the counts given; the grid, or null (deleted) on failure.
    CKqGridTable* MakeGrid(CKqGridTable* pGrid, UINT nId, int nRows, int nColumns, int nFixedRows, int nPaging);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDownMsg(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClkMsg(UINT nFlags, CPoint point);
    afx_msg LRESULT OnParentMsgMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    StockEntry* m_pStock;     // not owned
    CKqGridTable* m_pGrid;    // owned
};
