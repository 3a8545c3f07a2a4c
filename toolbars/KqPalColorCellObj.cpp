// One colour cell of the palette.
#include "toolbars/KqPalColorCellObj.h"
#include "toolbars/PaletteSystemColors.h"

// Draws and hit-tests one palette cell, as a rectangle or a hexagon. The colour's brush is created
// on first use, kept until the colour changes and deleted with the cell. Draw brackets its work
// with PrepareDC and RestoreDC, which share m_nSavedDC, so the two must be called in pairs.
IMPLEMENT_SERIAL(CKqPalColorCellObj, CObject, 0)

CKqPalColorCellObj::CKqPalColorCellObj()
    : m_rect(0, 0, 0, 0), m_crColor(RGB(255, 255, 255)), m_hBrush(NULL), m_nBorderWidth(1), m_nShape(SHAPE_HEXAGON),
      m_nSavedDC(0)
{
    // A new cell is a hexagon with all its points at the origin until SetHexagon or SetShape is
    // called.
    memset(m_hexagon, 0, sizeof(m_hexagon));
}

CKqPalColorCellObj::~CKqPalColorCellObj()
{
    if (m_hBrush != NULL)
        ::DeleteObject(m_hBrush);
}

void CKqPalColorCellObj::Serialize(CArchive&) {}

void CKqPalColorCellObj::SetColor(COLORREF cr)
{
    if (cr == m_crColor)
        return;
    m_crColor = cr;
    // The cached brush still has the old colour; dropping it makes Brush create a new one.
    if (m_hBrush != NULL)
    {
        ::DeleteObject(m_hBrush);
        m_hBrush = NULL;
    }
}

HBRUSH CKqPalColorCellObj::Brush()
{
    if (m_hBrush == NULL)
        m_hBrush = ::CreateSolidBrush(m_crColor);
    return m_hBrush;
}

BOOL CKqPalColorCellObj::HitTest(int x, int y) const
{
    if (m_nShape == SHAPE_HEXAGON)
    {
        // The region exists only for this test and is deleted at once, so that mouse tracking does
        // not use up GDI handles.
        HRGN hRgn = ::CreatePolygonRgn(m_hexagon, 6, WINDING);
        const BOOL bIn = hRgn != NULL && ::PtInRegion(hRgn, x, y);
        if (hRgn != NULL)
            ::DeleteObject(hRgn);
        return bIn;
    }
    // PtInRect leaves out the right and bottom edges, so of two cells sharing an edge only one is
    // hit.
    return m_rect.PtInRect(CPoint(x, y));
}

void CKqPalColorCellObj::PrepareDC(CDC* pDC)
{
    m_nSavedDC = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    ::SelectObject(pDC->GetSafeHdc(), Brush());
    ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(NULL_PEN));
}

void CKqPalColorCellObj::RestoreDC(CDC* pDC)
{
    // Restoring also deselects the brush, which must not be selected in a DC when SetColor deletes
    // it.
    pDC->RestoreDC(m_nSavedDC);
}

void CKqPalColorCellObj::Draw(CDC* pDC)
{
    const PaletteSystemColors& sys = GetPaletteSystemColors();
    PrepareDC(pDC);
    if (m_nShape == SHAPE_HEXAGON)
        pDC->Polygon(m_hexagon, 6);
    else
    {
        pDC->FillSolidRect(&m_rect, sys.clrBtnFace);
        CRect rc(m_rect);
        // With a border of 1, a cell spanning 0 to 12 is filled from 1 to 11, and the outline, one
        // pixel larger, falls back on 0 to 12.
        rc.DeflateRect(m_nBorderWidth, m_nBorderWidth);
        ::FillRect(pDC->GetSafeHdc(), &rc, Brush());
        CRect rcOutline(rc);
        rcOutline.InflateRect(1, 1);
        CBrush shadow(sys.clrBtnShadow);
        pDC->FrameRect(&rcOutline, &shadow);
    }
    RestoreDC(pDC);
}

void CKqPalColorCellObj::DrawSelected(CDC* pDC)
{
    // Two white frames lie one and two pixels inside the cell. The black one lies one pixel
    // outside, over the neighbours, so this must be drawn after all the cells.
    CRect rcWhite(m_rect);
    rcWhite.DeflateRect(1, 1);
    CBrush white(RGB(255, 255, 255)), black(RGB(0, 0, 0));
    pDC->FrameRect(&rcWhite, &white);
    rcWhite.DeflateRect(1, 1);
    pDC->FrameRect(&rcWhite, &white);
    CRect rcBlack(m_rect);
    rcBlack.InflateRect(1, 1);
    pDC->FrameRect(&rcBlack, &black);
}

void CKqPalColorCellObj::SetHexagon(int x, int y, int nSize)
{
    // Size 20 at (50, 50) gives h = 10 and q = 5: the points run from (40, 50) over (45, 40) and
    // (55, 40) to (60, 50) and back below, and the rectangle spans 40 to 60 both ways.
    const int h = nSize / 2, q = nSize / 4;
    const POINT pts[6] = {{x - h, y}, {x - q, y - h}, {x + q, y - h}, {x + h, y}, {x + q, y + h}, {x - q, y + h}};
    memcpy(m_hexagon, pts, sizeof(pts));
    m_rect.SetRect(x - h, y - h, x + h, y + h);
}
