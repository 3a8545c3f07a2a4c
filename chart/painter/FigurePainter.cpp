/*
 * Holds one pane's layout, axis ranges, value mapping, selection and page lookups, plus a colour
 * step table shared by all painters. Margins feed SetLayoutRect, which derives the drawing
 * rectangle and the value units per pixel that ValueToPoint and PointToValue use. Margins and the
 * value box must therefore be set before SetLayoutRect, because changing them later does not
 * recompute those results. ValueToPixel works separately, from the vertical axis range and the
 * drawing height. Drawing happens between BeginDraw and EndDraw, which lend the painter a DC it
 * does not own.
 */
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/objects/KqFigureGroup.h"
#include "fw/afxwin.h"
#include <math.h>

namespace {

// Display settings places in the order of the FPC_ colour references; a new reference needs its
// place at the same position here.
const int COLOR_REF_PLACES[FPC_COUNT] = {31, 71, 70, 30, 32, 33, 34};
// Records stand in the order left, top, right, bottom. MeasureAxisMargins replaces the first
// values once a DC is available.
const MarginRecord INITIAL_MARGINS[4] = {{66, 45, 70}, {20, 20, 30}, {50, 35, 60}, {23, 20, 30}};

// Eleven entries shared by all painters; null until InitColorSteps has run.
ColorStep* s_pColorSteps = NULL;
LineStyleItem s_colorStepSource;

// The extent of a text in a font on the DC; the DC's font is restored.
SIZE MeasureIn(CDC* pDC, CFont* pFont, LPCSTR lpszText)
{
    PainterFontSelection font(pDC, pFont);
    return PainterTextExtent(pDC, lpszText);
}

} // namespace

COLORREF PainterItemColor(int nPlace)
{
    const LineStyleItem* pItem = CFigurePainter::ColorItem(nPlace);
    return pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0);
}

CFigurePainter::CFigurePainter(CKqMinuteFigure* pOwner)
{
    // Init clears m_pOwner, so the owner can only be stored afterwards.
    Init();
    m_pOwner = pOwner;
}

CFigurePainter::~CFigurePainter()
{
}

void CFigurePainter::Init()
{
    m_dwFlags = FP_INITIAL_FLAGS;
    m_nSavedBkMode = 0;
    m_nSelected = -1;
    // Minimum and maximum start equal, so ValueToPixel takes its equal-range branch until
    // SetAxisRange supplies a real range.
    const AxisRange initial = {0.0, 0.0, 1.0, 0.0, 1, 0, 0};
    m_vRange = initial;
    m_hRange = initial;
    m_scaleValues.clear();
    // The items belong to the display settings and are only referenced here. An entry can be null,
    // which the drawing methods test before use.
    for (int i = 0; i < FPC_COUNT; ++i)
        m_apColors[i] = ColorItem(COLOR_REF_PLACES[i]);
    m_dxUnits = m_dyUnits = m_x0 = m_y0 = m_x1 = m_y1 = 0.0;
    m_nAlignH = 0;
    m_nAlignV = 0;
    m_nAxisKind = FP_AXIS_LINEAR;
    memcpy(m_marginRecords, INITIAL_MARGINS, sizeof(m_marginRecords));
    // Matches the initial flags, which enable the left and right margins but not the top and
    // bottom ones.
    SetRect(&m_margins, 66, 0, 50, 0);
    m_pFigures = NULL;
    m_pGroups = NULL;
    m_pOwner = NULL;
    SetRectEmpty(&m_frame);
    SetRectEmpty(&m_layout);
    m_pDC = NULL;
    m_lastPoint.x = m_lastPoint.y = 0;
    SetRectEmpty(&m_selectRect);
    m_nDrawLeft = m_nDrawRight = m_nDrawTop = m_nDrawBottom = m_nDrawWidth = m_nDrawHeight = 0;
    m_nColumns = m_nRows = 10;
    m_nMinorPerColumn = m_nMinorPerRow = 5;
    // Ticks are the product of divisions and minor steps, 10 * 5 = 50; SetColumnCount and
    // SetRowCount keep that relation.
    m_nColumnTicks = m_nRowTicks = 50;
    m_acGaps[0] = 3;
    m_acGaps[1] = 3;
    m_acGaps[2] = 3;
    m_acGaps[3] = 4;
    m_nTowerDirection = -1;
    m_nTowerUpper = m_nTowerLower = 0;
    m_bCloseStarted = false;
    m_nCloseX = 0;
}

