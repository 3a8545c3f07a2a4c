/*
 * Maps between pixels and data for one chart pane and has it drawn. The bar positions give the
 * horizontal scale, the value maximum and minimum the vertical one. SetPositions supplies the
 * points that the index, column and coordinate conversions read; without them these answer -1 or
 * the whole pane. Drawing goes through the owned painter, whose rectangle also bounds the vertical
 * scale once it has a height. The range scans at the end work on the caller's arrays and not on
 * the pane's state.
 */
#include "chart/figure/KqMinuteFigure.h"
#include <cmath>
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

IMPLEMENT_SERIAL(CKqMinuteFigure, CKqDrawObj, 0)

namespace {
int s_nDecimalsLimit = 2;
}

int GetFigureDecimalsLimit()
{
    return s_nDecimalsLimit;
}

void SetFigureDecimalsLimit(int n)
{
    // The limit is shared by the whole process. The cast wraps values beyond -128 to 127: 300 is
    // kept as 44.
    s_nDecimalsLimit = (signed char)n;
}

void CKqMinuteFigure::InitPane()
{
    m_pCurrentStudy = NULL;
    m_nCurrentHandle = 0;
    m_valueMax = FormulaCell(0.0);
    m_valueMin = FormulaCell(0.0);
    m_nDivisionHeight = 18;
    m_nDivisionCount = 0;
    m_nSpare8 = 0;
    m_nDivisionValue = 0;
    m_nDataCount = 241;
    m_nPositionCount = 0;
    // The destructor and SetPositions free these pointers without a test, so they must be null
    // from the start.
    m_pLayoutBlock = NULL;
    m_pTickPositions = NULL;
    m_pBarPositions = NULL;
    m_nSpare16 = 1;
    m_nSpare17 = 1;
    m_nValueUnit = 1000;
    m_nDecimals = 2;
    m_nOptionWord = 0;
    m_dBaseValue = 0.0;
    m_nSpare22 = -1;
    m_nSpare23 = -1;
    m_cSpare25 = 0;
    m_nSpare26 = -1;
    m_cSpare27 = 0;
    m_nDrawResult = 0;
    m_anRangeState[0] = m_anRangeState[1] = 0;
    m_cRangeState = 0;
    m_pRangeObject = NULL;
    m_title.style.m_crColor = m_title.style.GetInverseColor();
    m_afSpare[0] = m_afSpare[1] = 0.0f;
    m_wKindWord = 0;
    // Both constructors get their painter here; the drawing and rectangle methods use it without a
    // null test.
    m_pPainter = new CFigurePainter(this);
    AddStyle(KQSTYLE_NO_HITTEST);
}

CKqMinuteFigure::CKqMinuteFigure() : m_lineStudies(1)
{
    SetRectEmpty(&m_paneRect);
    InitPane();
}

CKqMinuteFigure::CKqMinuteFigure(const RECT& rect, const RECT& margins) : CKqDrawObj(&rect), m_lineStudies(1)
{
    InitPane();
    m_paneRect = rect;
    // The margins count only here. SetRect and Layout later take the rectangle they are given as
    // the whole pane.
    m_paneRect.left += margins.left;
    m_paneRect.top += margins.top;
    m_paneRect.right -= margins.right;
    m_paneRect.bottom -= margins.bottom;
    ClampRect(m_paneRect);
}

CKqMinuteFigure::~CKqMinuteFigure()
{
    delete m_pPainter;
    m_pPainter = NULL;
    // The layout block must come from malloc or its kin, the two position arrays from new[], as
    // each is released the matching way.
    free(m_pLayoutBlock);
    delete[] m_pTickPositions;
    delete[] m_pBarPositions;
    delete m_pRangeObject;
    DeleteLineStudies();
}

void CKqMinuteFigure::Serialize(CArchive& ar)
{
    // Line studies are archived with their own files; the pane keeps no state.
    CKqDrawObj::Serialize(ar);
}

// A pane that ends left of or above the origin collapses to zero width or height at 0. One that is
// only partly negative is kept as it is.
void CKqMinuteFigure::ClampRect(RECT& rect)
{
    if (rect.right < 0)
        rect.left = rect.right = 0;
    if (rect.bottom < 0)
        rect.top = rect.bottom = 0;
}

