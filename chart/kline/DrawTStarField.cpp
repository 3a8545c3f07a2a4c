/*
 * Draws a scatter chart in which each star is a security placed by two columns of values, and
 * turns mouse positions back into stars for selecting and for tip text. The parent page supplies
 * the stars and column numbers; this figure keeps the axis ranges and the plot area. Draw first
 * calls Recalc, which renews both, and painting and hit testing then read the same ranges and
 * area, so a click is judged by the last picture. The stars must be sorted by X, because the
 * distinct count and the search for near stars depend on it.
 */
#include "chart/kline/DrawTStarField.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "chart/kline/CutStarField.h"
#include "fw/afxwin.h"
#include <algorithm>
#include <math.h>

IMPLEMENT_DYNCREATE(CDrawTStarField, CKqMinuteFigure)

namespace {

// Six icons in a row are used from here: the class is added to 91, and 3 more for a selected star.
const int ICON_RISING = 91;
const int ICON_SELECTED_OFFSET = 3;
// Moves the icon's top left so that the star's point lies in the middle of a 16 pixel icon.
const int ICON_HALF = 8;

// Gives the default when the settings or the colour entry are absent, so callers need no check of
// their own.
COLORREF ColorOf(int nPlace, COLORREF crDefault)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(nPlace) : NULL;
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

// The caller owns the font and must delete it, after selecting it out of the device context.
HFONT CreateLabelFont()
{
    LOGFONT logFont;
    memset(&logFont, 0, sizeof(logFont));
    // A negative height asks for characters 12 units high; a positive one would count the line's
    // internal leading too.
    logFont.lfHeight = -12;
    logFont.lfCharSet = GB2312_CHARSET;
    lstrcpyA(logFont.lfFaceName, "宋体");
    return ::CreateFontIndirectA(&logFont);
}

// Axis values without decimals for volume-like columns.
int AxisDecimals(int nColumn, int nDecimals)
{
    return nColumn == 10051 || nColumn == 10052 || nColumn == 10072 || nColumn == 11151 ? 0 : nDecimals;
}

// Keeps StarPoint from dividing by zero: a span of 0 or 0.00002 becomes 1, while 0.5 passes
// unchanged.
double Span(double d)
{
    return d > -0.000005 && d < 0.00005 ? 1.0 : d;
}

} // namespace

// Dynamic creation needs a constructor without arguments; the rectangle stays empty until SetRect.
CDrawTStarField::CDrawTStarField() : CDrawTechKLine(RECT{0, 0, 0, 0}, 0, 4)
{
    InitStarField();
}

CDrawTStarField::CDrawTStarField(const RECT& rect, int nKind, int nZoomLevel)
    : CDrawTechKLine(rect, nKind, nZoomLevel)
{
    InitStarField();
}

CDrawTStarField::~CDrawTStarField()
{
}

