// The bar painters of the Office 2003 look: dock bars, docked bars and the
// windows on them continue the frame's area picture.
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/UxGlobals.h"

// Above 8 bits per pixel the rectangle stays as it is, so the bar gets no margin. At low depth the
// classic margin is taken and 2 pixels are given back at the two ends: 0,0,100,30 goes through
// 3,1,97,29 to 1,1,99,29.
void CUxPaintManagerOffice2003::DeflateBarNcArea(CUxControlBar* pBar, RECT* pRect)
{
    if (GetScreenBitsPerPixel() > 8 || pRect == NULL)
        return;
    CUxPaintManager::DeflateBarNcArea(pBar, pRect);
    if (pBar != NULL && pBar->IsDockedVertically())
        ::InflateRect(pRect, 0, 2);
    else
        ::InflateRect(pRect, 2, 0);
}

// Each caller gets its own part of one picture spanning the whole frame, so neighbouring bars join
// without a seam. True means that no other background is needed. The drawing is as large as the
// frame's client area, so callers clip the DC to the part they want.
bool CUxPaintManagerOffice2003::PaintAreaBehind(CDC& dc, CWnd* pWnd, CWnd* pFrame, bool bWindowCoords)
{
    if (pWnd == NULL || pFrame == NULL || pFrame->GetSafeHwnd() == NULL || GetScreenBitsPerPixel() <= 8 ||
        m_bitmaps[BITMAP_AREA].GetSafeHandle() == NULL)
        return false;
    CRect rcArea;
    pFrame->GetClientRect(&rcArea);
    pFrame->ClientToScreen(&rcArea);
    if (bWindowCoords)
    {
        CRect rcWnd;
        pWnd->GetWindowRect(&rcWnd);
        // A window DC has its origin at the window's top left corner. With the frame's client area
        // at 100,100 on the screen and the bar at 110,150, the picture starts at -10,-50.
        rcArea.OffsetRect(-rcWnd.left, -rcWnd.top);
    }
    else
        pWnd->ScreenToClient(&rcArea);
    // An empty client area has nothing to show, and true keeps the caller from painting its
    // fallback.
    if (rcArea.IsRectEmpty())
        return true;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc))
        return false;
    CBitmap* pOld = dcMem.SelectObject(&m_bitmaps[BITMAP_AREA]);
    // HALFTONE gives smooth stretching on NT systems, and Windows asks for the brush origin to be
    // set again after choosing it.
    int nOldMode = dc.SetStretchBltMode(
        (CUxPaintManagerPtr::Instance().GetSystemFlags() & UXOS_NT) ? HALFTONE : COLORONCOLOR);
    ::SetBrushOrgEx(dc.GetSafeHdc(), 0, 0, NULL);
    CSize sz = m_szBitmaps[BITMAP_AREA];
    dc.StretchBlt(rcArea.left, rcArea.top, rcArea.Width(), rcArea.Height(), &dcMem, 0, 0, sz.cx, sz.cy, SRCCOPY);
    dc.SetStretchBltMode(nOldMode);
    // The picture must leave the memory DC, because a bitmap can be selected into one DC at a time
    // and a rebuild has to be able to delete it.
    dcMem.SelectObject(pOld);
    return true;
}

void CUxPaintManagerOffice2003::PaintDockingFrame(CDC& dc, PaintDockingFrameData& data)
{
    // The cast gives null for a missing helper or one that is not a control bar, and the XP frame
    // is painted then.
    CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, data.pHelperSrc);
    if (pBar != NULL && !data.bFloating && !pBar->IsFloating())
    {
        int nSaved = dc.SaveDC();
        dc.ExcludeClipRect(&data.rcClient);
        // The frame lies outside the client area, so the picture is placed in window coordinates.
        bool bDone = PaintAreaBehind(dc, pBar, pBar->GetParentFrame(), true);
        // Restored before the result is tested, so that the fallback starts from the caller's own
        // clip region.
        dc.RestoreDC(nSaved);
        if (bDone)
            return;
    }
    CUxPaintManagerXP::PaintDockingFrame(dc, data);
}

