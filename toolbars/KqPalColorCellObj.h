// CKqPalColorCellObj: one cell of the colour palette: its rectangle (or a
// hexagon, which the palette does not use), its colour and the brush of it.
#pragma once
#include "fw/afxwin.h"

class CKqPalColorCellObj : public CObject
{
    DECLARE_SERIAL(CKqPalColorCellObj)

public:
    enum { SHAPE_RECT = 0, SHAPE_HEXAGON = 1 };

    CKqPalColorCellObj();
    virtual ~CKqPalColorCellObj();
    virtual void Serialize(CArchive& ar);

    virtual BOOL HitTest(int x, int y) const;
    virtual void PrepareDC(CDC* pDC);
    virtual void Draw(CDC* pDC);
    virtual void DrawSelected(CDC* pDC);
    virtual void RestoreDC(CDC* pDC);
    virtual void SetHexagon(int x, int y, int nSize);

    const CRect& GetRect() const { return m_rect; }
    void SetRect(const RECT& rc) { m_rect = rc; }
    COLORREF GetColor() const { return m_crColor; }
    void SetColor(COLORREF cr);
    void SetShape(int nShape) { m_nShape = nShape; }
    int GetShape() const { return m_nShape; }
    void SetBorderWidth(int n) { m_nBorderWidth = n; }

protected:
    HBRUSH Brush();

    CRect m_rect;
    COLORREF m_crColor;
    HBRUSH m_hBrush;
    int m_nBorderWidth;
    POINT m_hexagon[6];
    int m_nShape;
    int m_nSavedDC;
};
