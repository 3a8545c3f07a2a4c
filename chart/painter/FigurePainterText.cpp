// Texts, markers, title lines, legend rows, corner texts and buttons.
#include "chart/figure/KqMinuteFigure.h"
#include "chart/painter/FigurePainter.h"
#include "chart/painter/PainterTools.h"
#include "base/Expression.h"
#include "base/PictureList.h"
#include "base/FormulaLineMap.h"
#include "base/PublicData.h"
#include "base/StringTokens.h"
#include "base/Value.h"
#include "formula/FormulaLine.h"
#include "fw/afxwin.h"
#include <math.h>

namespace {

// The label of a formula line: its name, with an ending that names a
// numeric parameter of the formula replaced by the parameter's value.
// Pixels between a formula name and the first line label after it.
const int TITLE_NAME_GAP = 4;

// Only one parameter is substituted, and the result ends with a colon. With the line name "MAN"
// and a numeric parameter "N" of 5, "N" is cut off and the stripped number put in its place,
// giving "MA5:" if the stripping leaves "5". Without a formula or a match the name stays as it is.
CString LineLabel(const FormulaLine* pLine, CExpression* pFormula)
{
    CString strName = pLine->name;
    FormulaLineMap* pParams = pFormula != NULL ? pFormula->GetParamTable() : NULL;
    if (pParams != NULL)
    {
        // The upper-case copy serves the comparison only; the cut is made on strName, so the rest
        // of the label keeps its own case.
        CString strUpper = strName;
        strUpper.MakeUpper();
        POSITION pos = pParams->GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            CObject* pObject = NULL;
            pParams->GetNextAssoc(pos, strKey, pObject);
            CValue* pValue = AsFormulaValue(pObject);
            // An empty key would match every name, as a suffix of length zero is empty too. The
            // key itself is not upper-cased, so one holding lower-case letters never matches.
            if (pValue == NULL || !pValue->TestValueFlags(FORMULA_VALUE_NUMERIC) || strKey.IsEmpty() ||
                strKey.GetLength() > strUpper.GetLength() || strUpper.Right(strKey.GetLength()) != strKey)
                continue;
            CString strNumber;
            strNumber.Format("%f", pValue->GetValue(NULL));
            strName = strName.Left(strName.GetLength() - strKey.GetLength()) + StripTrailingZeros(strNumber);
            // The first match in map order wins, so when two keys both fit the ending, the order
            // of the map decides.
            break;
        }
    }
    return strName + ":";
}

} // namespace

// The unnamed third parameter is ignored. The text is measured in the font now selected in the DC,
// so select the font before calling.
int CFigurePainter::DrawText(int x, int y, int, LPCSTR lpszText, int nMode)
{
    if (m_pDC == NULL || lpszText == NULL)
        return 0;
    return DrawMeasuredText(x, y, lpszText, PainterTextExtent(m_pDC, lpszText), nMode);
}

// (x, y) is an anchor, and m_nAlignH and m_nAlignV say which point of the text box lies on it: 1
// centres and 2 right-aligns, 4 centres and 8 bottom-aligns, other values mean left and top.
// Centred text 31 pixels wide at x = 100 starts at 100 - 15 = 85.
int CFigurePainter::DrawMeasuredText(int x, int y, LPCSTR lpszText, SIZE size, int nMode)
{
    if (m_pDC == NULL || lpszText == NULL)
        return 0;
    int x0 = x, y0 = y;
    if (m_nAlignH == 1)
        x0 = x - size.cx / 2;
    else if (m_nAlignH == 2)
        x0 = x - size.cx;
    if (m_nAlignV == 4)
        y0 = y - size.cy / 2;
    else if (m_nAlignV == 8)
        y0 = y - size.cy;
    // Bit 0x2 adds a frame whose bottom edge lies 3 pixels above the measured height. The old pen
    // goes back before the local one is destroyed, since GDI does not delete a selected pen.
    if (nMode & 0x2)
    {
        CPen pen;
        MakeItemPen(pen, m_apColors[FPC_FRAME]);
        CPen* pOld = m_pDC->SelectObject(&pen);
        m_pDC->MoveTo(x0, y0);
        m_pDC->LineTo(x0 + size.cx, y0);
        m_pDC->LineTo(x0 + size.cx, y0 + size.cy - 3);
        m_pDC->LineTo(x0, y0 + size.cy - 3);
        m_pDC->LineTo(x0, y0);
        m_pDC->SelectObject(pOld);
    }
    return ::TextOutA(m_pDC->m_hDC, x0, y0, lpszText, (int)strlen(lpszText));
}

