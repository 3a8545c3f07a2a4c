/*
 * Lays the numbers from 1 upwards along nested hexagons and draws them with month rays and date
 * rays from a common centre. Recalc turns price, factor, date and zoom into a centre, a radius, a
 * time angle and the label arrays in m_rings; Draw reads these and adds the drag offset. DrawLabel
 * stores the rectangle of a painted label for ClickAt to test, so hit testing depends on an
 * earlier paint. The labels also carry the user's marks, which is why their arrays outlive a
 * recalculation.
 */
#include "chart/gann/DrawGannHexagon.h"
#include "base/RunLog.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CDrawGannHexagon, CDrawGannBase)

namespace {

// The ring with 15 labels a side ends at 3 * 15 * 16 = 720; DrawLabel skips higher numbers, so
// they get no click rectangle either.
const int LAST_DRAWN_NUMBER = 720;

POINT RayEnd(POINT centre, int nAngle, int nLength)
{
    // Angles are in degrees and run counterclockwise, hence the minus for y, which grows downwards
    // on the screen. The casts drop fractions of a pixel.
    const double dRadians = nAngle * GANN_RADIANS;
    POINT pt = { centre.x + (int)(cos(dRadians) * nLength), centre.y - (int)(sin(dRadians) * nLength) };
    return pt;
}

} // namespace

CDrawGannHexagon::CDrawGannHexagon()
    : m_nCentreX(0), m_nCentreY(0), m_nBaseAngle(0), m_nRadius(0), m_nTimeAngle(0)
{
    memset(m_rings, 0, sizeof(m_rings));
    m_crSelected = RGB(255, 0, 0);
    SetIdAndKind(GANN_HEXAGON_ID, 2);
    SetName("[江恩六角]");
}

CDrawGannHexagon::~CDrawGannHexagon()
{
    for (int i = 0; i < GANN_RINGS; i++)
        for (int k = 0; k < 6; k++)
            delete[] m_rings[i][k].pLabels;
}

BOOL CDrawGannHexagon::SetSide(GannHexSide& side, POINT ptStart, POINT ptEnd, int nCount, int nFirst, int nCurrent)
{
    if (nCount <= 0)
        return FALSE;
    // Marks live as long as the labels: a new array only for a new count.
    if (side.nCount != nCount || side.pLabels == NULL)
    {
        GannHexLabel* pLabels = new GannHexLabel[nCount];
        memset(pLabels, 0, sizeof(GannHexLabel) * nCount);
        delete[] side.pLabels;
        side.pLabels = pLabels;
        side.nCount = nCount;
    }
    side.ptStart = ptStart;
    side.ptEnd = ptEnd;
    for (int j = 0; j < nCount; j++)
    {
        GannHexLabel& label = side.pLabels[j];
        label.nNumber = nFirst + j;
        // Only the current bit is rewritten, so the mark bits survive. A slot's number depends
        // only on its ring and position, so a kept mark stays with its number.
        if (label.nNumber == nCurrent)
            label.lFlags |= GANN_LABEL_CURRENT;
        else
            label.lFlags &= ~GANN_LABEL_CURRENT;
    }
    return TRUE;
}

// Numbers the six sides in turn, side k starting at nFirst + k * n. For n = 2 and nFirst = 7 the
// sides start at 7, 9, 11, 13, 15 and 17, and the ring ends at 18. The % 6 joins the last side to
// the first corner.
int CDrawGannHexagon::SetRing(int nRing, POINT centre, int nRadius, int n, int nFirst, int nCurrent)
{
    if (nRing < 0 || nRing >= GANN_RINGS)
        return 0;
    POINT vertices[6];
    for (int k = 0; k < 6; k++)
        vertices[k] = RayEnd(centre, k * 60 + m_nBaseAngle, nRadius);
    for (int k = 0; k < 6; k++)
        if (!SetSide(m_rings[nRing][k], vertices[k], vertices[(k + 1) % 6], n, nFirst + k * n, nCurrent))
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "DrawGannHexagon.cpp", __LINE__,
                                          "SetParam Error"));
            return 0;
        }
    return 1;
}

