// The flat look's tab-strip area and combo frame.
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxDrawHelpers.h"

void CUxPaintManagerXP::PaintTabClientArea(CDC& dc, const RECT& rcArea, COLORREF, const RECT& rcPage, int nSide,
    bool bAreaOnly, CObject*, LPARAM)
{
    // Only the two fill colours and the black edge are chosen here; the shared helper does all the
    // drawing.
    FillAreaAndEdge(dc, rcArea, rcPage, nSide, bAreaOnly, GetColor(UXC_XP_MENU_BK), GetColor(UXC_XP_DARK_FACE),
        RGB(0, 0, 0));
}

void CUxPaintManagerXP::PaintTabItem(CDC& dc, bool bTopLeft, bool bHorz, bool, bool bSelected, bool,
    bool bGroupedMode, bool bInvertedVertText, bool, const RECT& rcItem, CSize, int, const CString& strText,
    CUxCommandIcon* pIcon, CFont* pFont, CObject*, LPARAM)
{
    // PaintTabItemBody takes its colours by position, so all five entries must be set on both
    // paths. In grouped mode the text colour ignores the selection, and entries 2 and 3 share one
    // shadow colour.
    COLORREF colors[5];
    if (!bGroupedMode)
    {
        colors[0] = GetColor(bSelected ? COLOR_BTNTEXT : COLOR_3DSHADOW);
        colors[1] = GetColor(UXC_XP_DARK_FACE);
        colors[2] = GetColor(COLOR_3DHILIGHT);
        colors[3] = GetColor(COLOR_3DDKSHADOW);
    }
    else
    {
        colors[0] = GetColor(COLOR_BTNTEXT);
        colors[1] = GetColor(COLOR_3DFACE);
        colors[2] = colors[3] = GetColor(COLOR_3DSHADOW);
    }
    colors[4] = GetColor(COLOR_3DSHADOW);
    PaintTabItemBody(dc, bTopLeft, bHorz, bSelected, bInvertedVertText, rcItem, strText, pIcon, pFont, colors);
}

void CUxPaintManagerXP::PaintComboFrame(CDC& dc, PaintComboFrameData& data)
{
    // A custom colour of -1 means not set and falls back to the theme. The third custom colour
    // counts only while the control is hot or pushed; otherwise the outer ring takes the face
    // colour.
    const COLORREF crNone = (COLORREF)-1;
    bool bActive = data.bHot || data.bPushed;
    COLORREF crLine = data.crCustom[0] != crNone ? data.crCustom[0] : GetColor(UXC_XP_MENU_BK);
    COLORREF crFace = data.crCustom[1] != crNone ? data.crCustom[1] : GetColor(UXC_FACE);
    COLORREF crOuter = bActive && data.crCustom[2] != crNone ? data.crCustom[2] : crFace;
    CRect rc(data.rcControl);
    if (!data.bNoOuterFrame)
        dc.Draw3dRect(&rc, crOuter, crOuter);
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, crLine, crLine);
    CRect rcButton(rc);
    // The drop-down part is as wide as a scroll bar thumb. With a control from 0 to 100 and a
    // thumb of 17, rc runs from 1 to 99, the button starts at 82 and the gap strip covers 79 to
    // 82.
    rcButton.left = rc.right - ::GetSystemMetrics(SM_CXHTHUMB);
    COLORREF crGap = data.crCustom[0] != crNone ? data.crCustom[0]
                                                 : GetColor(data.bEnabled ? COLOR_WINDOW : COLOR_3DFACE);
    // The strip is inset by one pixel at top and bottom so that it does not overwrite the line
    // just drawn.
    dc.FillSolidRect(rcButton.left - 3, rc.top + 1, 3, rc.Height() - 2, crGap);
    if (bActive)
    {
        // The control's inside is marked by a one-pixel rectangle; the
        // push button fills and frames the drop-down part.
        COLORREF crHot = GetColor(UXC_XP_HOT_BORDER);
        dc.Draw3dRect(&rc, crHot, crHot);
    }
    else
    {
        dc.Draw3dRect(&rcButton, crLine, crLine);
        CRect rcFace(rcButton);
        rcFace.DeflateRect(1, 1);
        dc.FillSolidRect(&rcFace, crFace);
    }
    // The last argument is true only in the idle state, where the face and frame of the button
    // have already been painted above.
    PaintComboArrowButton(dc, rcButton, data, !bActive);
}
