// The bar and dock-bar painters of the classic look, and the helper that
// leaves child windows out of a painting.
#include "uilib/theme/UxPaintManager.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/UxGlobals.h"

// Takes 3 pixels off at the two ends of the bar and 1 off along its long sides, so 0,0,100,30
// becomes 3,1,97,29 for a horizontal bar. A null bar is measured as horizontal.
void CUxPaintManager::DeflateBarNcArea(CUxControlBar* pBar, RECT* pRect)
{
    if (pRect == NULL)
        return;
    if (pBar != NULL && pBar->IsDockedVertically())
        ::InflateRect(pRect, -1, -3);
    else
        ::InflateRect(pRect, -3, -1);
}

int CUxPaintManager::GetWrappedRowGap(CUxControlBar* pBar)
{
    return (pBar != NULL && pBar->IsMenuBar()) ? 0 : 6;
}

bool CUxPaintManager::IsBarGradientFilled(CUxControlBar*) { return false; }

void CUxPaintManager::PaintDockingFrame(CDC& dc, PaintDockingFrameData& data)
{
    CRect rc(data.rcWindow);
    if (rc.IsRectEmpty())
        return;
    int nSaved = dc.SaveDC();
    // Without this exclusion the fill below would cover the client area. RestoreDC at the end
    // gives the caller its clip region back.
    dc.ExcludeClipRect(&data.rcClient);
    dc.FillSolidRect(&rc, GetColor(UXC_FACE));
    if (data.bFloating)
    {
        // A floating frame gets two rings. The light sides of the outer one have the face colour,
        // so they merge with the fill.
        dc.Draw3dRect(&rc, GetColor(UXC_FACE), GetColor(UXC_DKSHADOW));
        rc.DeflateRect(1, 1);
        dc.Draw3dRect(&rc, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    }
    else if (!data.bNoFrame)
        dc.Draw3dRect(&rc, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    dc.RestoreDC(nSaved);
}

// The style's borders, each one pixel wide, in colour cr; a second inner
// line in crInner for CBRS_BORDER_3D.
static void PaintStyleBorders(CDC& dc, const RECT& rcBar, DWORD dwStyle, COLORREF cr, COLORREF crInner)
{
    CRect rc(rcBar);
    int cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    for (int nLine = 0; nLine < ((dwStyle & CBRS_BORDER_3D) ? 2 : 1); nLine++)
    {
        COLORREF c = nLine == 0 ? cr : crInner;
        if (dwStyle & CBRS_BORDER_LEFT)
            dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), c);
        if (dwStyle & CBRS_BORDER_TOP)
        {
            // The 3D style shortens the top line at both ends: with SM_CYBORDER 1, a bar from 0 to
            // 100 gets a top line from 1 to 99.
            int nInset = (dwStyle & CBRS_BORDER_3D) ? cyBorder : 0;
            dc.FillSolidRect(rc.left + nInset, rc.top, rc.Width() - 2 * nInset, 1, c);
        }
        if (dwStyle & CBRS_BORDER_RIGHT)
            dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), c);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, c);
        // A side without a border does not move in, so the inner lines still reach the edge there:
        // left and top borders on 0,0,100,20 leave 1,1,100,20 for the second pass.
        rc.DeflateRect((dwStyle & CBRS_BORDER_LEFT) ? 1 : 0, (dwStyle & CBRS_BORDER_TOP) ? 1 : 0,
            (dwStyle & CBRS_BORDER_RIGHT) ? 1 : 0, (dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
    }
}

void CUxPaintManager::PaintBarBorders(CDC& dc, PaintBarBordersData& data)
{
    // Kind 2 has its shadow at the top and left, which makes the bar look sunken. Other kinds draw
    // their style borders in the face colour.
    if (data.nKind == 2)
        dc.Draw3dRect(&data.rcBar, GetColor(UXC_SHADOW), GetColor(UXC_HILIGHT));
    else
        PaintStyleBorders(dc, data.rcBar, data.dwStyle, GetColor(UXC_FACE), GetColor(UXC_FACE));
}

bool CUxPaintManager::PaintDockerBackground(CDC&, CWnd*, LPARAM) { return false; }

void CUxPaintManager::PaintControlBarClientArea(CDC& dc, const RECT& rc, CObject*, LPARAM)
{
    if (!::IsRectEmpty(&rc) && dc.RectVisible(&rc))
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
}

void CUxPaintManager::PaintDockBarClientArea(CDC& dc, const RECT& rc, CObject*, LPARAM)
{
    // This entry can differ from UXC_FACE: the Office 2003 look derives the two as different
    // shades when it has taskband colours.
    if (!::IsRectEmpty(&rc) && dc.RectVisible(&rc))
        dc.FillSolidRect(&rc, GetColor(COLOR_BTNFACE));
}

