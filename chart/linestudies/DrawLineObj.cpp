/*
 * Supplies the shared behaviour of line studies on a chart figure: placement, storage, settings,
 * hit tests, dragging and drawing. A position is held twice, as m_anchors in data coordinates and
 * as m_rect in pixels. Edits go from pixels to anchors, while DrawStudy recomputes the pixels from
 * the anchors, so a study follows the figure's scale. HitTestHandle returns a positive number for
 * a handle and a negative one for a line, the codes TrackHandle understands. Derived classes shape
 * the result through GetSegment, DrawShape and SerializeTail. m_ptLastMouse links one drag step to
 * the next.
 */
#include "chart/linestudies/DrawLineObj.h"
#include "base/KLineRecord.h"
#include "base/PublicData.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/pageview/KqBaseView.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "chart/viewhost/KqView.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <utility>

namespace {

// BindToBars takes a first-anchor x above this limit for a bar time already, and a smaller one for
// a bar index.
const double DATE_LIMIT_1 = 19491001.0;
// The same limit for the second anchor.
const double DATE_LIMIT_2 = 19900803.0;
// Stands in for the time of a position that has no bar.
const double NO_BAR_TIME = 4294967295.0;
// A count rather than a flag, so nested ReadingRecords scopes work; profile reads stay off until
// the outermost one ends.
int s_nReadingRecords = 0;

bool InRect(const RECT& r, POINT p)
{
    // Right and bottom are exclusive, so a caller that wants the border included must widen the
    // rectangle by one.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

CDrawLineObj::CDrawLineObj(const RECT& rect, CKqMinuteFigure* pFigure) : CKqDrawObj(&rect), m_pFigure(pFigure)
{
    memset(&m_anchors, 0, sizeof(m_anchors));
    m_pen.lopnStyle = PS_SOLID;
    m_pen.lopnWidth.x = 1;
    m_pen.lopnWidth.y = 0;
    m_pen.lopnColor = RGB(255, 0, 0);
    // (-1, -1) means that no mouse position is known yet; MoveWhole tests for it.
    m_ptLastMouse.x = m_ptLastMouse.y = -1;
    m_nKeyStep = LINE_KEY_STEP_MIN;
    memset(m_szName, 0, sizeof(m_szName));
    m_nTypeKey = 0;
    m_nScaleTop = m_nScaleBottom = 0;
    m_nRelease = 0;
    m_lMinWidth = m_lMinHeight = 0;
    m_dwStyle = 0x1 | 0x2 | KQSTYLE_SELECTED;
    m_cVisible = 1;
    // Without a figure there is no scale to convert with, and the anchors stay zero.
    if (m_pFigure != NULL)
        AnchorsFromRect(rect);
}

CDrawLineObj::~CDrawLineObj()
{
}

void CDrawLineObj::SetDisplayName(LPCSTR lpszName)
{
    memset(m_szName, 0, sizeof(m_szName));
    // Copying at most size - 1 characters into the cleared buffer keeps the final zero; a longer
    // name is cut, and a null name leaves it empty.
    if (lpszName != NULL)
        strncpy(m_szName, lpszName, sizeof(m_szName) - 1);
}

// --- anchors and pixels ------------------------------------------------------------

void CDrawLineObj::AnchorsFromRect(const RECT& rect)
{
    if (m_pFigure == NULL)
        return;
    int anRange[2] = {0, 0};
    const FigureDataRect data = m_pFigure->PointToData(rect, anRange);
    // The position now comes from pixels, so earlier dates no longer apply. The zero period code
    // lets BindToBars enter the current period.
    m_anchors.lDate1 = m_anchors.lPeriodCode = m_anchors.lDate2 = m_anchors.lReserved = 0;
    m_anchors.x1 = data.x1;
    m_anchors.y1 = data.y1;
    m_anchors.x2 = data.x2;
    m_anchors.y2 = data.y2;
    m_nScaleTop = anRange[0];
    m_nScaleBottom = anRange[1];
}

void CDrawLineObj::RectFromAnchors()
{
    // Without a figure the last pixel rectangle is kept.
    if (m_pFigure == NULL)
        return;
    FigureDataRect data;
    memset(&data, 0, sizeof(data));
    data.x1 = m_anchors.x1;
    data.y1 = m_anchors.y1;
    data.x2 = m_anchors.x2;
    data.y2 = m_anchors.y2;
    m_rect = m_pFigure->DataToPoint(data);
}

POINT CDrawLineObj::DataToPixel(double x, double y)
{
    // GetHandlePoint callers read the same (-1, -1) as a point that does not exist.
    POINT pt = {-1, -1};
    if (m_pFigure == NULL)
        return pt;
    FigureDataPoint data = {x, y};
    return m_pFigure->DataPointToPoint(data);
}

RECT CDrawLineObj::GetFigureDrawRect() const
{
    RECT r = {0, 0, 0, 0};
    if (m_pFigure != NULL && m_pFigure->GetPainter() != NULL)
        r = m_pFigure->GetPainter()->GetDrawRect();
    return r;
}

POINT CDrawLineObj::AnchorPixel(int n) const
{
    // Any number other than 1 gives anchor 2. The rectangle may be inverted, so anchor 1 need not
    // be the upper left corner on screen.
    POINT pt = n == 1 ? POINT{m_rect.left, m_rect.top} : POINT{m_rect.right, m_rect.bottom};
    return pt;
}

BOOL CDrawLineObj::IsCurrent() const
{
    return m_pFigure != NULL && m_pFigure->IsCurrentLineStudy(this);
}

void CDrawLineObj::NotifyView(CKqView* pView)
{
    if (pView != NULL && m_pFigure != NULL)
        pView->OnObjectChanged(m_pFigure);
}

int CDrawLineObj::SetRect(const RECT* pRect, CKqView* pView)
{
    // An equal rectangle stops here, which avoids needless notices and keeps the anchors from
    // being converted from pixels again.
    if (pRect == NULL || pView == NULL || m_pFigure == NULL || ::EqualRect(pRect, &m_rect))
        return 0;
    // The view is notified twice: now, while m_rect still holds the old place, and again once the
    // new one is set.
    NotifyView(pView);
    AnchorsFromRect(*pRect);
    m_rect = *pRect;
    NotifyView(pView);
    return 1;
}

// --- the record ----------------------------------------------------------------------

void CDrawLineObj::BindToBars()
{
    int nCount = 0, nPeriod = 0;
    const KLineRecord* pBars = m_pFigure != NULL ? m_pFigure->GetStudyBars(&nCount, &nPeriod) : NULL;
    // Without bars the anchors keep their values, and no dates are set.
    if (pBars == NULL)
        return;
    auto timeOf = [&](double x, double dLimit) {
        // Anchors that already hold times pass unchanged, so binding twice does no harm.
        if (x > dLimit)
            return x;
        const long long nIndex = (long long)x;
        // The sign is tested on x itself, because -0.5 would truncate to the valid index 0. With
        // 200 bars, 12.7 reads bar 12, while 200 yields NO_BAR_TIME.
        if (x < 0.0 || nIndex >= nCount)
            return NO_BAR_TIME;
        return (double)pBars[nIndex].dwTime;
    };
    m_anchors.x1 = timeOf(m_anchors.x1, DATE_LIMIT_1);
    m_anchors.x2 = timeOf(m_anchors.x2, DATE_LIMIT_2);
    // The step through long long matters for NO_BAR_TIME: 4294967295 does not fit a 32-bit long,
    // and converting the double straight to one would be undefined.
    m_anchors.lDate1 = (long)(long long)m_anchors.x1;
    m_anchors.lDate2 = (long)(long long)m_anchors.x2;
    // A period recorded earlier is kept; only an empty one is filled in.
    if (m_anchors.lPeriodCode == 0)
        m_anchors.lPeriodCode = nPeriod;
}

void CDrawLineObj::Serialize(CArchive& ar)
{
    CKqBase::Serialize(ar);
    if (ar.IsStoring())
    {
        // The record carries bar dates: the anchors are bound first and
        // follow their dates from the next drawing on.
        BindToBars();
        // The fields have no tags, so their order and widths here must match the loading branch
        // exactly.
        ar << (LONG)m_pen.lopnStyle << (LONG)m_pen.lopnWidth.x << (LONG)m_pen.lopnWidth.y
           << (DWORD)m_pen.lopnColor;
        ar << (LONG)m_ptLastMouse.x << (LONG)m_ptLastMouse.y;
        ar << m_anchors.x1 << (LONG)m_anchors.lPeriodCode << m_anchors.y1 << m_anchors.x2 << m_anchors.y2;
        ar << (LONG)m_nKeyStep;
        ar.Write(m_szName, LINE_NAME_SIZE);
        ar << (LONG)m_nTypeKey << (LONG)m_nScaleTop << (LONG)m_nScaleBottom;
    }
    else
    {
        // Values are read into LONG locals so that the archive widths stay fixed, whatever the
        // member types are.
        LONG lStyle = 0, lWidth = 0, lWidthY = 0, lx = 0, ly = 0, lPeriod = 0, lStep = 0, lKey = 0, lTop = 0,
             lBottom = 0;
        DWORD dwColor = 0;
        ar >> lStyle >> lWidth >> lWidthY >> dwColor >> lx >> ly;
        ar >> m_anchors.x1 >> lPeriod >> m_anchors.y1 >> m_anchors.x2 >> m_anchors.y2;
        ar >> lStep;
        char szName[LINE_NAME_SIZE];
        // A short read throws before the pen, name and type key are changed; the anchors have been
        // read into place by then.
        if (ar.Read(szName, LINE_NAME_SIZE) != LINE_NAME_SIZE)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        ar >> lKey >> lTop >> lBottom;
        m_pen.lopnStyle = (UINT)lStyle;
        m_pen.lopnWidth.x = lWidth;
        m_pen.lopnWidth.y = lWidthY;
        m_pen.lopnColor = dwColor;
        m_ptLastMouse.x = lx;
        m_ptLastMouse.y = ly;
        m_anchors.lPeriodCode = lPeriod;
        // The dates are not stored separately, so they are rebuilt from the x values just read.
        m_anchors.lDate1 = (long)(long long)m_anchors.x1;
        m_anchors.lDate2 = (long)(long long)m_anchors.x2;
        m_anchors.lReserved = 0;
        // A stored step outside the limits is clamped, since OnKey only checks the limit it is
        // moving towards.
        m_nKeyStep = lStep < LINE_KEY_STEP_MIN ? LINE_KEY_STEP_MIN : lStep > LINE_KEY_STEP_MAX ? LINE_KEY_STEP_MAX : lStep;
        memcpy(m_szName, szName, LINE_NAME_SIZE);
        // A stored name may fill the buffer without a final zero, so one is forced.
        m_szName[LINE_NAME_SIZE - 1] = 0;
        m_nTypeKey = lKey;
        m_nScaleTop = lTop;
        m_nScaleBottom = lBottom;
    }
    // Derived data comes last in both directions, after the common fields are in place.
    SerializeTail(ar);
}

// --- defaults ------------------------------------------------------------------------

CDrawLineObj::ReadingRecords::ReadingRecords()
{
    s_nReadingRecords++;
}

CDrawLineObj::ReadingRecords::~ReadingRecords()
{
    s_nReadingRecords--;
}

void CDrawLineObj::LoadDefaults(LPCSTR lpszSection)
{
    // While records are being read, profile settings must not replace the built-in values.
    if (s_nReadingRecords > 0)
        return;
    CString strValue;
    // A missing key leaves the current value, so whatever a constructor set before this call acts
    // as the default.
    if (CPublicData::ReadProfileString(lpszSection, "PenStyle", strValue))
        m_pen.lopnStyle = (UINT)atoi(strValue);
    if (CPublicData::ReadProfileString(lpszSection, "PenWidth", strValue))
    {
        m_pen.lopnWidth.x = atoi(strValue);
        m_pen.lopnWidth.y = 0;
    }
    if (CPublicData::ReadProfileString(lpszSection, "PenColor", strValue))
        m_pen.lopnColor = (COLORREF)atol(strValue);
    if (CPublicData::ReadProfileString(lpszSection, "LeftOpen", strValue))
    {
        // Only the exact text "1" opens the end; any other stored value closes it, even if a
        // constructor opened it.
        if (strValue == "1")
            m_dwStyle |= LINE_STYLE_LEFT_OPEN;
        else
            m_dwStyle &= ~LINE_STYLE_LEFT_OPEN;
    }
    if (CPublicData::ReadProfileString(lpszSection, "RightOpen", strValue))
    {
        if (strValue == "1")
            m_dwStyle |= LINE_STYLE_RIGHT_OPEN;
        else
            m_dwStyle &= ~LINE_STYLE_RIGHT_OPEN;
    }
}

void CDrawLineObj::SaveDefaults(LPCSTR lpszSection)
{
    CString s;
    s.Format("%d", (int)m_pen.lopnStyle);
    CPublicData::WriteProfileString(lpszSection, "PenStyle", s);
    s.Format("%d", (int)m_pen.lopnWidth.x);
    CPublicData::WriteProfileString(lpszSection, "PenWidth", s);
    s.Format("%ld", (long)m_pen.lopnColor);
    CPublicData::WriteProfileString(lpszSection, "PenColor", s);
    CPublicData::WriteProfileString(lpszSection, "LeftOpen", (m_dwStyle & LINE_STYLE_LEFT_OPEN) ? "1" : "0");
    CPublicData::WriteProfileString(lpszSection, "RightOpen", (m_dwStyle & LINE_STYLE_RIGHT_OPEN) ? "1" : "0");
}

void CDrawLineObj::ReadPercent(LPCSTR lpszSection, double* pValues, int n)
{
    if (s_nReadingRecords > 0)
        return;
    CString strValue;
    // Without a stored list the caller's ratios stay untouched; with one, they are cleared first
    // and replaced as a whole.
    if (!CPublicData::ReadProfileString(lpszSection, "Percent", strValue))
        return;
    for (int i = 0; i < n; i++)
        pValues[i] = 0.0;
    int nFilled = 0;
    int nStart = 0;
    const int nLength = strValue.GetLength();
    // The text "0.25;;0.5;" fills 0.25 and 0.5 and leaves the rest 0, because empty pieces use up
    // no slot. Pieces beyond n are ignored.
    while (nStart <= nLength && nFilled < n)
    {
        int nEnd = strValue.Find(';', nStart);
        // The last piece needs no closing semicolon.
        if (nEnd < 0)
            nEnd = nLength;
        const CString strPiece = strValue.Mid(nStart, nEnd - nStart);
        if (!strPiece.IsEmpty())
            pValues[nFilled++] = atof(strPiece);
        nStart = nEnd + 1;
    }
}

void CDrawLineObj::WritePercent(LPCSTR lpszSection, const double* pValues, int nCount)
{
    CString strAll, strOne;
    for (int i = 0; i < nCount; i++)
        if (pValues[i] > 0)
        {
            // The format keeps six decimals: 0.236 becomes "0.236000;", and finer digits are lost.
            strOne.Format("%lf;", pValues[i]);
            strAll += strOne;
        }
    CPublicData::WriteProfileString(lpszSection, "Percent", strAll);
}

// --- geometry ------------------------------------------------------------------------

CLineSegment CDrawLineObj::ComputeSegment(const FigureDataPoint& p1, const FigureDataPoint& p2, DWORD dwFlags)
{
    if (m_pFigure == NULL)
        return CLineSegment();
    const POINT P1 = m_pFigure->DataPointToPoint(p1);
    const POINT P2 = m_pFigure->DataPointToPoint(p2);
    const RECT R = GetFigureDrawRect();
    // The line through both points is cut with the draw area; C1 and C2 are where it meets the
    // border, which may lie beyond the anchors.
    CStraightLine line(P1.x, P1.y, P2.x, P2.y);
    POINT C1, C2;
    if (line.ClipToRect(R, &C1, &C2) < 2)
        return CLineSegment();
    // The crossings take the direction of P1 to P2.
    if (P1.x != P2.x && ((C1.x < C2.x) != (P1.x < P2.x)))
        std::swap(C1.x, C2.x);
    // Ordering x and y separately still pairs them correctly. For P1 (10,90) and P2 (90,10),
    // crossings (100,0) and (0,100) become (0,0) and (100,100) after the x swap, then (0,100) and
    // (100,0) after this one.
    if (P1.y != P2.y && ((C1.y < C2.y) != (P1.y < P2.y)))
        std::swap(C1.y, C2.y);
    // An open end starts from the border crossing, a closed one from its anchor.
    POINT S = (dwFlags & LINE_STYLE_LEFT_OPEN) ? C1 : P1;
    POINT E = (dwFlags & LINE_STYLE_RIGHT_OPEN) ? C2 : P2;
    // InRect leaves out right and bottom, so one is added to accept crossings that lie on those
    // borders.
    const RECT Rx = {R.left, R.top, R.right + 1, R.bottom + 1};
    if (!InRect(Rx, S) && !InRect(Rx, E))
        return CLineSegment();
    // A closed end outside the area is pulled back to the crossing. In an area of 0 to 100, a
    // closed line from (50,50) to (150,50) has crossings (0,50) and (100,50) and ends as (50,50)
    // to (100,50).
    if (!InRect(Rx, S) && !(dwFlags & LINE_STYLE_LEFT_OPEN))
        S = C1;
    else if (!InRect(Rx, E) && !(dwFlags & LINE_STYLE_RIGHT_OPEN))
        E = C2;
    if (InRect(Rx, S) && InRect(Rx, E))
        return CLineSegment(S.x, S.y, E.x, E.y);
    return CLineSegment();
}

// --- handles and hit tests -------------------------------------------------------------

int CDrawLineObj::GetHandleCount()
{
    return 8;
}

POINT* CDrawLineObj::GetHandlePoint(POINT* pOut, int nHandle)
{
    return CKqDrawObj::GetHandlePoint(pOut, nHandle);
}

HCURSOR CDrawLineObj::CommonCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2)
        return SystemCursor(IDC_SIZENWSE);
    if (nHandle < 0)
        return SystemCursor(IDC_SIZEALL);
    return NULL;
}

