// Drawing helpers of the display settings: rise and fall markers, sign-
// coloured value texts, numbers with small decimals, gradients and 3D bars.
// Each routine restores what it selects into the device context.
#include "base/PublicData.h"
#include "base/DrawHelpers.h"
#include "fw/DC.h"

namespace {

// Draws the rise and fall markers, value texts and bars of the display settings with GDI. A marker
// is a row of points in a fixed table, which DrawMarkGlyph shifts to its place, outlines and fills
// through FillPolygon; the 3D bar uses the same fill for its top and side faces.
// DrawSignedValueText takes colour and marker direction from the first character of the text,
// while DrawAlignedText places a number whose decimals have their own font. Pens, brushes and
// regions are created for each call and deleted before it returns.
struct MarkGlyph
{
    int nCount;       // 0: nothing is drawn
    bool bOutline;    // a polyline through the points before the fill
    POINT aPoints[7]; // relative to the origin
};

// By shape, then down (0) and up (1).
const MarkGlyph MARK_GLYPHS[5][2] = {
    {// triangle
     {3, true, {{0, 2}, {8, 2}, {4, 10}}},
     {3, true, {{0, 8}, {8, 8}, {4, 0}}}},
    {// small arrow
     {7, false, {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}}},
     {7, false, {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}}}},
    {// right-pointing triangle
     {3, true, {{0, 0}, {4, 4}, {0, 8}}},
     {3, true, {{0, 0}, {4, 4}, {0, 8}}}},
    {// large arrow
     {7, false, {{0, 6}, {6, 12}, {12, 6}, {9, 6}, {9, 0}, {3, 0}, {3, 6}}},
     {7, false, {{0, 6}, {3, 6}, {3, 12}, {9, 12}, {9, 6}, {12, 6}, {6, 0}}}},
    {// square
     {0, false, {}},
     {4, true, {{2, 2}, {2, 8}, {8, 8}, {8, 1}}}},
};

// RGB() leaves the high byte zero, so a value with all bits set cannot collide with a real colour.
const COLORREF NO_COLOR = (COLORREF)-1;
const int GLYPH_SIZE = 10;           // the marker's box beside a value text
const COLORREF FACE_MASK = 0xF0F0F0; // the top and side faces of a 3D bar

// FillRgn takes the brush as an argument, so nothing is selected into the device context and
// nothing has to be put back. If the region or the brush cannot be created, the polygon is left
// out and the other object is still deleted.
void FillPolygon(HDC hDC, const POINT* pPoints, int nCount, COLORREF crColor)
{
    HRGN hRgn = ::CreatePolygonRgn(pPoints, nCount, ALTERNATE);
    HBRUSH hBrush = ::CreateSolidBrush(crColor);
    if (hRgn != NULL && hBrush != NULL)
        ::FillRgn(hDC, hRgn, hBrush);
    if (hBrush != NULL)
        ::DeleteObject(hBrush);
    if (hRgn != NULL)
        ::DeleteObject(hRgn);
}

} // namespace

// The high word of dwMode is the shape, the low word the direction: zero is down, anything else
// up. Only the left and top of rcAt are used; the glyph keeps its table size and is not scaled to
// the rectangle.
void CPublicData::DrawMarkGlyph(CDC* pDC, RECT rcAt, COLORREF crColor, DWORD dwMode)
{
    const int nShape = HIWORD(dwMode);
    if (pDC == NULL || nShape > MARKGLYPH_SQUARE)
        return;
    const MarkGlyph& glyph = MARK_GLYPHS[nShape][LOWORD(dwMode) != 0 ? 1 : 0];
    // The square has no points for down, so that combination draws nothing.
    if (glyph.nCount == 0)
        return;
    POINT aPoints[7];
    for (int i = 0; i < glyph.nCount; i++)
    {
        aPoints[i].x = rcAt.left + glyph.aPoints[i].x;
        aPoints[i].y = rcAt.top + glyph.aPoints[i].y;
    }
    HDC hDC = pDC->GetSafeHdc();
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crColor);
    HGDIOBJ hOldPen = hPen != NULL ? ::SelectObject(hDC, hPen) : NULL;
    // Polyline does not join the last point to the first; three points give two outline edges, and
    // the fill below covers the inside.
    if (glyph.bOutline)
        ::Polyline(hDC, aPoints, glyph.nCount);
    FillPolygon(hDC, aPoints, glyph.nCount, crColor);
    // A pen must not be deleted while it is selected, so the old one goes back first.
    if (hPen != NULL)
    {
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hPen);
    }
}