// An index outside the list, or a missing list, gives FALSE with nothing drawn, so callers can
// pass fixed picture numbers without testing them.
BOOL CFigurePainter::DrawPicture(int nImage, int x, int y, UINT nStyle)
{
    CPictureList* pList = GetDisplaySettings()->GetPictureList();
    if (m_pDC == NULL || pList == NULL || pList->m_hImageList == NULL || nImage < 0 ||
        nImage >= pList->GetImageCount())
        return FALSE;
    POINT pt = {x, y};
    return pList->Draw(m_pDC, nImage, pt, nStyle);
}

// Shapes are drawn with the pen and brush the caller has selected. For most kinds s is the reach
// from the centre, but MARK_INVERT takes it as the full side, and MARK_CIRCLE and MARK_FLAG ignore
// it.
void CFigurePainter::DrawMarker(int x, int y, int nKind, int s, LPCSTR lpszText)
{
    if (m_pDC == NULL)
        return;
    const int h = s / 2;
    const double r3 = sqrt(3.0);
    // A triangle with base 2s and equal sides is s * sqrt(3) high, and its centroid lies a third
    // of that above the base. For s = 6 this gives t1 = 3 and t2 = 6 after truncation, which puts
    // the centroid on (x, y).
    const int t1 = (int)(s * r3 / 3.0), t2 = (int)(2.0 * s * r3 / 3.0);
    switch (nKind)
    {
    case MARK_PLUS:
        m_pDC->MoveTo(x - s, y);
        m_pDC->LineTo(x + s, y);
        m_pDC->MoveTo(x, y - s);
        m_pDC->LineTo(x, y + s);
        break;
    case MARK_CROSS:
    {
        // Dividing by sqrt(2) keeps the diagonal arms about as long as those of the plus: s = 6
        // gives c = 4.
        const int c = (int)(s * sqrt(2.0) / 2.0);
        m_pDC->MoveTo(x + c, y - c);
        m_pDC->LineTo(x - c, y + c);
        m_pDC->MoveTo(x - c, y - c);
        m_pDC->LineTo(x + c, y + c);
        break;
    }
    case MARK_STAR:
    {
        const int d = (int)(s * r3 / 2.0);
        m_pDC->MoveTo(x - s, y);
        m_pDC->LineTo(x + s, y);
        m_pDC->MoveTo(x - h, y + d);
        m_pDC->LineTo(x + h, y - d);
        m_pDC->MoveTo(x - h, y - d);
        m_pDC->LineTo(x + h, y + d);
        break;
    }
    case MARK_CIRCLE:
        // Equal start and end points make Arc draw the whole ellipse, here in a fixed box of 4 by
        // 4 that the brush does not fill.
        m_pDC->Arc(x - 2, y - 2, x + 2, y + 2, x + 2, y, x + 2, y);
        break;
    case MARK_TRIANGLE:
        m_pDC->MoveTo(x - s, y + t1);
        m_pDC->LineTo(x + s, y + t1);
        m_pDC->LineTo(x, y - t2);
        m_pDC->LineTo(x - s, y + t1);
        break;
    case MARK_DIAMOND:
        m_pDC->MoveTo(x - s, y);
        m_pDC->LineTo(x, y + s);
        m_pDC->LineTo(x + s, y);
        m_pDC->LineTo(x, y - s);
        m_pDC->LineTo(x - s, y);
        break;
    case MARK_SQUARE:
        m_pDC->MoveTo(x - s, y - s);
        m_pDC->LineTo(x + s, y - s);
        m_pDC->LineTo(x + s, y + s);
        m_pDC->LineTo(x - s, y + s);
        m_pDC->LineTo(x - s, y - s);
        break;
    case MARK_DISC:
        m_pDC->Ellipse(x - s, y - s, x + s, y + s);
        break;
    case MARK_UP_TRIANGLE:
    {
        POINT pts[3] = {{x - s, y + t1}, {x + s, y + t1}, {x, y - t2}};
        m_pDC->Polygon(pts, 3);
        break;
    }
    case MARK_FILLED_DIAMOND:
    {
        POINT pts[4] = {{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}};
        m_pDC->Polygon(pts, 4);
        break;
    }
    case MARK_FILLED_SQUARE:
        // Rectangle leaves out its right and bottom edges in the default graphics mode, so for s =
        // 6 it covers 12 by 12 pixels, where the MARK_SQUARE outline covers 13 by 13.
        m_pDC->Rectangle(x - s, y - s, x + s, y + s);
        break;
    case MARK_INVERT:
        // Inverting needs neither pen nor brush, and a second call at the same place restores the
        // pixels.
        m_pDC->PatBlt(x - h, y - h, s, s, DSTINVERT);
        break;
    case MARK_DOWN_TRIANGLE:
    {
        // The base is at y - t2 and the tip at y + t1, so this triangle fills the same vertical
        // band as the upward one and both stay level in a text row.
        POINT pts[3] = {{x, y + t1}, {x - s, y - t2}, {x + s, y - t2}};
        m_pDC->Polygon(pts, 3);
        break;
    }
    case MARK_FLAG:
        // The picture is pinned to the top of the drawing area; only x follows the marked point.
        DrawPicture(56, x - 12, m_nDrawTop, ILD_TRANSPARENT);
        break;
    case MARK_TEXT:
        if (lpszText != NULL)
            ::TextOutA(m_pDC->m_hDC, x - h, y - h, lpszText, (int)strlen(lpszText));
        break;
    default:
        break;
    }
}

