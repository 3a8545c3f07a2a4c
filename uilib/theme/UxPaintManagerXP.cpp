/*
 * Draws menus, buttons, icons, separators and grippers in a flat look on top of the base paint
 * manager. RebuildColorMap derives the palette from the system colours and files it under UXC_
 * indices; the paint methods look their colours up by index, so it has to run before them.
 * Gradients are held as pairs of colour indices that start at -1, and a pair left that way, or a
 * screen of 8 bits or less, gives a solid fill instead. PaintPushButton and PaintMenuItem do the
 * largest share, and the menu's expand button is drawn by filling in a record for one of them.
 */
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxDCColorKeeper.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxHls.h"
#include "uilib/UxGlobals.h"

// The run-time class made here is what lets InstallPaintManagerByClass create this look, which
// also requires a constructor without arguments.
IMPLEMENT_DYNCREATE(CUxPaintManagerXP, CUxPaintManager)

namespace {

// RebuildColorMap cuts the colour table back to this length, so that colours added by one rebuild
// do not pile up in the next.
const int SYSTEM_COLORS = 50;

// The factors are in thousandths and the result is cut down: 255 at 857 gives 218. A factor must
// not exceed 1000, or a bright channel can pass 255 and wrap round in RGB.
COLORREF Scale(COLORREF cr, int r, int g, int b)
{
    return RGB(GetRValue(cr) * r / 1000, GetGValue(cr) * g / 1000, GetBValue(cr) * b / 1000);
}


void FrameRect(CDC& dc, const RECT& rc, COLORREF cr)
{
    dc.Draw3dRect(&rc, cr, cr);
}

} // namespace

// The glyph pointers refer to objects reached through UxGlobals; this class does not delete them.
CUxPaintManagerXP::CUxPaintManagerXP()
    : m_nLookFlags(LOOK_RAISED_ICONS | LOOK_SQUARE_FRAMES), m_pGlyphArrow(&UxGlobals::DropDownArrow()),
      m_pGlyphChevron(&UxGlobals::Chevron()), m_pGlyphArrowTurned(&UxGlobals::DropDownArrowCw()),
      m_pGlyphChevronTurned(&UxGlobals::ChevronCw())
{
    m_nDisabledTextStyle = DSS_MONO;
    // Entries 0 and 1 are the ends of the normal column's gradient, 2 and 3 those of the rarely
    // used one; -1 means no gradient.
    for (int& n : m_nIconColumn)
        n = -1;
    m_nReserved[0] = m_nReserved[1] = 0;
    // Three pairs by button state: 0 and 1 for hot, 2 and 3 for pushed, 4 and 5 for hot and
    // pushed. Menu check marks borrow the last two pairs.
    for (int& n : m_nButtonGradient)
        n = -1;
}

CUxPaintManagerXP::~CUxPaintManagerXP() {}

COLORREF CUxPaintManagerXP::GetMenuBackgroundColor() { return GetColor(UXC_XP_MENU_BK); }
COLORREF CUxPaintManagerXP::GetMenuShadowColor() { return (COLORREF)-1; }