void CUxPaintManagerOffice2003::PaintBarBorders(CDC& dc, PaintBarBordersData& data)
{
    if (data.nKind == 2)
    {
        // Both edge colours are the same, which gives a flat line instead of the sunken edge of
        // the classic look.
        COLORREF cr = GetColor(UXC_2003_PANE_BORDER);
        dc.Draw3dRect(&data.rcBar, cr, cr);
        return;
    }
    CUxPaintManagerXP::PaintBarBorders(dc, data);
}

bool CUxPaintManagerOffice2003::PaintDockerBackground(CDC& dc, CWnd* pWnd, LPARAM)
{
    if (pWnd == NULL || !HasDockerBackground(pWnd, 0) || m_bitmaps[BITMAP_AREA].GetSafeHandle() == NULL)
        return false;
    // The frame whose area the window sits on (toolbars paint their own
    // bands with the toolbar issue's bars).
    for (CWnd* p = pWnd->GetParent(); p != NULL; p = p->GetParent())
    {
        // The frame test comes before the style test because a frame is usually not a child window
        // itself. A top-level window of another class, such as a dialog, ends the search without
        // painting.
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return PaintAreaBehind(dc, pWnd, p, false);
        if ((p->GetStyle() & WS_CHILD) == 0)
            return false;
    }
    return false;
}

void CUxPaintManagerOffice2003::PaintControlBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam)
{
    CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, pHelperSrc);
    if (pBar != NULL && !pBar->IsFloating() && pBar->GetParentFrame() != NULL)
    {
        int nSaved = dc.SaveDC();
        // Limits the picture to the requested part; otherwise it would cover the whole client area
        // of the bar.
        dc.IntersectClipRect(&rc);
        bool bDone = PaintAreaBehind(dc, pBar, pBar->GetParentFrame(), false);
        dc.RestoreDC(nSaved);
        if (bDone)
            return;
    }
    CUxPaintManagerXP::PaintControlBarClientArea(dc, rc, pHelperSrc, lParam);
}

void CUxPaintManagerOffice2003::PaintDockBarClientArea(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam)
{
    CUxDockOuterBar* pDock = DYNAMIC_DOWNCAST(CUxDockOuterBar, pHelperSrc);
    if (pDock != NULL && !::IsRectEmpty(&rc))
    {
        int nSaved = dc.SaveDC();
        dc.IntersectClipRect(&rc);
        // The dock bar's direct parent serves as the frame whose client area the picture spans.
        bool bDone = PaintAreaBehind(dc, pDock, pDock->GetParent(), false);
        dc.RestoreDC(nSaved);
        if (bDone)
            return;
    }
    CUxPaintManagerXP::PaintDockBarClientArea(dc, rc, pHelperSrc, lParam);
}

