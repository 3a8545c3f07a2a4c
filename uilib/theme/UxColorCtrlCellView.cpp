// The colour control's cell views.
#include "uilib/theme/UxColorCtrlCellView.h"
#include <math.h>

namespace {

// Rounds to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
// The cast alone cuts toward zero, so a negative value is rounded as its positive counterpart and
// negated again.
int RoundAway(float v)
{
    return v >= 0 ? (int)(v + 0.5f) : -(int)(-v + 0.5f);
}

// Unit steps along the six sides of a hexagonal ring, with y pointing down. Each turns 60 degrees
// from the one before and together they add up to zero, so a walk of j steps per side ends where
// it began.
const double kSteps[6][2] = {{-0.5, 0.8660254}, {-1, 0}, {-0.5, -0.8660254}, {0.5, -0.8660254}, {1, 0},
    {0.5, 0.8660254}};

} // namespace

CUxColorCtrl::CellView::CellView(int nKind) : m_nKind(nKind) {}

CUxColorCtrl::CellView::~CellView() {}

// Only ends a running pick. The cells are plain data without GDI objects, so they stay usable
// until the next layout.
void CUxColorCtrl::CellView::ReleaseCache()
{
    m_nState = STATE_IDLE;
}

// Builds a hexagon standing on a point, clockwise from the upper left corner. With nSize 20 at
// (100, 100), half is 10 and k is 5.77, which gives (90,94), (100,90), (110,94), (110,107),
// (100,111) and (90,107); the lower three include the extra pixel. rc is just the bounding box, as
// HitTest uses the corners.
void CUxColorCtrl::CellView::SetHexagon(Cell& cell, int x, int y, int nSize)
{
    const float half = (float)(nSize / 2);
    const float k = (float)nSize * 0.57735026f * 0.5f;
    const float fx = (float)x, fy = (float)y;
    cell.hexagon[0] = {RoundAway(fx - half), RoundAway(fy - k)};
    cell.hexagon[1] = {RoundAway(fx), RoundAway(fy - half)};
    cell.hexagon[2] = {RoundAway(fx + half), RoundAway(fy - k)};
    cell.hexagon[3] = {RoundAway(fx + half), RoundAway(fy + k) + 1};
    cell.hexagon[4] = {RoundAway(fx), RoundAway(fy + half) + 1};
    cell.hexagon[5] = {RoundAway(fx - half), RoundAway(fy + k) + 1};
    cell.rc = {cell.hexagon[0].x, cell.hexagon[1].y, cell.hexagon[2].x, cell.hexagon[4].y};
    cell.bHexagon = 1;
}

void CUxColorCtrl::CellView::AddRect(COLORREF clr, int l, int t, int r, int b)
{
    Cell cell;
    // Zeroing leaves bHexagon at 0, which makes HitTest, DrawCell and DrawMarked take the cell as
    // a rectangle.
    memset(&cell, 0, sizeof(cell));
    cell.clr = clr;
    cell.rc = {l, t, r, b};
    cell.nOne = 1;
    m_cells.Add(cell);
}

void CUxColorCtrl::CellView::AddHexagon(COLORREF clr, int x, int y, int nSize)
{
    Cell cell;
    memset(&cell, 0, sizeof(cell));
    cell.clr = clr;
    cell.nOne = 1;
    SetHexagon(cell, x, y, nSize);
    m_cells.Add(cell);
}