LineStyleItem* CFigurePainter::ColorItem(int nPlace)
{
    return GetDisplaySettings()->GetColorMember(nPlace);
}

// Maps a text kind to a font place in the display settings. Kinds without a case share the font
// for text inside figures, and a missing item gives the program's fallback font.
CFont* CFigurePainter::GetFont(int nKind)
{
    int nPlace = 26;   // "图元内文本"
    switch (nKind)
    {
    case 4: nPlace = 22; break;                                  // "横向坐标"
    case 5: case 6: case 8: case 9: nPlace = 23; break;          // "纵向坐标"
    case 10: nPlace = 24; break;                                 // "放大倍数"
    case 11: nPlace = 25; break;                                 // "图元顶部标题"
    default: break;
    }
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(nPlace);
    return pItem != NULL ? pItem->GetFont() : CPublicData::GetFallbackFont();
}

// --- drawing bracket ---------------------------------------------------------

void CFigurePainter::BeginDraw(CDC* pDC)
{
    m_pDC = pDC;
    // With a null DC the bracket stays usable: the background and frame methods return early and
    // EndDraw restores nothing.
    if (pDC == NULL)
        return;
    m_nSavedBkMode = pDC->SetBkMode(TRANSPARENT);
    // The background goes first, since its filled rectangle would paint over a frame drawn
    // earlier.
    DrawBackground();
    DrawFrameRect(0);
}

void CFigurePainter::EndDraw()
{
    if (m_pDC != NULL)
        m_pDC->SetBkMode(m_nSavedBkMode);
    m_pDC = NULL;
}

void CFigurePainter::DrawBackground()
{
    if (m_pDC == NULL || !TestFlags(FP_FILL_BACK) || m_apColors[FPC_BACK] == NULL)
        return;
    CBrush brush(m_apColors[FPC_BACK]->GetColor());
    CBrush* pOld = m_pDC->SelectObject(&brush);
    // Rectangle also outlines the area with whatever pen the DC currently holds; only the brush is
    // chosen here.
    m_pDC->Rectangle(&m_layout);
    // The old brush must be back in the DC before the local one is destroyed at the end of the
    // scope.
    m_pDC->SelectObject(pOld);
}

void CFigurePainter::DrawFrameRect(int nInset)
{
    if (m_pDC == NULL || !TestFlags(FP_FRAME) || m_apColors[FPC_FRAME] == NULL)
        return;
    const LineStyleItem* pItem = m_apColors[FPC_FRAME];
    // A negative pen style in the item stands for a solid line.
    CPen pen(pItem->m_nPenStyle < 0 ? PS_SOLID : (int)pItem->m_nPenStyle, (int)pItem->m_nPenWidth, pItem->GetColor());
    CPen* pOld = m_pDC->SelectObject(&pen);
    RECT r = m_frame;
    // Negative amounts shrink the rectangle, so a positive inset moves the frame inwards on all
    // four sides.
    InflateRect(&r, -nInset, -nInset);
    m_pDC->MoveTo(r.left, r.top);
    m_pDC->LineTo(r.left, r.bottom);
    m_pDC->LineTo(r.right, r.bottom);
    m_pDC->LineTo(r.right, r.top);
    m_pDC->LineTo(r.left, r.top);
    m_pDC->SelectObject(pOld);
}

// --- layout ------------------------------------------------------------------