void CUxPaintManagerOffice2003::PaintGripper(CDC& dc, PaintGripperData& data)
{
    CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, data.pHelperSrc);
    CRect rc(data.rcGripper);
    // Without a bar, when floating, at low depth or before the pictures exist, the XP gripper
    // takes over.
    if (pBar == NULL || data.bFloating || rc.IsRectEmpty() || GetScreenBitsPerPixel() <= 8 ||
        m_bitmaps[BITMAP_HORZ_BAR].GetSafeHandle() == NULL)
    {
        CUxPaintManagerXP::PaintGripper(dc, data);
        return;
    }
    if (data.bSideBar)
    {
        // The caption of a resizable bar: a gradient while it is inactive.
        if (data.bActive)
        {
            CUxPaintManagerXP::PaintGripper(dc, data);
            return;
        }
        PaintGradientRect(dc, rc, GetColor(UXC_2003_AREA_START), GetColor(UXC_2003_AREA_END), false, 256);
        PaintGripperData text = data;
        // Set on a copy, so the caller's data stays unchanged, to have the XP gripper add its part
        // without filling over the gradient.
        text.bNoFill = 1;
        CUxPaintManagerXP::PaintGripper(dc, text);
        return;
    }
    // A toolbar grip: the bar picture under a line of raised dots.
    if (!pBar->IsMenuBar() && pBar->m_pDockBar != NULL)
    {
        const int nBitmap = data.bHorz ? BITMAP_HORZ_BAR : BITMAP_VERT_BAR;
        CDC dcMem;
        if (dcMem.CreateCompatibleDC(&dc))
        {
            CBitmap* pOld = dcMem.SelectObject(&m_bitmaps[nBitmap]);
            CSize sz = m_szBitmaps[nBitmap];
            dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dcMem, 0, 0, sz.cx, sz.cy, SRCCOPY);
            dcMem.SelectObject(pOld);
        }
    }
    const COLORREF crLight = GetColor(UXC_2003_GRIP_LIGHT), crDark = GetColor(UXC_2003_GRIP_DARK);
    if (data.bHorz)
    {
        const int x = rc.left + rc.Width() / 2 + 1 - 1;   // dark square; its light one lies 1 px right
        // The dots are set from the bottom upwards, 4 pixels apart, with a margin of 4 at the top:
        // a grip from 0 to 26 gets them at 19, 15, 11 and 7.
        for (int y = rc.bottom - 4 - 3; y >= rc.top + 4; y -= 4)
        {
            // The light square goes first, because the dark one overlaps it by one pixel and has
            // to stay whole.
            dc.FillSolidRect(x + 1, y + 1, 2, 2, crLight);
            dc.FillSolidRect(x, y, 2, 2, crDark);
        }
    }
    else
    {
        // The same pattern turned: the dots run from right to left along the middle of the grip.
        const int y = rc.top + rc.Height() / 2;
        for (int x = rc.right - 4 - 3; x >= rc.left + 4; x -= 4)
        {
            dc.FillSolidRect(x + 1, y + 1, 2, 2, crLight);
            dc.FillSolidRect(x, y, 2, 2, crDark);
        }
    }
}

void CUxPaintManagerOffice2003::PaintSeparator(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoBackground,
    CObject* pHelperSrc, LPARAM lParam)
{
    CUxControlBar* pBar = DYNAMIC_DOWNCAST(CUxControlBar, pHelperSrc);
    // Bars without a fixed layout and low colour depths get the XP separator.
    if (pBar == NULL || !pBar->HasFixedLayout() || GetScreenBitsPerPixel() <= 8)
    {
        CUxPaintManagerXP::PaintSeparator(dc, rcIn, bHorz, bNoBackground, pHelperSrc, lParam);
        return;
    }
    CRect rc(rcIn);
    if (!bNoBackground)
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    CRect rcLine;
    if (bHorz)
    {
        // A vertical line between buttons of a horizontal bar.
        const int x = rc.left + rc.Width() / 2 - 1;
        // The line is 2 pixels wide, so Draw3dRect makes one dark column and one light column
        // beside it, an etched groove. An item 6 wide and 22 high starting at 0,0 has it at x 2 to
        // 4 and y 3 to 18.
        rcLine.SetRect(x, rc.top + 3, x + 2, rc.bottom - 4);
    }
    else
    {
        const int y = rc.top + rc.Height() / 2 - 1;
        rcLine.SetRect(rc.left + 4, y, rc.right - 5, y + 2);
    }
    // An item too short for its margins gets no line: 7 pixels of height give 3 to 3, which is
    // empty.
    if (!rcLine.IsRectEmpty())
        dc.Draw3dRect(&rcLine, GetColor(UXC_2003_SEPARATOR_DARK), GetColor(UXC_2003_SEPARATOR_LIGHT));
}

// ---- toolbars -------------------------------------------------------------