void CDrawGannHexagon::Recalc()
{
    if (NeedsRecalc())
        return;
    // Rounds to the nearest whole number for a price that is not negative: 256 at factor 0.1 gives
    // 25.6 and makes 26 the current number.
    const int nCurrent = (int)(m_fStartPrice * m_fFactor + 0.5);
    LOGFONT logFont;
    GannLogFontOf(GANN_FONT_AXIS, &logFont);
    // Up to zoom 10 a small fixed size replaces the configured one; above that the font is used as
    // GannLogFontOf gave it.
    if (m_nZoom * 0.1 <= 1.0)
    {
        logFont.lfHeight = 12;
        logFont.lfWidth = 4;
        logFont.lfWeight = 400;
        logFont.lfCharSet = 0;
        logFont.lfOutPrecision = 0;
        logFont.lfQuality = 0;
        logFont.lfPitchAndFamily = 0;
    }
    ReplaceFont(logFont);
    const CRect scaled = GetScaledRect();
    if (!scaled.IsRectEmpty())
    {
        m_nCentreX = scaled.left + scaled.Width() / 2;
        m_nCentreY = scaled.top + scaled.Height() / 2;
        m_nRadius = (scaled.Width() < scaled.Height() ? scaled.Width() : scaled.Height()) / 2;
        // Each ring lies one sixteenth of the radius further out, so a radius of 320 puts the
        // rings at 20, 40, 60 and so on.
        const double dStep = m_nRadius * 0.0625;
        const POINT centre = { m_nCentreX, m_nCentreY };
        // Ring i has i + 1 labels a side and starts after the 3 * i * (i + 1) numbers inside it,
        // so the rings begin at 1, 7, 19, 37.
        for (int i = 0; i < GANN_RINGS; i++)
            SetRing(i, centre, (int)((i + 1) * dStep), i + 1, 1 + 3 * i * (i + 1), nCurrent);
    }
    m_nTimeAngle = 0;
    if (m_lStartDate != -1)
    {
        const int nMonth = (m_lStartDate % 10000) / 100, nDay = m_lStartDate % 100;
        // Counts 30 degrees a month and one a day with March 21 as zero: 90 + 21 - 111 = 0, June
        // 21 gives 90 and January 1 gives -80. This agrees with the month labels in DrawRays.
        m_nTimeAngle = nMonth * 30 + nDay - 111;
    }
}

POINT CDrawGannHexagon::GetCentre() const
{
    // The offset is added here and not stored in the centre, so dragging needs no recalculation.
    POINT pt = { m_nCentreX + m_ptOffset.x, m_nCentreY + m_ptOffset.y };
    return pt;
}

GannHexLabel* CDrawGannHexagon::FindLabel(int nNumber)
{
    for (int i = 0; i < GANN_RINGS; i++)
        for (int k = 0; k < 6; k++)
            for (int j = 0; j < m_rings[i][k].nCount; j++)
                if (m_rings[i][k].pLabels[j].nNumber == nNumber)
                    return &m_rings[i][k].pLabels[j];
    return NULL;
}

int CDrawGannHexagon::ClickAt(int, POINT point)
{
    for (int i = 0; i < GANN_RINGS; i++)
        for (int k = 0; k < 6; k++)
            for (int j = 0; j < m_rings[i][k].nCount; j++)
            {
                GannHexLabel& label = m_rings[i][k].pLabels[j];
                if (!PtInRect(&label.rect, point))
                    continue;
                const long lMark = label.lFlags & GANN_MARK_MASK;
                // Clicks cycle a mark through 0, 1, 2 and back to 0; another value within the mask
                // goes to 1.
                const long lNext = lMark == 0 ? 1 : lMark == 1 ? 2 : lMark == 2 ? 0 : 1;
                label.lFlags = (label.lFlags & ~GANN_MARK_MASK) | lNext;
                Redraw();
                return 1;
            }
    return 0;
}

CString CDrawGannHexagon::GetTitle()
{
    char szFormat[120];
    // Builds the format first because the number of decimals varies: with 2 the price part becomes
    // %.2f, and 12.5 shows as 12.50. _snprintf adds no terminator when the text is cut off, hence
    // the explicit one.
    _snprintf(szFormat, sizeof(szFormat) - 1, "江恩六角  起始时间:%%d   起始价格:%%.%df   变换系数:%%.3f",
              (int)m_nDecimals);
    szFormat[sizeof(szFormat) - 1] = 0;
    CString strTitle;
    strTitle.Format(szFormat, (int)m_lStartDate, (double)m_fStartPrice, (double)m_fFactor);
    return strTitle;
}

void CDrawGannHexagon::FillParams(GannHexagonParams* pParams) const
{
    pParams->dStartPrice = m_fStartPrice;
    pParams->dFactor = m_fFactor;
    pParams->lDate = m_lStartDate;
}