// The direction comes from the formatted text, not the number: a leading '-' points down, anything
// else, an empty text included, points up. m_pDC is used untested here, so callers must test it
// first.
void CFigurePainter::DrawValueArrow(int x, int y, const CString& strValue, const LineStyleItem& item)
{
    CPen pen;
    MakeItemPen(pen, &item);
    CBrush brush;
    MakeItemBrush(brush, &item);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    DrawMarker(x, y, !strValue.IsEmpty() && strValue[0] == '-' ? MARK_DOWN_TRIANGLE : MARK_UP_TRIANGLE, 6, NULL);
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
}

void CFigurePainter::DrawMarkerAt(float x, float y, int nKind, int nSize)
{
    const POINT pt = ValueToPoint(x, y);
    DrawMarker(pt.x, pt.y, nKind, nSize, "");
}

// Thins out the handles along a line. nLastX is the x of the last handle drawn, in value units
// rather than pixels, and the caller keeps it between calls with rising x. With nMinGap 10 and
// nLastX 0, x = 10 is skipped, 11 is drawn, and the next can come at 22.
int CFigurePainter::DrawSelectionHandle(float x, float y, int& nLastX, int nMinGap)
{
    if (x - nLastX <= nMinGap)
        return 0;
    const POINT pt = ValueToPoint(x, y);
    DrawMarker(pt.x, pt.y, MARK_INVERT, 6, NULL);
    nLastX = (int)x;
    return 1;
}

