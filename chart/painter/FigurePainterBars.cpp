// Price bars in the six chart types, high and low labels, colour formulas,
// trading-signal marks and the bars' own marks.
#include "chart/figure/KqMinuteFigure.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "base/PublicData.h"
#include "formula/FormulaLine.h"
#include "fw/afxwin.h"
#include <math.h>

namespace {

// A bar counts as empty when its date or close holds one of the two marker values. Open, high and
// low are not looked at.
bool IsValidBar(const KLineBarRecord& bar)
{
    return bar.lDate != FP_INVALID_HIGH && bar.lDate != FP_INVALID_LOW && bar.lClose != FP_INVALID_HIGH &&
           bar.lClose != FP_INVALID_LOW;
}

// Puts the corners in order, so callers may pass open and close either way round and rely on top
// being the smaller row. Which of the two was the open is lost, and DrawOneBar needs bRising to
// tell.
RECT Ordered(long l, long t, long r, long b)
{
    RECT rect = {l < r ? l : r, t < b ? t : b, l < r ? r : l, t < b ? b : t};
    return rect;
}

// A formula line of an analysis object that is true at a bar index.
bool IsLineTrueAt(const FormulaLine* pLine, int nIndex)
{
    return pLine != NULL && !pLine->IsEmpty() && pLine->TestStyle(FLS_LISTED) && nIndex >= 0 &&
           nIndex < pLine->count && pLine->data[nIndex].value != 2147483647.0 && pLine->data[nIndex].value != 0.0;
}

} // namespace

// Draws a bar according to the run of bars before it. m_nTowerDirection is -1 before the first
// bar, 1 in a rising run and 0 in a falling one, and the upper and lower rows of the current tower
// are carried from call to call. Bars must therefore come in order, with the direction reset to -1
// before each pass. Rows grow downwards, so a larger number is a lower price.
void CFigurePainter::DrawTowerBar(const RECT& body, bool bRising, CPen* pUp, CPen* pDown)
{
    auto block = [&](long top, long bottom, CPen* pPen) {
        m_pDC->SelectObject(pPen);
        m_pDC->MoveTo(body.left, top);
        m_pDC->LineTo(body.right, top);
        m_pDC->LineTo(body.right, bottom);
        m_pDC->LineTo(body.left, bottom);
        m_pDC->LineTo(body.left, top);
    };
    // The first bar only sets the direction and the edges, and nothing is drawn for it.
    if (m_nTowerDirection < 0)
    {
        m_nTowerDirection = bRising ? 1 : 0;
        m_nTowerUpper = body.top;
        m_nTowerLower = body.bottom;
        return;
    }
    if (m_nTowerDirection == 1)
    {
        // A bar that goes with the run is drawn whole and its body becomes the new tower.
        if (bRising)
        {
            block(body.top, body.bottom, pUp);
            m_nTowerUpper = body.top;
            m_nTowerLower = body.bottom;
        }
        else if (body.bottom < m_nTowerLower)
        {
            // A falling bar that ends above the tower's lower edge does not turn the run; it is
            // drawn in the rising pen, from the tower's top down to its own bottom.
            block(m_nTowerUpper, body.bottom, pUp);
            m_nTowerLower = body.bottom;
        }
        else if (body.bottom > m_nTowerLower)
        {
            // Falling through the lower edge turns the run, and the bar is split there. With the
            // tower at rows 100 to 140 and a body ending at 160, rows 100 to 140 are drawn with
            // the rising pen and 141 to 160 with the falling one. A body that ends exactly on the
            // edge matches neither case and draws nothing.
            block(m_nTowerUpper, m_nTowerLower, pUp);
            block(m_nTowerLower + 1, body.bottom, pDown);
            m_nTowerDirection = 0;
            m_nTowerLower = body.bottom;
        }
        return;
    }
    // The falling run mirrors the rising one: it turns only when a rising body goes above the
    // tower's upper edge.
    if (!bRising)
    {
        block(body.top, body.bottom, pDown);
        m_nTowerUpper = body.top;
        m_nTowerLower = body.bottom;
    }
    else if (body.top > m_nTowerUpper)
    {
        block(body.top, m_nTowerLower, pDown);
        m_nTowerUpper = body.top;
    }
    else if (body.top < m_nTowerUpper)
    {
        block(m_nTowerUpper, m_nTowerLower, pDown);
        block(body.top, m_nTowerUpper - 1, pUp);
        m_nTowerDirection = 1;
        m_nTowerUpper = body.top;
    }
}

