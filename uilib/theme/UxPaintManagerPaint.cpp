// The classic painters of CUxPaintManager.
#include "uilib/theme/UxPaintManager.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/theme/UxDCColorKeeper.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/UxGlobals.h"

namespace {


// "&Open" gives "Open". Just the first ampersand goes, so "A&&B" gives "A&B" and any later one
// stays in the text. The string without the mark is used for measuring and for vertical text;
// DrawStateText still passes the full string on for drawing, so that the mnemonic is underlined.
CString WithoutFirstAmpersand(const CString& str)
{
    CString s(str);
    const int n = s.Find('&');
    if (n >= 0)
        s.Delete(n);
    return s;
}

} // namespace

// The glyph number of a system command; -1 for any other command.
int UxSysCommandGlyph(UINT nSysCmd)
{
    switch (nSysCmd)
    {
    case SC_CLOSE: return 1;
    case SC_MINIMIZE: return 6;
    case SC_MAXIMIZE: return 8;
    case SC_RESTORE: return 7;
    case SC_CONTEXTHELP: return 9;
    }
    return -1;
}

// Measures the text, works out its top left corner and lets DrawState paint it. Font and text
// colour are taken from the DC, so the caller must select both first. The disabled style and brush
// are used only when bEnabled is false.
void CUxPaintManager::DrawStateText(CDC& dc, const CString& strText, const RECT& rc, bool bEnabled,
    UINT nDisabledStyle, HBRUSH hDisabledBrush, bool bLeft)
{
    // nothing to draw (items without text, the expand button)
    if (strText.IsEmpty())
        return;
    CRect rcText(0, 0, 0, 0);
    // DT_CALCRECT draws nothing; it widens the empty rectangle to the size of the text in the font
    // now selected in the DC.
    dc.DrawText(WithoutFirstAmpersand(strText), &rcText, DT_SINGLELINE | DT_CALCRECT);
    const int cx = rcText.Width(), cy = rcText.Height();
    // Centred text of width 40 in a rectangle from 10 to 110 starts at 10 + (100 - 40) / 2 = 40;
    // left-aligned text starts at 10. A text wider than the rectangle gets a negative margin and
    // sticks out on both sides.
    const int x = bLeft ? rc.left : rc.left + (rc.right - rc.left - cx) / 2;
    const int y = rc.top + (rc.bottom - rc.top - cy) / 2;
    ::DrawStateA(dc.GetSafeHdc(), bEnabled ? NULL : hDisabledBrush, NULL, (LPARAM)(LPCSTR)strText,
        (WPARAM)strText.GetLength(), x, y, cx, cy, DST_PREFIXTEXT | (bEnabled ? 0 : nDisabledStyle));
}