// Draws the title row from left to right: icon, name, parameters, then each listed line with its
// value at nDataIndex. x is the running pen position; each text is measured against the right
// limit L before it is drawn. Returns the final x, or 0 when there is nothing to title.
int CFigurePainter::DrawFigure(const TitleRequest& request)
{
    if (m_pDC == NULL)
        return 0;
    const bool bHasLines = request.pLines != NULL && request.pLines->GetSize() > 0;
    if (!bHasLines && request.pFormula == NULL && request.pFigure == NULL)
        return 0;
    CString strName;
    int nStyle = 0;
    if (request.pFormula != NULL)
    {
        // Style bit 2048 picks the full name. The figure's own title is used only when the request
        // has no formula.
        nStyle = request.pFormula->GetStyle();
        strName = (nStyle & 2048) ? request.pFormula->GetFullName() : request.pFormula->GetName();
    }
    else if (request.pFigure != NULL && request.pFigure->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)))
        strName = ((CKqMinuteFigure*)request.pFigure)->m_title.text;
    if (!bHasLines && strName.IsEmpty())
        return 0;

    PainterFontSelection font(m_pDC, GetFont(11));
    SetTextAlign(0, 4);
    // Halfway between the frame top and the drawing area, which suits the vertical centring set
    // just above.
    const int nRow = (m_frame.top + m_nDrawTop) / 2;
    const int L = m_nDrawLeft + m_nDrawWidth + 1;
    int t = m_nDrawLeft + request.nOffset;
    bool bIconDue = false;
    CKqBase* pNeighbour = request.pFigure != NULL ? FindVisibleNeighbour(request.pFigure, false) : NULL;
    // With a visible minute-figure neighbour the title starts from that neighbour's left edge: own
    // edge 50, neighbour's 60 and offset 0 give t = 60. Only in this case is an icon drawn.
    if (pNeighbour != NULL && pNeighbour->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)))
    {
        t += ((CKqMinuteFigure*)pNeighbour)->GetPainter()->m_nDrawLeft - m_nDrawLeft;
        bIconDue = true;
    }
    int x = t + 2;
    m_pDC->SetTextColor(request.crTitle);
    IFigureAnalysis* pAnalysis = GetOwnerAnalysis();
    // The figure's style bit comes first, then the icon bits in the order 0x2, 0x4, 0x8. x is
    // captured by reference and moves on 16 pixels even if no picture could be drawn. Clearing
    // bIconDue keeps the icon from appearing twice.
    auto drawGroupIcon = [&](UINT nDrawStyle) {
        int nImage = 12;
        if (request.pFigure != NULL && request.pFigure->IsStyle(0x40000))
            nImage = 6;
        else if (request.dwIconStyle & 0x2)
            nImage = 22;
        else if (request.dwIconStyle & 0x4)
            nImage = 24;
        else if (request.dwIconStyle & 0x8)
            nImage = 21;
        DrawPicture(nImage, x, m_frame.top, nDrawStyle);
        x += 16;
        bIconDue = false;
    };
    // A name that no parameter text follows keeps a gap before the lines.
    bool bGapDue = false;
    // Style bit 256 hides the name and 512 the parameters. If the name is hidden, the icon passes
    // to the parameter block; with both hidden there is none.
    if (!(nStyle & 256))
    {
        if (bIconDue)
            drawGroupIcon(pAnalysis != NULL && (pAnalysis->GetAnalysisFlags() & 0xE0000000) ? 3 : 1);
        const SIZE size = PainterTextExtent(m_pDC, strName);
        // A name that does not fit is left out without moving x, and the later parts are still
        // tried. With L = 300 and x = 60, a width of 230 just fits.
        if (x + size.cx + 10 <= L)
        {
            DrawText(x, nRow, 0, strName, 0);
            x += size.cx;
            bGapDue = size.cx > 0;
        }
        // For this style a message that the indicator cannot be used with the current period takes
        // the place of the rest. Returning here also leaves out the side frame and the update of
        // m_selectRect.
        if (nStyle & 8192)
        {
            CString strMessage;
            strMessage.Format("%s 指标不能用于当前周期！", (LPCSTR)strName);
            SetTextAlign(0, 0);
            DrawText(m_nDrawWidth / 2, nRow + m_nDrawHeight / 2, 0, strMessage, 0);
            return x;
        }
    }
    if (!(nStyle & 512))
    {
        if (bIconDue)
            drawGroupIcon(1);
        const SIZE size = PainterTextExtent(m_pDC, request.strParams);
        if (size.cx > 0 && x + size.cx + 10 <= L)
        {
            DrawText(x, nRow, 0, request.strParams, 0);
            x += size.cx + 4;
            // The parameters already added their own 4 pixels, so the name gap must not be added
            // as well.
            bGapDue = false;
        }
    }
    if (bGapDue)
        x += TITLE_NAME_GAP;
    bool bEnded = false;
    // A label or arrow without room breaks out at once, while a value without room sets bEnded, so
    // the closing 8 pixels are still added to x.
    for (INT_PTR k = 0; bHasLines && !bEnded && k < request.pLines->GetSize(); ++k)
    {
        FormulaLine* pLine = (FormulaLine*)request.pLines->GetAt(k);
        if (pLine == NULL || !pLine->TestStyle(FLS_LISTED) || pLine->TestStyle(0x20000))
            continue;
        m_pDC->SetTextColor(pLine->style.GetColor());
        if (!pLine->name.IsEmpty())
        {
            const CString strLabel = LineLabel(pLine, request.pFormula);
            const SIZE size = PainterTextExtent(m_pDC, strLabel);
            if (x + size.cx + 10 > L)
                break;
            DrawText(x, nRow, 0, strLabel, 0);
            x += size.cx;
        }
        // 2147483647.0 marks a point without a value. Such a line, or one whose data does not
        // reach nDataIndex, still shows its label.
        if (request.nDataIndex >= 0 && request.nDataIndex < pLine->count && pLine->data != NULL &&
            pLine->data[request.nDataIndex].value != 2147483647.0)
        {
            CString strValue;
            FormatNumber(request.nDecimals, strValue, pLine->data[request.nDataIndex].value);
            if (request.dwValueFlags & 0x1)
            {
                if (x + 4 > L)
                    break;
                DrawValueArrow(x + 4, nRow, strValue, pLine->style);
                x += 12;
            }
            const SIZE size = PainterTextExtent(m_pDC, strValue);
            if (x + size.cx + 16 > L)
                bEnded = true;
            else
            {
                DrawText(x, nRow, 0, strValue, 0);
                x += size.cx;
            }
        }
        x += 8;
    }
    if ((request.dwBoxFlags & 0x800) && GetDisplaySettings()->GetPictureList() != NULL)
    {
        const COLORREF cr = PainterItemColor(30);
        // The option bit chooses the right margin over the left. Draw3dRect takes a width, not a
        // right edge, hence the subtraction: m_nDrawRight = 500 and m_frame.right = 560 give a
        // start of 501 and a width of 61. The same colour twice makes a flat frame.
        if (GetDisplaySettings()->GetDisplayOptions() & 0x100000)
            m_pDC->Draw3dRect(m_nDrawRight + 1, m_frame.top, m_frame.right + 2 - (m_nDrawRight + 1),
                              m_nDrawBottom - m_frame.top, cr, cr);
        else
            m_pDC->Draw3dRect(m_frame.left + 1, m_frame.top, m_nDrawLeft - 1 - (m_frame.left + 1),
                              m_nDrawBottom - m_frame.top, cr, cr);
    }
    // Only a rectangle that is already non-empty is refitted to the new title width; an empty one
    // stays empty.
    if (bHasLines && (request.pFigure == NULL || request.pFigure->GetId() != 0x20000) && !IsRectEmpty(&m_selectRect))
        ::SetRect(&m_selectRect, t, m_frame.top + 1, x, m_frame.top + m_margins.top - 1);
    return x;
}

