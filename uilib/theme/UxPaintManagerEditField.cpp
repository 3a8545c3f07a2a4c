// The in-place edit field of popup menu items, in the classic and the flat
// looks. The field is painted over the item after the item itself; a
// sub-menu item with a field shows it as a combo box with a drop button.
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxDCColorKeeper.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerXP.h"

namespace {

void Frame(CDC& dc, const RECT& rc, COLORREF cr)
{
    CBrush brush(cr);
    dc.FrameRect(&rc, &brush);
}

// The field's text: font 0, transparent, one line, no prefix.
void PaintFieldText(CUxPaintManager& pm, CDC& dc, const PaintMenuItemData& data, CRect rc, int nInsetTop)
{
    if (data.pszEditText == NULL || *data.pszEditText == 0)
        return;
    rc.DeflateRect(5, nInsetTop, 1, 2);
    CFont* pOld = dc.SelectObject(&pm.GetFont(CUxPaintManager::FONT_NORMAL));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(pm.GetColor(COLOR_BTNTEXT));
    dc.DrawText(data.pszEditText, -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

// The drop button at the right of a sub-menu item's field.
void PaintDropButton(CUxPaintManager& pm, CDC& dc, const CRect& rcButton, const PaintMenuItemData& data)
{
    PaintPushButtonData button(data.pHelperSrc, true, rcButton, "", true, data.bSelected != 0,
        data.bSelected && data.bSubMenuVisible, false, data.bEnabled != 0, false, false, false, false);
    pm.PaintPushButton(dc, button);
    const COLORREF colors[2] = {0, pm.GetColor(data.bEnabled ? UXC_TEXT : COLOR_GRAYTEXT)};
    pm.PaintGlyphCentered(dc, rcButton, UxGlobals::DropDownArrow(), colors);
}

} // namespace

void CUxPaintManager::PaintMenuEditField(CDC& dc, const PaintMenuItemData& data)
{
    CRect rc(data.rcEdit);
    if (rc.IsRectEmpty())
        return;
    CUxDCColorKeeper keeper(dc);
    rc.InflateRect(2, 2, 2, 3);
    if (data.bPopup)
    {
        const int nButton = ::GetSystemMetrics(SM_CXHTHUMB);
        rc.right += nButton;
        Frame(dc, rc, GetColor(COLOR_BTNFACE));
        rc.DeflateRect(1, 1);
        PaintDropButton(*this, dc, CRect(rc.right - nButton, rc.top, rc.right, rc.bottom), data);
        rc.right -= nButton;
    }
    else
    {
        Frame(dc, rc, GetColor(COLOR_BTNFACE));
        rc.DeflateRect(1, 1);
        if (data.bSelected)
            dc.Draw3dRect(&rc, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
        else
            Frame(dc, rc, GetColor(COLOR_BTNFACE));
    }
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(&rc, GetColor(data.bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    PaintFieldText(*this, dc, data, rc, 2);
}

void CUxPaintManagerXP::PaintMenuEditField(CDC& dc, const PaintMenuItemData& data)
{
    CRect rc(data.rcEdit);
    if (rc.IsRectEmpty())
        return;
    CUxDCColorKeeper keeper(dc);
    rc.InflateRect(1, 2);
    if (data.bPopup)
    {
        const int nButton = ::GetSystemMetrics(SM_CXHTHUMB);
        rc.right += nButton;
        rc.InflateRect(1, 1);
        dc.FillSolidRect(&rc, GetColor(UXC_XP_MENU_BK));
        rc.DeflateRect(1, 1);
        const CRect rcButton(rc.right - nButton, rc.top, rc.right, rc.bottom);
        PaintDropButton(*this, dc, rcButton, data);
        if (data.bSelected)
            Frame(dc, rc, GetColor(UXC_XP_HOT_BORDER));
        else
        {
            Frame(dc, rc, GetColor(UXC_FACE));
            Frame(dc, CRect(rcButton.left, rcButton.top + 1, rcButton.right - 1, rcButton.bottom - 1),
                GetColor(COLOR_WINDOW));
        }
        rc.right -= nButton;
    }
    else
        Frame(dc, rc, GetColor(data.bSelected ? UXC_XP_HOT_BORDER : COLOR_3DLIGHT));
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(&rc, GetColor(data.bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    PaintFieldText(*this, dc, data, rc, 3);
}