// Selects pPen and leaves it selected, so the caller must select another before that pen is
// destroyed. The brush is used for the candlestick filling alone and is never selected.
void CFigurePainter::DrawOneBar(const KLineBarRequest& request, int nType, const RECT& body, int x, int yHigh,
                                int yLow, bool bRising, CPen* pPen, CBrush* pBrush, long lVolume, int)
{
    m_pDC->SelectObject(pPen);
    switch (nType)
    {
    case CHART_CLOSE_LINE:
    {
        // The close is the upper edge of a rising body and the lower edge of a falling one.
        const int y = bRising ? body.top : body.bottom;
        // The first bar of a pass sets the starting point and later ones extend the line. A bar in
        // the same pixel column as the one before adds nothing.
        if (!m_bCloseStarted)
        {
            m_pDC->MoveTo(x, y);
            m_bCloseStarted = true;
        }
        else if (x != m_nCloseX)
            m_pDC->LineTo(x, y);
        m_nCloseX = x;
        break;
    }
    case CHART_OHLC:
    {
        m_pDC->MoveTo(x, yHigh);
        m_pDC->LineTo(x, yLow);
        // The body's corners are sorted, so bRising tells which edge is the open. The open is
        // marked to the left of the upright and the close to the right.
        const int yOpen = bRising ? body.bottom : body.top, yClose = bRising ? body.top : body.bottom;
        m_pDC->MoveTo(body.left, yOpen);
        m_pDC->LineTo(x, yOpen);
        m_pDC->MoveTo(x, yClose);
        m_pDC->LineTo(body.right, yClose);
        break;
    }
    case CHART_COMPRESSED:
    {
        // The box width is the bar's share of the total volume, spread over the drawing's width.
        // With a width of 600 and a total of 30000, a volume of 500 gives 10 pixels, 5 on each
        // side of x. A total of 0 gives no width.
        const double dHalf = request.dTotalVolume > 0.0 ? lVolume * (m_nDrawWidth / request.dTotalVolume) * 0.5 : 0.0;
        const RECT r = {(long)(x - dHalf), body.top, (long)(x + dHalf), body.bottom};
        m_pDC->MoveTo(x, yHigh);
        m_pDC->LineTo(x, body.top);
        m_pDC->MoveTo(x, body.bottom);
        m_pDC->LineTo(x, yLow);
        if (lVolume != 0)
        {
            m_pDC->MoveTo(r.left, r.top);
            m_pDC->LineTo(r.right, r.top);
            m_pDC->LineTo(r.right, r.bottom);
            m_pDC->LineTo(r.left, r.bottom);
            m_pDC->LineTo(r.left, r.top);
        }
        break;
    }
    case CHART_POINT_FIGURE:
    {
        const int d = body.right - body.left;
        // With less than two pixels there is no room for a figure, so a plain upright stands in.
        // This also keeps d from being zero in the division below.
        if (d < 2)
        {
            m_pDC->MoveTo(x, body.top);
            m_pDC->LineTo(x, body.bottom);
            break;
        }
        // Figures are stacked downwards from the top of the body. With d = 8 and a body 20 high
        // there are 20 / 8 + 1 = 3, centred 4, 12 and 20 pixels below the top.
        const int nCount = abs(body.bottom - body.top) / d + 1;
        for (int k = 0; k < nCount; ++k)
        {
            const int cy = body.top + k * d + d / 2;
            // A rising column gets crosses and a falling one circles. The arc's start and end
            // points are the same, which makes GDI draw the whole ellipse without filling it.
            if (bRising)
            {
                m_pDC->MoveTo(x - d / 2, cy - d / 2);
                m_pDC->LineTo(x + d / 2, cy + d / 2);
                m_pDC->MoveTo(x + d / 2, cy - d / 2);
                m_pDC->LineTo(x - d / 2, cy + d / 2);
            }
            else
                m_pDC->Arc(x - d / 2, cy - d / 2, x + d / 2, cy + d / 2, x + d / 2, cy, x + d / 2, cy);
        }
        break;
    }
    default:   // candlestick
    {
        // The upright is drawn from high to low first, and the filled body then covers the part
        // inside it.
        m_pDC->MoveTo(x, yHigh);
        m_pDC->LineTo(x, yLow);
        RECT inner = body;
        // FillRect leaves out the right and bottom edges, so moving just left and top in by one
        // keeps the filling inside the outline. When open and close share a row there is nothing
        // to fill, and the outline shrinks to a horizontal line.
        inner.left += 1;
        inner.top += 1;
        if (inner.right > inner.left && inner.bottom > inner.top)
            m_pDC->FillRect(&inner, pBrush);
        m_pDC->MoveTo(body.left, body.top);
        m_pDC->LineTo(body.right, body.top);
        m_pDC->LineTo(body.right, body.bottom);
        m_pDC->LineTo(body.left, body.bottom);
        m_pDC->LineTo(body.left, body.top);
        break;
    }
    }
}