// Shared by both title item forms. bArray changes the height of the item background and adds a
// width test for values. Returns x after the last item drawn, which is m_nDrawLeft + 1 when there
// are none.
int CFigurePainter::DrawTitleRow(TitleValueItem* const* ppItems, int nItems, bool bArray)
{
    if (m_pDC == NULL)
        return 0;
    PainterFontSelection font(m_pDC, GetFont(11));
    SetTextAlign(0, 4);
    const int L = m_nDrawLeft + m_nDrawWidth + 1;
    const int y = (m_frame.top + m_nDrawTop) / 2 + 1;
    int x = m_nDrawLeft + 1;
    for (int k = 0; k < nItems; ++k)
    {
        const TitleValueItem* pItem = ppItems[k];
        if (pItem == NULL)
            break;
        m_pDC->SetTextColor(pItem->crColor);
        const SIZE text = PainterTextExtent(m_pDC, pItem->strText);
        const int w = text.cx + 4;
        if (x + w + 16 > L)
            break;
        // The background must be filled before the text, or it would cover it.
        if (pItem->cFlags & 0x2)
        {
            RECT r;
            if (bArray)
                ::SetRect(&r, x + m_frame.left, m_frame.top, x + m_frame.left + w, m_frame.top + text.cy);
            else
                ::SetRect(&r, x + m_frame.left, m_frame.top + 1, x + m_frame.left + w,
                          m_frame.top + m_margins.top - 1);
            m_pDC->FillSolidRect(&r, PainterItemColor(108));
        }
        DrawText(x, y, 0, pItem->strText, 0);
        x += w;
        // A value of exactly 0.0 means that the item has text only.
        if (pItem->dValue != 0.0)
        {
            CString strValue;
            FormatNumber(pItem->nDecimals, strValue, pItem->dValue);
            if (pItem->cFlags & 0x1)
            {
                DrawValueArrow(x + 4, y, strValue, LineStyleItem(pItem->crColor, PS_SOLID, 1));
                x += 12;
            }
            const SIZE value = PainterTextExtent(m_pDC, strValue);
            // Only the array form tests the value's width; the item's text and arrow are already
            // drawn when it stops here.
            if (bArray && x + value.cx + 20 > L)
                break;
            DrawText(x, y, 0, strValue, 0);
            x += value.cx + 4;
        }
    }
    return x;
}