namespace {

// The star icons cut out once per paint: for each its mask (ANDed onto the
// screen) and its picture on black (ORed). Two plain blits per star then
// draw what one transparent image-list draw does, at a small part of its
// cost (the image list cuts the mask out again at every draw).
class StarStamps
{
public:
    // Each early return leaves m_hdcMask NULL, so IsReady says no and the caller draws through the
    // image list. Passing a NULL list is the way to ask for that.
    StarStamps(CDC* pDC, CImageList* pImages) : m_hdcMask(NULL), m_hdcImage(NULL), m_hbmMask(NULL), m_hbmImage(NULL)
    {
        IMAGEINFO info = {};
        if (pImages == NULL || !ImageList_GetImageInfo(pImages->GetSafeHandle(), ICON_RISING, &info))
            return;
        m_cx = info.rcImage.right - info.rcImage.left;
        m_cy = info.rcImage.bottom - info.rcImage.top;
        // All six icons must exist, so the list needs at least 91 + 6 = 97 images.
        if (m_cx <= 0 || m_cy <= 0 || ImageList_GetImageCount(pImages->GetSafeHandle()) < ICON_RISING + STAMPS)
            return;
        m_hdcMask = ::CreateCompatibleDC(pDC->m_hDC);
        m_hdcImage = ::CreateCompatibleDC(pDC->m_hDC);
        m_hbmMask = ::CreateBitmap(m_cx * STAMPS, m_cy, 1, 1, NULL);
        // Made from the target device context: a new memory one holds a monochrome bitmap, and a
        // bitmap compatible with it would lose the colours.
        m_hbmImage = ::CreateCompatibleBitmap(pDC->m_hDC, m_cx * STAMPS, m_cy);
        if (m_hdcMask == NULL || m_hdcImage == NULL || m_hbmMask == NULL || m_hbmImage == NULL)
        {
            Free();
            return;
        }
        m_hOldMask = ::SelectObject(m_hdcMask, m_hbmMask);
        m_hOldImage = ::SelectObject(m_hdcImage, m_hbmImage);
        ::PatBlt(m_hdcMask, 0, 0, m_cx * STAMPS, m_cy, WHITENESS);
        ::PatBlt(m_hdcImage, 0, 0, m_cx * STAMPS, m_cy, BLACKNESS);
        for (int i = 0; i < STAMPS; i++)
        {
            // The mask is black where the icon is opaque, so the AND clears just those pixels and
            // the white rest keeps the screen.
            ImageList_Draw(pImages->GetSafeHandle(), ICON_RISING + i, m_hdcMask, i * m_cx, 0, ILD_MASK);
            // The transparent pixels stay black here, and the OR adds nothing to the screen there.
            ImageList_Draw(pImages->GetSafeHandle(), ICON_RISING + i, m_hdcImage, i * m_cx, 0, ILD_TRANSPARENT);
        }
    }
    ~StarStamps() { Free(); }
    // One handle is enough to test, because the constructor keeps all four or frees them all.
    bool IsReady() const { return m_hdcMask != NULL; }
    // Stamps icon nIcon (91 to 96) with its top left at (x, y).
    void Stamp(HDC hdc, int nIcon, int x, int y) const
    {
        // The strips hold the icons side by side from 91: with icons 16 wide, icon 94 starts at 3
        // * 16 = 48.
        const int nAt = (nIcon - ICON_RISING) * m_cx;
        ::BitBlt(hdc, x, y, m_cx, m_cy, m_hdcMask, nAt, 0, SRCAND);
        ::BitBlt(hdc, x, y, m_cx, m_cy, m_hdcImage, nAt, 0, SRCPAINT);
    }

private:
    static const int STAMPS = 6;
    // The old bitmaps are selected back first, since a bitmap cannot be deleted while a device
    // context holds it. The NULL checks let this run on a half-built set, and clearing the handles
    // makes a second call harmless.
    void Free()
    {
        if (m_hdcMask != NULL && m_hOldMask != NULL)
            ::SelectObject(m_hdcMask, m_hOldMask);
        if (m_hdcImage != NULL && m_hOldImage != NULL)
            ::SelectObject(m_hdcImage, m_hOldImage);
        if (m_hbmMask != NULL)
            ::DeleteObject(m_hbmMask);
        if (m_hbmImage != NULL)
            ::DeleteObject(m_hbmImage);
        if (m_hdcMask != NULL)
            ::DeleteDC(m_hdcMask);
        if (m_hdcImage != NULL)
            ::DeleteDC(m_hdcImage);
        m_hdcMask = m_hdcImage = NULL;
        m_hbmMask = m_hbmImage = NULL;
        m_hOldMask = m_hOldImage = NULL;
    }
    int m_cx = 0, m_cy = 0;
    HDC m_hdcMask, m_hdcImage;
    HBITMAP m_hbmMask, m_hbmImage;
    HGDIOBJ m_hOldMask = NULL, m_hOldImage = NULL;
};

} // namespace

void CDrawTStarField::InitStarField()
{
    m_nXMaxIndex = m_nXMinIndex = 0;
    m_dXMax = m_dXMin = m_dYMin = m_dYMax = 0.0;
    // Used for the axis labels and the tip text, and as the scale for comparing Y: 2 decimals give
    // a factor of 100.
    m_nDecimals = 2;
    m_area.SetRectEmpty();
}

// Gives NULL when there is no parent or it is of another type.
CCutStarField* CDrawTStarField::GetPage() const
{
    return dynamic_cast<CCutStarField*>(m_pParent);
}