// Direction 0 runs from top to bottom in rows, 1 from left to right in columns; other values draw
// nothing. Note the argument order: crEnd comes before crStart. LineTo leaves out its end point,
// so nRight and nBottom are not painted.
void CPublicData::FillGradientRect(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nDirection,
                                   COLORREF crEnd, COLORREF crStart)
{
    if (pDC == NULL || (nDirection != 0 && nDirection != 1))
        return;
    const bool bRows = nDirection == 0;
    const int nFirst = bRows ? nTop : nLeft;
    const int nEnd = bRows ? nBottom : nRight;
    int nSteps = nEnd - nFirst;
    // Keeps the division below from dividing by zero; the drawing loop then has no line to draw.
    if (nSteps == 0)
        nSteps = 1;

    const float fStart[3] = {(float)GetRValue(crStart), (float)GetGValue(crStart), (float)GetBValue(crStart)};
    const float fEnd[3] = {(float)GetRValue(crEnd), (float)GetGValue(crEnd), (float)GetBValue(crEnd)};
    float fStep[3];
    // With four rows and a channel going from 200 to 100 the step is 25, giving 200, 175, 150 and
    // 125. The end colour itself is the value one line past the edge.
    for (int c = 0; c < 3; c++)
        fStep[c] = (fStart[c] - fEnd[c]) / (float)nSteps;

    HDC hDC = pDC->GetSafeHdc();
    // Selecting a stock pen yields the caller's pen for the final restore. The stock pen also
    // takes over after each line, so that the line's own pen can be deleted.
    HGDIOBJ hOldPen = ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
    for (int i = nFirst; i < nEnd; i++)
    {
        const float fDistance = (float)(i - nFirst);
        BYTE abChannel[3];
        for (int c = 0; c < 3; c++)
            abChannel[c] = (BYTE)(int)(fStart[c] - fStep[c] * fDistance);
        HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(abChannel[0], abChannel[1], abChannel[2]));
        if (hPen == NULL)
            continue;
        ::SelectObject(hDC, hPen);
        if (bRows)
        {
            ::MoveToEx(hDC, nLeft, i, NULL);
            ::LineTo(hDC, nRight, i);
        }
        else
        {
            ::MoveToEx(hDC, i, nTop, NULL);
            ::LineTo(hDC, i, nBottom);
        }
        ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
        ::DeleteObject(hPen);
    }
    ::SelectObject(hDC, hOldPen);
}

// Any style but 1 is a flat gradient from crStart at the top towards crColor. Style 1 is a 3D bar,
// which does not use crStart and whose top and side faces reach beyond the given rectangle,
// upwards and to the right.
void CPublicData::DrawGradientBox(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nStyle,
                                  COLORREF crColor, COLORREF crStart)
{
    if (pDC == NULL)
        return;
    if (nStyle != 1)
    {
        FillGradientRect(pDC, nLeft, nTop, nRight, nBottom, 0, crColor, crStart);
        return;
    }
    // A quarter of the width: a bar from x 10 to 50 with its top at 100 gets depth 10, so its top
    // face runs back to y 90 and its side face out to x 60.
    const int nDepth = abs((nRight - nLeft) / 4);
    CRect rcFront(nLeft, nTop, nRight, nBottom);
    rcFront.NormalizeRect();
    FillGradientBands(pDC, &rcFront, crColor, RGB(0, 0, 0), true);

    // Clears the low four bits of each channel, so a channel of 0xFF becomes 0xF0 and the faces
    // are at most slightly darker than crColor.
    const COLORREF crFace = crColor & FACE_MASK;
    const POINT aTop[4] = {
        {nRight, nTop}, {nRight + nDepth, nTop - nDepth}, {nLeft + nDepth, nTop - nDepth}, {nLeft, nTop}};
    const POINT aSide[4] = {
        {nRight, nTop}, {nRight + nDepth, nTop - nDepth}, {nRight + nDepth, nBottom - nDepth}, {nRight, nBottom}};
    FillPolygon(pDC->GetSafeHdc(), aTop, 4, crFace);
    FillPolygon(pDC->GetSafeHdc(), aSide, 4, crFace);
}