// The list has no count: it must end with a NULL pointer. A NULL list counts as empty.
int CFigurePainter::DrawTitleItems(TitleValueItem* const* ppItems)
{
    int n = 0;
    while (ppItems != NULL && ppItems[n] != NULL)
        ++n;
    return DrawTitleRow(ppItems, n, false);
}

int CFigurePainter::DrawTitleItemArray(const CPtrArray& items)
{
    if (items.GetSize() == 0)
        return DrawTitleRow(NULL, 0, true);
    // CPtrArray keeps its pointers in one block, so it can be read as a plain array; every entry
    // must point to a TitleValueItem or be NULL.
    return DrawTitleRow((TitleValueItem* const*)items.GetData(), (int)items.GetSize(), true);
}

// The sample line takes the pen already selected in the DC; crColor colours the text alone.
void CFigurePainter::DrawLegendItem(COLORREF crColor, int nRow, LPCSTR lpszText)
{
    if (m_pDC == NULL)
        return;
    // The font height is 4% of the shorter side, at least 15: an area of 800 by 600 gives 24.
    int h = (int)(0.04 * (m_nDrawWidth < m_nDrawHeight ? m_nDrawWidth : m_nDrawHeight));
    if (h < 15)
        h = 15;
    // The font must be declared before the selection: locals are destroyed in reverse order, so
    // the old font is back in the DC before this one is deleted.
    CFont font;
    font.CreateFont(h, 0, 0, 0, 500, FALSE, FALSE, FALSE, 1, 0, 0, 0, 0, "宋体");
    PainterFontSelection selection(m_pDC, &font);
    // A twentieth of the right margin is the unit of the layout. A margin of 120 gives e = 7, so
    // the line runs from 14 to 42 and the text starts at 49.
    const int e = (m_frame.right - m_nDrawRight) / 20 + 1;
    // Rows are one and a half font heights apart. Multiplying before dividing keeps the half
    // steps: with h = 15, rows 1 and 2 lie at 22 and 45.
    const int y = m_nDrawTop + nRow * h * 3 / 2;
    m_pDC->MoveTo(m_nDrawRight + 2 * e, y);
    m_pDC->LineTo(m_nDrawRight + 6 * e, y);
    const COLORREF crOld = m_pDC->SetTextColor(crColor);
    SetTextAlign(0, 4);
    DrawText(m_nDrawRight + 7 * e, y, 0, lpszText, 0);
    m_pDC->SetTextColor(crOld);
}

// Centres the text vertically in the bottom margin, 8 pixels in from the right end for nAlign 2
// and from the left end otherwise.
void CFigurePainter::DrawCornerText(LPCSTR lpszText, int nAlign)
{
    PainterFontSelection font(m_pDC, GetFont(4));
    SetTextAlign(nAlign, 4);
    const int x = nAlign == 2 ? m_nDrawRight - 8 : m_nDrawLeft + 8;
    DrawText(x, m_margins.bottom / 2 + m_nDrawBottom + 1, 0, lpszText, 0);
}

