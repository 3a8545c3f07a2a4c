// The classic look's tab-strip area and combo frame, and the helpers the
// flat looks share with it.
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxDrawHelpers.h"
#include <algorithm>

namespace {
// The all-ones value marks a colour that was not given; RGB leaves the top byte zero, so no
// ordinary colour can be mistaken for it.
bool IsCustom(COLORREF cr) { return cr != (COLORREF)-1; }
} // namespace

void CUxPaintManager::PaintTabClientArea(CDC& dc, const RECT& rcArea, COLORREF, const RECT& rcPage, int nSide,
    bool bAreaOnly, CObject*, LPARAM)
{
    // The edge is light on sides 1 and 4 and dark on the others.
    COLORREF crEdge = (nSide == 1 || nSide == 4) ? GetColor(COLOR_3DHILIGHT) : GetColor(COLOR_3DDKSHADOW);
    FillAreaAndEdge(dc, rcArea, rcPage, nSide, bAreaOnly, GetColor(bAreaOnly ? COLOR_3DFACE : COLOR_3DSHADOW),
        GetColor(COLOR_3DFACE), crEdge);
}

// pColors must hold five entries in the order text, face, light, dark, separator. An unselected
// tab gets no fill, just a one-pixel separator at its far end, inset by 3 pixels: a tab 20 high
// gets a line of 14, and below 6 the length is held at 0.
void CUxPaintManager::PaintTabItemBody(CDC& dc, bool bTopLeft, bool bHorz, bool bSelected, bool bInvertedVertText,
    const RECT& rcItem, const CString& strText, CUxCommandIcon* pIcon, CFont* pFont, const COLORREF* pColors)
{
    const COLORREF crText = pColors[0], crFace = pColors[1], crLight = pColors[2], crDark = pColors[3],
                   crSeparator = pColors[4];
    CRect rc(rcItem);
    // This test has to come before the growth below, which would turn an empty rectangle into a
    // visible one.
    if (rc.IsRectEmpty())
        return;
    // A selected top tab of (10,5)-(60,25) becomes (8,3)-(62,25). The grown rectangle also serves
    // the icon and text, so they are laid out in it too.
    if (bSelected)
    {
        // Two pixels larger, away from the page and along the strip; the
        // edge toward the page stays open.
        if (bHorz)
            rc.InflateRect(2, bTopLeft ? 2 : 0, 2, bTopLeft ? 0 : 2);
        else
            rc.InflateRect(bTopLeft ? 2 : 0, 2, bTopLeft ? 0 : 2, 2);
        dc.FillSolidRect(&rc, crFace);
        if (bHorz)
        {
            dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), crLight);
            dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crDark);
            // The light line stops one pixel short so that the dark right edge keeps its corner
            // pixel.
            if (bTopLeft)
                dc.FillSolidRect(rc.left, rc.top, rc.Width() - 1, 1, crLight);
            else
                dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crDark);
        }
        else
        {
            dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, crLight);
            dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crDark);
            if (bTopLeft)
                dc.FillSolidRect(rc.left, rc.top, 1, rc.Height() - 1, crLight);
            else
                dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crDark);
        }
    }
    else if (bHorz)
        dc.FillSolidRect(rc.right - 1, rc.top + 3, 1, std::max(0, rc.Height() - 6), crSeparator);
    else
        dc.FillSolidRect(rc.left + 3, rc.bottom - 1, std::max(0, rc.Width() - 6), 1, crSeparator);

    // The icon when it fits, then the text in what is left.
    CRect rcText(rc);
    if (pIcon != NULL)
    {
        RECT rcLeft = rc;
        PaintIcon(dc, bHorz, strText, pIcon, rc, rcLeft, false, true, false, 0);
        rcText = rcLeft;
    }
    if (strText.IsEmpty())
        return;
    // The caller's font is used for horizontal text only, because a vertical tab needs one of the
    // manager's rotated fonts.
    CFont* pUse = pFont;
    if (pUse == NULL || !bHorz)
        pUse = &GetFont(bHorz ? FONT_NORMAL : (bInvertedVertText ? FONT_NORMAL_VERT_UP : FONT_NORMAL_VERT_DOWN));
    CFont* pOld = dc.SelectObject(pUse);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF crOld = dc.SetTextColor(crText);
    if (bHorz)
        dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    else
    {
        // Rotated text, centred across the tab and 4 pixels from its edge.
        CSize size = dc.GetTextExtent(strText);
        // size.cy is the line height, which lies across the tab once the text is rotated: in a
        // width of 24 a height of 14 leaves 5 pixels. Text reading upward starts at the bottom
        // left, text reading downward at the top right.
        int nAcross = (rcText.Width() - size.cy) / 2;
        if (bInvertedVertText)
            dc.TextOut(rcText.left + nAcross, rcText.bottom - 4, strText);
        else
            dc.TextOut(rcText.right - nAcross, rcText.top + 4, strText);
    }
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

