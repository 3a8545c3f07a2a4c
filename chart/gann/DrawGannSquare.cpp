/*
 * Lays out a grid of numbered price cells, draws it, and answers clicks, tips and the parameter
 * dialog. Recalc has BuildNumberTable walk the grid with NextCell to fill m_table, and CreateCell
 * then turns the numbers, in ascending order, into the owned records of m_cells. Drawing and tips
 * go the other way: from a column and row to the number in m_table, and from there to the cell at
 * number - 1. The choice between prices and numbers lives in static members shared by all squares.
 */
#include "chart/gann/DrawGannSquare.h"
#include "base/RunLog.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "pages/TipPrompt.h"
#include <stdio.h>
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CDrawGannSquare, CDrawGannBase)

long CDrawGannSquare::s_nShowNumbers = 0;
long CDrawGannSquare::s_nPricesFit = 1;

namespace {

// Keeps a cell count within 1 to GANN_MAX_CELLS: 0 becomes 1 and 40 becomes 25. The lower bound
// also keeps GetCellRect from dividing by zero.
int ClampCells(long n)
{
    return n < 1 ? 1 : n > GANN_MAX_CELLS ? GANN_MAX_CELLS : (int)n;
}

} // namespace

CDrawGannSquare::CDrawGannSquare()
    : m_nColumns(9), m_nRows(9), m_cSupport(0), m_cArrangement(0), m_cNoValues(0), m_nSelected(-1)
{
    // 0 marks a position without a number, since numbering starts at 1.
    memset(m_table, 0, sizeof(m_table));
    SetIdAndKind(GANN_SQUARE_ID, 2);
    SetName("[江恩正方]");
}

CDrawGannSquare::~CDrawGannSquare()
{
    FreeCells();
}

void CDrawGannSquare::FreeCells()
{
    for (INT_PTR i = 0; i < m_cells.GetSize(); i++)
        delete static_cast<GannCell*>(m_cells[i]);
    m_cells.RemoveAll();
}

// Puts number 1 at the bottom left or in the middle, (0, 8) or (4, 4) on a 9 by 9 grid, and lets
// NextCell move x and y. They may already be off the grid when it returns -1, so they are used
// only after a number comes back.
void CDrawGannSquare::BuildNumberTable()
{
    // The counts index a fixed table: never beyond it.
    m_nColumns = ClampCells(m_nColumns);
    m_nRows = ClampCells(m_nRows);
    int x, y;
    if (m_cArrangement == 1)
    {
        x = 0;
        y = m_nRows - 1;
    }
    else
    {
        x = m_nColumns / 2;
        y = m_nRows / 2;
    }
    int n = 1;
    m_table[x][y] = n;
    while ((n = NextCell(n, x, y)) != -1)
        m_table[x][y] = n;
}

int CDrawGannSquare::NextCell(int n, int& x, int& y) const
{
    if (n >= m_nColumns * m_nRows)
        return -1;
    if (m_cArrangement == 1)
    {
        // Climbs a column, then starts at the foot of the next: with 9 rows, 9 sits at (0, 0) and
        // 10 at (1, 8).
        if (y > 0)
            y--;
        else if (x < m_nColumns - 1)
        {
            x++;
            y = m_nRows - 1;
        }
        else
            return -1;
        return n + 1;
    }
    const int cx = m_nColumns / 2, cy = m_nRows / 2;
    if (x == cx && y == cy)
    {
        x = cx + 1;
        return x < m_nColumns ? n + 1 : -1;
    }
    if (x >= m_nColumns - 1 && y >= m_nRows - 1)
        return -1;
    // y grows downwards, and the distances from the centre decide the turn in each quadrant. On a
    // 3 by 3 grid 1 to 9 run (1, 1), (2, 1), (2, 0), (1, 0), (0, 0), (0, 1), (0, 2), (1, 2), (2,
    // 2).
    const int dx = abs(x - cx), dy = abs(y - cy);
    if (x < cx && y < cy)
    {
        if (dx < dy)
            x--;
        else
            y++;
    }
    else if (x < cx)
    {
        if (dy < dx)
            y++;
        else
            x++;
    }
    else if (y < cy)
    {
        if (dy < dx)
            y--;
        else
            x--;
    }
    else
    {
        // Equal distances step right, which carries the walk out to the next ring: on a 5 by 5
        // grid 9 at (3, 3) is followed by 10 at (4, 3).
        if (dx <= dy)
            x++;
        else
            y--;
    }
    if (x < 0 || y < 0 || x >= m_nColumns || y >= m_nRows)
        return -1;
    return n + 1;
}

