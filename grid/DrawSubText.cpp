// The "<sub>" text run of the grid cells.
#include "grid/DrawSubText.h"

namespace {

// The lengths below must match these texts, since the parser skips a tag by its length.
const char kSubOpen[] = "<sub>";
const char kSubClose[] = "</sub>";
const int kSubOpenLength = 5;
const int kSubCloseLength = 6;

// Draws a part at x from the run's top; the width it takes in the DC's font.
int DrawPart(CDC* pDC, const CString& strPart, int x, int nTop, const RECT& rect, UINT nFormat)
{
    // The box keeps the cell's right and bottom edges, so each part is clipped as the whole cell
    // would be.
    RECT rcPart = {x, nTop, rect.right, rect.bottom};
    pDC->DrawText(strPart, &rcPart, nFormat);
    return strPart.IsEmpty() ? 0 : pDC->GetTextExtent(strPart).cx;
}

} // namespace

// Measures the text without tags to find the run's start, then walks the tags and draws each part
// at a running x.
void DrawSubText(CDC* pDC, const CString& strText, RECT rect, UINT nFormat)
{
    CString strPlain = strText;
    strPlain.Replace(kSubOpen, "");
    strPlain.Replace(kSubClose, "");
    CFont* pFont = pDC->GetCurrentFont();
    LOGFONT lf;
    // Without font data no smaller font can be made, so the plain text is drawn with the caller's
    // full format.
    if (pFont == NULL || pFont->GetSafeHandle() == NULL || pFont->GetLogFont(&lf) == 0)
    {
        pDC->DrawText(strPlain, &rect, nFormat);
        return;
    }
    // Works for either sign: -12 becomes -8.
    lf.lfHeight = lf.lfHeight * 2 / 3;
    CFont smallFont;
    smallFont.CreateFontIndirect(&lf);
    const CSize size = pDC->GetTextExtent(strPlain);

    int x = rect.left;
    if (nFormat & DT_RIGHT)
        x = rect.right - size.cx;
    else if (nFormat & DT_CENTER)
        x = rect.left + (rect.right - rect.left - size.cx) / 2;
    if (x < rect.left)
        x = rect.left;
    int nTop = rect.top;
    if (nFormat & DT_BOTTOM)
        nTop = rect.bottom - size.cy;
    else if (nFormat & DT_VCENTER)
        nTop = rect.top + (rect.bottom - size.cy - rect.top) / 2;
    if (nTop < rect.top)
        nTop = rect.top;
    // Placement is already in x and nTop; left in, these bits would align each part again.
    nFormat &= ~(UINT)(DT_RIGHT | DT_CENTER | DT_BOTTOM | DT_VCENTER);

    int nSubTop = rect.top + (rect.bottom - rect.top) / 3;
    if (nSubTop < rect.top)
        nSubTop = rect.top;
    CString strRest = strText;
    for (;;)
    {
        const int nOpen = strRest.Find(kSubOpen);
        if (nOpen < 0)
        {
            DrawPart(pDC, strRest, x, nTop, rect, nFormat);
            break;
        }
        // A sub part at the start of the rest is a sub part too: tags are
        // never drawn.
        if (nOpen > 0)
            x += DrawPart(pDC, strRest.Left(nOpen), x, nTop, rect, nFormat);
        if (x > rect.right)
            break;
        strRest = strRest.Mid(nOpen + kSubOpenLength);
        const int nClose = strRest.Find(kSubClose);
        if (nClose < 0)
            continue;   // an unclosed "<sub>" is dropped
        const CString strSub = strRest.Left(nClose);
        // Measured before the small font is selected, so x advances by the normal-font width that
        // the alignment above also counted.
        const int nWidth = strSub.IsEmpty() ? 0 : pDC->GetTextExtent(strSub).cx;
        CFont* pOld = pDC->SelectObject(&smallFont);
        DrawPart(pDC, strSub, x, nSubTop, rect, nFormat);
        // The small font must be out of the DC before it is destroyed, and the next part needs the
        // normal one.
        pDC->SelectObject(pOld);
        x += nWidth;
        strRest = strRest.Mid(nClose + kSubCloseLength);
    }
}