bool CUxPaintManagerOffice2003::IsBarGradientFilled(CUxControlBar* pBar)
{
    if (pBar == NULL || !pBar->IsKindOf(RUNTIME_CLASS(CUxToolControlBar)) || pBar->IsMenuBar())
        return false;
    // The bar must be floating and still have a dock bar, and the depth must allow gradients.
    return pBar->IsFloating() && pBar->m_pDockBar != NULL && GetScreenBitsPerPixel() > 8;
}

void CUxPaintManagerOffice2003::PaintToolbarRowBackground(CDC& dc, CUxToolControlBar*, int, const RECT& rcRow)
{
    PaintGradientRect(dc, rcRow, GetColor(3016), GetColor(3010), true, 256);
}

void CUxPaintManagerOffice2003::PaintChevronButton(CDC& dc, const RECT& rc, bool bHorz, bool bAllVisible,
    bool bEnabled, bool bPushed, bool bHot, CObject* pHelperSrc, LPARAM lParam, bool bNoBackground)
{
    CUxBarButton* pButton = DYNAMIC_DOWNCAST(CUxBarButton, pHelperSrc);
    CUxToolControlBar* pBar = pButton != NULL ? pButton->GetBar() : NULL;
    if (pBar == NULL || pBar->IsFloating() || pBar->IsMenuBar() || pBar->m_pDockBar == NULL ||
        GetScreenBitsPerPixel() <= 8)
    {
        // Calls the classic version directly. It recognises this look and puts the arrow of a
        // vertical bar at the right, as the code below does.
        CUxPaintManager::PaintChevronButton(dc, rc, bHorz, bAllVisible, bEnabled, bPushed, bHot, pHelperSrc, lParam,
            bNoBackground);
        return;
    }
    CRect rcButton(rc);
    if (rcButton.IsRectEmpty())
        return;
    // The bar runs along x when horizontal: the gradient goes across it.
    const bool bVerticalGradient = bHorz;
    // Hot is tested before pushed, so a button that is both shows the hot colours.
    if (bHot)
        PaintGradientRect(dc, rcButton, GetColor(3007), GetColor(3006), bVerticalGradient, 256);
    else if (bPushed)
        PaintGradientRect(dc, rcButton, GetColor(3009), GetColor(3008), bVerticalGradient, 256);
    else if (GetToolbarEdgeSlot() >= 0)
        PaintGradientRect(dc, rcButton, GetColor(3005), GetColor(3004), bVerticalGradient, 256);
    else
    {
        CRect rcGrad(rcButton), rcRest(rcButton);
        // Without a toolbar edge slot, as with system colours, the gradient covers three fifths
        // and plain 3005 the rest: a height of 25 splits into 15 and 10.
        if (bHorz)
            rcRest.top = rcGrad.bottom = rcButton.top + ::MulDiv(rcButton.Height(), 3, 5);
        else
            rcRest.left = rcGrad.right = rcButton.left + ::MulDiv(rcButton.Width(), 3, 5);
        PaintGradientRect(dc, rcGrad, GetColor(3005), GetColor(3004), bVerticalGradient, 256);
        dc.FillSolidRect(&rcRest, GetColor(3005));
    }
    const CUxGlyph& arrow = bHorz ? UxGlobals::CustomizeArrow() : UxGlobals::CustomizeArrowCcw();
    const CUxGlyph& chevron = bHorz ? UxGlobals::SmallChevron() : UxGlobals::SmallChevronCw();
    CPoint ptArrow, ptChevron;
    if (bHorz)
    {
        ptArrow = CPoint(rcButton.left + (rcButton.Width() - arrow.Width()) / 2, rcButton.bottom - 3 - arrow.Height());
        ptChevron = CPoint(rcButton.left + (rcButton.Width() - chevron.Width()) / 2 + 1, rcButton.top + 3);
    }
    else
    {
        ptArrow = CPoint(rcButton.right - 3 - arrow.Width(), rcButton.top + (rcButton.Height() - arrow.Height()) / 2);
        ptChevron = CPoint(rcButton.left + 3, rcButton.top + (rcButton.Height() - chevron.Height()) / 2 + 1);
    }
    const COLORREF light[2] = {0, GetColor(3012)};
    const COLORREF dark[2] = {0, GetColor(bEnabled ? 3013 : COLOR_3DSHADOW)};
    // The first pass draws the glyphs in the light colour one pixel to the right and below, and
    // the second draws them in place in the dark colour, leaving a highlight at their lower right.
    for (int pass = 0; pass < 2; pass++)
    {
        const COLORREF* colors = pass == 0 ? light : dark;
        const int d = pass == 0 ? 1 : 0;
        PaintGlyph(dc, ptArrow.x + d, ptArrow.y + d, arrow, colors);
        if (!bAllVisible && bEnabled)
            PaintGlyph(dc, ptChevron.x + d, ptChevron.y + d, chevron, colors);
    }
}