void CUxPaintManager::PaintTabItem(CDC& dc, bool bTopLeft, bool bHorz, bool, bool bSelected, bool, bool,
    bool bInvertedVertText, bool bDarkStrip, const RECT& rcItem, CSize, int, const CString& strText,
    CUxCommandIcon* pIcon, CFont* pFont, CObject*, LPARAM)
{
    const COLORREF colors[5] = {GetColor(bDarkStrip ? COLOR_3DHILIGHT : COLOR_BTNTEXT), GetColor(COLOR_3DFACE),
        GetColor(COLOR_3DHILIGHT), GetColor(COLOR_3DDKSHADOW), GetColor(COLOR_3DSHADOW)};
    PaintTabItemBody(dc, bTopLeft, bHorz, bSelected, bInvertedVertText, rcItem, strText, pIcon, pFont, colors);
}

void CUxPaintManager::PaintTabButton(CDC&, const RECT&, int, bool, bool, bool, bool, bool, bool, CObject*, LPARAM)
{
    // Only the colours are looked up; no look draws these buttons.
    GetColor(COLOR_3DFACE);
    GetColor(COLOR_BTNTEXT);
}

void CUxPaintManager::PaintComboArrowButton(CDC& dc, const RECT& rcButton, const PaintComboFrameData& data,
    bool bNoBackground)
{
    CFont font;
    // CreatePointFont takes tenths of a point, so scaling 60 by 96 over the resolution keeps the
    // glyph at one pixel size: 6 points at 96 dpi and 3 points at 192 dpi are both 8 pixels. The
    // font must live until PaintPushButton returns, as the record carries just its handle.
    font.CreatePointFont(::MulDiv(60, 96, dc.GetDeviceCaps(LOGPIXELSX)), "Marlett", &dc);
    PaintPushButtonData push(data.pHelperSrc, true, rcButton, "6", true, data.bHot && !data.bPushed, data.bPushed,
        false, data.bEnabled, true, false, false, false, DT_CENTER | DT_VCENTER, (HFONT)font.GetSafeHandle());
    push.bNoBackground = bNoBackground;
    PaintPushButton(dc, push);
}

void CUxPaintManager::PaintComboFrame(CDC& dc, PaintComboFrameData& data)
{
    // Custom colours count only at rest; a hot or pushed combo drops them and falls back to the
    // colour table.
    bool bActive = data.bHot || data.bPushed;
    COLORREF c1 = bActive ? (COLORREF)-1 : data.crCustom[0];
    COLORREF c2 = bActive ? (COLORREF)-1 : data.crCustom[1];
    COLORREF crOuter = IsCustom(c2) ? c2 : GetColor(UXC_FACE);
    COLORREF crE = IsCustom(c1) ? c1 : GetColor(UXC_HILIGHT);
    COLORREF crF = IsCustom(c1) ? c1 : GetColor(UXC_FACE);
    COLORREF crG = IsCustom(c1) ? c1 : GetColor(COLOR_WINDOW);
    CRect rc(data.rcControl);
    if (!data.bNoOuterFrame)
    {
        if (bActive)
            dc.Draw3dRect(&rc, GetColor(UXC_SHADOW_PUSHED), GetColor(UXC_HILIGHT_PUSHED));
        else
            dc.Draw3dRect(&rc, crOuter, crOuter);
    }
    rc.DeflateRect(1, 1);
    COLORREF crInner = data.bEnabled ? crF : crE;
    dc.Draw3dRect(&rc, crInner, crInner);
    CRect rcButton(rc);
    // With the inner frame at 1 to 99 and a thumb width of 17, the button starts at 82 and its
    // inside at 83. The strip filled below then covers 79 to 81, ending right beside the button's
    // frame.
    rcButton.left = rc.right - ::GetSystemMetrics(SM_CXHTHUMB);
    dc.Draw3dRect(&rcButton, crF, crF);
    rcButton.DeflateRect(1, 1);
    dc.Draw3dRect(&rcButton, crE, crE);
    dc.FillSolidRect(rcButton.left - 1 - 3, rc.top + 1, 3, rc.Height() - 2, data.bEnabled ? crG : crF);
    if (bActive)
        dc.FillSolidRect(&rcButton, crF);
    CRect rcContent(rcButton);
    rcContent.left += 1;
    PaintComboArrowButton(dc, rcContent, data, false);
    if (!bActive)
        dc.Draw3dRect(&rcButton, crE, crE);
}