// Paints a line that runs down the button, centred both ways. pFont may be NULL; the font already
// in the DC is then used for the text metrics and the drawing, and nothing has to be restored.
void CUxPaintManager::DrawVerticalText(CDC& dc, const CString& strText, const RECT& rc, CFont* pFont)
{
    // Font 1 runs downward: the line starts at the right edge of its cell.
    const CString strPlain = WithoutFirstAmpersand(strText);
    const int nLength = GetTextWidth(dc, pFont, strPlain);
    CFont* pOld = pFont ? dc.SelectObject(pFont) : NULL;
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
    // The line's height lies across the rectangle, and x is the right edge of that band. With a
    // width of 20 and tmHeight 14, x is left + 17, so the text covers 3 to 17 and leaves 3 pixels
    // on each side.
    const int x = rc.left + (rc.right - rc.left + tm.tmHeight) / 2;
    const int y = rc.top + (rc.bottom - rc.top - nLength) / 2;
    // Width and height are swapped because the text is turned. DT_NOCLIP makes the rectangle a
    // mere anchor for the start point, and DT_NOPREFIX keeps DrawText from treating a remaining
    // ampersand as a mnemonic mark.
    CRect rcText(x, y, x + (rc.bottom - rc.top), y + (rc.right - rc.left));
    dc.DrawText(strPlain, &rcText, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    if (pOld)
        dc.SelectObject(pOld);
}

// Paints the caption glyph of a system command centred in the rectangle. Callers pass whatever
// command they have: UxSysCommandGlyph answers -1 for the others and nothing is drawn.
void CUxPaintManager::PaintSysCommandGlyph(CDC& dc, UINT nSysCmd, const RECT& rcIn, bool bHot, bool bPushed,
    bool bEnabled)
{
    const int nGlyph = UxSysCommandGlyph(nSysCmd);
    if (nGlyph < 0)
        return;
    const CUxGlyph& glyph = UxGlobals::CaptionGlyph(nGlyph);
    CRect rc(rcIn);
    if (bPushed)
    {
        CSize off;
        GetPushedOffset(off);
        rc.OffsetRect(off);
    }
    COLORREF colors[2] = {0, 0};
    if (!bEnabled)
    {
        // A disabled glyph is drawn twice for an engraved look: first in the highlight colour one
        // pixel right and down, then in the shadow colour at its real place. The order matters, as
        // the second pass must cover the first.
        colors[1] = GetColor(UXC_HILIGHT);
        PaintGlyphCentered(dc, CRect(rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1), glyph, colors);
        colors[1] = GetColor(UXC_SHADOW);
    }
    else
        colors[1] = GetColor(bHot ? COLOR_HIGHLIGHTTEXT : UXC_TEXT);
    PaintGlyphCentered(dc, rc, glyph, colors);
}

// Paints a caption button as fill, glyph and frame, in that order, so that the frame lies on top.
// The record is not const: a glyph number of 1 is replaced by 21 in the caller's data too.
void CUxPaintManager::PaintNcButton(CDC& dc, PaintNcButtonData& data)
{
    CRect rc(data.rcButton);
    if (rc.IsRectEmpty())
        return;
    rc.NormalizeRect();
    // Odd sizes lose their first column or row, so the right and bottom edges stay where they are.
    // A button 15 wide from 10 to 25 becomes 11 to 25.
    if (rc.Width() % 2)
        rc.left++;
    if (rc.Height() % 2)
        rc.top++;
    if (data.nGlyph == 1)
        data.nGlyph = 21;
    // The button grows two pixels to the left and top but one to the right and bottom, so 14 by 14
    // becomes 17 by 17. It therefore paints outside rcButton unless bNoGrow is set.
    if (!data.bNoGrow)
    {
        rc.InflateRect(1, 1);
        rc.left--;
        rc.top--;
    }
    dc.FillSolidRect(&rc, GetColor(COLOR_BTNFACE));
    CRect rcGlyph(rc);
    if (data.bPushed)
        rcGlyph.OffsetRect(1, 1);
    COLORREF colors[2] = {0, data.bEnabled ? RGB(0, 0, 0) : GetColor(COLOR_BTNSHADOW)};
    PaintGlyphCentered(dc, rcGlyph, UxGlobals::CaptionGlyph(data.nGlyph), colors);
    // Draw3dRect takes the top left colour first: shadow before highlight looks sunken, highlight
    // before shadow raised. A disabled button falls through to the plain raised frame, even when
    // it is marked hot or pushed.
    if (data.bEnabled && data.bPushed)
        dc.Draw3dRect(&rc, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
    else if (data.bEnabled && data.bHot)
    {
        dc.Draw3dRect(&rc, GetColor(COLOR_BTNFACE), GetColor(COLOR_3DDKSHADOW));
        CRect rcIn(rc);
        rcIn.DeflateRect(1, 1);
        dc.Draw3dRect(&rcIn, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
    }
    else
        dc.Draw3dRect(&rc, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
}

// Paints in layers: drop-down strip, background, frame, arrow, icon or system glyph, text, focus
// rectangle. Later layers rely on covering earlier ones, so the order must stay. The flags cleared
// at the start are cleared in the caller's record as well.
void CUxPaintManager::PaintPushButton(CDC& dc, PaintPushButtonData& data)
{
    CRect rcButton(data.rcButton);
    if (rcButton.IsRectEmpty())
        return;
    if (!data.bEnabled)
        data.bHot = data.bIndeterminate = data.bDrawFocusRect = 0;
    // Pressing either half of a split button drops the hot look. The halftone fills below need hot
    // and pushed together, so they appear just on buttons that are not split.
    if (data.bSeparatedDropDown && (data.bPushed || data.bDropDownPushed))
        data.bHot = 0;
    CUxDCColorKeeper keeper(dc);
    const COLORREF crFill = GetColor(data.bHot || data.bPushed ? UXC_FACE_HOT : UXC_FACE);
    // On a split button a press on the main part does not count here; the drop-down must be
    // pushed. On other buttons either flag is enough. This one value picks the sunken frames and
    // moves the arrow.
    const bool bPressedLook = (data.bPushed && !data.bSeparatedDropDown) || data.bDropDownPushed;
    CSize szPushed;
    GetPushedOffset(szPushed);

    // The drop-down part.
    CRect rcMain(rcButton), rcDrop(0, 0, 0, 0);
    if (data.bDropDown)
    {
        // The strip is cut off the right end of a horizontal button, or off the bottom of a
        // vertical one. An arrow 5 pixels wide would give a strip of 11, and rcMain keeps the rest
        // for icon and text.
        rcDrop = rcButton;
        if (data.bHorz)
            rcDrop.left = rcDrop.right - (UxGlobals::DropDownArrow().Width() + 6);
        else
            rcDrop.top = rcDrop.bottom - (UxGlobals::DropDownArrowCcw().Height() + 6);
        if (data.bHorz)
            rcMain.right = rcDrop.left;
        else
            rcMain.bottom = rcDrop.top;
        if (!data.bNoBackground)
        {
            if (data.bEnabled && data.bHot && bPressedLook)
                dc.FillRect(&rcDrop, &m_brushHalftone);
            else
                dc.FillSolidRect(&rcDrop, crFill);
        }
        if (data.bSeparatedDropDown)
        {
            if (bPressedLook)
            {
                // A flat button without bFrameWhenHot gets no frame, even while pressed.
                if (!(data.bFlat && !data.bFrameWhenHot))
                    dc.Draw3dRect(&rcDrop, GetColor(UXC_SHADOW_PUSHED), GetColor(UXC_HILIGHT_PUSHED));
            }
            else if (!data.bFlat || (data.bHot && data.bFrameWhenHot))
                dc.Draw3dRect(&rcDrop, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
        }
    }

    // The framed area and its frame.
    CRect rcFramed = data.bSeparatedDropDown ? rcMain : rcButton;
    // If the button is not split, rcFramed is the whole button and this fill paints over the strip
    // again. The arrow is therefore drawn further down and not together with the strip.
    if (!data.bNoBackground)
    {
        if (data.bEnabled && data.bPushed && data.bHot)
            dc.FillRect(&rcFramed, &m_brushHalftone);
        else
            dc.FillSolidRect(&rcFramed, crFill);
    }
    if (bPressedLook)
    {
        if (!(data.bFlat && !data.bFrameWhenHot))
            dc.Draw3dRect(&rcFramed, GetColor(UXC_SHADOW_PUSHED), GetColor(UXC_HILIGHT_PUSHED));
    }
    else if (data.bFlat)
    {
        if (data.bHot && data.bFrameWhenHot)
            dc.Draw3dRect(&rcFramed, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    }
    else if (data.bHot)
    {
        // The hot look of a button that is not flat is a double frame around the whole button,
        // across the drop-down strip as well, and not just around rcFramed.
        dc.Draw3dRect(&rcButton, GetColor(UXC_SHADOW), GetColor(UXC_DKSHADOW));
        CRect rcInner(rcButton);
        rcInner.DeflateRect(1, 1);
        dc.Draw3dRect(&rcInner, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    }
    else
        dc.Draw3dRect(&rcFramed, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));

    if (data.bDropDown)
    {
        CRect rcArrow(rcDrop);
        if (bPressedLook)
            rcArrow.OffsetRect(szPushed);
        COLORREF colors[2] = {0, GetColor(data.bEnabled ? UXC_TEXT : UXC_SHADOW)};
        PaintGlyphCentered(dc, rcArrow, data.bHorz ? UxGlobals::DropDownArrow() : UxGlobals::DropDownArrowCcw(),
            colors);
    }

    // Content: the system command's glyph, then the text.
    if (rcMain.IsRectEmpty())
        return;
    // PaintIcon overwrites rcText with the room left beside the icon. Without an icon the text
    // keeps all of rcMain, and a system glyph takes no space away from it.
    CRect rcText(rcMain);
    if (data.pIcon != NULL && !data.pIcon->IsEmpty())
        PaintIcon(dc, data.bHorz != 0, data.pszText, data.pIcon, rcMain, rcText, data.bPushed != 0,
            data.bEnabled != 0, data.bHot != 0, data.nTextFormat);
    else
        PaintSysCommandGlyph(dc, data.nSysCmd, rcMain, false, data.bPushed != 0, data.bEnabled != 0);
    const CString strText(data.pszText);
    if (!rcText.IsRectEmpty() && !strText.IsEmpty())
    {
        // The icon was already moved by PlaceIcon when pushed, which leaves the text rectangle
        // alone, so the text has to be moved here by the same offset.
        if (data.bPushed)
            rcText.OffsetRect(szPushed);
        dc.SetBkColor(crFill);
        dc.SetTextColor(GetColor(!data.bEnabled ? COLOR_BTNFACE
            : (data.bHot || data.bPushed) ? COLOR_3DDKSHADOW : COLOR_BTNTEXT));
        CFont* pFont = GetButtonFont(data);
        CFont* pOld = dc.SelectObject(pFont);
        if (data.bHorz)
            DrawStateText(dc, strText, rcText, data.bEnabled != 0, m_nDisabledTextStyle);
        else if (data.bEnabled)
            DrawVerticalText(dc, strText, rcText, pFont);
        else
        {
            // DrawVerticalText has no disabled state of its own as DrawStateText has. The engraved
            // look is made by hand: highlight one pixel right and down, then shadow on top.
            dc.SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
            DrawVerticalText(dc, strText, CRect(rcText.left + 1, rcText.top + 1, rcText.right + 1,
                rcText.bottom + 1), pFont);
            dc.SetTextColor(GetColor(COLOR_BTNSHADOW));
            DrawVerticalText(dc, strText, rcText, pFont);
        }
        dc.SelectObject(pOld);
    }
    if (data.bDrawFocusRect)
        PaintFocusInside(dc, rcText);
}

// Lays down the background first, then the selection bar, the texts, the submenu mark and last the
// icon column. Each step paints over the one before, and the fills would wipe out text or icon if
// they came later.
void CUxPaintManager::PaintMenuItem(CDC& dc, PaintMenuItemData& data)
{
    CRect rcItem(data.rcItem);
    if (rcItem.IsRectEmpty())
        return;
    CUxDCColorKeeper keeper(dc);
    const COLORREF crText = GetColor(data.bSelected ? COLOR_HIGHLIGHTTEXT : UXC_TEXT);
    dc.FillSolidRect(&rcItem, GetColor(UXC_FACE));
    if (data.bRarelyUsed)
    {
        // The halftone reaches 3 pixels past the left edge and 4 past the right. The dark top line
        // and the light bottom line are left out next to another rarely used item, so that a run
        // of such items looks like one sunken panel.
        CRect rcRare(rcItem.left - 3, rcItem.top, rcItem.right + 4, rcItem.bottom);
        dc.FillRect(&rcRare, &m_brushHalftone);
        if (!data.bRarelyUsedPrev)
            dc.FillSolidRect(rcRare.left, rcRare.top, rcRare.Width(), 1, GetColor(COLOR_BTNSHADOW));
        if (!data.bRarelyUsedNext)
            dc.FillSolidRect(rcRare.left, rcRare.bottom - 1, rcRare.Width(), 1, GetColor(COLOR_BTNHIGHLIGHT));
    }
    CRect rcTextArea(rcItem);
    rcTextArea.left += data.nIconAreaWidth;
    const bool bMark = data.bChecked || data.bRadio;
    // A checked or radio item keeps the selection colour out of its icon column, where the mark
    // gets its own halftone field and frame.
    CRect rcFill = bMark ? rcTextArea : rcItem;
    if (data.bSelected)
        dc.FillSolidRect(&rcFill, GetColor(COLOR_HIGHLIGHT));
    else if (!data.bRarelyUsed)
        dc.FillSolidRect(&rcFill, GetColor(UXC_FACE));

    // Text and accelerator.
    CRect rcText(rcTextArea);
    rcText.DeflateRect(6, 3);
    dc.SetTextColor(crText);
    PaintMenuItemTexts(dc, data, rcText, NULL);
    PaintSubmenuMark(dc, data, crText);

    // Icon column: toggle, check and radio marks, system command glyphs.
    const CRect rcIcon = GetMenuIconRect(data, data.nIconAreaWidth);
    if (data.bToggle && data.bToggleOn)
    {
        // Both sides come to the item's height less 3, so an item 22 high gets a square of 19 by
        // 19 at its left edge.
        CRect rcSquare(rcItem.left + 1, rcItem.top + 1, rcItem.left + rcItem.Height() - 2, rcItem.bottom - 2);
        dc.FillRect(&rcSquare, &m_brushHalftone);
        PaintCheckMark(dc, rcSquare.CenterPoint().x - 3, rcSquare.CenterPoint().y - 3, GetColor(UXC_TEXT));
        dc.Draw3dRect(&rcSquare, GetColor(UXC_SHADOW), GetColor(UXC_HILIGHT));
    }
    CRect rcGrown(rcIcon);
    rcGrown.InflateRect(2, 2);
    // The halftone field must be there before the icon or mark is drawn on it. The frame follows
    // afterwards so that the icon cannot cover it.
    if (bMark)
        dc.FillRect(&rcGrown, &m_brushHalftone);
    PaintMenuItemIconAndMark(dc, data, rcIcon, bMark);
    if (bMark)
        dc.Draw3dRect(&rcGrown, GetColor(UXC_SHADOW), GetColor(UXC_HILIGHT));
}

// Paints the background and a two-pixel engraved line across the menu. The halftone overlaps the
// sides by the same 3 and 4 pixels as in PaintMenuItem, so a run of rarely used entries is not
// broken by a separator.
void CUxPaintManager::PaintMenuSeparator(CDC& dc, const RECT& rcIn, int, bool bRarelyUsed, CObject*, LPARAM)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    if (bRarelyUsed)
    {
        CRect rcRare(rc.left - 3, rc.top, rc.right + 4, rc.bottom);
        dc.FillRect(&rcRare, &m_brushHalftone);
    }
    else
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    // The line is inset on both sides by half a small icon: 8 pixels when SM_CXSMICON is 16. With
    // a height of 8 the two rows lie at top + 3 and top + 4.
    rc.DeflateRect(::GetSystemMetrics(SM_CXSMICON) / 2, 0);
    const int y = rc.top + rc.Height() / 2 - 1;
    dc.FillSolidRect(rc.left, y, rc.Width(), 1, GetColor(bRarelyUsed ? UXC_FACE : UXC_SHADOW));
    dc.FillSolidRect(rc.left, y + 1, rc.Width(), 1, GetColor(UXC_HILIGHT));
}

// bHorz describes the bar and not the line: a horizontal bar gets an upright line. In a separator
// 6 wide the dark column is at left + 2 and the light one at left + 3; both stop one pixel short
// of the end.
void CUxPaintManager::PaintSeparator(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoBackground, CObject*, LPARAM)
{
    CRect rc(rcIn);
    if (!bNoBackground)
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    if (bHorz)
    {
        const int x = rc.left + rc.Width() / 2 - 1;
        dc.FillSolidRect(x, rc.top, 1, rc.Height() - 1, GetColor(UXC_SHADOW));
        dc.FillSolidRect(x + 1, rc.top, 1, rc.Height() - 1, GetColor(UXC_HILIGHT));
    }
    else
    {
        const int y = rc.top + rc.Height() / 2 - 1;
        dc.FillSolidRect(rc.left, y, rc.Width() - 1, 1, GetColor(UXC_SHADOW));
        dc.FillSolidRect(rc.left, y + 1, rc.Width() - 1, 1, GetColor(UXC_HILIGHT));
    }
}

// Chooses between three looks: two raised bars for a docked toolbar, a solid caption for a
// floating one and a gradient caption for a side bar. Just the two captions go on to draw text.
void CUxPaintManager::PaintGripper(CDC& dc, PaintGripperData& data)
{
    CRect rc(data.rcGripper);
    if (rc.IsRectEmpty())
        return;
    if (!data.bFloating && !data.bSideBar)
    {
        // Two raised bars side by side.
        for (int i = 0; i < 2; i++)
        {
            // Each bar is 3 pixels thick and the step is 3 too, so the bars touch: 4 to 7 and 7 to
            // 10 from the edge.
            CRect rcBar = data.bHorz ? CRect(rc.left + 4 + 3 * i, rc.top + 1, rc.left + 7 + 3 * i, rc.bottom - 1)
                                     : CRect(rc.left + 1, rc.top + 4 + 3 * i, rc.right - 1, rc.top + 7 + 3 * i);
            dc.Draw3dRect(&rcBar, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
        }
        return;
    }
    CUxDCColorKeeper keeper(dc);
    if (!data.bFloating)
        rc.DeflateRect(1, 1);
    COLORREF crText;
    if (!data.bSideBar)
    {
        dc.FillSolidRect(&rc, GetColor(COLOR_HIGHLIGHT));
        crText = GetColor(COLOR_HIGHLIGHTTEXT);
    }
    else
    {
        // A floating side bar counts as active whatever bActive says. The end colour nTo is used
        // only above 8 bits per pixel; below that the caption is one solid colour.
        const bool bActive = data.bActive || data.bFloating;
        const int nFrom = bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
        const int nTo = bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION;
        if (GetScreenBitsPerPixel() <= 8)
            dc.FillSolidRect(&rc, GetColor(nFrom));
        else
            PaintGradientRect(dc, rc, GetColor(nFrom), GetColor(nTo), data.bHorz != 0);
        crText = GetColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    }
    const CString strText(data.pszText);
    if (strText.IsEmpty())
        return;
    dc.SetTextColor(crText);
    // In a horizontal bar the gripper stands upright, so its caption needs the turned font. The
    // caller supplies the text position in rcText; turned text is drawn without clipping, and the
    // other form is centred vertically and shortened with an ellipsis.
    CFont* pFont = &m_fonts[data.bHorz ? FONT_SMALL + FONT_BOLD_VERT_UP : FONT_SMALL + FONT_BOLD];
    CFont* pOld = dc.SelectObject(pFont);
    CRect rcText(data.rcText);
    if (data.bHorz)
        dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    else
        dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc.SelectObject(pOld);
}

// The caller's own font wins over bold and direction. CFont::FromHandle may return a temporary MFC
// object, so use the result at once and neither store nor delete it.
CFont* CUxPaintManager::GetButtonFont(const PaintPushButtonData& data)
{
    if (data.hFont)
        return CFont::FromHandle(data.hFont);
    return &m_fonts[data.bHorz ? (data.bBold ? FONT_BOLD : FONT_NORMAL)
                               : (data.bBold ? FONT_BOLD_VERT_DOWN : FONT_NORMAL_VERT_DOWN)];
}

// DrawFocusRect works by XOR: a second call with the same rectangle would erase the first. A
// rectangle that is empty on entry is skipped.
void CUxPaintManager::PaintFocusInside(CDC& dc, const RECT& rcText)
{
    CRect rcFocus(rcText);
    if (rcFocus.IsRectEmpty())
        return;
    rcFocus.DeflateRect(3, 3);
    dc.DrawFocusRect(&rcFocus);
}

void CUxPaintManager::PaintMenuItemTexts(CDC& dc, const PaintMenuItemData& data, const RECT& rcText,
    HBRUSH hDisabledBrush)
{
    // The font has to be in the DC before DrawStateText runs, because that method measures with
    // whatever font is selected.
    CFont* pOld = dc.SelectObject(&m_fonts[FONT_NORMAL]);
    DrawStateText(dc, data.pszText, rcText, data.bEnabled != 0, m_nDisabledTextStyle, hDisabledBrush, true);
    const CString strAccel(data.pszAccelText);
    if (!strAccel.IsEmpty())
    {
        const int cx = GetTextWidth(dc, &m_fonts[FONT_NORMAL], strAccel);
        // The accelerator ends 16 pixels before the text's right edge, which leaves room for the
        // submenu mark. In PaintMenuItem, with an item ending at 200, the text area ends at 194
        // and the accelerator at 178, while the mark takes 181 to 197.
        CRect rcAccel(rcText.right - 16 - cx, rcText.top, rcText.right - 16, rcText.bottom);
        DrawStateText(dc, strAccel, rcAccel, data.bEnabled != 0, m_nDisabledTextStyle, hDisabledBrush, true);
    }
    dc.SelectObject(pOld);
}

void CUxPaintManager::PaintSubmenuMark(CDC& dc, const PaintMenuItemData& data, COLORREF crMark)
{
    if (!data.bPopup)
        return;
    CRect rcArrow(data.rcItem);
    rcArrow.DeflateRect(3, 3);
    rcArrow.left = rcArrow.right - 16;
    COLORREF colors[2] = {0, crMark};
    // bSubmenuGlyphBar matters only when bSubmenuGlyph is set; otherwise the plain menu arrow is
    // used.
    const CUxGlyph& glyph = !data.bSubmenuGlyph ? UxGlobals::MenuArrow()
        : data.bSubmenuGlyphBar ? UxGlobals::SubmenuArrowBar() : UxGlobals::SubmenuArrow();
    PaintGlyphCentered(dc, rcArrow, glyph, colors);
}

// W is the width of the icon column. Without an icon a field of 16 by 16 is assumed, so marks and
// system glyphs land where an icon would be.
CRect CUxPaintManager::GetMenuIconRect(const PaintMenuItemData& data, int W)
{
    CSize size(16, 16);
    if (data.pIcon != NULL && !data.pIcon->IsEmpty())
    {
        size = data.pIcon->GetSize();
        // Small icons that are wider than high get a square field: 16 by 15 is treated as 16 by
        // 16. Larger icons keep their shape.
        if (size.cx <= 18 && size.cy < size.cx)
            size.cy = size.cx;
    }
    const CRect rcItem(data.rcItem);
    CRect rcIcon(rcItem.left, rcItem.top + (rcItem.Height() - size.cy) / 2, rcItem.left + size.cx,
        rcItem.top + (rcItem.Height() - size.cy) / 2 + size.cy);
    // A toggle item keeps the left half of the column for its square and centres the icon in the
    // right half, less 2. With W = 44 and a 16-pixel icon the offset is 22 + 3 - 2 = 23, against
    // 14 for other items.
    rcIcon.OffsetRect(data.bToggle ? W / 2 + (W / 2 - size.cx) / 2 - 2 : (W - size.cx) / 2, 0);
    return rcIcon;
}

// Returns the icon's top left corner and writes the space left for text to rcTextOut, which is
// filled on every path. Without an icon the text gets the whole item.
CPoint CUxPaintManager::PlaceIcon(bool bHorz, const CString& strText, CUxCommandIcon* pIcon, const RECT& rcItemIn,
    RECT& rcTextOut, bool bPushed, UINT nAlign)
{
    const CRect rcItem(rcItemIn);
    CRect rcText(rcItem);
    CPoint pt = rcItem.TopLeft();
    if (pIcon != NULL && !pIcon->IsEmpty())
    {
        const CSize size = pIcon->GetSize();
        const bool bText = !strText.IsEmpty();
        if (bHorz)
        {
            // DT_CENTER acts along the text and DT_VCENTER across it, in both directions of the
            // button. With text, a 16-pixel icon in an item starting at 10 goes to 13 and the text
            // starts at 29. Without DT_CENTER no room is reserved for the icon.
            if (nAlign & DT_CENTER)
            {
                if (bText)
                {
                    pt.x = rcItem.left + 3;
                    rcText.left += size.cx + 3;
                }
                else
                    pt.x = rcItem.left + (rcItem.Width() - size.cx) / 2;
            }
            if (nAlign & DT_VCENTER)
                pt.y = rcItem.top + (rcItem.Height() - size.cy) / 2;
        }
        else
        {
            if (nAlign & DT_CENTER)
            {
                if (bText)
                {
                    pt.y = rcItem.top + 3;
                    rcText.top += size.cy + 3;
                }
                else
                    pt.y = rcItem.top + (rcItem.Height() - size.cy) / 2;
            }
            if (nAlign & DT_VCENTER)
                pt.x = rcItem.left + (rcItem.Width() - size.cx) / 2;
        }
        if (bPushed)
        {
            CSize szPushed;
            pt += GetPushedOffset(szPushed);
        }
    }
    rcTextOut = rcText;
    return pt;
}

// rcText is set before the icon is tested, so callers can use it even if nothing is painted. The
// hot flag has no effect in this painter.
void CUxPaintManager::PaintIcon(CDC& dc, bool bHorz, const CString& strText, CUxCommandIcon* pIcon,
    const RECT& rcItem, RECT& rcText, bool bPushed, bool bEnabled, bool, UINT nAlign)
{
    const CPoint pt = PlaceIcon(bHorz, strText, pIcon, rcItem, rcText, bPushed, nAlign);
    if (pIcon == NULL || pIcon->IsEmpty())
        return;
    pIcon->Paint(dc.GetSafeHdc(), pt, bEnabled ? CUxCommandIcon::STATE_NORMAL : CUxCommandIcon::STATE_DISABLED);
}

void CUxPaintManager::PaintMenuExpandButton(CDC& dc, const RECT& rcIn, bool bSelected, int nIconAreaWidth)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    if (bSelected)
    {
        dc.FillRect(&rc, &m_brushHalftone);
        dc.Draw3dRect(&rc, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    }
    else
    {
        // The unselected button is painted as an enabled menu item with no text, icon or command,
        // which gives it the same background as the items around it. The chevron then goes on top.
        PaintMenuItemData data(NULL, rc, nIconAreaWidth, "", "", 0, false, false, false, false);
        data.bEnabled = 1;
        PaintMenuItem(dc, data);
    }
    COLORREF colors[2] = {0, GetColor(UXC_TEXT)};
    PaintGlyphCentered(dc, rc, UxGlobals::ChevronCw(), colors);
}

// Frames the button a menu hangs on so that the two look like one piece. nSide tells where the
// menu touches: 1 below, 2 above, 3 left, 4 right. With a border of 3 the button grows by 2 that
// way; another value grows nothing and leaves all four lines in place.
void CUxPaintManager::PaintMenuAttachedBorder(CDC& dc, const RECT& rcExclude, const RECT&, int nSide, CObject*,
    LPARAM)
{
    CRect rc(rcExclude);
    if (rc.IsRectEmpty())
        return;
    // grown toward the contact side by the border less one
    const int n = GetMenuBorderSize() - 1;
    if (nSide == 1)
        rc.bottom += n;
    else if (nSide == 2)
        rc.top -= n;
    else if (nSide == 3)
        rc.left -= n;
    else if (nSide == 4)
        rc.right += n;
    dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    // outer and inner lines, none on the contact side (1 below: no bottom line ...)
    const COLORREF crOuter[2] = {GetColor(UXC_FACE), GetColor(UXC_SHADOW)};
    const COLORREF crInner[2] = {GetColor(UXC_HILIGHT), GetColor(UXC_DKSHADOW)};
    // Pass 0 draws the outer lines and pass 1 the inner ones, one pixel further in. The bottom and
    // right lines come after the light ones and so own the shared corner pixels.
    for (int k = 0; k < 2; k++)
    {
        CRect r(rc);
        r.DeflateRect(k, k);
        const COLORREF crTopLeft = k == 0 ? crOuter[0] : crInner[0];
        const COLORREF crBottomRight = k == 0 ? crOuter[1] : crInner[1];
        if (nSide != 2)
            dc.FillSolidRect(r.left, r.top, r.Width(), 1, crTopLeft);
        if (nSide != 3)
            dc.FillSolidRect(r.left, r.top, 1, r.Height(), crTopLeft);
        if (nSide != 1)
            dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, crBottomRight);
        if (nSide != 4)
            dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), crBottomRight);
    }
}

// An icon replaces the check or radio mark: a marked item shows its icon in the pushed position on
// the field drawn by PaintMenuItem. Alignment 0 is passed because rcIcon is already placed by
// GetMenuIconRect.
void CUxPaintManager::PaintMenuItemIconAndMark(CDC& dc, const PaintMenuItemData& data, const CRect& rcIcon,
    bool bMark)
{
    const bool bIcon = data.pIcon != NULL && !data.pIcon->IsEmpty();
    if (bIcon)
    {
        CRect rcUnused;
        PaintIcon(dc, true, CString(), data.pIcon, rcIcon, rcUnused, bMark, data.bEnabled != 0,
            data.bSelected != 0, 0);
    }
    else
        PaintSysCommandGlyph(dc, data.nCmdId, rcIcon, data.bSelected != 0, false, data.bEnabled != 0);
    if (bMark)
    {
        const CPoint pt = rcIcon.CenterPoint();
        // An item that is both checked and radio gets the check mark.
        if (!bIcon && data.bChecked)
            PaintCheckMark(dc, pt.x - 3, pt.y - 3, GetColor(UXC_TEXT));
        else if (!bIcon)
            PaintRadioDot(dc, pt.x - 3, pt.y - 3, GetColor(UXC_TEXT));
    }
}