int CFigurePainter::SetLayoutRect(const RECT& rect)
{
    m_layout = rect;
    m_frame = rect;
    m_nDrawLeft = m_frame.left + m_margins.left;
    m_nDrawTop = m_frame.top + m_margins.top;
    m_nDrawRight = m_frame.right - m_margins.right;
    m_nDrawBottom = m_frame.bottom - m_margins.bottom;
    m_nDrawWidth = m_nDrawRight - m_nDrawLeft;
    m_nDrawHeight = m_nDrawBottom - m_nDrawTop;
    // A zero extent stores 0 units, which also tells ValueToPoint not to divide.
    m_dxUnits = m_nDrawRight == m_nDrawLeft ? 0.0 : (m_x1 - m_x0) / m_nDrawWidth;
    m_dyUnits = m_nDrawHeight == 0 ? 0.0 : (m_y1 - m_y0) / m_nDrawHeight;
    // Only the vertical band of the selection follows the layout, using the top margin record
    // rather than the margin in force; left and right keep their values.
    m_selectRect.top = m_frame.top + 1;
    m_selectRect.bottom = m_frame.top + m_marginRecords[1].nValue - 1;
    return m_frame.top + 1;
}

// The arguments are margin widths, not coordinates. A side whose margin flag is clear gets 0, and
// the drawing rectangle changes only at the next SetLayoutRect.
void CFigurePainter::SetFrameRect(long l, long t, long r, long b)
{
    m_margins.left = TestFlags(FP_MARGIN_LEFT) ? l : 0;
    m_margins.top = TestFlags(FP_MARGIN_TOP) ? t : 0;
    m_margins.right = TestFlags(FP_MARGIN_RIGHT) ? r : 0;
    m_margins.bottom = TestFlags(FP_MARGIN_BOTTOM) ? b : 0;
}

MarginRecord* CFigurePainter::GetMarginRecord(int nKind)
{
    // Only the low byte selects the record, so 0x101 gives record 1. The pointer leads into the
    // painter itself, so callers can modify the record.
    const int n = nKind & 0xFF;
    return n < 4 ? &m_marginRecords[n] : NULL;
}

// Sizes the margins from fixed sample texts, so they depend on the fonts and not on the values
// shown. The results stay in the records, where CalcAxisMargins can reuse them without a DC.
void CFigurePainter::MeasureAxisMargins(CDC* pDC)
{
    if (pDC == NULL)
        return;
    const SIZE w1 = MeasureIn(pDC, GetFont(5), "999999.99");
    FontStyleItem* pFloat = GetDisplaySettings()->GetFontMember(27);   // "浮动小窗口文本"
    const SIZE w2 = MeasureIn(pDC, pFloat != NULL ? pFloat->GetFont() : NULL, "+19990909 ");
    // The left margin must hold both a price and a date text, so the wider of the two counts.
    m_marginRecords[0].nValue = (w1.cx > w2.cx ? w1.cx : w2.cx) + 4;
    // Text height plus a third: a height of 12 gives 16.
    m_marginRecords[0].nSecond = w1.cy + w1.cy / 3;
    m_marginRecords[2].nValue = MeasureIn(pDC, GetFont(5), "999.99%").cx;
    m_marginRecords[1].nValue = MeasureIn(pDC, GetFont(11), "测").cy + 4;
    m_marginRecords[3].nValue = MeasureIn(pDC, GetFont(4), "测").cy + 4;
    SetFrameRect(m_marginRecords[0].nValue, m_marginRecords[1].nValue, m_marginRecords[2].nValue,
                 m_marginRecords[3].nValue);
}