// The order of steps matters: the base rebuild runs, the table is cut back, and only then are this
// look's colours derived and added. Cutting later would drop entries that were just added.
void CUxPaintManagerXP::RebuildColorMap()
{
    m_nDisabledTextStyle = DSS_MONO;
    CUxPaintManager::RebuildColorMap();
    // Entries beyond the system colours belong to the previous rebuild.
    if (m_colors.GetSize() > SYSTEM_COLORS)
        m_colors.SetSize(SYSTEM_COLORS);

    const COLORREF FACE = GetColor(COLOR_BTNFACE), WINDOW = GetColor(COLOR_WINDOW);
    const COLORREF HILIGHT = GetColor(COLOR_HIGHLIGHT), BTNHILIGHT = GetColor(COLOR_BTNHIGHLIGHT);
    const COLORREF SHADOW = GetColor(COLOR_BTNSHADOW), DKSHADOW = GetColor(COLOR_3DDKSHADOW);
    const COLORREF TEXT = GetColor(COLOR_BTNTEXT);
    // With 8 bits or less the derived tints are not computed; the look then makes do with plain
    // system colours.
    const bool bTrueColor = GetScreenBitsPerPixel() > 8;

    COLORREF X3, X4, X5, X6, X7, T1, T2, MIX;
    if (bTrueColor)
    {
        // The colours are built in two chains, FACE to X1, X2 and X3, and HILIGHT to X5, X6 and
        // X7. Changing an early step therefore shifts every colour after it in its chain.
        const COLORREF X1 = AdjustHLS(FACE, 0, 0.7, -0.5);
        const int r = GetRValue(X1), g = GetGValue(X1);
        // Red moves 40 percent of the way to 255 and green 20 percent, while blue stays, which
        // warms the tint: 200, 200, 200 becomes 222, 211, 200.
        const COLORREF X2 = RGB((BYTE)(r + ::MulDiv(255 - r, 40, 100)), (BYTE)(g + ::MulDiv(255 - g, 20, 100)),
            GetBValue(X1));
        X3 = AdjustHLS(X2, 0, 0.06, 0.05);
        X4 = AdjustHLS(FACE, 0, 0.2, 0);
        X5 = AdjustHLS(HILIGHT, 0, 0.75, -0.75);
        X6 = AdjustHLS(X5, 0, -0.25, 0.1);
        X7 = AdjustHLS(X6, 0, -0.5, 0);
        T1 = Scale(FACE, 999, 995, 995);
        T2 = Scale(FACE, 857, 857, 857);
        // Three parts of the first colour to one of the second: 128 and 64 give 448 * 250 / 1000 =
        // 112. Two channels of 255 give exactly 255, so the byte cannot overflow.
        auto mix = [](int a, int b) { return (BYTE)((3 * a + b) * 250 / 1000); };
        MIX = RGB(mix(GetRValue(SHADOW), GetRValue(DKSHADOW)), mix(GetGValue(SHADOW), GetGValue(DKSHADOW)),
            mix(GetBValue(SHADOW), GetBValue(DKSHADOW)));
    }
    else
    {
        X4 = X5 = FACE;
        X3 = WINDOW;
        T1 = T2 = X6 = MIX = SHADOW;
        X7 = TEXT;
    }

    // AddMappedColor takes a colour value, while MapColor ties an index to an entry that is
    // already in the table.
    AddMappedColor(UXC_FACE, X4);
    AddMappedColor(UXC_FACE_HOT, X5);
    // The edge colours share this single entry. The loop relies on the order of the enumeration:
    // an index inserted between its two ends would get the edge colour as well.
    const int nEdges = InstallColor(MIX);
    for (int n = UXC_LIGHT; n <= UXC_DKSHADOW_PUSHED; n++)
        MapColor(n, nEdges);
    for (int n : {2002, 2004, 2006, 2008})
        MapColor(n, nEdges);
    MapColor(UXC_TEXT, COLOR_BTNTEXT);
    AddMappedColor(UXC_TEXT_PUSHED, bTrueColor ? RGB(0, 0, 0) : BTNHILIGHT);
    MapColor(UXC_XP_DISABLED_TEXT, COLOR_BTNSHADOW);
    MapColor(UXC_XP_HOT_PUSHED_TEXT, COLOR_HIGHLIGHTTEXT);
    AddMappedColor(UXC_XP_DARK_FACE, X4);
    AddMappedColor(UXC_XP_MENU_BK, X3);
    AddMappedColor(UXC_XP_SEPARATOR, T2);
    AddMappedColor(UXC_XP_PUSHED, X6);
    AddMappedColor(UXC_XP_HOT_BORDER, X7);
    AddMappedColor(UXC_XP_RARE_COLUMN, T1);
    MapColor(UXC_XP_MENU_BORDER, COLOR_3DDKSHADOW);
    AddMappedColor(UXC_XP_FLOAT_BK, X3);
    // Reads UXC_FACE back through the map, so it has to follow the line that maps UXC_FACE.
    AddMappedColor(UXC_XP_FLOAT_BK2, GetColor(UXC_FACE));
}

CSize& CUxPaintManagerXP::GetPushedOffset(CSize& size)
{
    // Text on a pushed button stays in place in this look; PaintPushButton adds this offset to its
    // text rectangle.
    size = CSize(0, 0);
    return size;
}

void CUxPaintManagerXP::PaintSunkenBorder(CDC& dc, const RECT& rc, CObject*, LPARAM)
{
    FrameRect(dc, rc, GetColor(COLOR_BTNSHADOW));
}

// The slots are colour indices, not colours, and a negative one on either side selects the solid
// fill. For a vertical gradient the two ends are handed over in reverse order.
void CUxPaintManagerXP::FillGradientOrSolid(CDC& dc, const RECT& rc, int nSlotFrom, int nSlotTo, bool bVertical,
    int nSolid)
{
    if (nSlotFrom >= 0 && nSlotTo >= 0 && GetScreenBitsPerPixel() > 8)
    {
        if (bVertical)
            PaintGradientRect(dc, rc, GetColor(nSlotTo), GetColor(nSlotFrom), true);
        else
            PaintGradientRect(dc, rc, GetColor(nSlotFrom), GetColor(nSlotTo), false);
    }
    else
        dc.FillSolidRect(&rc, GetColor(nSolid));
}