// Returns the width of the text without the marker, also when bDrawText is false. With
// bRightAlign, x is the right edge of the text. The marker depends on bGlyph alone and is drawn
// even if the text is not.
int CPublicData::DrawSignedValueText(CDC* pDC, CString strText, int x, int y, COLORREF crColor, bool bGlyph,
                                     bool bDrawText, bool bKeepSign, bool bRightAlign, int nRight, int nBottom,
                                     UINT nFormat, COLORREF crBackground)
{
    if (pDC == NULL || strText.IsEmpty())
        return 0;

    // Read before the sign may be deleted, because the colour and the marker both depend on it.
    const char chSign = strText[0];
    const bool bMarker = chSign == '+' || chSign == '-';
    if (crColor == NO_COLOR)
    {
        int nPlace = chSign == '+' ? COLOR_MEMBER_RISE : chSign == '-' ? COLOR_MEMBER_FALL : COLOR_MEMBER_FLAT;
        crColor = GetColorMember(nPlace)->m_crColor;
    }
    // Removes the first character whatever it is, so the text needs a sign place in front: "+1.25"
    // becomes "1.25".
    if (!bKeepSign)
        strText.Delete(0, 1);

    // Measured after the removal, so alignment and the returned width fit what is drawn.
    const CSize size = pDC->GetTextExtent(strText);
    if (bRightAlign)
        x -= size.cx;

    if (bGlyph && bMarker)
    {
        // Centres the marker between y and nBottom if a bottom is given, otherwise on the text
        // height. With y 20 and nBottom 50 the top is 20 + (30 - 10) / 2 = 30.
        int nGlyphTop = nBottom > 0 ? y + (nBottom - y - GLYPH_SIZE) / 2 : y + (size.cy - GLYPH_SIZE) / 2;
        RECT rcAt = {x - GLYPH_SIZE, nGlyphTop, x, nGlyphTop + GLYPH_SIZE};
        DrawMarkGlyph(pDC, rcAt, crColor, MakeMarkGlyphMode(MARKGLYPH_TRIANGLE, chSign == '+'));
    }

    const COLORREF crOldText = pDC->SetTextColor(crColor);
    if (bDrawText)
    {
        if (nFormat == 0)
            pDC->TextOut(x, y, strText);
        else
        {
            // The rectangle ends at the text's width or at nRight, whichever comes first, so a
            // long text does not extend the background past nRight.
            CRect rcText(x, y, std::min(x + (int)size.cx, nRight), nBottom);
            if (crBackground != NO_COLOR && !rcText.IsRectEmpty())
            {
                // The background stays 2 units inside at top and bottom; a rectangle no more than
                // 4 high gets none.
                CRect rcInner(rcText.left, rcText.top + 2, rcText.right, rcText.bottom - 2);
                if (!rcInner.IsRectEmpty())
                    pDC->FillSolidRect(&rcInner, crBackground);
            }
            pDC->DrawText(strText, &rcText, nFormat);
        }
    }
    pDC->SetTextColor(crOldText);
    return size.cx;
}

// Null or empty input measures 0 by 0, so DrawAlignedText can add up its parts without testing for
// a missing one.
SIZE CPublicData::GetTextExtent(HDC hDC, const char* lpszText, int nCount)
{
    SIZE size = {0, 0};
    if (hDC != NULL && lpszText != NULL && nCount > 0)
        ::GetTextExtentPoint32A(hDC, lpszText, nCount, &size);
    return size;
}