// Turns the margin records into margins, measuring first when a DC is given. Even modes use a
// fixed right margin of 50, odd modes the measured percent width. The returned pointer refers to
// the painter's own margins, so later changes show through it.
const RECT* CFigurePainter::CalcAxisMargins(RECT* pOut, int nMode, CDC* pDC)
{
    if (pDC != NULL)
        MeasureAxisMargins(pDC);
    const bool b = (nMode & 1) == 0;
    m_margins.left = TestFlags(FP_MARGIN_LEFT) ? m_marginRecords[0].nValue : 0;
    // Only the top member of the output is written. A second value of 16 gives 19 in even modes
    // and 17 in odd ones.
    if (pOut != NULL)
        pOut->top = m_marginRecords[0].nSecond + 3 - (b ? 0 : 2);
    // With the top margin flag set, the value stored by SetFrameRect stays. Without it, space is
    // still reserved for a top label: a second value of 16 gives 16 / 2 + 5 = 13 in odd modes.
    if (!TestFlags(FP_MARGIN_TOP))
        m_margins.top = TestFlags(FP_TOP_LABEL) ? (b ? m_marginRecords[1].nValue : m_marginRecords[0].nSecond / 2 + 5)
                                                : 0;
    m_margins.right = TestFlags(FP_MARGIN_RIGHT) ? (b ? 50 : m_marginRecords[2].nValue) : 0;
    m_margins.bottom = TestFlags(FP_MARGIN_BOTTOM) ? m_marginRecords[3].nValue + (b ? 1 : 3) : 0;
    return &m_margins;
}

void CFigurePainter::MeasureAndCalcMargins(CDC* pDC)
{
    RECT out = {0, 0, 0, 0};
    MeasureAxisMargins(pDC);
    // The null DC avoids measuring twice, as the records were filled just above.
    CalcAxisMargins(&out, 0, NULL);
}

RECT CFigurePainter::GetDrawRect() const
{
    RECT r = {m_nDrawLeft, m_nDrawTop, m_nDrawRight, m_nDrawBottom};
    return r;
}

RECT CFigurePainter::GetTitleRect() const
{
    RECT r = {m_nDrawLeft + 1, m_frame.top + 1, m_nDrawLeft + m_nDrawWidth + 1, m_frame.top + m_margins.top - 1};
    return r;
}

// Returns the frame's strip outside the drawing area on one side, corners included. If several
// side bits are set, the first in the order left, top, right, bottom wins; with none the result is
// empty.
RECT CFigurePainter::GetMarginStrip(DWORD dwSide) const
{
    RECT r = m_frame;
    if (dwSide & FP_MARGIN_LEFT)
        r.right = m_nDrawLeft;
    else if (dwSide & FP_MARGIN_TOP)
        r.bottom = m_nDrawTop;
    else if (dwSide & FP_MARGIN_RIGHT)
        r.left = m_nDrawRight;
    else if (dwSide & FP_MARGIN_BOTTOM)
        r.top = m_nDrawBottom;
    else
        SetRectEmpty(&r);
    return r;
}

void CFigurePainter::SetColumnCount(int n)
{
    m_nColumns = n;
    m_nColumnTicks = n * m_nMinorPerColumn;
}

void CFigurePainter::SetRowCount(int n)
{
    m_nRows = n;
    m_nRowTicks = n * m_nMinorPerRow;
}

// --- value ranges --------------------------------------------------------------

void CFigurePainter::SetAxisRange(double dMin, double dMax, double dSpare, double dReference, long nDivisor,
                                  long nDecimals, long nSpare)
{
    // Both limits are stored unconditionally, so -1 is an ordinary limit here, while in the other
    // arguments it means keep the present value.
    m_vRange.dMin = dMin;
    m_vRange.dMax = dMax;
    if (dSpare != -1.0)
        m_vRange.dSpare = dSpare;
    if (dReference != -1.0 && dReference != 2147483647.0)
        m_vRange.dReference = dReference;
    if (nDivisor != -1)
        m_vRange.nDivisor = nDivisor;
    if (nDecimals != -1)
        m_vRange.nDecimals = nDecimals;
    if (nSpare != -1)
        m_vRange.nSpare = nSpare;
}

void CFigurePainter::SetSecondAxisRange(double dMin, double dMax, double dSpare, double dTimeBase, long nStep,
                                        long nDecimals, long nSpare)
{
    // Unlike the vertical axis, -1 keeps the present value for the limits too.
    if (dMin != -1.0)
        m_hRange.dMin = dMin;
    if (dMax != -1.0)
        m_hRange.dMax = dMax;
    if (dSpare != -1.0)
        m_hRange.dSpare = dSpare;
    if (dTimeBase != -1.0)
        m_hRange.dReference = dTimeBase;
    if (nStep != -1)
        m_hRange.nDivisor = nStep;
    if (nDecimals != -1)
        m_hRange.nDecimals = nDecimals;
    if (nSpare != -1)
        m_hRange.nSpare = nSpare;
}