BOOL CDrawGannSquare::GetCellRect(int x, int y, RECT* pOut) const
{
    if (x < 0 || y < 0 || x >= m_nColumns || y >= m_nRows)
        return FALSE;
    const CRect scaled = GetScaledRect();
    // Whole pixels per cell, less a gap of two at the left and top: with cells 40 wide, column 1
    // spans 42 to 80 from the grid's left edge.
    const int w = scaled.Width() / m_nColumns, h = scaled.Height() / m_nRows;
    pOut->left = x * w + scaled.left + 2;
    pOut->top = y * h + scaled.top + 2;
    pOut->right = pOut->left + w - 2;
    pOut->bottom = pOut->top + h - 2;
    return TRUE;
}

// Returns null past the last number, or when the table does not hold n, and that ends the loop in
// Recalc. The caller owns the result.
GannCell* CDrawGannSquare::CreateCell(int n)
{
    if (n < 1 || n > m_nColumns * m_nRows)
        return NULL;
    int nx = -1, ny = -1;
    for (int x = 0; x < m_nColumns && nx < 0; x++)
        for (int y = 0; y < m_nRows; y++)
            if (m_table[x][y] == n)
            {
                nx = x;
                ny = y;
                break;
            }
    GannCell* pCell = new GannCell;
    memset(pCell, 0, sizeof(*pCell));
    pCell->nNumber = n;
    if (!GetCellRect(nx, ny, &pCell->rect))
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "DrawGannSquare.cpp", __LINE__,
                                      "GetDescStr() get rect error"));
        delete pCell;
        return NULL;
    }
    if (m_cNoValues)
        return pCell;
    // With start 10, factor 0.5 and n = 5 the value is 12 for resistance or 8 for support, the
    // percentage 20 or -20, and the degrees 1.44.
    const float fSteps = (float)(n - 1) * m_fFactor;
    const float fValue = m_cSupport ? m_fStartPrice - fSteps : m_fStartPrice + fSteps;
    _snprintf(pCell->szText, sizeof(pCell->szText) - 1, "%.3f", fValue);
    // A start price of 0 is replaced by 1 for the percentage only, to avoid dividing by zero.
    const float fBase = m_fStartPrice == 0.0f ? 1.0f : m_fStartPrice;
    pCell->fPercentage = (fValue - fBase) * 100.0f / fBase;
    pCell->fDegrees = (float)(n - 1) * 0.36f;
    return pCell;
}

void CDrawGannSquare::Recalc()
{
    if (NeedsRecalc())
        return;
    BuildNumberTable();
    FreeCells();
    // Cells are added in number order without gaps, so number n sits at index n - 1;
    // FindCellByNumber and DrawCells rely on this.
    for (int n = 1;; n++)
    {
        GannCell* pCell = CreateCell(n);
        if (pCell == NULL)
            break;
        m_cells.Add(pCell);
    }
}

GannCell* CDrawGannSquare::FindCellByNumber(int n) const
{
    const int i = n - 1;
    return i >= 0 && i < GetCellCount() ? GetCell(i) : NULL;
}

BOOL CDrawGannSquare::CellFromPoint(POINT point, int* px, int* py) const
{
    CRect scaled = GetScaledRect();
    // GetScaledRect leaves out the drag offset, which DrawCell adds when painting, so the hit test
    // must add it too.
    scaled.OffsetRect(m_ptOffset.x, m_ptOffset.y);
    if (!scaled.PtInRect(point) || m_nColumns <= 0 || m_nRows <= 0)
        return FALSE;
    const double w = (double)scaled.Width() / m_nColumns, h = (double)scaled.Height() / m_nRows;
    if (w == 0.0 || h == 0.0)
        return FALSE;
    int x = (int)((point.x - scaled.left) / w), y = (int)((point.y - scaled.top) / h);
    x = x < 0 ? 0 : x >= m_nColumns ? m_nColumns - 1 : x;
    y = y < 0 ? 0 : y >= m_nRows ? m_nRows - 1 : y;
    *px = x;
    *py = y;
    return TRUE;
}

