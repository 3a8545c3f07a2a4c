// CDrawGannSquare: the Gann square "江恩正方", a square of numbered price
// cells laid out column by column from the bottom left (ordinary) or in a
// counter-clockwise spiral from the centre. Number n prices the start
// price plus (resistance) or minus (support) n - 1 factors.
#pragma once
#include "chart/gann/DrawGannBase.h"
#include "fw/afxcoll.h"

#pragma pack(push, 1)
class CDrawGannSquare : public CDrawGannBase
{
    DECLARE_DYNCREATE(CDrawGannSquare)
public:
    CDrawGannSquare();
    virtual ~CDrawGannSquare();

    virtual int OpenParamDialog();
    virtual int GetTipText(TipPrompt* pTip, POINT point);
    virtual int GetMenuId() { return GANN_SQUARE_MENU; }
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int ClickAt(int nFlag, POINT point);
    virtual CString GetTitle();
    virtual void Recalc();

    void BuildNumberTable();
    // The cell after number n at (x, y); -1 at the end of the walk.
    int NextCell(int n, int& x, int& y) const;
    GannCell* CreateCell(int n);
    BOOL GetCellRect(int x, int y, RECT* pOut) const;
    // The column and row under the point; FALSE when none.
    BOOL CellFromPoint(POINT point, int* px, int* py) const;
    int GetCellCount() const { return (int)m_cells.GetSize(); }
    GannCell* GetCell(int i) const { return static_cast<GannCell*>(m_cells.GetAt(i)); }
    GannCell* FindCellByNumber(int n) const;
    // Reads an exchange record back; 1 when a value changed.
    int TakeParams(const GannSquareParams& params);
    void FillParams(GannSquareParams* pParams) const;

    static long s_nShowNumbers;
    static long s_nPricesFit;

public:
    long m_nColumns;
    long m_nRows;
    BYTE m_cSupport;
    BYTE m_cArrangement;
    BYTE m_cNoValues;
    long m_table[GANN_MAX_CELLS][GANN_MAX_CELLS];
    CPtrArray m_cells;     // GannCell*, owned
    long m_nSelected;

private:
    void FreeCells();
    void DrawCells(CDC* pDC);
    void DrawCell(HDC hDC, const GannCell* pCell, COLORREF crFill);
};
#pragma pack(pop)
