// CUxColorCtrl::CellView: the colour control's views made of cells: the
// hexagon palette (0), the RGB bars (5), the grey scale (6), the CMY bars
// (8) and the two-colour preview (15). The cells are rebuilt on every
// layout; a button-down and the moves after it pick the cell under the
// mouse.
#pragma once
#include "uilib/theme/UxColorCtrlViewBase.h"
#include "fw/afxtempl.h"

class CUxColorCtrl::CellView : public CUxColorCtrl::ViewBase
{
public:
    struct Cell
    {
        COLORREF clr;
        RECT rc;
        int nOne;
        POINT hexagon[6];
        BYTE bHexagon;
    };

    explicit CellView(int nKind);
    virtual ~CellView();

    virtual void Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly);
    virtual void ReleaseCache();
    virtual void Paint(CDC* pDC, CPalette* pPalette);
    virtual void OnMouseMove(UINT nFlags, int x, int y);

    int GetKind() const { return m_nKind; }
    int GetCellCount() const { return (int)m_cells.GetSize(); }
    const Cell& GetCell(int n) const { return m_cells[n]; }
    // The first cell holding the point, or -1.
    int HitTest(int x, int y) const;
    // The cells drawn highlighted for the view's colour.
    void GetMarkedCells(CArray<int, int>& cells) const;
    static void SetHexagon(Cell& cell, int x, int y, int nSize);

protected:
    void AddRect(COLORREF clr, int l, int t, int r, int b);
    void AddHexagon(COLORREF clr, int x, int y, int nSize);
    void LayoutHexagons();
    void LayoutBars();
    void DrawCell(CDC* pDC, const Cell& cell);
    void DrawMarked(CDC* pDC, const Cell& cell);

    int m_nKind;
    CArray<Cell, const Cell&> m_cells;
};