// pPositions starts at the first bar to draw, while pBars is the whole array, read from nFirst on.
// The pass goes from left to right, because tower bars and the closing line build on the bar
// before.
void CFigurePainter::DrawKLineBars(const KLineBarRequest& request)
{
    if (m_pDC == NULL || request.nCount <= 0 || request.pPositions == NULL || request.pBars == NULL ||
        request.nFirst < 0)
        return;
    CPen upPen, downPen;
    CBrush upBrush, downBrush;
    MakeItemPen(upPen, request.pUpPen);
    MakeItemPen(downPen, request.pDownPen);
    MakeItemBrush(upBrush, request.pUpBrush);
    MakeItemBrush(downBrush, request.pDownBrush);
    CPen* pOldPen = m_pDC->SelectObject(&upPen);
    CBrush* pOldBrush = m_pDC->SelectObject(&upBrush);

    CKqFigureGroup* pGroup = NULL;
    const KLineBarRecord* pLowest = NULL;
    const KLineBarRecord* pHighest = NULL;
    // With flag 0x2000 the three pointers stay NULL, which turns off the formula colours, the
    // signal marks and the high and low labels together.
    if (!(request.dwFlags & 0x2000))
    {
        pGroup = GetOwnerGroup(NULL);
        pLowest = GetOwnerExtremeRecord(0);
        pHighest = GetOwnerExtremeRecord(1);
    }
    // State that DrawTowerBar and DrawOneBar keep in the object; without the reset, the first bar
    // would be joined to the end of the previous pass.
    m_nTowerDirection = -1;
    m_bCloseStarted = false;
    bool bLowDone = false, bHighDone = false;
    bool bHaveBody = false;
    RECT previousBody = {0, 0, 0, 0};
    int nLastX = -100000;
    const int nType = request.nChartType;
    for (int k = 0; k < request.nCount; ++k)
    {
        const int i = request.nFirst + k;
        const KLineBarRecord& bar = request.pBars[i];
        if (!IsValidBar(bar))
            continue;
        const float fx = request.pPositions[k].x;
        const float xr = fx - m_nDrawLeft;
        const POINT high = ValueToPoint(xr, (float)ValueToPixel(bar.lHigh));
        const POINT low = ValueToPoint(xr, (float)ValueToPixel(bar.lLow));
        const POINT open = ValueToPoint(xr, (float)ValueToPixel(bar.lOpen));
        const POINT close = ValueToPoint(xr, (float)ValueToPixel(bar.lClose));
        const int x = high.x;
        if (m_nSelected == FP_BARS_SELECTED)
            DrawSelectionHandle(xr, (float)ValueToPixel(bar.lHigh), nLastX, m_nDrawWidth / 10);
        RECT body = Ordered(x - request.nBarWidth / 2, open.y, x + request.nBarWidth / 2, close.y);
        // On a crowded chart, neighbouring bars can fall on the same pixels. A bar whose body
        // equals the one before is not drawn again, which also skips its signals and marks, but
        // its high or low label is still looked at below.
        const bool bSame = bHaveBody && EqualRect(&body, &previousBody);
        previousBody = body;
        bHaveBody = true;
        if (!bSame)
        {
            bool bRising;
            // With open and close equal, the previous close decides: at 1000 after a close of 1010
            // the bar is falling. The first bar has none before it and counts as rising.
            if (bar.lClose != bar.lOpen)
                bRising = bar.lClose > bar.lOpen;
            else
                bRising = i == 0 || bar.lClose >= request.pBars[i - 1].lClose;
            if (nType == CHART_POINT_FIGURE)
            {
                const int s = request.nBarWidth > 0 ? request.nBarWidth : 1;
                const POINT top = ValueToPoint(xr, (float)ValueToPixel(m_vRange.dMax));
                int g = top.y;
                // Figures sit on a grid counted down from the top of the range, so those of
                // different bars line up. With the top at 20, s = 8 and the high at 41, g stops at
                // 44; with the low at 60, the body runs from 40 to 40 + 8 * 3 = 64. The smallest s
                // of 1 keeps the loop moving.
                while (g < high.y)
                    g += s;
                body.top = g - s / 2;
                body.bottom = body.top + s * ((low.y - g) / s + 1);
                bRising = i > 0 && bar.lClose > request.pBars[i - 1].lClose;
            }
            // Colour formulas and signals of the group's members.
            bool bColoured = false, bGroupColoured = false;
            // A group with a single member has no other figure to supply formulas, so it is passed
            // over.
            if (pGroup != NULL && pGroup->GetMemberCount() >= 2)
            {
                for (int m = 0; m < pGroup->GetMemberCount(); ++m)
                {
                    CKqBase* pMember = pGroup->GetMember(m);
                    if (pMember == NULL || !pMember->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)))
                        continue;
                    IFigureAnalysis* pAnalysis = ((CKqMinuteFigure*)pMember)->GetAnalysis();
                    if (pAnalysis == NULL || pAnalysis->IsInactive())
                        continue;
                    const DWORD dwKind = pAnalysis->GetAnalysisFlags();
                    // Set even when none of the lines is true at this bar. The bar is then drawn
                    // further down with the falling pen, whichever way it went.
                    if (dwKind & 0x8)
                        bGroupColoured = true;
                    for (int n = 0; n < pAnalysis->GetLineCount(); ++n)
                    {
                        const FormulaLine* pLine = pAnalysis->GetLine(n);
                        if (!IsLineTrueAt(pLine, i))
                            continue;
                        // The kinds are tested in turn, so an analysis with bit 0x2 set gives just
                        // the picture, whatever 0x4 and 0x8 say.
                        if (dwKind & 0x2)
                            DrawPicture(22, x - 1, low.y + 1, (dwKind & 0x80000000) ? ILD_TRANSPARENT : ILD_NORMAL);
                        else if (dwKind & 0x4)
                        {
                            CFont* pFont = GetFont(12);
                            HGDIOBJ hOld = pFont != NULL ? ::SelectObject(m_pDC->m_hDC, pFont->m_hObject) : NULL;
                            const COLORREF crOld = m_pDC->SetTextColor(pLine->style.GetColor());
                            // The line's name picks the side: EXITLONG is written above the high,
                            // and any other name goes below the low.
                            if (pLine->name.CompareNoCase("EXITLONG") == 0)
                            {
                                ::TextOutA(m_pDC->m_hDC, x - 7, high.y - 34, "卖", (int)strlen("卖"));
                                DrawPicture(84, x - 9, high.y - 17, ILD_TRANSPARENT);
                            }
                            else
                            {
                                ::TextOutA(m_pDC->m_hDC, x - 6, low.y + 17, "买", (int)strlen("买"));
                                DrawPicture(24, x - 6, low.y + 2, ILD_TRANSPARENT);
                            }
                            m_pDC->SetTextColor(crOld);
                            if (hOld != NULL)
                                ::SelectObject(m_pDC->m_hDC, hOld);
                        }
                        else if (dwKind & 0x8)
                        {
                            CPen linePen;
                            MakeItemPen(linePen, &pLine->style);
                            CBrush lineBrush;
                            MakeItemBrush(lineBrush, &pLine->style);
                            DrawOneBar(request, nType, body, x, high.y, low.y, bRising, &linePen,
                                       bRising ? &upBrush : &lineBrush, bar.lVolume, i);
                            // DrawOneBar left linePen selected, and it is destroyed at the end of
                            // this block, so another pen has to take its place first.
                            m_pDC->SelectObject(&upPen);
                            bColoured = true;
                        }
                    }
                }
            }
            if (!bColoured)
            {
                if (nType == CHART_TOWER)
                    DrawTowerBar(body, bRising, &upPen, bGroupColoured ? &downPen : &downPen);
                else if (!bGroupColoured)
                    DrawOneBar(request, nType, body, x, high.y, low.y, bRising, bRising ? &upPen : &downPen,
                               bRising ? &upBrush : &downBrush, bar.lVolume, i);
                else
                    DrawOneBar(request, nType, body, x, high.y, low.y, bRising, &downPen,
                               bRising ? &upBrush : &downBrush, bar.lVolume, i);
            }
            if (request.lMarks >= 0)
                DrawBarMarks(x, m_nDrawBottom, &bar);
        }
        // Compared by address, so the extreme record must come from the same array as
        // request.pBars for its label to appear.
        if (pLowest == &bar && !bLowDone)
        {
            DrawHighLowLabels(x, high.y, low.y, pLowest, NULL);
            bLowDone = true;
        }
        if (pHighest == &bar && !bHighDone)
        {
            DrawHighLowLabels(x, high.y, low.y, NULL, pHighest);
            bHighDone = true;
        }
    }
    // The caller's pen and brush go back before the local ones are destroyed.
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
}