// An empty rectangle is a normal case here: PaintMenuItem passes a column of width 0 when the item
// has no icon area.
void CUxPaintManagerXP::PaintMenuIconColumn(CDC& dc, const RECT& rcColumn, bool bRarelyUsed)
{
    CRect rc(rcColumn);
    if (rc.IsRectEmpty())
        return;
    const int nFrom = m_nIconColumn[bRarelyUsed ? 2 : 0], nTo = m_nIconColumn[bRarelyUsed ? 3 : 1];
    if (GetScreenBitsPerPixel() <= 8 || nFrom < 0 || nTo < 0)
    {
        dc.FillSolidRect(&rc, GetColor(bRarelyUsed ? UXC_XP_RARE_COLUMN : UXC_FACE));
        return;
    }
    // Here the gradient takes seven tenths of the width and the rest is filled with its end
    // colour: a column 20 wide gets 14 pixels of gradient and 6 solid. Rarely used items, and all
    // items once the taskband colours are available, have the gradient across the whole width.
    if (!bRarelyUsed && !CUxPaintManagerPtr::Instance().HasTaskbandColors())
    {
        CRect rcGradient(rc);
        rcGradient.right = rc.left + ::MulDiv(rc.Width(), 7, 10);
        PaintGradientRect(dc, rcGradient, GetColor(nFrom), GetColor(nTo), false);
        dc.FillSolidRect(rcGradient.right, rc.top, rc.right - rcGradient.right, rc.Height(), GetColor(nTo));
    }
    else
        PaintGradientRect(dc, rc, GetColor(nFrom), GetColor(nTo), false);
}

void CUxPaintManagerXP::PaintSysCommandGlyph(CDC& dc, UINT nSysCmd, const RECT& rc, bool bHot, bool bPushed,
    bool bEnabled)
{
    const int nGlyph = UxSysCommandGlyph(nSysCmd);
    // PaintPushButton comes here for buttons without an icon, so a command that has no glyph must
    // end quietly.
    if (nGlyph < 0)
        return;
    const CUxGlyph& glyph = UxGlobals::CaptionGlyph(nGlyph);
    COLORREF colors[2] = {0, GetColor(bEnabled ? UXC_TEXT : COLOR_BTNSHADOW)};
    // The shadow goes down first at the normal place and the glyph over it, 2 pixels up and left.
    // PaintPushButton passes bHot as false, so its glyphs are not raised.
    if (bEnabled && bHot && !bPushed && (m_nLookFlags & LOOK_RAISED_ICONS))
    {
        COLORREF shadow[2] = {0, GetColor(COLOR_BTNSHADOW)};
        PaintGlyphCentered(dc, rc, glyph, shadow);
        CRect rcRaised(rc);
        rcRaised.OffsetRect(-2, -2);
        PaintGlyphCentered(dc, rcRaised, glyph, colors);
        return;
    }
    PaintGlyphCentered(dc, rc, glyph, colors);
}

void CUxPaintManagerXP::PaintNcButton(CDC& dc, PaintNcButtonData& data)
{
    CRect rc(data.rcButton);
    if (rc.IsRectEmpty())
        return;
    // The tests run in order of precedence: disabled wins over hot and pushed, and those win over
    // the caption's state.
    COLORREF crGlyph;
    if (!data.bEnabled)
        crGlyph = GetColor(COLOR_BTNSHADOW);
    else if (data.bHot || data.bPushed)
        crGlyph = RGB(0, 0, 0);
    else if (data.bOnCaption)
        crGlyph = GetColor(data.bCaptionActive ? COLOR_HIGHLIGHTTEXT : COLOR_3DDKSHADOW);
    else
        crGlyph = GetColor(COLOR_BTNHIGHLIGHT);
    if (data.bPushed || (data.bEnabled && data.bHot))
    {
        dc.FillSolidRect(&rc, GetColor(data.bPushed ? UXC_XP_PUSHED : UXC_FACE_HOT));
        CRect rcFrame(rc);
        // The frame lies one pixel outside the button's rectangle, so the caller needs to leave
        // that much room around it.
        rcFrame.InflateRect(1, 1);
        FrameRect(dc, rcFrame, GetColor(data.bOnCaption && data.bCaptionActive ? UXC_XP_PUSHED : UXC_XP_HOT_BORDER));
    }
    int nGlyph = data.nGlyph;
    // Glyph 1 is replaced by glyph 16 on a caption unless bNoGrow is set; other numbers are used
    // as given.
    if (nGlyph == 1 && data.bOnCaption && !data.bNoGrow)
        nGlyph = 16;
    COLORREF colors[2] = {0, crGlyph};
    PaintGlyphCentered(dc, rc, UxGlobals::CaptionGlyph(nGlyph), colors);
}