int CKqMinuteFigure::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    // When the base class reports no change or there is no rectangle, the pane and its layout stay
    // as they were.
    if (nResult && pRect != NULL)
    {
        m_paneRect = *pRect;
        ClampRect(m_paneRect);
        Recalc();
    }
    return nResult;
}

int CKqMinuteFigure::GetTrackLimitRect(RECT* pOut, int, int)
{
    if (pOut == NULL)
        return 0;
    *pOut = m_pPainter->GetDrawRect();
    CKqView* pView = GetView();
    if (pView != NULL)
    {
        // The rectangle goes from logical to device to screen coordinates. Without a view it is
        // returned in logical ones, still with the result 1.
        pView->LogicalToDeviceRect(pOut);
        CWnd* pWnd = pView->GetHostWnd();
        // left and top lie next to each other in a RECT, as do right and bottom, so each pair can
        // be converted as a POINT.
        if (pWnd != NULL && pWnd->m_hWnd != NULL)
        {
            ::ClientToScreen(pWnd->m_hWnd, (POINT*)&pOut->left);
            ::ClientToScreen(pWnd->m_hWnd, (POINT*)&pOut->right);
        }
    }
    return 1;
}

int CKqMinuteFigure::GetDataWindowText(CStringArray* pOut, int, int)
{
    // The pane itself lists nothing; formula figures override this.
    if (pOut != NULL)
    {
        pOut->SetSize(2);
        pOut->SetAt(0, "");
        pOut->SetAt(1, "");
    }
    return 0;
}

void CKqMinuteFigure::Draw(CDC* pDC, int, int)
{
    // Returns before BeginDraw, so that BeginDraw and EndDraw always stay paired.
    if (!IsDrawable())
        return;
    m_pPainter->BeginDraw(pDC);
    TitleRequest request;
    request.pFigure = this;
    request.pFormula = NULL;
    request.pLines = NULL;
    request.nDataIndex = -1;
    request.nDecimals = (short)m_nDecimals;
    request.dwValueFlags = 0;
    request.dwBoxFlags = 0;
    request.dwIconStyle = 0;
    request.nOffset = 0;
    request.crTitle = m_title.style.GetColor();
    m_nDrawResult = m_pPainter->DrawFigure(request);
    m_pPainter->EndDraw();
}

int CKqMinuteFigure::Layout(const RECT* pRect, int bNotify, int nMode)
{
    // A null or empty rectangle keeps the present pane and only recalculates it; mode 2 also tells
    // the view.
    if (pRect == NULL || IsRectEmpty(pRect))
    {
        Recalc();
        if (nMode == 2 && GetView() != NULL)
            GetView()->OnObjectChanged(this);
        return 1;
    }
    const int nResult = CKqDrawObj::SetRect(pRect, bNotify ? GetView() : NULL);
    if (!nResult)
        return 0;
    // Unlike SetRect, this path does not call Recalc itself.
    m_paneRect = *pRect;
    ClampRect(m_paneRect);
    return nResult;
}

void CKqMinuteFigure::SetDataCount(int n)
{
    m_nDataCount = n;
    Recalc();
}

void CKqMinuteFigure::SetDivisionHeight(int h)
{
    m_nDivisionHeight = h;
    Recalc();
}

void CKqMinuteFigure::SetDivisions(int nCount, int nValue)
{
    m_nDivisionValue = nValue;
    m_nDivisionCount = nCount;
    // A count of 0 keeps the former height. The division drops the rest: a pane 200 high in 6
    // divisions gives 33, with 2 pixels left over.
    if (nCount != 0)
        m_nDivisionHeight = (m_paneRect.bottom - m_paneRect.top) / nCount;
    Recalc();
}

long double CKqMinuteFigure::GetBarX(int i)
{
    // Positions run from 0 to m_nPositionCount inclusive, hence the comparison with > instead of
    // >=. The data count limits the index further, which GetTickPos does not do.
    if (m_pBarPositions == NULL || i < 0 || i >= m_nDataCount || i > m_nPositionCount)
        return -1.0;
    return m_pBarPositions[i].x;
}

long CKqMinuteFigure::GetTickPos(int i)
{
    if (m_pTickPositions == NULL || i < 0 || i > m_nPositionCount)
        return -1;
    return (long)m_pTickPositions[i];
}