// Marks come from bits in the record. One is placed at the top of the drawing; the others stand
// above row y at differing heights, so several can show for the same bar.
void CFigurePainter::DrawBarMarks(int x, int y, const KLineBarRecord* pBar)
{
    if (pBar == NULL || GetDisplaySettings()->GetPictureList() == NULL)
        return;
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    if (pBar->cMarksA & 0x1)
        DrawPicture(56, x - 8, m_nDrawTop + 1, ILD_TRANSPARENT);
    if (pBar->cMarksB & 0x1)
        DrawPicture(22, x - 4, y - 17, ILD_TRANSPARENT);
    if (pBar->cMarksB & 0x4)
        DrawPicture(42, x - 8, y - 33, ILD_TRANSPARENT);
    if (pBar->cMarksA & 0x80)
    {
        // Option 0x80000 wins when both are set. Picture 11 is drawn with or without either of
        // them.
        if (dwOptions & 0x80000)
            DrawPicture(97, x + 3, y - 16, ILD_TRANSPARENT);
        else if (dwOptions & 0x40000)
            DrawPicture(98, x - 18, y - 16, ILD_TRANSPARENT);
        DrawPicture(11, x - 8, y - 17, ILD_TRANSPARENT);
    }
}

// Either record may be NULL and is then skipped; DrawKLineBars passes one at a time, when it
// reaches that bar.
void CFigurePainter::DrawHighLowLabels(int x, int yHigh, int yLow, const KLineBarRecord* pLow,
                                       const KLineBarRecord* pHigh)
{
    if (m_pDC == NULL || m_pOwner == NULL || m_pOwner->IsStyle(0x40000))
        return;
    const DWORD dwOptions = GetDisplaySettings()->GetDisplayOptions();
    CFont* pFont = GetFont(12);
    HGDIOBJ hOld = pFont != NULL ? ::SelectObject(m_pDC->m_hDC, pFont->m_hObject) : NULL;
    SetTextAlign(0, 4);
    const LineStyleItem* pBack = ColorItem(15);
    const COLORREF crInverse = pBack != NULL ? pBack->GetInverseColor() : RGB(255, 255, 255);
    const COLORREF crOld = m_pDC->SetTextColor((dwOptions & 0x1) ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : crInverse);
    CPen pen(PenStyleOf(pBack), pBack != NULL ? (int)pBack->m_nPenWidth : 1, crInverse);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    const KLineBarRecord* apRecords[2] = {pLow, pHigh};
    const int ayRows[2] = {yLow, yHigh};
    for (int k = 0; k < 2; ++k)
    {
        if (apRecords[k] == NULL)
            continue;
        const long lValue = k == 0 ? apRecords[k]->lLow : apRecords[k]->lHigh;
        CString strText;
        FormatNumber(m_vRange.nDecimals, strText, m_vRange.nDivisor != 0 ? (double)lValue / m_vRange.nDivisor : lValue);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(m_pDC->m_hDC, strText, strText.GetLength(), &size);
        const int w = size.cx, h = size.cy;
        const int y = ayRows[k];
        // D is the row of the label's centre, kept inside the drawing. With the top at 20 and a
        // text height of 12, a high at row 25 is closer than 12 to the top, so the label is
        // centred at 26.
        int D = y;
        if (y < m_nDrawTop + h)
            D = m_nDrawTop + h / 2;
        else if (D > m_nDrawBottom - h)
            D = m_nDrawBottom - h / 2;
        // Near the right edge the label moves left until it just fits. With the edge at 600 and a
        // width of 40, x = 580 gives o = 555, and the text runs from 560 to 600. The line drawn
        // next joins it to the real point.
        const int o = x > m_nDrawRight - w ? m_nDrawRight - w - 5 : x;
        m_pDC->MoveTo(x, y);
        m_pDC->LineTo(o + 5, D);
        DrawMarker(x, y, MARK_PLUS, 2, NULL);
        if (dwOptions & 0x1)
        {
            // The background has to be filled before the text is written over it. The rectangle is
            // centred on D like the text.
            const RECT r = {o + 5, D - h / 2, o + w + 5, D + h / 2};
            const LineStyleItem* pHighlight = ColorItem(108);
            m_pDC->FillSolidRect(&r, pHighlight != NULL ? pHighlight->GetColor() : RGB(0, 0, 0));
        }
        DrawText(o + 5, D, 0, strText, 0);
    }
    m_pDC->SelectObject(pOldPen);
    m_pDC->SetTextColor(crOld);
    if (hOld != NULL)
        ::SelectObject(m_pDC->m_hDC, hOld);
}