// Calls CKqMinuteFigure directly, passing over the method of the nearer base class, and then keeps
// the rectangle itself. With a NULL rectangle the old one stays and the area is laid out from it
// again.
int CDrawTStarField::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqMinuteFigure::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL)
        m_rect = *pRect;
    PlaceArea();
    return nResult;
}

void CDrawTStarField::PlaceArea()
{
    m_area = m_rect;
    m_area.left += MARGIN_LEFT;
    m_area.top += MARGIN_TOP;
    m_area.right -= MARGIN_RIGHT;
    m_area.bottom -= MARGIN_BOTTOM;
    // In a figure smaller than its margins the area shrinks to width or height 0 and is never
    // inverted, which the clamping in StarPoint relies on.
    if (m_area.right < m_area.left)
        m_area.right = m_area.left;
    if (m_area.bottom < m_area.top)
        m_area.bottom = m_area.top;
}

// The zero ranges set first are what remains without a page or stars. Otherwise both ends start at
// star 0 and the loop widens them from star 1 on.
void CDrawTStarField::CalcRanges()
{
    m_nXMaxIndex = m_nXMinIndex = 0;
    m_dXMax = m_dXMin = m_dYMin = m_dYMax = 0.0;
    CCutStarField* pPage = GetPage();
    int nCount = 0;
    StarRecord* pStars = pPage != NULL ? pPage->GetStars(&nCount) : NULL;
    if (pStars == NULL || nCount <= 0)
        return;
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    m_dXMax = m_dXMin = pStars[0].x.value;
    m_dYMax = m_dYMin = pStars[0].y.value;
    const double f = pow(10.0, (double)m_nDecimals);
    for (int i = 1; i < nCount; i++)
    {
        const double x = pStars[i].x.value, y = pStars[i].y.value;
        if (x > m_dXMax)
        {
            m_dXMax = x;
            m_nXMaxIndex = i;
        }
        else if (x < m_dXMin)
        {
            m_dXMin = x;
            m_nXMinIndex = i;
        }
        // Y compared at the figure's decimals (the star's value cut).
        const double yCut = (double)(long)(y * f);
        if (yCut > m_dYMax * f)
            m_dYMax = y;
        if (yCut < m_dYMin * f)
            m_dYMin = y;
    }
    // The change column is cut at 11.1 either way, so one star at 25 does not squeeze the others
    // together. The index of the largest star still names the uncut one.
    if (nX == STAR_COLUMN_CHANGE)
    {
        if (m_dXMax > 11.1)
            m_dXMax = 11.1;
        if (m_dXMin < -11.1)
            m_dXMin = -11.1;
    }
    if (nY == STAR_COLUMN_CHANGE)
    {
        if (m_dYMax > 11.1)
            m_dYMax = 11.1;
        if (m_dYMin < -11.1)
            m_dYMin = -11.1;
    }
    // Equal ends are opened by 1, so that a single star at 5 gets an axis from 5 to 6 and the
    // labels differ.
    if (m_dYMax == m_dYMin)
        m_dYMax = m_dYMin + 1;
    if (m_dXMax == m_dXMin)
        m_dXMax = m_dXMin + 1;
}

// Must run before anything is placed or hit tested, as it renews the ranges and the area together.
void CDrawTStarField::Recalc()
{
    CalcRanges();
    PlaceArea();
    // The data count: the distinct X values (the stars are sorted by X).
    int nDistinct = 0;
    CCutStarField* pPage = GetPage();
    int nCount = 0;
    StarRecord* pStars = pPage != NULL ? pPage->GetStars(&nCount) : NULL;
    // Comparing with the neighbour alone is enough in sorted order: X values 1, 1, 2, 5 count as
    // 3.
    for (int i = 0; pStars != NULL && i < nCount; i++)
        if (i == 0 || pStars[i].x.value != pStars[i - 1].x.value)
            nDistinct++;
    m_nDataCount = nDistinct;
}