// Paints from back to front: the drop-down part, the main part, the frames, the arrow, the icon or
// command glyph, the text and last the focus rectangle. PaintIcon reduces rcText to what the icon
// leaves free, so it must run before the text is placed.
void CUxPaintManagerXP::PaintPushButton(CDC& dc, PaintPushButtonData& data)
{
    CRect rcButton(data.rcButton);
    if (rcButton.IsRectEmpty())
        return;
    // This changes the caller's record, so one that is reused for an enabled button must have
    // these fields set again.
    if (!data.bEnabled)
        data.bHot = data.bIndeterminate = data.bDrawFocusRect = 0;
    CUxDCColorKeeper keeper(dc);
    const bool bHot = data.bHot != 0, bPushed = data.bPushed != 0, bDropPushed = data.bDropDownPushed != 0;

    // Fill colours and the gradient pair of the main part.
    int nMainFill, nDropFill, nSlotFrom = -1, nSlotTo = -1;
    if (bHot || bPushed || bDropPushed)
    {
        // Hot alone gives both parts the hot fill. Hot with a push darkens just the part that is
        // pushed, and the drop-down is tested first: if both are pushed, the main part keeps the
        // hot fill.
        nMainFill = nDropFill = UXC_FACE_HOT;
        const int nPressed = bHot ? UXC_XP_PUSHED : UXC_FACE_HOT;
        if (bDropPushed)
            nDropFill = nPressed;
        else if (bPushed)
            nMainFill = nPressed;
        // A main part held down without the mouse over it leaves a separated drop-down at its
        // resting colour.
        if (bPushed && !bHot && data.bSeparatedDropDown && !bDropPushed)
            nDropFill = UXC_FACE;
        // Hot and pushed takes slots 4 and 5, hot alone 0 and 1, pushed alone 2 and 3. With only
        // the drop-down pushed there is no pair and the fill is solid. The drop-down part itself
        // does not use the gradient.
        const int nPair = bHot && bPushed ? 4 : bHot ? 0 : bPushed ? 2 : -1;
        if (nPair >= 0)
        {
            nSlotFrom = m_nButtonGradient[nPair];
            nSlotTo = m_nButtonGradient[nPair + 1];
        }
    }
    else
        nMainFill = nDropFill = data.bFlat ? UXC_FACE : COLOR_BTNFACE;
    const COLORREF crFrame = GetColor(bHot || bPushed || bDropPushed || data.bFlat ? UXC_XP_HOT_BORDER
                                                                                      : COLOR_3DDKSHADOW);
    // False only for a flat button without bFrameWhenHot, which stays unframed even while pushed.
    // Buttons that are not flat have a frame at rest too.
    const bool bShowFramePressed = !(data.bFlat && !data.bFrameWhenHot);
    const bool bFrameMain = (bPushed || bDropPushed) ? bShowFramePressed
        : data.bFlat ? (bHot && data.bFrameWhenHot) : true;

    CRect rcMain(rcButton), rcDrop(0, 0, 0, 0);
    if (data.bDropDown)
    {
        rcDrop = rcButton;
        if (data.bHorz)
        {
            // The two parts overlap by one pixel so that their frames share a line. For a button
            // from 0 to 60 and an arrow 5 wide, the drop-down starts at 49 and the main part ends
            // at 50, so both contain column 49.
            rcDrop.left = rcDrop.right - (m_pGlyphArrow->Width() + 6);
            rcMain.right = rcDrop.left + 1;
        }
        else
        {
            rcDrop.top = rcDrop.bottom - (UxGlobals::DropDownArrowCcw().Height() + 6);
            rcMain.bottom = rcDrop.top + 1;
        }
        if (!data.bNoBackground)
            dc.FillSolidRect(&rcDrop, GetColor(nDropFill));
        if (data.bSeparatedDropDown && (bDropPushed ? bShowFramePressed : (data.bFlat && bHot && data.bFrameWhenHot)))
            FrameRect(dc, rcDrop, crFrame);
    }
    // Painted after the drop-down part, so the shared line shows the main part's fill or frame.
    if (!data.bNoBackground)
        FillGradientOrSolid(dc, rcMain, nSlotFrom, nSlotTo, data.bHorz != 0, nMainFill);
    if (bFrameMain)
    {
        FrameRect(dc, rcMain, crFrame);
        if (!data.bFlat && bHot)
            FrameRect(dc, rcButton, crFrame);
    }

    if (data.bDropDown)
    {
        COLORREF crArrow;
        if (!data.bEnabled)
            crArrow = GetColor(UXC_SHADOW);
        else if (bHot || bDropPushed)
            crArrow = GetColor(bHot && bDropPushed ? COLOR_HIGHLIGHTTEXT : UXC_TEXT_PUSHED);
        else
            crArrow = GetColor(data.bFlat ? UXC_TEXT : COLOR_BTNTEXT);
        COLORREF colors[2] = {0, crArrow};
        PaintGlyphCentered(dc, rcDrop, data.bHorz ? *m_pGlyphArrow : UxGlobals::DropDownArrowCcw(), colors);
    }

    CRect rcText(rcMain);
    if (data.pIcon != NULL && !data.pIcon->IsEmpty())
        PaintIcon(dc, data.bHorz != 0, data.pszText, data.pIcon, rcMain, rcText, bPushed || bDropPushed,
            data.bEnabled != 0, bHot, data.nTextFormat);
    else
        PaintSysCommandGlyph(dc, data.nSysCmd, rcMain, false, bPushed || bDropPushed, data.bEnabled != 0);
    const CString strText(data.pszText);
    if (!strText.IsEmpty() && !rcText.IsRectEmpty())
    {
        // A skin picture named after the text stands in for the text.
        const CString strSkin = SkinFileForText(strText, data.bNoBackground ? ".bmp" : "2.bmp");
        // When the picture is drawn the method ends here, before the text and the focus rectangle.
        // When there is none or drawing it fails, the text is drawn as usual.
        if (!strSkin.IsEmpty()
            && DrawSkinImage(&dc, rcText.left, rcText.top, rcText.Width(), rcText.Height(), strSkin, 2))
            return;
        if (bPushed || bDropPushed)
        {
            CSize off;
            GetPushedOffset(off);
            rcText.OffsetRect(off);
        }
        COLORREF crText;
        if (data.bEnabled && (bHot || bPushed))
            crText = GetColor(bHot && bPushed ? UXC_XP_HOT_PUSHED_TEXT : UXC_TEXT_PUSHED);
        else if (data.bEnabled)
            crText = GetColor(data.bFlat ? UXC_TEXT : COLOR_BTNTEXT);
        else
            crText = GetColor(COLOR_BTNSHADOW);
        dc.SetTextColor(crText);
        CFont* pFont = GetButtonFont(data);
        CFont* pOld = dc.SelectObject(pFont);
        if (data.bHorz)
            dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        else
            DrawVerticalText(dc, strText, rcText, pFont);
        dc.SelectObject(pOld);
    }
    // The focus rectangle follows the area left for the text, not the whole button.
    if (data.bDrawFocusRect)
        PaintFocusInside(dc, rcText);
}