int CDrawGannHexagon::TakeParams(const GannHexagonParams& params)
{
    // Narrowed to float before comparing, since the members are floats; comparing 0.1f with the
    // double 0.1 would report a change that is none.
    const float fStart = (float)params.dStartPrice, fFactor = (float)params.dFactor;
    const BOOL bChanged = fStart != m_fStartPrice || fFactor != m_fFactor || params.lDate != m_lStartDate;
    m_fStartPrice = fStart;
    m_fFactor = fFactor;
    m_lStartDate = params.lDate;
    m_lStartTime = -1;
    if (!bChanged)
        return 0;
    m_nCalculated = 0;
    Redraw();
    return 1;
}

int CDrawGannHexagon::OpenParamDialog()
{
    if (m_pView == NULL)
        return 0;
    GannHexagonParams params;
    FillParams(&params);
    if (m_pView->ShowGannParamDialog(GANN_HEXAGON_DIALOG_CODE, &params) == 0)
        return 0;
    return TakeParams(params);
}

void CDrawGannHexagon::GetRay(int i, int* pnAngle, int* pnLength) const
{
    const double c30 = cos(0.5235987755833333);
    const int t = m_nTimeAngle % 60;
    const BOOL bWide = abs(t) >= 15 && abs(t) <= 45;
    int t2;
    if (t < 0)
        t2 = abs(t + 30);
    else if (t > 30)
        t2 = t - 30;
    else if (t > 0)
        t2 = 30 - t;
    else
        t2 = 0;
    const int a = 30 - t2;
    // For time angle 0, t2 is 0 and a is 30, so nLenA is the full radius, reaching a corner, and
    // nLenB is the radius times cos 30, the distance to the middle of a side.
    const int nLenA = (int)(m_nRadius * c30 / cos(a * GANN_RADIANS));
    const int nLenB = (int)(m_nRadius * c30 / cos(t2 * GANN_RADIANS));
    // Rays 0 to 3 stand 90 degrees apart; rays 4 and 5 lie 120 and 240 degrees past the time
    // angle.
    if (i < 4)
    {
        *pnAngle = i * 90 + m_nTimeAngle + m_nBaseAngle;
        if (i % 2 == 0)
            *pnLength = bWide ? nLenB : nLenA;
        else
            *pnLength = bWide ? nLenA : nLenB;
        return;
    }
    const int u = (i - 3) * 120 + m_nTimeAngle;
    *pnAngle = u + m_nBaseAngle;
    const int um = u % 60;
    *pnLength = (um >= 15 && um <= 45) ? nLenB : nLenA;
}

void CDrawGannHexagon::DrawTextAt(HDC hDC, POINT point, LPCSTR lpszText, RECT* pOut)
{
    // Measures with the font selected in the DC, so that has to be chosen first. The text goes on
    // the side of the point away from the centre: with the centre at x = 200, a 20 wide text for x
    // = 150 spans 130 to 150.
    SIZE size;
    ::GetTextExtentPoint32A(hDC, lpszText, lstrlenA(lpszText), &size);
    const POINT centre = GetCentre();
    RECT rect;
    if (centre.x < point.x)
        rect.left = point.x;
    else if (centre.x == point.x)
        rect.left = point.x - size.cx / 2;
    else
        rect.left = point.x - size.cx;
    if (centre.y < point.y)
        rect.top = point.y;
    else if (centre.y == point.y)
        rect.top = point.y - size.cy / 2;
    else
        rect.top = point.y - size.cy;
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    ::DrawTextA(hDC, lpszText, lstrlenA(lpszText), &rect, DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP);
    if (pOut != NULL)
        *pOut = rect;
}

void CDrawGannHexagon::DrawRays(HDC hDC, POINT centre)
{
    const COLORREF crOldText = ::SetTextColor(hDC, GannColorOf(GANN_COLOR_NAME_TEXT, RGB(255, 255, 0)));
    HPEN hPenA = ::CreatePen(PS_SOLID, 1, m_crLine);
    HPEN hPenB = ::CreatePen(PS_SOLID, 2, RGB(30, 116, 162));
    HPEN hPenC = ::CreatePen(PS_SOLID, 2, RGB(255, 255, 0));
    HPEN hOldPen = (HPEN)::SelectObject(hDC, hPenA);
    const int nShort = (int)(m_nRadius * cos(0.5235987755833333));
    for (int k = 0; k < 12; k++)
    {
        // Even steps point at the corners and use the full radius; odd ones meet the middle of a
        // side, nearer by the factor cos 30.
        const POINT end = RayEnd(centre, k * 30 + m_nBaseAngle, k % 2 == 0 ? m_nRadius : nShort);
        ::MoveToEx(hDC, centre.x, centre.y, NULL);
        ::LineTo(hDC, end.x, end.y);
        // Step 0 is month 3, and step 9 gives 0, which stands for December.
        int nMonth = (k + 3) % 12;
        if (nMonth == 0)
            nMonth = 12;
        char szLabel[16];
        _snprintf(szLabel, sizeof(szLabel) - 1, "21/%d", nMonth);
        szLabel[sizeof(szLabel) - 1] = 0;
        DrawTextAt(hDC, end, szLabel, NULL);
    }
    for (int i = 0; i < 6; i++)
    {
        int nAngle, nLength;
        GetRay(i, &nAngle, &nLength);
        ::SelectObject(hDC, i < 4 ? hPenB : hPenC);
        const POINT end = RayEnd(centre, nAngle, nLength);
        ::MoveToEx(hDC, centre.x, centre.y, NULL);
        ::LineTo(hDC, end.x, end.y);
    }
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPenA);
    ::DeleteObject(hPenB);
    ::DeleteObject(hPenC);
    ::SetTextColor(hDC, crOldText);
}