// Maps values linearly into the area less its inset. Y is measured up from the bottom, because
// screen coordinates grow downwards.
POINT CDrawTStarField::StarPoint(const StarRecord& star) const
{
    const double dX = Span(m_dXMax - m_dXMin);
    const double dY = Span(m_dYMax - m_dYMin);
    const int nWidth = m_area.Width(), nHeight = m_area.Height();
    int px = (int)(m_area.left + STAR_INSET + (star.x.value - m_dXMin) / dX * (nWidth - 2 * STAR_INSET));
    int py = (int)(m_area.bottom - STAR_INSET - (star.y.value - m_dYMin) / dY * (nHeight - 2 * STAR_INSET));
    // Stars beyond a cut range land outside the inset and are held at the area's edge: with the
    // axis ending at 11.1, one at 25 does not leave the area on the right.
    px = px < m_area.left ? m_area.left : (px > m_area.right ? m_area.right : px);
    py = py < m_area.top ? m_area.top : (py > m_area.bottom ? m_area.bottom : py);
    return POINT{px, py};
}

// A selected star of class 0 gives 91 + 3 = 94. An unknown class gives 91 whether selected or not,
// which keeps the index inside the stamped icons.
int CDrawTStarField::IconOf(const StarRecord& star)
{
    const int nBase = star.cClass <= STAR_CLASS_UNCHANGED ? ICON_RISING + star.cClass : ICON_RISING;
    if (star.cClass > STAR_CLASS_UNCHANGED)
        return ICON_RISING;
    return (star.wFlags & STAR_FLAG_SELECTED) ? nBase + ICON_SELECTED_OFFSET : nBase;
}

CString CDrawTStarField::CountText(int nCount)
{
    CString str;
    str.Format("星星数： %d 个", nCount);
    return str;
}

void CDrawTStarField::Draw(CDC* pDC, int, int)
{
    CCutStarField* pPage = GetPage();
    if (pDC == NULL || pPage == NULL || !IsVisible())
        return;
    // Comes first because the axes, the star points and the cross-hair test below all read what it
    // sets.
    Recalc();
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    DrawAxes(pDC, AxisDecimals(nX, (int)m_nDecimals), AxisDecimals(nY, (int)m_nDecimals));
    int nCount = 0;
    StarRecord* pStars = pPage->GetStars(&nCount);
    CPublicData* pData = GetDisplaySettings();
    CPictureList* pImages = pData != NULL ? pData->GetPictureList() : NULL;
    if (pStars != NULL && pImages != NULL && pImages->GetSafeHandle() != NULL && pImages->GetImageCount() > 0)
    {
        // On the screen the icons are stamped; a printer gets the image
        // list's own drawing.
        const bool bScreen = !pDC->IsPrinting() && ::GetDeviceCaps(pDC->m_hDC, TECHNOLOGY) == DT_RASDISPLAY;
        StarStamps stamps(pDC, bScreen ? pImages : NULL);
        // When a monochrome mask is copied to a colour device, its 0 bits take the text colour and
        // its 1 bits the background colour. Only black and white make the AND clear or keep the
        // pixels.
        const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
        const COLORREF crOldBk = pDC->SetBkColor(RGB(255, 255, 255));
        for (int i = 0; i < nCount; i++)
        {
            // A star without a valid Y has no place on the axis and is left out, though the title
            // still counts by the page's members.
            if (!IsFormulaValueValid(pStars[i].y.value))
                continue;
            const POINT pt = StarPoint(pStars[i]);
            if (stamps.IsReady())
                stamps.Stamp(pDC->m_hDC, IconOf(pStars[i]), pt.x - ICON_HALF, pt.y - ICON_HALF);
            else
                pImages->Draw(pDC, IconOf(pStars[i]), CPoint(pt.x - ICON_HALF, pt.y - ICON_HALF), ILD_TRANSPARENT);
        }
        pDC->SetTextColor(crOldText);
        pDC->SetBkColor(crOldBk);
    }
    DrawTitle(pDC, pPage->GetMemberCount());
    // The cross-hair at the page's cursor, drawn inverting.
    const POINT cursor = pPage->GetCursor();
    if (cursor.x >= m_area.left && cursor.x <= m_area.right && cursor.y >= m_area.top && cursor.y <= m_area.bottom)
    {
        CPen pen(PS_SOLID, 1, ColorOf(COLOR_MEMBER_SPLIT_BORDER, RGB(255, 255, 255)));
        CPen* pOldPen = pDC->SelectObject(&pen);
        // With XOR the lines stay visible on both dark and light ground, and drawing them again at
        // the same place would remove them.
        const int nOldRop = pDC->SetROP2(R2_XORPEN);
        pDC->MoveTo(cursor.x, m_area.top + 1);
        pDC->LineTo(cursor.x, m_area.bottom - 1);
        pDC->MoveTo(m_area.left + 1, cursor.y);
        pDC->LineTo(m_area.right - 1, cursor.y);
        pDC->SetROP2(nOldRop);
        pDC->SelectObject(pOldPen);
    }
}

