// CDrawTStarField: the figure of the star-field page. One 16x16 icon per
// member security, placed by its X and Y column values inside the drawing
// area, both axes scaled to the extreme values of all stars, with grid
// lines, axis values, axis names and a title line. It finds the stars near a
// point for the tip and for picking a star by double click. The stars, the
// columns and the selection belong to the parent page (CCutStarField).
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/StarRecord.h"

class CCutStarField;

class CDrawTStarField : public CDrawTechKLine
{
    DECLARE_DYNCREATE(CDrawTStarField)
public:
    CDrawTStarField();
    CDrawTStarField(const RECT& rect, int nKind, int nZoomLevel);
    virtual ~CDrawTStarField();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // A double click (MK_LBUTTON with the flag 0x10000) picks the star at
    // the point: 1 when one was picked.
    virtual int OnMouseButton(int nFlags, int x, int y, int nExtra);
    // The page handles keys, menus and tracking for its figure.
    virtual int OnKeyDown(UINT, UINT, UINT, CKqView*) { return 0; }
    virtual int OnContextMenu(UINT, int, int, CKqView*, int) { return 0; }
    virtual int HitTestHandle(int, int, CKqView*, int, int) { return 0; }
    virtual bool TakesTrackClicks() const { return false; }

    // The title that the title line and the page's export show.
    void SetFigureName(LPCSTR lpszName) { m_strTitle = lpszName; }
    const CString& GetFigureName() const { return m_strTitle; }
    // The X and Y values at a point of the view.
    void PointToValue(POINT point, double* pX, double* pY) const;
    // The stars near a value point (their indexes, a star may come twice);
    // their number.
    int FindStarsNear(double x, double y, CDWordArray* pOut) const;
    // Picks the star nearest the point of the view; 1 when one was picked.
    int PickStar(POINT point);
    // Fills the tip record for a point of the view; 0 without a record.
    int GetDataWindowText(StarTipRecord* pTip, POINT point) const;

    // The drawing area: the figure's rectangle less the label margins.
    const CRect& GetArea() const { return m_area; }
    // Where a star is drawn (the icon's centre).
    POINT StarPoint(const StarRecord& star) const;
    double GetXMax() const { return m_dXMax; }
    double GetXMin() const { return m_dXMin; }
    double GetYMax() const { return m_dYMax; }
    double GetYMin() const { return m_dYMin; }
    int GetDecimals() const { return (int)m_nDecimals; }
    void SetDecimals(int n) { m_nDecimals = n; }
    // The icon of a star: 91 rising, 92 falling, 93 unchanged; 94 to 96
    // selected.
    static int IconOf(const StarRecord& star);
    // The title line's count text "星星数： N 个".
    static CString CountText(int nCount);

    // Label margins around the drawing area.
    enum
    {
        MARGIN_LEFT = 64,
        MARGIN_TOP = 20,
        MARGIN_RIGHT = 8,
        MARGIN_BOTTOM = 36,
        GRID_COLUMNS = 4,
        GRID_ROWS = 10,
    };

private:
    void InitStarField();
    CCutStarField* GetPage() const;
    void CalcRanges();
    void PlaceArea();
    void DrawAxes(CDC* pDC, int nXDecimals, int nYDecimals);
    void DrawTitle(CDC* pDC, int nCount);

    int m_nXMaxIndex;
    double m_dXMax;
    int m_nXMinIndex;
    double m_dXMin;
    double m_dYMin;
    double m_dYMax;
    CString m_strTitle;
    CRect m_area;
};