HCURSOR CDrawLineObj::GetHandleCursor(int nHandle)
{
    return CommonCursor(nHandle);
}

int CDrawLineObj::HitTest(const RECT* pRect)
{
    if (m_dwStyle & KQSTYLE_NO_HITTEST)
        return 0;
    // No rectangle means no clipping, so the study counts as hit.
    if (pRect == NULL)
        return 1;
    POINT a = AnchorPixel(1), b = AnchorPixel(2);
    const RECT R = GetFigureDrawRect();
    // An open end moves to the corner that lies away from the other anchor. In an area 200 wide
    // and 100 high, anchors (40,60) and (80,30) with both ends open become (0,100) and (200,0),
    // and the box covers the whole area.
    if (m_dwStyle & LINE_STYLE_LEFT_OPEN)
    {
        a.x = b.x >= a.x ? R.left : R.right;
        a.y = b.y >= a.y ? R.top : R.bottom;
    }
    if (m_dwStyle & LINE_STYLE_RIGHT_OPEN)
    {
        b.x = a.x <= b.x ? R.right : R.left;
        b.y = a.y <= b.y ? R.bottom : R.top;
    }
    CRect box(a.x, a.y, b.x, b.y);
    box.NormalizeRect();
    // A horizontal or vertical line has a box without height or width, which IntersectRect would
    // treat as empty; one pixel on each side prevents that.
    box.InflateRect(1, 1);
    if (box.IsRectEmpty())
        return 1;
    RECT r;
    return ::IntersectRect(&r, &box, pRect) ? 1 : 0;
}