// Stores the corners only. The units per pixel still reflect the former box until SetLayoutRect
// runs again.
BOOL CFigurePainter::SetValueBox(double x0, double y0, double x1, double y1)
{
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
    return TRUE;
}

// --- mapping -------------------------------------------------------------------

long CFigurePainter::ValueToPixel(double v) const
{
    const double h = (double)m_nDrawHeight;
    const double dMin = m_vRange.dMin;
    const double dMax = m_vRange.dMax;
    // A logarithmic axis needs a positive range; otherwise it maps linearly.
    const bool bLog = (m_nAxisKind == FP_AXIS_LOG10 || m_nAxisKind == FP_AXIS_LN) && dMin > 0.0 && dMax > 0.0;
    if (bLog)
    {
        // A logarithm needs a positive value, so zero and negative values are put at the bottom.
        if (v <= 0.0)
            return 0;
        const bool b10 = m_nAxisKind == FP_AXIS_LOG10;
        const double lv = b10 ? log10(v) : log(v), lmin = b10 ? log10(dMin) : log(dMin);
        if (dMax != dMin)
            return (long)((lv - lmin) * h / ((b10 ? log10(dMax) : log(dMax)) - lmin));
        return (long)((lv - lmin) * h + 0.5);
    }
    // An equal minimum and maximum would divide by zero; the cases below use the height as pixels
    // per unit instead.
    if (dMax != dMin)
        return (long)((v - dMin) * h / (dMax - dMin));
    // This minimum is the invalid marker, so it is not subtracted from the value.
    if (dMin == 2147483647.0)
        return (long)(v * h + 0.5);
    return (long)((v - dMin) * h + 0.5);
}

// Maps a value pair to DC coordinates and remembers the point for GetLastPoint. Only y is limited,
// to stay at least one pixel inside the drawing area; x may fall outside it.
POINT CFigurePainter::ValueToPoint(double x, double y)
{
    POINT pt;
    pt.x = m_dxUnits == 0.0 ? 0 : (long)((x - m_x0) / m_dxUnits) + m_nDrawLeft;
    // Pixel rows grow downwards while values grow upwards, hence the subtraction from the bottom.
    pt.y = m_dyUnits == 0.0 ? 0 : (long)(m_nDrawBottom - (y - m_y0) / m_dyUnits);
    if (pt.y <= m_nDrawTop)
        pt.y = m_nDrawTop + 1;
    else if (pt.y >= m_nDrawBottom)
        pt.y = m_nDrawBottom - 1;
    m_lastPoint = pt;
    return pt;
}

POINT CFigurePainter::ValueToPoint(float x, float y)
{
    return ValueToPoint((double)x, (double)y);
}

// Reverses ValueToPoint except for its truncation and its limit on y. Either output may be null,
// and an axis with 0 units yields the origin of the value box.
void CFigurePainter::PointToValue(const POINT& pt, float* px, float* py) const
{
    if (px != NULL)
        *px = (float)((pt.x - m_nDrawLeft) * m_dxUnits + m_x0);
    if (py != NULL)
        *py = (float)((m_nDrawBottom - pt.y) * m_dyUnits + m_y0);
}

// --- selection -------------------------------------------------------------------