int CDrawGannSquare::ClickAt(int, POINT point)
{
    int x, y;
    if (!CellFromPoint(point, &x, &y))
        return 0;
    const long n = m_table[x][y];
    // 0, from an unnumbered position, is accepted as well and clears the selection, as no cell has
    // that number.
    if (n >= 0 && n <= GetCellCount())
        m_nSelected = n;
    Redraw();
    return 1;
}

int CDrawGannSquare::GetTipText(TipPrompt* pTip, POINT point)
{
    int x, y;
    if (pTip == NULL || !CellFromPoint(point, &x, &y))
        return 0;
    const GannCell* pCell = FindCellByNumber(m_table[x][y]);
    if (pCell == NULL)
        return 0;
    pTip->strKey = "江恩工具";
    pTip->strText.Format("编号：%d\r\n数据：%s\r\n度数：%.2f\r\n百分比：%.2f%%", (int)pCell->nNumber, pCell->szText,
                         (double)pCell->fDegrees, (double)pCell->fPercentage);
    return 1;
}

CString CDrawGannSquare::GetTitle()
{
    // Formats twice: the first pass writes only the decimals into the pattern, so 2 gives %.2f,
    // and turns each %% into the % that the second pass reads.
    char szFormat[160];
    _snprintf(szFormat, sizeof(szFormat) - 1,
              "江恩正方   起始价格:%%.%df   变换系数:%%.3f   格数:%%d   %%s   %%s   ", (int)m_nDecimals);
    szFormat[sizeof(szFormat) - 1] = 0;
    CString strTitle;
    strTitle.Format(szFormat, (double)m_fStartPrice, (double)m_fFactor, (int)m_nColumns,
                    m_cSupport ? "支撑位" : "阻力位", m_cArrangement == 1 ? "普通排列" : "逆时针螺旋排列");
    strTitle += (!s_nPricesFit || s_nShowNumbers) ? "显示编号" : "显示价格";
    return strTitle;
}

void CDrawGannSquare::FillParams(GannSquareParams* pParams) const
{
    pParams->dStartPrice = m_fStartPrice;
    pParams->dStep = m_fFactor;
    pParams->nCells = m_nColumns;
    pParams->nArrangement = m_cArrangement;
    pParams->nAlgorithm = m_cSupport;
    pParams->nShowNumbers = s_nShowNumbers;
}

int CDrawGannSquare::TakeParams(const GannSquareParams& params)
{
    const float fStart = (float)params.dStartPrice, fFactor = (float)params.dStep;
    const int nCells = ClampCells(params.nCells);
    // Any nonzero choice becomes 1, so 1 and 2 do not count as a change below.
    const BYTE cArrangement = params.nArrangement != 0, cSupport = params.nAlgorithm != 0;
    const long nShow = params.nShowNumbers != 0;
    const BOOL bChanged = fStart != m_fStartPrice || fFactor != m_fFactor || nCells != m_nColumns ||
                          nCells != m_nRows || cArrangement != m_cArrangement || cSupport != m_cSupport ||
                          nShow != s_nShowNumbers;
    m_fStartPrice = fStart;
    m_fFactor = fFactor;
    m_nColumns = m_nRows = nCells;
    m_cArrangement = cArrangement;
    m_cSupport = cSupport;
    s_nShowNumbers = nShow;
    if (!bChanged)
        return 0;
    m_nCalculated = 0;
    Redraw();
    return 1;
}

int CDrawGannSquare::OpenParamDialog()
{
    if (m_pView == NULL)
        return 0;
    GannSquareParams params;
    FillParams(&params);
    if (m_pView->ShowGannParamDialog(GANN_SQUARE_DIALOG_CODE, &params) == 0)
        return 0;
    return TakeParams(params);
}

void CDrawGannSquare::Draw(CDC* pDC, int nA, int nB)
{
    CDrawGannBase::Draw(pDC, nA, nB);
    HDC hDC = pDC->GetSafeHdc();
    if (hDC == NULL)
        return;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    FillBackground(pDC);
    // The cells come before the title bar because DrawCells refreshes s_nPricesFit, which GetTitle
    // reads.
    DrawCells(pDC);
    DrawTitleBar(pDC);
    ::SetBkMode(hDC, nOldMode);
}