// Adds 144 cells: the white centre (0), six rings around it (1 to 126), then the bottom row with
// large white (127), fifteen greys (128 to 142) and large black (143). The smaller of the two
// sizes wins so that the palette fits both ways; a 200 by 200 view gives g1 = 14, g2 = 13 and so g
// = 13.
void CUxColorCtrl::CellView::LayoutHexagons()
{
    const int w = m_cx, h = m_cy;
    const int g1 = w / 16 + 2, g2 = (h - 10) / 16 + 2;
    const int g = g1 < g2 ? g1 : g2;
    const int cxCentre = w / 2, c = (h - 2 * g - 10) / 2;
    AddHexagon(RGB(255, 255, 255), cxCentre, c, g);
    for (int j = 1; j <= 6; j++)
    {
        // Ring j starts at its right corner. The position stays in doubles and is cut to integers
        // per cell, so rounding errors do not add up along the ring.
        double x = cxCentre + j * g, y = c;
        // Rings darken outwards, from about 0.96 for j = 1 to about 0.24 for j = 6.
        const double L = (7 - j) * 0.14285714285714285 + 0.1;
        for (int side = 0; side < 6; side++)
            for (int n = 0; n < j; n++)
            {
                const int ix = (int)x, iy = (int)y;
                // The hue is the cell's angle around the centre in whole degrees. atan2 returns
                // -180 to 180, so cells above the centre pass a negative hue.
                const int nHue = (int)(atan2((double)(iy - c), (double)(ix - cxCentre)) * 57.29577951308239);
                AddHexagon(HLStoRGBDegrees(nHue, L, 1), ix, iy, g);
                x += kSteps[side][0] * g;
                y += kSteps[side][1] * g;
            }
    }
    const int yRow = h - g - 5;
    int x = (w - g / 2 - 15 * g / 2 - 3 * g) / 2;
    AddHexagon(RGB(255, 255, 255), x, yRow, 2 * g);
    x += 2 * g;
    const int nShift = (int)(g * 0.4347826086956522);
    for (int k = 1; k <= 15; k++)
    {
        // Runs from 240 down to 30 in steps of 15; the large cells at the ends supply 255 and 0.
        // Odd cells sit above the row's middle and even ones below it, so they interlock at half a
        // cell's spacing.
        const int v = 255 - 15 * k;
        AddHexagon(RGB(v, v, v), x, (k & 1) ? yRow - nShift : yRow + nShift, g);
        x += g / 2;
    }
    AddHexagon(RGB(0, 0, 0), x + 3 * g / 2 - 1, yRow, 2 * g);
}

// Adds 256 rows per column, value 0 at the top. The order is a contract: in the three-bar views a
// cell's index is column * 256 + row, and OnMouseMove and GetMarkedCells calculate with it. With w
// = 300, d is 80 and the columns start at 10, 110 and 210.
void CUxColorCtrl::CellView::LayoutBars()
{
    const int w = m_cx, h = m_cy;
    // In a low view rows are closer together than the minimum height of 2 and overlap; the later
    // row is painted on top, while HitTest returns the earlier one.
    const int nRowHeight = (h - 20) / 256 > 2 ? (h - 20) / 256 : 2;
    const int d = w / 3 - 20;
    auto AddColumn = [&](int nLeft, COLORREF (*pfn)(int)) {
        for (int i = 0; i < 256; i++)
        {
            const int top = (int)((long long)i * (h - 20) / 256) + 10;
            AddRect(pfn(i), nLeft, top, nLeft + d, top + nRowHeight);
        }
    };
    const int nMiddle = w / 2 - d / 2;
    switch (m_nKind)
    {
    case VIEW_RGB_BARS:
        AddColumn(nMiddle - (d + 20), [](int i) { return (COLORREF)RGB(i, 0, 0); });
        AddColumn(nMiddle, [](int i) { return (COLORREF)RGB(0, i, 0); });
        AddColumn(nMiddle + w / 3, [](int i) { return (COLORREF)RGB(0, 0, i); });
        break;
    case VIEW_CMY_BARS:
        AddColumn(nMiddle - (d + 20), [](int i) { return (COLORREF)RGB(255 - i, 255, 255); });
        AddColumn(nMiddle, [](int i) { return (COLORREF)RGB(255, 255 - i, 255); });
        AddColumn(nMiddle + d + 20, [](int i) { return (COLORREF)RGB(255, 255, 255 - i); });
        break;
    default:
        AddColumn(nMiddle, [](int i) { return (COLORREF)RGB(i, i, i); });
        break;
    }
}