// Works in layers: column and text background, selection, texts, toggle square, then icon or mark.
// The selection lies over both backgrounds, so it must be painted after them and before the texts.
void CUxPaintManagerXP::PaintMenuItem(CDC& dc, PaintMenuItemData& data)
{
    CRect rcItem(data.rcItem);
    if (rcItem.IsRectEmpty())
        return;
    CUxDCColorKeeper keeper(dc);
    const int W = data.bNoIconArea ? 0 : data.nIconAreaWidth;
    CRect rcColumn(rcItem.left, rcItem.top, rcItem.left + W, rcItem.bottom);
    PaintMenuIconColumn(dc, rcColumn, data.bRarelyUsed != 0);
    CRect rcTextArea(rcItem);
    rcTextArea.left += W;
    dc.FillSolidRect(&rcTextArea, GetMenuBackgroundColor());
    if (data.bSelected)
    {
        CRect rcSel(rcItem);
        // The selection leaves the last pixel row free, so the frames of two neighbouring items
        // cannot touch.
        rcSel.bottom--;
        dc.FillSolidRect(&rcSel, GetColor(UXC_FACE_HOT));
        FrameRect(dc, rcSel, GetColor(UXC_XP_HOT_BORDER));
    }

    CRect rcText(rcTextArea);
    rcText.DeflateRect(3, 1);
    dc.SetTextColor(GetColor(UXC_TEXT));
    PaintMenuItemTexts(dc, data, rcText, GetBrush(COLOR_BTNSHADOW));
    PaintSubmenuMark(dc, data, GetColor(UXC_TEXT));

    const CRect rcIcon = GetMenuIconRect(data, W);
    // Marks are coloured like buttons: a pushed one normally, a hot and pushed one while the item
    // is selected.
    const int nPairFrom = data.bSelected ? m_nButtonGradient[4] : m_nButtonGradient[2];
    const int nPairTo = data.bSelected ? m_nButtonGradient[5] : m_nButtonGradient[3];
    const int nSolid = data.bSelected ? UXC_XP_PUSHED : UXC_FACE_HOT;
    if (data.bToggle && data.bToggleOn)
    {
        // For an item 22 high at the origin the square runs from 1 to 20 both ways, which is 19 by
        // 19. Its centre is then 10, and the check mark starts at 7.
        CRect rcSquare(rcItem.left + 1, rcItem.top + 1, rcItem.left + rcItem.Height() - 2, rcItem.bottom - 2);
        FillGradientOrSolid(dc, rcSquare, nPairFrom, nPairTo, true, nSolid);
        PaintCheckMark(dc, rcSquare.CenterPoint().x - 3, rcSquare.CenterPoint().y - 3, GetColor(UXC_TEXT));
        FrameRect(dc, rcSquare, GetColor(UXC_XP_HOT_BORDER));
    }
    const bool bMark = data.bChecked || data.bRadio;
    CRect rcGrown(rcIcon);
    rcGrown.InflateRect(2, 2);
    // The fill goes under the icon and the frame comes after it, so that the icon cannot cover the
    // frame. Both reach 2 pixels beyond the icon on each side.
    if (bMark)
        FillGradientOrSolid(dc, rcGrown, nPairFrom, nPairTo, true, nSolid);
    PaintMenuItemIconAndMark(dc, data, rcIcon, bMark);
    if (bMark)
        FrameRect(dc, rcGrown, GetColor(UXC_XP_HOT_BORDER));
}