BOOL CDrawLineObj::HitsHandle(int x, int y, CKqView* pView, int i)
{
    POINT pt;
    GetHandlePoint(&pt, i);
    // This handle does not exist at the moment and must not catch a click near the origin.
    if (pt.x == -1 && pt.y == -1)
        return FALSE;
    // The square is built in device pixels and then mapped back, so the grab area keeps its size
    // on screen whatever the view's scale.
    if (pView != NULL)
        pView->LogicalToDevicePoint(&pt);
    CRect square(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
    if (pView != NULL)
        pView->DeviceToLogicalRect(&square);
    // The mapping may turn an axis round, and the comparisons below need left <= right and top <=
    // bottom.
    square.NormalizeRect();
    return x >= square.left && x <= square.right && y >= square.top && y <= square.bottom;
}

int CDrawLineObj::HitTestHandle(int x, int y, CKqView* pView, int, int)
{
    const int nCount = GetHandleCount();
    // Handles are tested before lines, so a handle lying on its own line can still be grabbed.
    for (int i = 1; i <= nCount; i++)
        if (HitsHandle(x, y, pView, i))
            return i;
    // The press point is stored because a whole move, with a negative code, is measured from it.
    m_ptLastMouse.x = x;
    m_ptLastMouse.y = y;
    const POINT p = {x, y};
    // The handle count also limits the segments tested: a segment numbered above GetHandleCount
    // cannot be hit.
    for (int i = 1; i <= nCount; i++)
        if (GetSegment(i).HitTest(p))
            return -i;
    return 0;
}

int CDrawLineObj::MoveHandle(int nHandle, int x, int y, CKqView* pView)
{
    return TrackHandle(nHandle, x, y, pView);
}

void CDrawLineObj::OnHandleDoubleClick(int nHandle, CKqView* pView)
{
    ShowProperties(nHandle, pView);
}

int CDrawLineObj::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    int nUsed = 0;
    const CRect rect = TrackedRect(nCode, x, y, &nUsed);
    // An unknown code returns the rectangle unchanged; SetRect then ignores it and nUsed stays 0.
    SetRect(&rect, pView);
    return nUsed;
}