// nStart counts from the first visible bar, but the result is an index into the whole array, so it
// must have nFirst taken off before it is passed back in as a start. -1 means no hit.
int CFigurePainter::HitTestBars(const KLineBarRequest& request, POINT pt, int nStart, DWORD dwFlags)
{
    if (request.pBars == NULL || request.pPositions == NULL)
        return -1;
    for (int k = nStart > 0 ? nStart : 0; k < request.nCount; ++k)
    {
        const KLineBarRecord& bar = request.pBars[request.nFirst + k];
        if (!IsValidBar(bar))
            continue;
        // Positions hold absolute columns, while the hit test takes them from the drawing's left
        // edge.
        const double left = request.pPositions[k].x - m_nDrawLeft - request.nBarWidth / 2;
        const int nResult =
            HitTestValueRect(dwFlags | 0x84, pt, left, ValueToPixel(bar.lOpen), left + request.nBarWidth, ValueToPixel(bar.lClose), k);
        // A result of 2 ends the search at once, without trying the remaining bars.
        if (nResult == 2)
            return -1;
        if (nResult == 1)
        {
            // Marks the bars as selected, so that DrawKLineBars draws the handles on its next
            // pass. Flag 0x4000 asks for the index without changing the selection.
            if (!(dwFlags & 0x4000))
                m_nSelected = FP_BARS_SELECTED;
            return request.nFirst + k;
        }
    }
    return -1;
}