void CKqMinuteFigure::SetPositions(const float* px, int nCount)
{
    // The old arrays go before px is read, so px must not be the present tick array.
    delete[] m_pTickPositions;
    delete[] m_pBarPositions;
    m_pTickPositions = NULL;
    m_pBarPositions = NULL;
    m_nPositionCount = nCount > 0 ? nCount : 0;
    if (nCount <= 0)
        return;
    // One more than nCount is kept, so px must hold nCount + 1 values. A count of 0 or less has
    // already returned with no positions.
    m_pTickPositions = new float[nCount + 1];
    m_pBarPositions = new FigurePosition[nCount + 1];
    for (int i = 0; i <= nCount; ++i)
    {
        m_pTickPositions[i] = px[i];
        m_pBarPositions[i].x = px[i];
        m_pBarPositions[i].nIndex = i;
    }
}

double CKqMinuteFigure::BarStep() const
{
    // 0 means that there is no horizontal scale; PointToIndex answers it with -1.
    if (m_pBarPositions == NULL || m_nDataCount <= 1)
        return 0.0;
    // The step of the laid-out points (they span the drawing area inside
    // the axis margins, not the whole pane).
    if (m_nPositionCount > 1)
        return ((double)m_pBarPositions[m_nPositionCount - 1].x - (double)m_pBarPositions[0].x) /
               (double)(m_nPositionCount - 1);
    // Reached with a single laid-out position, which has no distance to measure; the pane's width
    // is spread over the data count instead.
    return (double)(m_paneRect.right - m_paneRect.left - 2) / (double)(m_nDataCount - 1);
}

long CKqMinuteFigure::PointToIndex(int x, int y, int bByColumns)
{
    if (bByColumns)
    {
        if (m_pBarPositions == NULL || m_nDataCount <= 0)
            return -1;
        const int nLast = m_nDataCount < m_nPositionCount + 1 ? m_nDataCount : m_nPositionCount + 1;
        RECT column = {m_paneRect.left, m_paneRect.top, 0, m_paneRect.bottom};
        const POINT pt = {x, y};
        for (int i = 0; i < nLast; ++i)
        {
            // Column i runs from the position before it to just past its own, the first one from
            // the pane's left edge. Neighbours overlap by about a pixel and the lower index wins:
            // with positions 10 and 20, x = 10 belongs to column 0.
            column.right = (long)(m_pBarPositions[i].x + 1.0);
            if (PtInRect(&column, pt))
                return i;
            column.left = (long)m_pBarPositions[i].x;
        }
        return -1;
    }
    const double s = BarStep();
    if (s <= 0.0)
        return -1;
    const double d = x - m_pBarPositions[0].x;
    // Left of the first bar the extra 1 keeps truncation from giving index 0: half a step to the
    // left makes -1.5, thus -1. To the right there is no limit, so the index can exceed the data
    // count.
    return d >= 0 ? (long)(d / s) : (long)(d / s - 1.0);
}

RECT CKqMinuteFigure::ValueRect() const
{
    // The painter's drawing area, or the pane before the painter has one.
    const RECT draw = m_pPainter->GetDrawRect();
    return draw.bottom > draw.top ? draw : m_paneRect;
}

FigureDataPoint CKqMinuteFigure::PointToDataPoint(int x, int y)
{
    FigureDataPoint point;
    point.x = (double)PointToIndex(x, y, 0);
    const RECT draw = ValueRect();
    const long h = draw.bottom - draw.top;
    // Pixels grow downwards, so the height is measured from the bottom. With bottom 220, height
    // 200 and values from 10 to 20, y = 170 is a quarter of the way up and gives 12.5.
    point.y = h <= 0 ? 0.0 : m_valueMin.value + ((double)(draw.bottom - y) / h) * (m_valueMax.value - m_valueMin.value);
    return point;
}