CRect CDrawLineObj::TrackedRect(int nCode, int x, int y, int* pUsed)
{
    CRect rect = m_rect;
    int nUsed = 1;
    if (nCode == 1)
    {
        rect.left = x;
        rect.top = y;
    }
    else if (nCode == 2)
    {
        rect.right = x;
        rect.bottom = y;
    }
    else if (nCode < 0)
    {
        // The shift is taken from the previous position, which then advances. From (100,50) to
        // (104,47) the rectangle moves by (4,-3); without the update, the next step would add that
        // distance again.
        rect.OffsetRect(x - m_ptLastMouse.x, y - m_ptLastMouse.y);
        m_ptLastMouse.x = x;
        m_ptLastMouse.y = y;
    }
    else
        nUsed = 0;
    if (pUsed != NULL)
        *pUsed = nUsed;
    return rect;
}

int CDrawLineObj::OnKey(UINT nKey, CKqView* pView)
{
    CRect rect = m_rect;
    // The high bit of GetKeyState marks a pressed key and makes the SHORT negative.
    const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    int dx = 0, dy = 0;
    switch (nKey)
    {
    case VK_LEFT: dx = -m_nKeyStep; break;
    case VK_RIGHT: dx = m_nKeyStep; break;
    case VK_UP: dy = -m_nKeyStep; break;
    case VK_DOWN: dy = m_nKeyStep; break;
    case VK_ADD:
    case VK_OEM_PLUS:
        if (m_nKeyStep < LINE_KEY_STEP_MAX)
            m_nKeyStep++;
        // A change of step counts as handled although nothing moves; Serialize stores the step
        // with the study.
        return 1;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (m_nKeyStep > LINE_KEY_STEP_MIN)
            m_nKeyStep--;
        return 1;
    default:
        return 0;
    }
    if (bCtrl)
    {
        // With Ctrl only anchor 2 moves, which resizes the study; otherwise both anchors shift
        // together.
        rect.right += dx;
        rect.bottom += dy;
    }
    else
        rect.OffsetRect(dx, dy);
    // The order of notices matches SetRect, but the move also works without a view, as NotifyView
    // accepts null.
    NotifyView(pView);
    AnchorsFromRect(rect);
    m_rect = rect;
    NotifyView(pView);
    return 1;
}