void CFigurePainter::SetSelectRect(long l, long t, long r, long b, CKqBase* pExcept, int nKind)
{
    RECT rect = {l, t, r, b};
    if (nKind == 2)
        return;
    if (nKind != 0)
    {
        // An empty rectangle means there is no selection to move, so it is left empty.
        if (!IsRectEmpty(&m_selectRect))
            m_selectRect = rect;
        return;
    }
    m_selectRect = rect;
    if (!IsRectEmpty(&rect))
        AddFlags(FP_TITLE_SELECTED);
    // Other panes are cleared only when both the page list and the figure to spare are given.
    if (m_pFigures == NULL || pExcept == NULL)
        return;
    for (INT_PTR i = 0; i < m_pFigures->GetSize(); ++i)
    {
        CKqBase* pObject = (CKqBase*)m_pFigures->GetAt(i);
        // The list can hold other kinds of objects, so the class is checked before the cast to a
        // figure.
        if (pObject == NULL || pObject == pExcept || !pObject->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)))
            continue;
        CFigurePainter* pPainter = ((CKqMinuteFigure*)pObject)->GetPainter();
        if (pPainter != NULL && pPainter != this && pPainter->TestFlags(FP_TITLE_SELECTED))
            pPainter->ResetSelectRect();
    }
}

void CFigurePainter::ResetSelectRect()
{
    if (!TestFlags(FP_TITLE_SELECTED))
        return;
    RemoveFlags(FP_TITLE_SELECTED);
    SetRectEmpty(&m_selectRect);
}

// The mark is a vertical line at the selection's left edge, given as a rectangle of zero width.
RECT CFigurePainter::GetSelectionMark() const
{
    RECT r = {0, 0, 0, 0};
    if (TestFlags(FP_TITLE_SELECTED))
        SetRect(&r, m_selectRect.left, m_selectRect.top, m_selectRect.left, m_selectRect.bottom);
    return r;
}

// --- owner and page ------------------------------------------------------------------

void CFigurePainter::SetPageLists(CPtrArray* pFigures, CPtrArray* pGroups)
{
    m_pFigures = pFigures;
    m_pGroups = pGroups;
}

CKqFigureGroup* CFigurePainter::GetOwnerGroup(CKqBase* pFigure) const
{
    // A null figure asks for the owner's group; the first group containing the figure is returned.
    if (pFigure == NULL)
        pFigure = m_pOwner;
    if (m_pGroups == NULL || pFigure == NULL)
        return NULL;
    for (INT_PTR i = 0; i < m_pGroups->GetSize(); ++i)
    {
        CKqFigureGroup* pGroup = (CKqFigureGroup*)m_pGroups->GetAt(i);
        if (pGroup != NULL && pGroup->HasMember(pFigure->GetId()))
            return pGroup;
    }
    return NULL;
}

// Walks the group from the figure in one direction, skipping null and hidden members, and stops at
// the ends without wrapping round.
CKqBase* CFigurePainter::FindVisibleNeighbour(CKqBase* pFigure, bool bForward) const
{
    CKqFigureGroup* pGroup = GetOwnerGroup(pFigure);
    // GetOwnerGroup would accept a null figure as the owner, but a neighbour needs an explicit
    // starting figure.
    if (pGroup == NULL || pFigure == NULL)
        return NULL;
    short nIndex = -1;
    if (!pGroup->IndexOfMember(pFigure->GetId(), &nIndex))
        return NULL;
    for (int i = nIndex + (bForward ? 1 : -1); i >= 0 && i < pGroup->GetMemberCount(); i += bForward ? 1 : -1)
    {
        CKqBase* pMember = pGroup->GetMember(i);
        if (pMember != NULL && pMember->IsVisible())
            return pMember;
    }
    return NULL;
}

int CFigurePainter::IsOwnerInFirstGroup() const
{
    if (m_pGroups == NULL || m_pGroups->GetSize() == 0 || m_pOwner == NULL)
        return 0;
    CKqFigureGroup* pFirst = (CKqFigureGroup*)m_pGroups->GetAt(0);
    return pFirst != NULL && pFirst->HasMember(m_pOwner->GetId()) ? 1 : 0;
}

IFigureAnalysis* CFigurePainter::GetOwnerAnalysis() const
{
    return m_pOwner != NULL ? m_pOwner->GetAnalysis() : NULL;
}

const KLineBarRecord* CFigurePainter::GetOwnerExtremeRecord(int nWhich) const
{
    IFigureAnalysis* pAnalysis = GetOwnerAnalysis();
    return pAnalysis != NULL ? pAnalysis->GetExtremeRecord(nWhich) : NULL;
}