// Relies on Draw having checked the page and renewed the ranges. The grid uses the same inset as
// StarPoint, so a star whose value equals a label lies on that label's line.
void CDrawTStarField::DrawAxes(CDC* pDC, int nXDecimals, int nYDecimals)
{
    CCutStarField* pPage = GetPage();
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    const COLORREF crGrid = RGB(128, 0, 0);
    CPen gridPen(PS_DOT, 1, crGrid);
    CPen framePen(PS_SOLID, 1, crGrid);
    CPen* pOldPen = pDC->SelectObject(&framePen);
    pDC->MoveTo(m_area.left, m_area.top);
    pDC->LineTo(m_area.right, m_area.top);
    pDC->LineTo(m_area.right, m_area.bottom);
    pDC->LineTo(m_area.left, m_area.bottom);
    pDC->LineTo(m_area.left, m_area.top);
    HFONT hFont = CreateLabelFont();
    HGDIOBJ hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOldText = pDC->SetTextColor(RGB(192, 192, 192));
    pDC->SelectObject(&gridPen);
    const int nInnerWidth = m_area.Width() - 2 * STAR_INSET, nInnerHeight = m_area.Height() - 2 * STAR_INSET;
    CString strFormat;
    for (int i = 0; i <= GRID_COLUMNS; i++)
    {
        const int x = m_area.left + STAR_INSET + nInnerWidth * i / GRID_COLUMNS;
        // The first and last positions get a label but no line.
        if (i > 0 && i < GRID_COLUMNS)
        {
            pDC->MoveTo(x, m_area.top + 1);
            pDC->LineTo(x, m_area.bottom);
        }
        CString strValue;
        strValue.Format("%.*f", nXDecimals, m_dXMin + (m_dXMax - m_dXMin) * i / GRID_COLUMNS);
        const CSize size = pDC->GetTextExtent(strValue);
        // Centred under its grid line, but kept inside the figure: the end
        // values would reach past the figure's edges.
        int xText = x - size.cx / 2;
        if (xText + size.cx > m_rect.right - 1)
            xText = m_rect.right - 1 - size.cx;
        // Tested after the right edge, so a label wider than the whole figure begins at the left
        // and loses its end.
        if (xText < m_rect.left + 1)
            xText = m_rect.left + 1;
        pDC->TextOut(xText, m_area.bottom + 2, strValue);
    }
    for (int i = 0; i <= GRID_ROWS; i++)
    {
        const int y = m_area.bottom - STAR_INSET - nInnerHeight * i / GRID_ROWS;
        if (i > 0 && i < GRID_ROWS)
        {
            pDC->MoveTo(m_area.left + 1, y);
            pDC->LineTo(m_area.right, y);
        }
        CString strValue;
        strValue.Format("%.*f", nYDecimals, m_dYMin + (m_dYMax - m_dYMin) * i / GRID_ROWS);
        const CSize size = pDC->GetTextExtent(strValue);
        // Set to end 3 pixels left of the area and centred on its line in height; a label too wide
        // for the margin starts at the figure's edge and runs into the area.
        pDC->TextOut(std::max<int>(m_rect.left + 1, m_area.left - 3 - size.cx), y - size.cy / 2, strValue);
    }
    // The axis names: X under its values at the right, Y over the area's
    // left edge.
    const CString strXName = nX == 11157 || nX == 11155 ? CString("流通盘(万股)") : CCutStarField::ColumnName(nX);
    const CString strYName = CCutStarField::ColumnName(nY);
    pDC->SetTextColor(RGB(255, 255, 0));
    const CSize xSize = pDC->GetTextExtent(strXName);
    pDC->TextOut(m_area.right - xSize.cx, m_area.bottom + 18, strXName);
    pDC->TextOut(m_rect.left + 2, m_area.top + 2, strYName);
    pDC->SetTextColor(crOldText);
    pDC->SetBkMode(nOldMode);
    ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    ::DeleteObject(hFont);
    // Both pens are local, so the old one must be back in the device context before they are
    // destroyed.
    pDC->SelectObject(pOldPen);
}