// --- drawing -------------------------------------------------------------------------

void CDrawLineObj::Draw(CDC* pDC, int, int)
{
    DrawStudy(pDC, NULL);
}

void CDrawLineObj::DrawStudy(CDC* pDC, const RECT* pClip)
{
    if (m_pFigure == NULL || pDC == NULL)
        return;
    // This must come before HitTest, which reads m_rect; otherwise the test would use the place
    // from before a scroll or change of scale.
    RectFromAnchors();
    if (!HitTest(pClip))
        return;
    SelectAndDraw(pDC, pClip);
}

void CDrawLineObj::SelectAndDraw(CDC* pDC, const RECT* pClip)
{
    // DrawShape relies on the font and pen selected here, so overrides can draw without choosing
    // their own.
    CFont* pFont = m_pFigure->GetPainter() != NULL ? m_pFigure->GetPainter()->GetFont(0) : NULL;
    HGDIOBJ hOldFont = pFont != NULL && pFont->m_hObject != NULL ? ::SelectObject(pDC->m_hDC, pFont->m_hObject) : NULL;
    HPEN hPen = ::CreatePenIndirect(&m_pen);
    // The old pen is kept because GDI objects must be deselected before they are deleted.
    HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, hPen);
    DrawShape(pDC);
    ::SelectObject(pDC->m_hDC, hOldPen);
    ::DeleteObject(hPen);
    if (hOldFont != NULL)
        ::SelectObject(pDC->m_hDC, hOldFont);
    // The handle marks come after the shape, since they invert what is already on the surface.
    if (IsCurrent())
        DrawTracker(pDC, 1, pClip);
}