void CFigurePainter::DrawMarginNote(LPCSTR lpszText, bool bBottom)
{
    if (m_pDC == NULL || lpszText == NULL)
        return;
    PainterFontSelection font(m_pDC, GetFont(5));
    RECT r;
    r.left = m_nDrawLeft - m_margins.left + 8;
    r.right = m_nDrawLeft - 4;
    if (bBottom)
    {
        r.bottom = m_nDrawBottom - 1;
        // The note gets the height of one row, or the whole drawing height when m_nRows is 0,
        // which also avoids a division by zero.
        r.top = r.bottom - (m_nRows > 0 ? m_nDrawHeight / m_nRows : m_nDrawHeight);
    }
    else
    {
        r.top = m_nDrawTop;
        r.bottom = r.top + (m_nRows > 0 ? m_nDrawHeight / m_nRows : m_nDrawHeight);
    }
    ::DrawTextA(m_pDC->m_hDC, lpszText, -1, &r, DT_WORDBREAK | (bBottom ? DT_BOTTOM : DT_TOP));
}

// The strip has the height of the top margin. A right margin wins over a left one and gives zero
// width in every mode, as mode 2 does on the left, so callers must add the button width. With
// neither margin the result is all zeros.
RECT CFigurePainter::GetCornerButtonStrip(int nMode) const
{
    RECT r = {0, 0, 0, 0};
    const int nTop = m_frame.top, nBottom = m_frame.top + m_margins.top;
    if (TestFlags(FP_MARGIN_RIGHT))
        ::SetRect(&r, m_nDrawRight, nTop, m_nDrawRight, nBottom);
    else if (TestFlags(FP_MARGIN_LEFT))
    {
        if (nMode == 1)
            ::SetRect(&r, 0, nTop, m_nDrawLeft, nBottom);
        else if (nMode == 2)
            ::SetRect(&r, m_frame.left + 1, nTop, m_frame.left + 1, nBottom);
        else
            ::SetRect(&r, m_frame.left, nTop, m_nDrawLeft, nBottom);
    }
    return r;
}

// Returns the flag value of the button hit, or -1. The box moves on 16 pixels only past buttons
// present in dwFlags, so the order must stay that of DrawCornerButtons. With a left margin,
// m_frame.left = 0 and flags 0x20 and 0x80, the boxes start at 1 and 17, and x = 20 returns 128.
int CFigurePainter::HitTestCornerButtons(int x, int y, DWORD dwFlags) const
{
    RECT box = GetCornerButtonStrip(2);
    box.right += 16;
    // The all-zero strip has no height, so without a side margin nothing can be hit.
    if (box.bottom <= box.top)
        return -1;
    const POINT pt = {x, y};
    if (dwFlags & 0x20)
    {
        if (PtInRect(&box, pt))
            return 32;
        OffsetRect(&box, 16, 0);
    }
    if (dwFlags & 0x300)
    {
        if (PtInRect(&box, pt))
            return (dwFlags & 0x100) ? 256 : 512;
        OffsetRect(&box, 16, 0);
    }
    if ((dwFlags & 0xC0) && PtInRect(&box, pt))
        return (dwFlags & 0x80) ? 128 : 64;
    return -1;
}

void CFigurePainter::DrawCornerButtons(DWORD dwFlags)
{
    if (m_pDC == NULL)
        return;
    const RECT strip = GetCornerButtonStrip(1);
    if (dwFlags & 0x800)
    {
        // The frame takes the inverse of the item's colour, or white when there is no item.
        const LineStyleItem* pBack = ColorItem(15);
        const COLORREF cr = pBack != NULL ? pBack->GetInverseColor() : RGB(255, 255, 255);
        m_pDC->Draw3dRect(&strip, cr, cr);
    }
    int x = strip.left;
    const int y = strip.top - 1;
    if (dwFlags & 0x20)
    {
        DrawPicture(12, x, y, ILD_TRANSPARENT);
        x += 16;
    }
    if (dwFlags & 0x300)
    {
        DrawPicture((dwFlags & 0x100) ? 9 : 70, x, y, ILD_TRANSPARENT);
        x += 16;
    }
    // 0x80 and 0x40 share the last place, and 0x80 wins. Which of its two pictures appears depends
    // on a display option, not on dwFlags.
    if (dwFlags & 0x80)
        DrawPicture((GetDisplaySettings()->GetDisplayOptions() & 0x80) ? 66 : 67, x, y, ILD_TRANSPARENT);
    else if (dwFlags & 0x40)
        DrawPicture(49, x, y, ILD_TRANSPARENT);
}