void CUxColorCtrl::CellView::Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly)
{
    ViewBase::Layout(pDC, pPalette, cx, cy, bResizeOnly);
    CArray<COLORREF, COLORREF> kept;
    // The old colours are saved before the cells are dropped. They go back by index only if the
    // count is unchanged, so a resize before any cells exist keeps the newly computed colours.
    if (bResizeOnly)
        for (int i = 0; i < m_cells.GetSize(); i++)
            kept.Add(m_cells[i].clr);
    m_cells.RemoveAll();
    switch (m_nKind)
    {
    case VIEW_HEXAGON:
        LayoutHexagons();
        break;
    case VIEW_RGB_BARS:
    case VIEW_GREY:
    case VIEW_CMY_BARS:
        LayoutBars();
        break;
    case VIEW_PREVIEW:
        AddRect(m_clr, 0, 0, m_cx, m_cy / 2);
        AddRect(m_clrAux, 0, m_cy / 2, m_cx, m_cy);
        break;
    default:
        break;
    }
    if (bResizeOnly && kept.GetSize() == m_cells.GetSize())
        for (int i = 0; i < m_cells.GetSize(); i++)
            m_cells[i].clr = kept[i];
}

int CUxColorCtrl::CellView::HitTest(int x, int y) const
{
    for (int i = 0; i < m_cells.GetSize(); i++)
    {
        const Cell& cell = m_cells[i];
        if (cell.bHexagon)
        {
            // The polygon is tested through a temporary region that is deleted on every pass. If
            // it cannot be created, the cell counts as not hit.
            HRGN hRgn = ::CreatePolygonRgn(cell.hexagon, 6, WINDING);
            const bool bIn = hRgn != NULL && ::PtInRegion(hRgn, x, y);
            if (hRgn != NULL)
                ::DeleteObject(hRgn);
            if (bIn)
                return i;
        }
        else if (::PtInRect(&cell.rc, CPoint(x, y)))
            return i;
    }
    return -1;
}

void CUxColorCtrl::CellView::OnMouseMove(UINT, int x, int y)
{
    // Moves count only while a pick is running. A point outside all cells leaves the last colour
    // in place.
    if (m_nState != STATE_CELL)
        return;
    const int n = HitTest(x, y);
    if (n < 0)
        return;
    const COLORREF clrCell = m_cells[n].clr;
    COLORREF clr = m_clr;
    switch (m_nKind)
    {
    case VIEW_RGB_BARS:
    {
        // A bar sets its own channel and keeps the other two, so the cell's colour cannot be used
        // directly. Cell 300 is row 44 of the middle bar and sets green to 44.
        const int nRow = n % 256;
        const int r = n < 256 ? nRow : GetRValue(clr), g = n >= 256 && n < 512 ? nRow : GetGValue(clr),
                  b = n >= 512 ? nRow : GetBValue(clr);
        clr = RGB(r, g, b);
        break;
    }
    case VIEW_CMY_BARS:
    {
        // Rows count ink here, so the channel is the complement: cell 300 sets green to 255 - 44 =
        // 211.
        const int nRow = n % 256;
        const int r = n < 256 ? 255 - nRow : GetRValue(clr), g = n >= 256 && n < 512 ? 255 - nRow : GetGValue(clr),
                  b = n >= 512 ? 255 - nRow : GetBValue(clr);
        clr = RGB(r, g, b);
        break;
    }
    case VIEW_PREVIEW:
        // The upper half is the view's own colour, so only a pick in the lower half changes
        // anything.
        clr = n == 0 ? m_clr : m_clrAux;
        break;
    default:
        clr = clrCell;
        break;
    }
    if (clr != m_clr)
        SetRGB(clr);
}