// Returns the x at which the text starts. A negative nLength takes the whole string; otherwise
// reading stops at nLength characters or at the terminating zero, whichever comes first.
int CPublicData::DrawAlignedText(HDC hDC, const char* lpszText, int nLength, RECT* pRect, UINT nFormat,
                                 HFONT hFraction, bool bUseTextOut)
{
    if (hDC == NULL || lpszText == NULL || pRect == NULL)
        return 0;
    const CString strText = nLength < 0 ? CString(lpszText) : CString(lpszText, (int)strnlen(lpszText, nLength));

    // Where the whole text goes.
    const SIZE sizeAll = GetTextExtent(hDC, strText, strText.GetLength());
    const int nRectWidth = pRect->right - pRect->left, nRectHeight = pRect->bottom - pRect->top;
    int nTop = pRect->top;
    if (nFormat & DT_BOTTOM)
        nTop = pRect->bottom - sizeAll.cy;
    else if (nFormat & DT_VCENTER)
        nTop = pRect->top + (nRectHeight - sizeAll.cy) / 2;
    // A text higher than the rectangle starts at its top edge instead of above it; the left edge
    // is held the same way.
    nTop = std::max(nTop, (int)pRect->top);
    int nLeft = pRect->left;
    if (nFormat & DT_RIGHT)
        nLeft = pRect->right - sizeAll.cx;
    else if (nFormat & DT_CENTER)
        nLeft = pRect->left + (nRectWidth - sizeAll.cx) / 2;
    nLeft = std::max(nLeft, (int)pRect->left);

    const int nPoint = strText.Find('.');
    // Without a point, a fraction font or DT_SINGLELINE the text is drawn in one piece with the
    // caller's format.
    if (nPoint < 0 || hFraction == NULL || (nFormat & DT_SINGLELINE) == 0)
    {
        ::DrawTextA(hDC, strText, strText.GetLength(), pRect, nFormat);
        return nLeft;
    }

    // Integer part, fraction in the fraction font, and a trailing "%".
    const CString strInteger = strText.Left(nPoint);
    CString strFraction = strText.Mid(nPoint + 1);
    CString strPercent;
    // "12.34%" is split into "12", "34" and "%"; the "%" is taken to be the last character.
    if (strFraction.Find('%') >= 0)
    {
        strFraction.Truncate(strFraction.GetLength() - 1);
        strPercent = "%";
    }
    const int nIntegerWidth = GetTextExtent(hDC, strInteger, strInteger.GetLength()).cx;
    // Widths depend on the selected font, so the fraction is measured in its own.
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFraction);
    const int nFractionWidth = GetTextExtent(hDC, strFraction, strFraction.GetLength()).cx;
    ::SelectObject(hDC, hOldFont);
    const int nPercentWidth = GetTextExtent(hDC, strPercent, strPercent.GetLength()).cx;
    const int nAllWidths = nIntegerWidth + nFractionWidth + nPercentWidth;

    // The first position assumed one font for the whole text, so it is worked out again from the
    // parts. Widths of 20, 10 and 8 in a rectangle from 0 to 100 start at 62 for DT_RIGHT and at
    // 31 for DT_CENTER.
    if (nFormat & DT_RIGHT)
        nLeft = pRect->right - nAllWidths;
    else if (nFormat & DT_CENTER)
        nLeft = pRect->left + (nRectWidth - nAllWidths) / 2;
    nLeft = std::max(nLeft, (int)pRect->left);

    // x and nTop already hold the alignment; with these flags left in, DrawText would align each
    // part again within its rectangle.
    const UINT nPartFormat = nFormat & ~(UINT)(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
    struct TextPart
    {
        const CString* pText;
        int nWidth;
        bool bFraction;
        int nExtraRight;
    };
    const TextPart aParts[3] = {
        {&strInteger, nIntegerWidth, false, 0},
        {&strFraction, nFractionWidth, true, 0},
        {&strPercent, nPercentWidth, false, 4},  // "%" gets 4 more units on the right
    };
    int x = nLeft;
    for (const TextPart& part : aParts)
    {
        if (part.pText->IsEmpty())
            continue;
        HGDIOBJ hOld = part.bFraction ? ::SelectObject(hDC, hFraction) : NULL;
        if (bUseTextOut)
            ::TextOutA(hDC, x, nTop, *part.pText, part.pText->GetLength());
        else
        {
            RECT rcPart = {x, nTop, pRect->right + part.nExtraRight, pRect->bottom};
            ::DrawTextA(hDC, *part.pText, part.pText->GetLength(), &rcPart, nPartFormat);
        }
        if (part.bFraction)
            ::SelectObject(hDC, hOld);
        // Advances by the width measured in the part's own font, so the next part follows
        // directly.
        x += part.nWidth;
    }
    return nLeft;
}