void CUxPaintManagerXP::PaintMenuSeparator(CDC& dc, const RECT& rcIn, int nIconAreaWidth, bool bRarelyUsed,
    CObject*, LPARAM)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    CRect rcColumn(rc.left, rc.top, rc.left + nIconAreaWidth, rc.bottom);
    PaintMenuIconColumn(dc, rcColumn, bRarelyUsed);
    dc.FillSolidRect(rcColumn.right, rc.top, rc.right - rcColumn.right, rc.Height(), GetMenuBackgroundColor());
    // The line begins 3 pixels past the icon column and runs to the right end: with a column of 24
    // in a width of 100 it covers 27 to 99.
    const int x = rcColumn.right + 3;
    dc.FillSolidRect(x, rc.top + rc.Height() / 2, rc.right - x, 1,
        GetColor(bRarelyUsed ? UXC_XP_RARE_COLUMN : UXC_FACE));
}

void CUxPaintManagerXP::PaintSeparator(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoBackground, CObject*, LPARAM)
{
    CRect rc(rcIn);
    if (!bNoBackground)
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    const COLORREF cr = GetColor(UXC_XP_SEPARATOR);
    // bHorz is the direction of the bar, so a horizontal bar gets an upright line. The line stops
    // one pixel short of the edges at both ends.
    if (bHorz)
        dc.FillSolidRect(rc.left + rc.Width() / 2, rc.top + 1, 1, rc.Height() - 2, cr);
    else
        dc.FillSolidRect(rc.left + 1, rc.top + rc.Height() / 2, rc.Width() - 2, 1, cr);
}