POINT CKqMinuteFigure::DataPointToPoint(const FigureDataPoint& data)
{
    POINT pt = {-1, -1};
    const double dMax = m_valueMax.value, dMin = m_valueMin.value;
    if (dMax == dMin)
        return pt;
    // Spans below 1 scale like any other: only an empty span has no offset.
    // The pixel is the nearest one on both axes and the rectangle that of
    // PointToDataPoint, so that a pixel's point gives the pixel back.
    const double r = dMax - dMin;
    const RECT draw = ValueRect();
    // floor with 0.5 added rounds to the nearest pixel for values below the minimum too. 12.5 in a
    // range of 10 to 20 over 200 pixels gives offset 50.
    const long nOffset = (long)floor(((data.y - dMin) * (draw.bottom - draw.top)) / r + 0.5);
    pt.y = draw.bottom - nOffset;
    const double s = BarStep();
    // The half step aims at the middle of the bar's slot. With the first bar at 10 and step 2,
    // index 3 gives 17, and PointToIndex turns 17 into 3.5 steps, thus 3 again.
    pt.x = m_pBarPositions != NULL && m_nDataCount > 1
               ? (long)ceil(m_pBarPositions[0].x + (data.x + 0.5) * s - 0.5)
               : -1;
    return pt;
}

RECT CKqMinuteFigure::GetColumnRect(int nFirst, int nLast)
{
    RECT r = m_paneRect;
    if (m_pBarPositions == NULL || m_nPositionCount <= 0)
        return r;
    // nLast is exclusive, so 3 and 6 cover bars 3 to 5; 0 stays 0. Swapped ends are put in order
    // afterwards.
    if (nLast > 0)
        --nLast;
    // Both ends are kept within the laid-out positions.
    int a = nFirst < nLast ? nFirst : nLast;
    int b = nFirst < nLast ? nLast : nFirst;
    a = a < 0 ? 0 : a > m_nPositionCount ? m_nPositionCount : a;
    b = b < 0 ? 0 : b > m_nPositionCount ? m_nPositionCount : b;
    const long nLeft = (long)(m_pBarPositions[a].x - 1.0);
    const long nRight = (long)(m_pBarPositions[b].x + 1.0);
    // The extra pixel on each side may not reach beyond the pane.
    r.left = nLeft > m_paneRect.left ? nLeft : m_paneRect.left;
    r.right = nRight < m_paneRect.right ? nRight : m_paneRect.right;
    return r;
}

void CKqMinuteFigure::SetKeyName(LPCSTR lpszName)
{
    // The kind number is appended: a name abc with kind 2 becomes abc2. HasKeyText searches for a
    // part of this text, so the bare name still matches.
    m_strKeyName.Format("%s%i", lpszName != NULL ? lpszName : "", (int)m_cKind);
}

void CKqMinuteFigure::SetTitle(LPCSTR lpszText)
{
    m_title.text = lpszText != NULL ? lpszText : "";
}

bool CKqMinuteFigure::IsDrawable()
{
    CKqView* pView = GetView();
    // A pane without a title is not drawn at all, so SetTitle must have given it a text first.
    return pView != NULL && pView->HasViewStyle(0x400) == 0 && !m_title.text.IsEmpty();
}

RECT CKqMinuteFigure::GetPaneDrawRect()
{
    return m_pPainter->GetDrawRect();
}

long CKqMinuteFigure::FindValueAtX(const FigurePosition* pEntries, double dWidth, POINT pt)
{
    if (pEntries == NULL || dWidth == 0.0 || m_nPositionCount <= 0)
        return -1;
    // Jumps close to the hit instead of scanning from the start, which needs ascending entries
    // about dWidth apart. With the first at 10, width 5 and x = 30 this gives 2, and the scan then
    // stops at entry 4.
    int nStart = (int)((pt.x - pEntries[0].x - 1.0) / dWidth - 1.0);
    if (nStart < 0)
        nStart = 0;
    for (int i = nStart; i < m_nPositionCount; ++i)
        if (pt.x - dWidth * 0.5 <= pEntries[i].x && pEntries[i].x <= pt.x + dWidth * 0.5)
            return pEntries[i].nIndex;
    return -1;
}

FigureDataRect CKqMinuteFigure::PointToData(const RECT& pixels, int* pRange)
{
    if (pRange != NULL)
    {
        // The maximum comes first, then the minimum, both cut to whole numbers.
        pRange[0] = (int)m_valueMax.value;
        pRange[1] = (int)m_valueMin.value;
    }
    FigureDataRect data;
    memset(&data, 0, sizeof(data));
    const FigureDataPoint a = PointToDataPoint(pixels.left, pixels.top);
    const FigureDataPoint b = PointToDataPoint(pixels.right, pixels.bottom);
    data.x1 = a.x;
    data.y1 = a.y;
    data.x2 = b.x;
    data.y2 = b.y;
    return data;
}