// Writes the items from left to right, each in its own colour. An empty title takes up no room, so
// the count moves up next to the first item.
void CDrawTStarField::DrawTitle(CDC* pDC, int nCount)
{
    CString strName = m_strTitle;
    strName.TrimRight();
    const CString astrItems[3] = {"星空图", strName, CountText(nCount)};
    const COLORREF acrItems[3] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
    HFONT hFont = CreateLabelFont();
    HGDIOBJ hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->GetTextColor();
    int x = m_rect.left + 4;
    for (int i = 0; i < 3; i++)
    {
        if (astrItems[i].IsEmpty())
            continue;
        pDC->SetTextColor(acrItems[i]);
        pDC->TextOut(x, m_rect.top + 3, astrItems[i]);
        // The next item starts 12 pixels after the measured end of this one: a text 36 wide at x 4
        // puts the next at 52.
        x += pDC->GetTextExtent(astrItems[i]).cx + 12;
    }
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    ::DeleteObject(hFont);
}

// The reverse of StarPoint. The point is first held inside the inset area, so a pointer in the
// margin gives the axis end, and an area without width or height gives 0.
void CDrawTStarField::PointToValue(POINT point, double* pX, double* pY) const
{
    CRect inner = m_area;
    inner.DeflateRect(STAR_INSET, STAR_INSET);
    const int nHeight = inner.bottom - inner.top, nWidth = inner.right - inner.left;
    int y = point.y < inner.top ? inner.top : (point.y > inner.bottom ? inner.bottom : point.y);
    int x = point.x < inner.left ? inner.left : (point.x > inner.right ? inner.right : point.x);
    *pY = nHeight < 1 ? 0 : m_dYMin + (double)(inner.bottom - y) / nHeight * (m_dYMax - m_dYMin);
    *pX = nWidth < 1 ? 0 : m_dXMin + (double)(x - inner.left) / nWidth * (m_dXMax - m_dXMin);
}

// Fills pOut with star indices, emptying it first, and returns their number. The array must exist;
// without stars or room it comes back empty.
int CDrawTStarField::FindStarsNear(double x, double y, CDWordArray* pOut) const
{
    pOut->RemoveAll();
    CCutStarField* pPage = GetPage();
    int nCount = 0;
    StarRecord* pStars = pPage != NULL ? pPage->GetStars(&nCount) : NULL;
    CRect inner = m_area;
    inner.DeflateRect(STAR_INSET, STAR_INSET);
    if (pStars == NULL || inner.Width() < 1 || inner.Height() < 1)
        return 0;
    int nX = 0, nY = 0;
    pPage->GetColumns(&nX, &nY);
    // One inset of pixels expressed in axis values: for an inset of 10, a range of 20 and a width
    // of 400 this is 0.5. It makes the reach the same on screen whatever the range.
    const double sx = (m_dXMax - m_dXMin) * STAR_INSET / inner.Width();
    const double sy = (m_dYMax - m_dYMin) * STAR_INSET / inner.Height();
    for (int i = 0; i < nCount; i++)
    {
        const double sxv = pStars[i].x.value, syv = pStars[i].y.value;
        // A star at 25 on an axis cut at 11.1 is far from every value the pointer can give, so the
        // plain distance test below would miss it.
        if (nX == STAR_COLUMN_CHANGE)
        {
            // Stars beyond the cut are drawn at the ends.
            if (fabs(syv - y) <= 2 * sy && (fabs(x - m_dXMax) <= sx || fabs(x - m_dXMin) <= sx) &&
                (sxv >= m_dXMax || sxv <= m_dXMin))
                pOut->Add((DWORD)i);
        }
        else if (nY == STAR_COLUMN_CHANGE && fabs(sxv - x) <= 2 * sx)
        {
            if ((fabs(y - m_dYMax) <= 2 * sy && syv >= m_dYMax) || (fabs(y - m_dYMin) <= sy && syv <= m_dYMin))
                pOut->Add((DWORD)i);
        }
        // Sorted by X, so no later star can pass the plain test below.
        if (sxv > x + 2 * sx)
            break;
        // The plain hit: less than one inset of pixels away on both axes.
        if (sxv >= x - 2 * sx && fabs(sxv - x) < sx && fabs(syv - y) < sy)
            pOut->Add((DWORD)i);
    }
    return (int)pOut->GetSize();
}