void CDrawGannSquare::DrawCells(CDC* pDC)
{
    HDC hDC = pDC->GetSafeHdc();
    LOGFONT logFont;
    GannLogFontOf(GANN_FONT_AXIS, &logFont);
    HFONT hAxis = ::CreateFontIndirectA(&logFont);
    HFONT hOldFont = (HFONT)::SelectObject(hDC, hAxis);
    const int nCount = m_nColumns * m_nRows;
    // One sample text decides the font: the highest number, the last price for resistance, or the
    // start price for support, where a positive factor makes prices fall. With 81 cells, start 10
    // and factor 0.5, resistance measures 50.000.
    char szWidest[64];
    if (s_nShowNumbers)
        _snprintf(szWidest, sizeof(szWidest) - 1, "%d", nCount);
    else
        _snprintf(szWidest, sizeof(szWidest) - 1, "%.3f",
                  m_cSupport ? (double)m_fStartPrice : (double)(m_fStartPrice + (float)(nCount - 1) * m_fFactor));
    szWidest[sizeof(szWidest) - 1] = 0;
    SIZE size;
    ::GetTextExtentPoint32A(hDC, szWidest, lstrlenA(szWidest), &size);
    s_nPricesFit = 1;
    const int nCellWidth = m_nColumns > 0 ? GetScaledRect().Width() / m_nColumns : 0;
    LOGFONT toolFont = logFont;
    if (size.cx > nCellWidth)
    {
        toolFont.lfHeight = 12;
        toolFont.lfWidth = 4;
    }
    ReplaceFont(toolFont);
    ::SelectObject(hDC, (HFONT)m_pFont->GetSafeHandle());
    if (!s_nShowNumbers)
    {
        ::GetTextExtentPoint32A(hDC, szWidest, lstrlenA(szWidest), &size);
        // Measured again in the font now selected; a price that is still too wide makes all cells
        // show numbers. The 2 is the gap left by GetCellRect.
        s_nPricesFit = size.cx <= nCellWidth - 2 ? 1 : 0;
    }
    const COLORREF crOldText = ::SetTextColor(hDC, m_crText);
    const int cx = m_nColumns / 2, cy = m_nRows / 2;
    for (int x = 0; x < m_nColumns; x++)
        for (int y = 0; y < m_nRows; y++)
        {
            const int n = m_table[x][y];
            if (n < 1 || n > GetCellCount())
                continue;
            const GannCell* pCell = GetCell(n - 1);
            if (pCell == NULL)
                continue;
            // The first match wins: the centre keeps its colour even when selected, while a
            // selected cell overrides the cross and the diagonals.
            COLORREF crFill = m_crBack;
            if (x == cx && y == cy)
                crFill = m_crCentre;
            else if (pCell->nNumber == m_nSelected)
                crFill = m_crSelected;
            else if (x == cx || y == cy)
                crFill = m_crCross;
            else if (abs(x - cx) == abs(y - cy))
                crFill = m_crDiagonal;
            DrawCell(hDC, pCell, crFill);
        }
    ::SetTextColor(hDC, crOldText);
    ::SelectObject(hDC, hOldFont);
    ::DeleteObject(hAxis);
}

void CDrawGannSquare::DrawCell(HDC hDC, const GannCell* pCell, COLORREF crFill)
{
    // Shifts a copy, because moving the stored rectangle would add the drag offset again at every
    // paint.
    RECT rect = pCell->rect;
    OffsetRect(&rect, m_ptOffset.x, m_ptOffset.y);
    RECT overlap;
    if (!IntersectRect(&overlap, &rect, &m_rectClient))
        return;
    HBRUSH hBrush = ::CreateSolidBrush(crFill);
    ::FillRect(hDC, &rect, hBrush);
    ::DeleteObject(hBrush);
    char szText[32];
    if (s_nPricesFit && !s_nShowNumbers)
        lstrcpynA(szText, pCell->szText, sizeof(szText));
    else
        _snprintf(szText, sizeof(szText) - 1, "%d", (int)pCell->nNumber), szText[sizeof(szText) - 1] = 0;
    ::DrawTextA(hDC, szText, lstrlenA(szText), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, m_crLine);
    HPEN hOldPen = (HPEN)::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, rect.left, rect.top, NULL);
    ::LineTo(hDC, rect.left, rect.bottom);
    ::LineTo(hDC, rect.right, rect.bottom);
    ::LineTo(hDC, rect.right, rect.top);
    ::LineTo(hDC, rect.left, rect.top);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}