// Walks the direct children of the parent and cuts their rectangles out of the clip region of hDC.
// The region stays cut on return, so a caller that goes on using the DC must save and restore it.
// The DC must use the parent's client coordinates.
void CUxPaintManager::ExcludeChildAreas(HDC hDC, HWND hWndParent, ChildFilter pfnFilter, LPARAM lParam)
{
    if (hDC == NULL || !::IsWindow(hWndParent))
        return;
    for (HWND hChild = ::GetWindow(hWndParent, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(hChild) || (::GetWindowLong(hChild, GWL_STYLE) & WS_CHILD) == 0)
            continue;
        CRect rc;
        ::GetWindowRect(hChild, &rc);
        // A RECT is two POINTs in a row, so the two corners are converted from screen to client
        // coordinates one after the other.
        if (!::ScreenToClient(hWndParent, (POINT*)&rc.left) || !::ScreenToClient(hWndParent, (POINT*)&rc.right))
            continue;
        // A filter that returns true keeps the child's area open to painting.
        if (pfnFilter != NULL && pfnFilter(hDC, hWndParent, hChild, lParam))
            continue;
        ::ExcludeClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    }
}

bool CUxPaintManager::StandardChildFilter(HDC, HWND, HWND hWndChild, LPARAM)
{
    DWORD dwStyle = (DWORD)::GetWindowLong(hWndChild, GWL_STYLE);
    if ((dwStyle & WS_CHILD) == 0)
        return true;
    char szClass[64] = "";
    ::GetClassNameA(hWndChild, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "static") == 0 || lstrcmpiA(szClass, "systabcontrol32") == 0 ||
        lstrcmpiA(szClass, "msctls_trackbar32") == 0)
        return true;
    // The low three style bits are 0 for BS_PUSHBUTTON, which is therefore cut out, while
    // BS_AUTOCHECKBOX (3) and BS_GROUPBOX (7) let the parent's background through.
    return lstrcmpiA(szClass, "button") == 0 && (dwStyle & 7) != 0;
}

// lParam is the same for the whole walk of ExcludeChildAreas, so 0 leaves the clip region as it
// was.
bool CUxPaintManager::KeepWhenZeroFilter(HDC, HWND, HWND, LPARAM lParam) { return lParam == 0; }

void CUxPaintManager::PaintChevronButton(CDC& dc, const RECT& rc, bool bHorz, bool bAllVisible, bool bEnabled,
    bool bPushed, bool bHot, CObject* pHelperSrc, LPARAM lParam, bool bNoBackground)
{
    CRect rcButton(rc);
    if (rcButton.IsRectEmpty())
        return;
    PaintPushButtonData data(pHelperSrc, bHorz, rcButton, "", true, bHot, bPushed, false, bEnabled, true, false,
        false, false, DT_CENTER | DT_VCENTER, NULL, 0, bNoBackground);
    data.lParam = lParam;
    // The button face comes first, since the glyphs are drawn on top of it.
    PaintPushButton(dc, data);
    CSize szPushed(0, 0);
    GetPushedOffset(szPushed);
    const int dy = bPushed ? szPushed.cy : 0, dx = bPushed ? szPushed.cx : 0;
    COLORREF colors[2] = {0, GetColor(bEnabled ? UXC_TEXT : COLOR_3DSHADOW)};
    // The Office 2003 look falls back to this method for some bars; on a vertical bar it wants the
    // arrow at the right and the chevron at the left, the reverse of the other looks.
    const bool bOffice = IsKindOf(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    if (bHorz)
    {
        const CUxGlyph& arrow = UxGlobals::DropDownArrow();
        PaintGlyph(dc, rcButton.left + (rcButton.Width() - arrow.Width()) / 2 + dx,
            rcButton.bottom - 3 - arrow.Height() - dy, arrow, colors);
        if (!bAllVisible && bEnabled)
        {
            const CUxGlyph& chevron = UxGlobals::Chevron();
            PaintGlyph(dc, rcButton.left + (rcButton.Width() - chevron.Width()) / 2 + 1 + dx,
                rcButton.top + 3 + dy, chevron, colors);
        }
        return;
    }
    const CUxGlyph& arrow = UxGlobals::DropDownArrowCw();
    const CUxGlyph& chevron = UxGlobals::ChevronCw();
    const int yArrow = rcButton.top + (rcButton.Height() - arrow.Height()) / 2 + dy;
    const int yChevron = rcButton.top + (rcButton.Height() - chevron.Height()) / 2 + 1 + dy;
    const int xLeft = rcButton.left + 3 + dx;
    if (!bOffice)
    {
        PaintGlyph(dc, xLeft, yArrow, arrow, colors);
        if (!bAllVisible && bEnabled)
            PaintGlyph(dc, rcButton.right - 3 - chevron.Width() + dx, yChevron, chevron, colors);
    }
    else
    {
        PaintGlyph(dc, rcButton.right - 3 - arrow.Width() + dx, yArrow, arrow, colors);
        if (!bAllVisible && bEnabled)
            PaintGlyph(dc, xLeft, yChevron, chevron, colors);
    }
}

void CUxPaintManager::PaintToolbarRowBackground(CDC&, CUxToolControlBar*, int, const RECT&) {}
