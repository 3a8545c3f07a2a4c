// The in-place edit field of popup menu items, in the classic and the flat
// looks. The field is painted over the item after the item itself; a
// sub-menu item with a field shows it as a combo box with a drop button.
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

// A sub-menu item's field is a combo box without its outer frame.
void PaintFieldCombo(CUxPaintManager& pm, CDC& dc, const CRect& rc, const PaintMenuItemData& data)
{
    PaintComboFrameData combo(data.pHelperSrc, rc, data.bSelected != 0, data.bSelected && data.bSubMenuVisible,
        data.bEnabled != 0);
    combo.bNoOuterFrame = 1;
    pm.PaintComboFrame(dc, combo);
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
        PaintFieldCombo(*this, dc, rc, data);
        rc.DeflateRect(1, 1);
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
        PaintFieldCombo(*this, dc, rc, data);
        rc.DeflateRect(1, 1);
        const CRect rcButton(rc.right - nButton, rc.top, rc.right, rc.bottom);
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