void CUxPaintManagerOffice2003::PaintComboFrame(CDC& dc, PaintComboFrameData& data)
{
    const COLORREF crNone = (COLORREF)-1;
    // One custom colour is enough to hand the combo box to the XP look.
    bool bCustom = data.crCustom[0] != crNone || data.crCustom[1] != crNone || data.crCustom[2] != crNone;
    CWnd* pWnd = NULL;
    // The background is looked up from the combo box itself or, for a bar button, from its bar.
    // Any other helper leaves pWnd null and leads to the XP frame.
    if (data.pHelperSrc != NULL && data.pHelperSrc->IsKindOf(RUNTIME_CLASS(CComboBox)))
        pWnd = (CWnd*)data.pHelperSrc;
    else if (CUxBarButton* pButton = DYNAMIC_DOWNCAST(CUxBarButton, data.pHelperSrc))
        pWnd = pButton->GetBar();
    if (!data.bEnabled || bCustom || pWnd == NULL || !HasDockerBackground(pWnd, 0) ||
        m_bitmaps[BITMAP_AREA].GetSafeHandle() == NULL || GetScreenBitsPerPixel() <= 8)
    {
        CUxPaintManagerXP::PaintComboFrame(dc, data);
        return;
    }
    // The bar's background shows around the control's ring.
    CRect rc(data.rcControl);
    int nSaved = dc.SaveDC();
    CRect rcInner(rc);
    rcInner.DeflateRect(1, 1);
    // Leaves a ring of one pixel open, so the background painting cannot touch the inside of the
    // control.
    dc.ExcludeClipRect(&rcInner);
    PaintDockerBackground(dc, pWnd, 0);
    dc.RestoreDC(nSaved);
    COLORREF crWindow = GetColor(COLOR_WINDOW);
    CRect rcFrame(rc);
    // Up to five nested frames work inwards and leave the middle alone: a control 20 pixels high
    // keeps 10 rows untouched. A small control stops the loop once nothing is left.
    for (int i = 0; i < 5 && !rcFrame.IsRectEmpty(); i++)
    {
        dc.Draw3dRect(&rcFrame, crWindow, crWindow);
        rcFrame.DeflateRect(1, 1);
    }
    // Drawn after the window coloured frames, since it takes the place of the outermost one.
    if (data.bHot || data.bPushed)
    {
        COLORREF crHot = GetColor(UXC_XP_HOT_BORDER);
        dc.Draw3dRect(&rc, crHot, crHot);
    }
    CRect rcButton(rc);
    rcButton.DeflateRect(1, 1);
    // The button is as wide as a scroll bar thumb and sits inside the one pixel border: with a
    // thumb of 17, a control from 0 to 100 has it from 82 to 99.
    rcButton.left = rcButton.right - ::GetSystemMetrics(SM_CXHTHUMB);
    PaintComboArrowButton(dc, rcButton, data, false);
}