void CDrawLineObj::DrawTracker(CDC* pDC, int nState, const RECT* pClip)
{
    // The selected flag is needed as well as being the current study; states outside 1 to 3 draw
    // nothing.
    if (pDC == NULL || !HitTest(pClip) || !(m_dwStyle & KQSTYLE_SELECTED) || nState < 1 || nState > 3)
        return;
    const RECT R = GetFigureDrawRect();
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
    {
        POINT pt;
        GetHandlePoint(&pt, i);
        if (pt.x == -1 && pt.y == -1)
            continue;
        // A handle shows only when its centre lies in the draw area. The mark is an inverted 5 x 5
        // square around it, and drawing it a second time restores the pixels.
        if (!::PtInRect(&R, pt))
            continue;
        ::PatBlt(pDC->m_hDC, pt.x - 2, pt.y - 2, 5, 5, DSTINVERT);
    }
}

void CDrawLineObj::DrawXor(CDC* pDC, int nPenStyle)
{
    if (pDC == NULL)
        return;
    const COLORREF crBack = PainterItemColor(COLOR_MEMBER_BACKGROUND);
    // XOR with the complement of the background gives white: a channel of 48 has the pen value
    // 207, and 48 xor 207 is 255. A second identical call removes the shape again.
    const COLORREF crXor = RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack));
    // Style 5 selects the study's own pen style; other values are used as given.
    HPEN hPen = ::CreatePen(nPenStyle == 5 ? (int)m_pen.lopnStyle : nPenStyle, m_pen.lopnWidth.x, crXor);
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hPen);
    const int nBk = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    const int nRop = ::SetROP2(pDC->m_hDC, R2_XORPEN);
    DrawShape(pDC);
    ::SetROP2(pDC->m_hDC, nRop);
    ::SetBkMode(pDC->m_hDC, nBk);
    ::SelectObject(pDC->m_hDC, hOld);
    ::DeleteObject(hPen);
}