RECT CKqMinuteFigure::DataToPoint(const FigureDataRect& data)
{
    const FigureDataPoint a = {data.x1, data.y1};
    const FigureDataPoint b = {data.x2, data.y2};
    const POINT p1 = DataPointToPoint(a);
    const POINT p2 = DataPointToPoint(b);
    RECT r = {p1.x, p1.y, p2.x, p2.y};
    return r;
}

void CKqMinuteFigure::SetValueUnit(int nUnit, int nDecimals, int bCapDecimals)
{
    m_nValueUnit = nUnit;
    m_nDecimals = nDecimals;
    // With the limit at 2, a request for 4 decimals is kept as 2.
    if (bCapDecimals && nDecimals > GetFigureDecimalsLimit())
        m_nDecimals = GetFigureDecimalsLimit();
}

bool CKqMinuteFigure::HasKeyText(LPCSTR lpszText) const
{
    return lpszText != NULL && *lpszText != 0 && m_strKeyName.Find(lpszText) >= 0;
}

double CKqMinuteFigure::ScaleByUnit(double dSpan, double* pStep, int nRows) const
{
    if (nRows <= 0)
        nRows = (int)m_nDivisionCount;
    // Without rows or a positive span there is nothing to round, and the span goes back unchanged.
    if (nRows <= 0 || dSpan <= 0.0)
    {
        if (pStep != NULL)
            *pStep = nRows > 0 ? dSpan / nRows : 0.0;
        return dSpan;
    }
    // Each row is rounded up to a multiple of the smallest step. A span of 95 in 4 rows with step
    // 10 makes 23.75 per row, thus 30, and 120 is returned. The tiny subtraction keeps a row that
    // is already an exact multiple from gaining another step through rounding noise.
    const double dRow = ceil(dSpan / nRows / SmallestStep() - 1e-9) * SmallestStep();
    if (pStep != NULL)
        *pStep = dRow;
    return dRow * nRows;
}

double CKqMinuteFigure::SmallestStep() const
{
    double dUnit = m_nValueUnit > 0 ? (double)m_nValueUnit : 1.0;
    // Each decimal divides the unit by ten: unit 1000 with 2 decimals gives 10. At most nine
    // divisions are made.
    for (long i = 0; i < m_nDecimals && i < 9; ++i)
        dUnit /= 10.0;
    return dUnit;
}

// --- range scans ----------------------------------------------------------------

namespace {

// The two extreme 32-bit values mark a missing value.
bool IsMarker(long v)
{
    return v == 0x7FFFFFFF || v == (long)0x80000000;
}

long BarField(const KLineBarRecord& bar, int nField)
{
    switch (nField)
    {
    case 1: return bar.lOpen;
    case 2: return bar.lHigh;
    case 3: return bar.lLow;
    case 4: return bar.lClose;
    case 5: return bar.lVolume;
    case 6: return bar.lAmount;
    // An unknown field number gives the marker that the scans skip, so it leaves their limits
    // unchanged.
    default: return 0x7FFFFFFF;
    }
}

} // namespace

void CKqMinuteFigure::FindBarFieldRange(int nField, const KLineBarRecord* pBars, int nStart, int nEnd, int* pMaxIndex,
                                        int* pMinIndex, long* pMax, long* pMin)
{
    if (pMax == NULL || pMin == NULL)
        return;
    // Scanning highs restarts the maximum and scanning lows the minimum; otherwise the caller's
    // limits are only widened and must be set beforehand. A scan of field 2 and then 3 on the same
    // pair leaves the highest high and the lowest low.
    if (nField == 2)
        *pMax = (long)0x80000000;
    if (nField == 3)
        *pMin = 0x7FFFFFFF;
    for (int i = nStart; pBars != NULL && i < nEnd; ++i)
    {
        if (pBars[i].lDate == 0 || IsMarker(pBars[i].lDate))
            continue;
        const long v = BarField(pBars[i], nField);
        if (v == 0x7FFFFFFF)
            continue;
        // The strict comparison keeps the index of the first of several equal values.
        if (v > *pMax)
        {
            *pMax = v;
            if (pMaxIndex != NULL)
                *pMaxIndex = i;
        }
        if (v < *pMin)
        {
            *pMin = v;
            if (pMinIndex != NULL)
                *pMinIndex = i;
        }
    }
}