void CDrawGannHexagon::DrawLabel(HDC hDC, const RECT& rectPaint, POINT point, GannHexLabel& label)
{
    if (!PtInRect(&rectPaint, point) || label.nNumber > LAST_DRAWN_NUMBER)
        return;
    char szText[16];
    _snprintf(szText, sizeof(szText) - 1, "%d", (int)label.nNumber);
    szText[sizeof(szText) - 1] = 0;
    const COLORREF crOld = ::SetTextColor(hDC, (label.lFlags & GANN_LABEL_CURRENT) ? RGB(255, 0, 0) : m_crText);
    RECT rect;
    DrawTextAt(hDC, point, szText, &rect);
    ::SetTextColor(hDC, crOld);
    InflateRect(&rect, 1, 1);
    label.rect = rect;
    const long lMark = label.lFlags & GANN_MARK_MASK;
    if (lMark == 1 || lMark == 2)
    {
        HPEN hPen = ::CreatePen(PS_SOLID, 1,
                                GannColorOf(lMark == 1 ? GANN_COLOR_RISE : GANN_COLOR_FALL,
                                            lMark == 1 ? RGB(255, 60, 60) : RGB(0, 230, 0)));
        HPEN hOld = (HPEN)::SelectObject(hDC, hPen);
        // Without the null brush, Rectangle would fill the frame and cover the number.
        HBRUSH hOldBrush = (HBRUSH)::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hDC, rect.left, rect.top, rect.right, rect.bottom);
        ::SelectObject(hDC, hOldBrush);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hPen);
    }
}

void CDrawGannHexagon::Draw(CDC* pDC, int nA, int nB)
{
    // Comes first because it sets the layout and may replace m_pFont, which must not happen once
    // the font is selected below.
    CDrawGannBase::Draw(pDC, nA, nB);
    HDC hDC = pDC->GetSafeHdc();
    if (hDC == NULL)
        return;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, m_crLine);
    HPEN hOldPen = (HPEN)::SelectObject(hDC, hPen);
    HFONT hOldFont = m_pFont != NULL ? (HFONT)::SelectObject(hDC, (HFONT)m_pFont->GetSafeHandle()) : NULL;
    FillBackground(pDC);
    const POINT centre = GetCentre();
    DrawRays(hDC, centre);
    const RECT rectPaint = m_rectClient;
    if (!IsRectEmpty(&rectPaint))
        for (int i = 0; i < GANN_RINGS; i++)
            for (int k = 0; k < 6; k++)
            {
                GannHexSide& side = m_rings[i][k];
                for (int j = 1; j <= side.nCount && side.pLabels != NULL; j++)
                {
                    // Label j - 1 sits j / nCount of the way along, so the last one lands on the
                    // end corner and the start corner belongs to the side before. From x = 100 to
                    // 200 with two labels they stand at 150 and 200.
                    POINT pt = { (int)(side.ptStart.x + j * (double)(side.ptEnd.x - side.ptStart.x) / side.nCount) +
                                     m_ptOffset.x,
                                 (int)(side.ptStart.y + j * (double)(side.ptEnd.y - side.ptStart.y) / side.nCount) +
                                     m_ptOffset.y };
                    DrawLabel(hDC, rectPaint, pt, side.pLabels[j - 1]);
                }
                ::MoveToEx(hDC, side.ptEnd.x + m_ptOffset.x, side.ptEnd.y + m_ptOffset.y, NULL);
                ::LineTo(hDC, side.ptStart.x + m_ptOffset.x, side.ptStart.y + m_ptOffset.y);
            }
    // Painted last so that it covers rays and ring lines dragged into the title strip.
    DrawTitleBar(pDC);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    ::SetBkMode(hDC, nOldMode);
}