// Two separate drawings: a side bar or floating window gets a filled caption with text and returns
// early, while a toolbar gets the dotted grip at the end.
void CUxPaintManagerXP::PaintGripper(CDC& dc, PaintGripperData& data)
{
    CRect rc(data.rcGripper);
    if (rc.IsRectEmpty())
        return;
    CUxDCColorKeeper keeper(dc);
    if (data.bSideBar || data.bFloating)
    {
        const bool bInactiveBar = data.bSideBar && !data.bActive && !data.bFloating;
        if (!data.bNoFill)
        {
            // Floating takes precedence over active, and only a docked side bar that is not active
            // gets the cut-corner frame.
            const int nFill = data.bFloating ? COLOR_BTNSHADOW : data.bActive ? COLOR_HIGHLIGHT : UXC_XP_DARK_FACE;
            dc.FillSolidRect(&rc, GetColor(nFill));
        }
        if (bInactiveBar)
            PaintCutCornerFrame(dc, rc.left, rc.top, rc.Width(), rc.Height(), GetColor(COLOR_BTNSHADOW),
                GetColor(COLOR_BTNSHADOW));
        const CString strText(data.pszText);
        if (strText.IsEmpty())
            return;
        dc.SetTextColor(GetColor(bInactiveBar ? COLOR_BTNTEXT : COLOR_HIGHLIGHTTEXT));
        // These are positions in m_fonts, so they depend on the order in which the base class
        // fills that table.
        const int nFont = data.bFloating ? (data.bHorz ? 11 : 9) : (data.bHorz ? 8 : 6);
        CFont* pOld = dc.SelectObject(&m_fonts[nFont]);
        CRect rcText(data.rcText);
        if (data.bHorz)
        {
            // Vertical text, clipped to the part below the gripper.
            dc.SaveDC();
            // The text is drawn with DT_NOCLIP, so this region is what keeps it off the gripper.
            // RestoreDC removes the region again but leaves the font selected, because the font
            // was chosen before SaveDC.
            dc.IntersectClipRect(rcText.left, rc.bottom, rcText.right, rcText.bottom);
            dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            dc.RestoreDC(-1);
        }
        else
            dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        dc.SelectObject(pOld);
        return;
    }

    // Toolbar grip: a dotted strip over the bar face.
    CRect rcFill(rc);
    rcFill.DeflateRect(1, 1);
    dc.FillSolidRect(&rcFill, GetColor(UXC_FACE));
    // The strip is 3 pixels thick, 6 from the leading edge and 2 short of each end: a grip of 12
    // by 24 on a horizontal bar gets 6 to 9 across and 2 to 22 down.
    CRect rcStrip = data.bHorz ? CRect(rc.left + 6, rc.top + 2, rc.left + 9, rc.bottom - 2)
                               : CRect(rc.left + 2, rc.top + 6, rc.right - 2, rc.top + 9);
    CBitmap pattern;
    CDC dcMem;
    // If this fails, the bar keeps its plain face without the grip pattern.
    if (!dcMem.CreateCompatibleDC(&dc))
        return;
    if (GetScreenBitsPerPixel() > 8)
    {
        pattern.CreateCompatibleBitmap(&dc, 8, 8);
        CBitmap* pOld = dcMem.SelectObject(&pattern);
        const COLORREF face = GetColor(UXC_FACE), shadow = GetColor(COLOR_BTNSHADOW);
        // Two parts face to one part shadow: 192 and 128 give 512 / 3 = 170. GetNearestColor then
        // picks a colour the device can show.
        const COLORREF crLine = dc.GetNearestColor(RGB((GetRValue(shadow) + 2 * GetRValue(face)) / 3,
            (GetGValue(shadow) + 2 * GetGValue(face)) / 3, (GetBValue(shadow) + 2 * GetBValue(face)) / 3));
        dcMem.FillSolidRect(0, 0, 8, 8, face);
        for (int i = 0; i < 8; i += 2)
        {
            if (data.bHorz)
                dcMem.FillSolidRect(0, i, 8, 1, crLine);
            else
                dcMem.FillSolidRect(i, 0, 1, 8, crLine);
        }
        // The bitmap has to leave the memory DC before it is used for the brush and later deleted.
        dcMem.SelectObject(pOld);
    }
    else
    {
        WORD rows[8];
        // CreateBitmap expects each row padded to 16 bits, hence WORD for 8 pixels. Alternating
        // full and empty rows give lines across; 0x55 sets every second pixel and gives upright
        // lines.
        for (int i = 0; i < 8; i++)
            rows[i] = data.bHorz ? (i % 2 ? 0xFF : 0x00) : 0x55;
        pattern.CreateBitmap(8, 8, 1, 1, rows);
    }
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    // Matters for the one-bit pattern, whose set bits are drawn in the background colour and clear
    // bits in the text colour.
    dc.SetBkColor(GetColor(UXC_XP_MENU_BK));
    dc.PatBlt(rcStrip.left, rcStrip.top, rcStrip.Width(), rcStrip.Height(), 0xA000C9);
    // The brush is local and must be out of the DC before it is destroyed.
    dc.SelectObject(pOldBrush);
}

int CUxPaintManagerXP::GetMenuShadowSize() { return 5; }
int CUxPaintManagerXP::GetMenuBorderSize() { return 2; }

// Starts with the border colour outside and goes inward in the menu's background colour. For a
// menu of 100 by 100 the three frames run from 0 to 100, 1 to 99 and 2 to 97.
void CUxPaintManagerXP::PaintMenuBorder(CDC& dc, const RECT& rcIn, CObject*, LPARAM)
{
    CRect rc(rcIn);
    FrameRect(dc, rc, GetColor(UXC_XP_MENU_BORDER));
    rc.DeflateRect(1, 1);
    FrameRect(dc, rc, GetColor(UXC_XP_MENU_BK));
    rc.DeflateRect(1, 1, 0, 0);
    rc.DeflateRect(0, 0, 2, 2);
    FrameRect(dc, rc, GetColor(UXC_XP_MENU_BK));
}

bool CUxPaintManagerXP::IsFlatLook() { return true; }

CSize& CUxPaintManagerXP::GetToolbarButtonOffset(CSize& size)
{
    size = CSize(0, 0);
    return size;
}

// The all-ones value tells PaintIcon to leave the icon's tint and lightness alone, so the factor
// below is not read.
COLORREF CUxPaintManagerXP::GetIconFadeColor() { return (COLORREF)-1; }
double CUxPaintManagerXP::GetIconFadeFactor() { return 0.0; }