// The inverse of the pick. RGB(10, 20, 30) marks cells 10, 276 and 542 in the RGB bars, and 245,
// 491 and 737 in the CMY bars.
void CUxColorCtrl::CellView::GetMarkedCells(CArray<int, int>& cells) const
{
    cells.RemoveAll();
    const int r = GetRValue(m_clr), g = GetGValue(m_clr), b = GetBValue(m_clr);
    switch (m_nKind)
    {
    case VIEW_HEXAGON:
        // Up to two matches, because white is both the centre cell and the large cell in the
        // bottom row.
        for (int i = 0; i < m_cells.GetSize() && cells.GetSize() < 2; i++)
            if (m_cells[i].clr == m_clr)
                cells.Add(i);
        break;
    case VIEW_RGB_BARS:
        cells.Add(r);
        cells.Add(256 + g);
        cells.Add(512 + b);
        break;
    case VIEW_GREY:
        // A colour with unequal channels is not on the grey scale, so nothing is marked.
        if (r == g && g == b)
            cells.Add(r);
        break;
    case VIEW_CMY_BARS:
        cells.Add(255 - r);
        cells.Add(256 + 255 - g);
        cells.Add(512 + 255 - b);
        break;
    default:
        break;
    }
}

void CUxColorCtrl::CellView::DrawCell(CDC* pDC, const Cell& cell)
{
    if (!cell.bHexagon)
    {
        pDC->FillSolidRect(&cell.rc, cell.clr);
        return;
    }
    CBrush brush(cell.clr);
    CPen pen(PS_SOLID, 1, cell.clr);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Polygon(cell.hexagon, 6);
    // The old objects go back before brush and pen are destroyed, since GDI objects must not be
    // deleted while selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CUxColorCtrl::CellView::DrawMarked(CDC* pDC, const Cell& cell)
{
    CBrush black(RGB(0, 0, 0)), white(RGB(255, 255, 255));
    if (!cell.bHexagon)
    {
        // Three one-pixel frames, black, white and black, lie 3, 2 and 1 pixels outside the cell
        // and leave its own area uncovered.
        CRect rc(cell.rc);
        rc.InflateRect(3, 3);
        pDC->FrameRect(&rc, &black);
        rc.DeflateRect(1, 1);
        pDC->FrameRect(&rc, &white);
        rc.DeflateRect(1, 1);
        pDC->FrameRect(&rc, &black);
        return;
    }
    POINT outer[6];
    memcpy(outer, cell.hexagon, sizeof(outer));
    outer[0].x -= 2; outer[0].y -= 1;
    outer[1].y -= 2;
    outer[2].x += 2; outer[2].y -= 1;
    outer[3].x += 2; outer[3].y += 1;
    outer[4].y += 2;
    outer[5].x -= 2; outer[5].y += 1;
    CPen penWhite(PS_SOLID, 3, RGB(255, 255, 255)), penBlack(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&white);
    CPen* pOldPen = pDC->SelectObject(&penWhite);
    pDC->Polygon(outer, 6);
    pDC->SelectObject(&penBlack);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(outer, 6);
    pDC->SelectObject(pOldBrush);
    // The white outer polygon was filled over the cell, so the cell is drawn again before its
    // black outline.
    DrawCell(pDC, cell);
    pDC->SelectObject(&penBlack);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(cell.hexagon, 6);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CUxColorCtrl::CellView::Paint(CDC* pDC, CPalette*)
{
    // The colours can change without a new layout, so the preview takes them afresh on each paint.
    if (m_nKind == VIEW_PREVIEW && m_cells.GetSize() == 2)
    {
        m_cells[0].clr = m_clr;
        m_cells[1].clr = m_clrAux;
    }
    for (int i = 0; i < m_cells.GetSize(); i++)
        DrawCell(pDC, m_cells[i]);
    // Marks come after all cells, as their frames reach over the neighbours. The range check
    // matters because the bar indexes are calculated from the colour even when no cells have been
    // laid out.
    CArray<int, int> marked;
    GetMarkedCells(marked);
    for (int i = 0; i < marked.GetSize(); i++)
        if (marked[i] >= 0 && marked[i] < m_cells.GetSize())
            DrawMarked(pDC, m_cells[marked[i]]);
}