bool CFigurePainter::IsOwnerKindBitSet() const
{
    // Counts as set when there is no owner.
    return m_pOwner == NULL || (m_pOwner->GetKindWord() & 0x1) != 0;
}

// --- colour steps and validity ----------------------------------------------------------

void CFigurePainter::InitColorSteps()
{
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    const int nSource = (dwOptions & 0x1000000) ? 83 : (dwOptions & 0x2000000) ? 84 : 82;
    // Allocated on the first call only; later calls recolour the same entries, so pointers from
    // GetColorSteps stay valid.
    if (s_pColorSteps == NULL)
    {
        s_pColorSteps = new ColorStep[11];
        for (int n = 0; n < 11; ++n)
        {
            s_pColorSteps[n].cStep = (BYTE)n;
            s_pColorSteps[n].crColor = 0;
        }
    }
    const LineStyleItem* pSource = ColorItem(nSource);
    if (pSource == NULL)
        return;
    s_colorStepSource.m_crColor = pSource->m_crColor;
    s_colorStepSource.m_nPenStyle = pSource->m_nPenStyle;
    s_colorStepSource.m_nPenWidth = pSource->m_nPenWidth;
    const BYTE r = GetRValue(pSource->m_crColor), g = GetGValue(pSource->m_crColor), b = GetBValue(pSource->m_crColor);
    for (int n = 0; n < 11; ++n)
    {
        COLORREF& cr = s_pColorSteps[n].crColor;
        if (dwOptions & 0x1000000)
            cr = n == 0 ? RGB(r, 255, 0) : RGB(r, (BYTE)(28 * (n - 1)), b);
        else if (dwOptions & 0x2000000)
            cr = n == 10 ? RGB(r, 255, 0) : RGB(r, (BYTE)(28 * n), (BYTE)(255 - 28 * n));
        else if (dwOptions & 0x800000)
        {
            if (n == 10)
            {
                const LineStyleItem* pBack = ColorItem(15);
                // The last step takes another item's colour instead of a darker shade, or keeps
                // its present colour if that item is missing.
                cr = pBack != NULL ? pBack->GetColor() : cr;
            }
            else
                cr = RGB((BYTE)(r - 25 * n), (BYTE)(g - 25 * n), (BYTE)(b - 25 * n));
        }
    }
}

const ColorStep* CFigurePainter::GetColorSteps()
{
    return s_pColorSteps;
}

const LineStyleItem& CFigurePainter::GetColorStepSource()
{
    return s_colorStepSource;
}

// The list ends at its first null pointer; a null or empty list counts as valid.
BOOL CFigurePainter::AllValuesValid(long* const* ppValues)
{
    for (; ppValues != NULL && *ppValues != NULL; ++ppValues)
        if (**ppValues == FP_INVALID_HIGH || **ppValues == FP_INVALID_LOW)
            return FALSE;
    return TRUE;
}

BOOL CFigurePainter::AllValuesValid(double* const* ppValues)
{
    // Both markers are exact in a double, so equality is enough; values beyond them pass.
    for (; ppValues != NULL && *ppValues != NULL; ++ppValues)
        if (**ppValues == 2147483647.0 || **ppValues == -2147483648.0)
            return FALSE;
    return TRUE;
}

BOOL CFigurePainter::AllValuesValid(float* const* ppValues)
{
    for (; ppValues != NULL && *ppValues != NULL; ++ppValues)
    {
        const double d = **ppValues;
        // A float cannot hold 2147483647 and rounds it to 2147483648, so the limits are compared
        // as ranges. This also keeps values too large for a long out of the cast.
        const long v = d >= 2147483647.0 ? FP_INVALID_HIGH : d <= -2147483648.0 ? FP_INVALID_LOW : (long)d;
        if (v == FP_INVALID_HIGH || v == FP_INVALID_LOW)
            return FALSE;
    }
    return TRUE;
}