// --- properties ----------------------------------------------------------------------

int CDrawLineObj::ShowProperties(int, CKqView* pView)
{
    return EditProperties(pView, FALSE);
}

int CDrawLineObj::EditProperties(CKqView* pView, BOOL bStyle, double* pRatios, char* pText)
{
    // The cast also yields null for a null view, so both cases end with 0 and no dialog.
    CKqBaseView* pBaseView = dynamic_cast<CKqBaseView*>(pView);
    if (pBaseView == NULL)
        return 0;
    CString strSection = GetSection();
    // Four fixed entries, three optional ones and the end mark fill the array exactly; a further
    // entry needs a larger one.
    DrawObjectProperty entries[8];
    int n = 0;
    // The entries hold addresses, one of them of the local strSection, so they are valid only
    // during the call below.
    entries[n++] = {DRAW_PROPERTY_SECTION, &strSection, (int)sizeof(CString)};
    entries[n++] = {DRAW_PROPERTY_PEN, &m_pen, (int)sizeof(LOGPEN)};
    // The casts fix which base pointer is stored: a void* must be turned back into the very type
    // it was made from, and base classes can sit at different addresses.
    entries[n++] = {DRAW_PROPERTY_FIGURE, (CKqBase*)m_pFigure, (int)sizeof(void*)};
    entries[n++] = {DRAW_PROPERTY_STUDY, (LineStudyDefaults*)this, (int)sizeof(void*)};
    if (bStyle)
        entries[n++] = {DRAW_PROPERTY_STYLE, &m_dwStyle, (int)sizeof(DWORD)};
    // The caller must supply 12 doubles here, and a 256-byte buffer for the text below.
    if (pRatios != NULL)
        entries[n++] = {DRAW_PROPERTY_RATIOS, pRatios, 12 * (int)sizeof(double)};
    if (pText != NULL)
        entries[n++] = {DRAW_PROPERTY_TEXT, pText, 256};
    entries[n++] = {DRAW_PROPERTY_END, NULL, 0};
    return pBaseView->EditDrawObjectProperties(entries);
}