// Returns 0 and leaves the selection as it is when the point is outside the area or no star is
// near.
int CDrawTStarField::PickStar(POINT point)
{
    CCutStarField* pPage = GetPage();
    if (pPage == NULL || !m_area.PtInRect(point))
        return 0;
    double x = 0, y = 0;
    PointToValue(point, &x, &y);
    CDWordArray aNear;
    if (FindStarsNear(x, y, &aNear) == 0)
        return 0;
    int nCount = 0;
    StarRecord* pStars = pPage->GetStars(&nCount);
    int nBest = (int)aNear[0];
    // A negative distance means none measured yet, so the first star is always taken; of two
    // equally near the earlier one stays.
    double dBest = -1;
    for (INT_PTR i = 0; i < aNear.GetSize(); i++)
    {
        const StarRecord& star = pStars[aNear[i]];
        // Measured in axis values and not in pixels: 3 apart in X and 4 in Y give 5.
        const double d = sqrt((star.x.value - x) * (star.x.value - x) + (star.y.value - y) * (star.y.value - y));
        if (dBest < 0 || d < dBest)
        {
            dBest = d;
            nBest = (int)aNear[i];
        }
    }
    pPage->SelectStar(pStars[nBest].pStock, &pStars[nBest]);
    return 1;
}

// The flags are ignored, so each mouse event passed here tries to pick a star.
int CDrawTStarField::OnMouseButton(int nFlags, int x, int y, int)
{
    (void)nFlags;
    return PickStar(POINT{x, y});
}

// Returns 0 only without a record to fill. Outside the area it still returns 1, with X and Y held
// at the axis ends and no star text.
int CDrawTStarField::GetDataWindowText(StarTipRecord* pTip, POINT point) const
{
    if (pTip == NULL)
        return 0;
    pTip->strTitle.Empty();
    pTip->strStars.Empty();
    double x = 0, y = 0;
    PointToValue(point, &x, &y);
    CString strFormat;
    // The format is built in two steps: %% becomes a single percent sign, so 2 decimals give
    // "%.2f" for the lines below.
    strFormat.Format("%%.%df", (int)m_nDecimals);
    pTip->strX.Format(strFormat, x);
    pTip->strY.Format(strFormat, y);
    CCutStarField* pPage = GetPage();
    if (pPage == NULL || !m_area.PtInRect(point))
        return 1;
    CDWordArray aNear;
    FindStarsNear(x, y, &aNear);
    int nCount = 0;
    // Only indices found by the search are looked up in this array, so nothing is read from it
    // when none was near.
    StarRecord* pStars = pPage->GetStars(&nCount);
    CString strValues;
    strValues.Format(" X    :%%.%df\r\n Y    :%%.%df\r\n", (int)m_nDecimals, (int)m_nDecimals);
    for (INT_PTR i = 0; i < aNear.GetSize(); i++)
    {
        const StarRecord& star = pStars[aNear[i]];
        // Without a security there is no code or name to show, so the star adds no lines.
        if (star.pStock == NULL)
            continue;
        CString strLines;
        strLines.Format("代码:%s\r\n名称:%s\r\n", (LPCSTR)star.pStock->GetCode(), (LPCSTR)star.pStock->GetName());
        CString strXY;
        // These are the star's own values and not the pointer's: one at 25 reads 25.00 even where
        // the axis ends at 11.1.
        strXY.Format(strValues, star.x.value, star.y.value);
        pTip->strStars += strLines + strXY;
    }
    return 1;
}