void CKqMinuteFigure::SumBarField(int nField, const KLineBarRecord* pBars, int nStart, int nEnd, double* pSum)
{
    if (pSum == NULL)
        return;
    *pSum = -2147483648.0;
    // nEnd is included here, while FindBarFieldRange stops before it.
    for (int i = nStart; pBars != NULL && i <= nEnd; ++i)
    {
        if (pBars[i].lDate == 0 || IsMarker(pBars[i].lDate))
            continue;
        const long v = BarField(pBars[i], nField);
        if (v == 0x7FFFFFFF)
            continue;
        // The lowest 32-bit value means that nothing has been summed yet; the first valid bar
        // replaces it with 0, so it stays as the result when no bar counts.
        if (*pSum == -2147483648.0)
            *pSum = 0.0;
        *pSum += v;
    }
}

namespace {

// Widens lMax and lowers *pMin over the valid values of [nStart, nEnd).
template <class Min>
long WidenIntRange(const long* pValues, int nStart, int nEnd, long lMax, Min* pMin)
{
    for (int i = nStart; pValues != NULL && i < nEnd; ++i)
    {
        if (pValues[i] == 0x7FFFFFFF)
            continue;
        if (pValues[i] > lMax)
            lMax = pValues[i];
        if (pMin != NULL && pValues[i] < *pMin)
            *pMin = pValues[i];
    }
    return lMax;
}

} // namespace

long CKqMinuteFigure::FindIntRange(const long* pValues, int nStart, int nEnd, long lMax, double* pMin)
{
    return WidenIntRange(pValues, nStart, nEnd, lMax, pMin);
}

long CKqMinuteFigure::FindIntRangeInt(const long* pValues, int nStart, int nEnd, long lMax, long* pMin)
{
    return WidenIntRange(pValues, nStart, nEnd, lMax, pMin);
}

FormulaCell CKqMinuteFigure::FindCellRange(const FormulaCell* pCells, int nStart, int nEnd, const FormulaCell& max,
                                           double* pMin)
{
    FormulaCell result(max.value);
    for (int i = nStart; pCells != NULL && i < nEnd; ++i)
    {
        const double v = pCells[i].value;
        // The integer marker of a missing value, held as a double.
        if (v == 2147483647.0)
            continue;
        if (v > result.value)
            result.value = v;
        if (pMin != NULL && v < *pMin)
            *pMin = v;
    }
    return result;
}

long CKqMinuteFigure::MaxDeviation(const long* pValues, int nStart, int nEnd, long lBase, long lInitial)
{
    if (pValues == NULL)
        return 0;
    long lResult = lInitial;
    // lInitial chooses the measure as well as the start. With base 100 and values 90 and 103, an
    // initial 1 gives the largest distance, 10, while 0 gives the largest value less the base, 3.
    if (lInitial != 0)
    {
        for (int i = nStart; i < nEnd; ++i)
        {
            const long d = labs(pValues[i] - lBase);
            if (d > lResult)
                lResult = d;
        }
        return lResult;
    }
    for (int i = nStart; i < nEnd; ++i)
        if (pValues[i] > lResult)
            lResult = pValues[i];
    return lResult - lBase;
}

long CKqMinuteFigure::MaxDeviationPositive(const BYTE* pRecords, int nStart, int nEnd, long lBase, long lInitial)
{
    if (pRecords == NULL)
        return 0;
    long lResult = lInitial;
    for (int i = nStart; i < nEnd; ++i)
    {
        long v;
        // Records are 10 bytes long with the value in front, so it may be unaligned and is copied
        // out.
        memcpy(&v, pRecords + (size_t)i * 10, 4);
        // The choice is the reverse of MaxDeviation's. With base 100 and values 0, 90 and 103, an
        // initial 0 skips the 0 and gives the distance 10, while 1 gives 103 less the base, 3.
        if (lInitial != 0)
        {
            if (v > lResult)
                lResult = v;
        }
        else if (v > 0 && labs(v - lBase) > lResult)
            lResult = labs(v - lBase);
    }
    return lInitial != 0 ? lResult - lBase : lResult;
}