FigureDataPoint CDrawLineObj::PixelToData(int x, int y)
{
    FigureDataPoint data = {0.0, 0.0};
    if (m_pFigure != NULL)
        data = m_pFigure->PointToDataPoint(x, y);
    return data;
}

int CDrawLineObj::MoveWhole(int nCode, int x, int y, CKqView* pView)
{
    // Without a known mouse position there is nothing to measure the shift from.
    if (m_ptLastMouse.x == -1 && m_ptLastMouse.y == -1)
        return 0;
    // Handles 1 to 8 act like a line hit: the study moves and keeps its size.
    if (!((nCode >= 1 && nCode <= 8) || nCode < 0))
        return 0;
    CRect rect = m_rect;
    rect.OffsetRect(x - m_ptLastMouse.x, y - m_ptLastMouse.y);
    m_ptLastMouse.x = x;
    m_ptLastMouse.y = y;
    SetRect(&rect, pView);
    return 1;
}

CLineSegment CDrawLineObj::AnchorEdge(int i)
{
    const double x1 = m_anchors.x1, y1 = m_anchors.y1, x2 = m_anchors.x2, y2 = m_anchors.y2;
    FigureDataPoint a, b;
    // Edge i starts at the corner that has handle number i and runs clockwise to the next: edge 3
    // goes from (x2, y1) to (x2, y2). Even numbers belong to edge middles and give an empty
    // segment.
    switch (i)
    {
    case 1: a = {x1, y1}; b = {x2, y1}; break;
    case 3: a = {x2, y1}; b = {x2, y2}; break;
    case 5: a = {x2, y2}; b = {x1, y2}; break;
    case 7: a = {x1, y2}; b = {x1, y1}; break;
    default: return CLineSegment();
    }
    return ComputeSegment(a, b, m_dwStyle);
}