void CUxPaintManagerXP::PaintIcon(CDC& dc, bool bHorz, const CString& strText, CUxCommandIcon* pIcon,
    const RECT& rcItem, RECT& rcText, bool bPushed, bool bEnabled, bool bHot, UINT nAlign)
{
    // PlaceIcon comes before the test for a missing icon because it also receives rcText, which
    // the caller uses afterwards.
    CPoint pt = PlaceIcon(bHorz, strText, pIcon, rcItem, rcText, bPushed, nAlign);
    if (pIcon == NULL || pIcon->IsEmpty())
        return;
    const bool bRaised = (m_nLookFlags & LOOK_RAISED_ICONS) != 0;
    // With a place of (10,10) the icon rests at (11,11). When hot, the shadow stays there and the
    // icon is drawn at (9,9), so it seems to lift off; a pushed icon returns to (11,11).
    if (bRaised)
        pt.Offset(1, 1);
    const HDC hDC = dc.GetSafeHdc();
    // Handled before the hot case, so a disabled icon is not raised.
    if (!bEnabled)
    {
        if (GetIconFadeColor() != (COLORREF)-1)
        {
            pIcon->SetDisabledTint(GetIconFadeColor());
            pIcon->SetLightness(GetIconFadeFactor());
        }
        CBrush brush(GetColor(UXC_XP_SEPARATOR));
        pIcon->Paint(hDC, pt, CUxCommandIcon::STATE_FADED, (HBRUSH)brush.GetSafeHandle());
        return;
    }
    if (bHot && !bPushed && bRaised)
    {
        pIcon->Paint(hDC, pt, CUxCommandIcon::STATE_MONOCHROME, GetBrush(COLOR_BTNSHADOW));
        pIcon->Paint(hDC, CPoint(pt.x - 2, pt.y - 2), CUxCommandIcon::STATE_NORMAL);
        return;
    }
    pIcon->Paint(hDC, pt, CUxCommandIcon::STATE_NORMAL);
}

// Selected, it is drawn as a hot button; otherwise as an empty menu item, so that the icon column
// continues behind it. The item is one pixel shorter than the area, while the chevron is centred
// in the full area in both cases.
void CUxPaintManagerXP::PaintMenuExpandButton(CDC& dc, const RECT& rcIn, bool bSelected, int nIconAreaWidth)
{
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    if (bSelected)
    {
        PaintPushButtonData data(NULL, true, rc, "", true, true, false, false, true, true, false, false, false);
        PaintPushButton(dc, data);
    }
    else
    {
        CRect rcItem(rc);
        rcItem.bottom--;
        PaintMenuItemData data(NULL, rcItem, nIconAreaWidth, "", "", 0, false, false, false, false);
        data.bEnabled = 1;
        PaintMenuItem(dc, data);
    }
    COLORREF colors[2] = {0, GetColor(UXC_TEXT)};
    PaintGlyphCentered(dc, rc, UxGlobals::ChevronCw(), colors);
}

// nSide names the side that touches the menu: 1 bottom, 2 top, 3 left, 4 right; with another value
// all four sides get a full line. For side 1 and a rectangle of 50 by 20, row 19 has the border
// colour at columns 0 and 49 only, and the fill between them runs on into the menu.
void CUxPaintManagerXP::PaintMenuAttachedBorder(CDC& dc, const RECT& rcExclude, const RECT&, int nSide, CObject*,
    LPARAM)
{
    const CRect rc(rcExclude);
    if (rc.IsRectEmpty())
        return;
    dc.FillSolidRect(&rc, GetColor(UXC_XP_DARK_FACE));
    // framed in the menu's border colour; the contact side stays open but
    // for its two end pixels
    const COLORREF cr = GetColor(UXC_XP_MENU_BORDER);
    const int w = rc.Width(), h = rc.Height();
    if (nSide == 2)
    {
        dc.SetPixel(rc.left, rc.top, cr);
        dc.SetPixel(rc.right - 1, rc.top, cr);
    }
    else
        dc.FillSolidRect(rc.left, rc.top, w, 1, cr);
    if (nSide == 1)
    {
        dc.SetPixel(rc.left, rc.bottom - 1, cr);
        dc.SetPixel(rc.right - 1, rc.bottom - 1, cr);
    }
    else
        dc.FillSolidRect(rc.left, rc.bottom - 1, w, 1, cr);
    if (nSide == 3)
    {
        dc.SetPixel(rc.left, rc.top, cr);
        dc.SetPixel(rc.left, rc.bottom - 1, cr);
    }
    else
        dc.FillSolidRect(rc.left, rc.top, 1, h, cr);
    if (nSide == 4)
    {
        dc.SetPixel(rc.right - 1, rc.top, cr);
        dc.SetPixel(rc.right - 1, rc.bottom - 1, cr);
    }
    else
        dc.FillSolidRect(rc.right - 1, rc.top, 1, h, cr);
}
