// One item of an XP-look popup: its record, its sizes and its painting.
#include "controls/MenuItemXP.h"
#include "controls/MenuXP.h"
#include "controls/HlsColor.h"
#include "controls/BoldFontSelector.h"
#include "controls/BrushSelector.h"
#include "controls/PenSelector.h"
#include "controls/XpDrawHelpers.h"

#include <commctrl.h>
#include <algorithm>

namespace {

COLORREF Sys(int nIndex)
{
    return ::GetSysColor(nIndex);
}

void FillSolid(CDC* pDC, int l, int t, int r, int b, COLORREF cr)
{
    RECT rc = {l, t, r, b};
    pDC->FillSolidRect(&rc, cr);
}

// A rectangle framed in crFrame and filled with crFill.
void FramedBox(CDC* pDC, const RECT& rc, COLORREF crFrame, COLORREF crFill)
{
    CPenSelector pen(pDC->m_hDC, crFrame);
    CBrushSelector brush(pDC->m_hDC, crFill);
    pDC->Rectangle(&rc);
}

int TextWidth(CDC* pDC, const CString& str, bool bBold)
{
    if (str.IsEmpty())
        return 0;
    CBoldFontSelector font(pDC->m_hDC, bBold);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(pDC->m_hDC, str, str.GetLength(), &size);
    return size.cx;
}

} // namespace

// Reads state, type, id and submenu from the menu, but text and image from CMenuXP's maps, because
// an owner-drawn item no longer hands out its string. PrepareMenu must have filled the maps; on a
// miss the text stays empty and the image stays NULL and -1, so HasImage is false.
CMenuItemXP::CMenuItemXP(HMENU hMenu, UINT nItem, bool bByPosition) : m_hImageList(NULL), m_nImage(-1)
{
    memset(&m_info, 0, sizeof(m_info));
    m_info.cbSize = sizeof(m_info);
    if (!::IsMenu(hMenu))
        return;
    m_info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE | MIIM_DATA;
    if (!::GetMenuItemInfoA(hMenu, nItem, bByPosition ? TRUE : FALSE, &m_info))
    {
        // A failed query leaves an all-zero record: no separator, enabled and without text, so
        // both widths are 0 and Draw paints just the background.
        memset(&m_info, 0, sizeof(m_info));
        m_info.cbSize = sizeof(m_info);
        return;
    }
    m_info.dwTypeData = NULL;
    m_info.cch = 0;
    if (IsSeparator())
        return;
    // Popup items are keyed by submenu handle and commands by id, matching how PrepareMenu stored
    // them.
    if (m_info.hSubMenu != NULL)
    {
        CMenuXP::LookupSubmenuText(m_info.hSubMenu, m_strText);
        CMenuXP::LookupSubmenuImage(m_info.hSubMenu, m_hImageList, m_nImage);
    }
    else
    {
        CMenuXP::LookupCommandText(m_info.wID, m_strText);
        CMenuXP::LookupCommandImage(m_info.wID, m_hImageList, m_nImage);
    }
}

int CMenuItemXP::GetItemText(CString& strText) const
{
    // For Open, TAB, Ctrl+O this gives Open and 4, while GetAccelText gives Ctrl+O and 6.
    const int nTab = m_strText.Find('\t');
    strText = nTab < 0 ? m_strText : m_strText.Left(nTab);
    return strText.GetLength();
}

int CMenuItemXP::GetAccelText(CString& strText) const
{
    const int nTab = m_strText.Find('\t');
    strText = nTab < 0 ? CString() : m_strText.Mid(nTab + 1);
    return strText.GetLength();
}

int CMenuItemXP::GetTextWidth(CDC* pDC) const
{
    CString strText;
    if (IsSeparator() || GetItemText(strText) == 0)
        return 0;
    // The mark is drawn as an underline and takes no width of its own: &Save is measured as Save.
    const int nAmp = strText.Find('&');
    if (nAmp >= 0)
        strText.Delete(nAmp);
    return TextWidth(pDC, strText, IsDefault());
}

int CMenuItemXP::GetAccelWidth(CDC* pDC) const
{
    CString strAccel;
    if (IsSeparator() || GetAccelText(strAccel) == 0)
        return 0;
    return TextWidth(pDC, strAccel, IsDefault());
}

// A selected row is one framed box; otherwise two shades set the image column apart from the text
// column, meeting at x 22.
void CMenuItemXP::DrawBackground(CDC* pDC, const RECT& rect, bool bSelected) const
{
    if (bSelected)
    {
        FramedBox(pDC, rect, Sys(COLOR_HIGHLIGHT),
                  IsDisabled() ? HLSTransform(Sys(COLOR_BTNFACE), 73, 0) : HLSTransform(Sys(COLOR_HIGHLIGHT), 70, -57));
        return;
    }
    FillSolid(pDC, rect.left, rect.top, 22, rect.bottom, HLSTransform(Sys(COLOR_BTNFACE), 20, 0));
    FillSolid(pDC, std::max((int)rect.left, 22), rect.top, rect.right, rect.bottom, HLSTransform(Sys(COLOR_BTNFACE), 75, 0));
}

// Hands back in crFill the colour it used, which DrawCheckMark needs to blend its mark into the
// box. A disabled item gets the button-face shade even while it is selected.
void CMenuItemXP::DrawCheckBox(CDC* pDC, const RECT& rect, bool bSelected, COLORREF& crFill) const
{
    if (IsDisabled())
        crFill = HLSTransform(Sys(COLOR_BTNFACE), 73, 0);
    else if (bSelected)
        crFill = HLSTransform(Sys(COLOR_HIGHLIGHT), 50, -50);
    else
        crFill = HLSTransform(Sys(COLOR_HIGHLIGHT), 70, -57);
    RECT rcBox = {rect.left + 1, rect.top + 1, rect.left + 20, rect.bottom - 1};
    FramedBox(pDC, rcBox, Sys(COLOR_HIGHLIGHT), crFill);
}

// Shows the state by layers. A disabled item gets a one-colour silhouette at offset 3 and nothing
// else. A selected, unchecked one gets the silhouette at 4 with the image over it at 2, so the
// image seems to float above its shadow. In the remaining cases the image is drawn flat at 3,
// inside the box if the item is checked.
void CMenuItemXP::DrawImage(CDC* pDC, const RECT& rect, bool bSelected) const
{
    const bool bDisabled = IsDisabled();
    const bool bRaised = bSelected && !bDisabled;
    if (bDisabled || (bSelected && !IsChecked()))
    {
        // ImageList_GetIcon makes a new icon for this call, hence the DestroyIcon below.
        HICON hIcon = ::ImageList_GetIcon(m_hImageList, m_nImage, ILD_NORMAL);
        if (hIcon != NULL)
        {
            const int d = bRaised ? 4 : 3;
            CBrush brush;
            brush.CreateSolidBrush(bRaised ? HLSTransform(Sys(COLOR_HIGHLIGHT), 50, -66)
                                           : HLSTransform(Sys(COLOR_BTNFACE), -27, 0));
            DrawStateIcon(pDC, CPoint(rect.left + d, rect.top + d), CSize(16, 16), hIcon, DSS_MONO,
                          (HBRUSH)brush.m_hObject);
            ::DestroyIcon(hIcon);
        }
    }
    if (!bDisabled)
    {
        const int e = (bSelected && !IsChecked()) ? 2 : 3;
        ::ImageList_Draw(m_hImageList, m_nImage, pDC->m_hDC, rect.left + e, rect.top + e, ILD_TRANSPARENT);
    }
}

void CMenuItemXP::DrawCheckMark(CDC* pDC, const RECT& rect, COLORREF crFill) const
{
    if (m_info.fType & MFT_RADIOCHECK)
    {
        // For a row 20 high at 0, 0 the centre is 12, 10 and the dot's rectangle runs from x 8 to
        // 15 and y 7 to 14.
        const int cx = (rect.left + 5 + rect.left + 20) / 2;
        const int cy = (rect.top + rect.bottom) / 2;
        const COLORREF cr = IsDisabled() ? HLSTransform(Sys(COLOR_BTNFACE), -27, 0) : Sys(COLOR_MENUTEXT);
        {
            CPenSelector pen(pDC->m_hDC, cr);
            CBrushSelector brush(pDC->m_hDC, cr);
            RECT rcDot = {cx - 4, cy - 3, cx + 3, cy + 4};
            DrawEllipse(pDC, rcDot);
        }
        pDC->SetPixel(cx + 1, cy + 2, crFill);
        return;
    }
    HBITMAP hCheck = ::LoadBitmap(NULL, MAKEINTRESOURCE(OBM_CHECK));
    if (hCheck == NULL)
        return;
    // The check bitmap is monochrome, so its white bits take the DC's background colour; with
    // crFill set, the area around the tick matches the box.
    const COLORREF crOldBk = pDC->SetBkColor(crFill);
    DrawStateBitmap(pDC, CPoint(rect.left + 5, rect.top + 3), CSize(15, rect.bottom - rect.top), hCheck, 0);
    pDC->SetBkColor(crOldBk);
    ::DeleteObject(hCheck);
}

void CMenuItemXP::Draw(CDC* pDC, const RECT& rect, UINT nFlags) const
{
    const bool bSelected = (nFlags & drawSelected) != 0;
    const bool bInactive = (nFlags & drawInactive) != 0;
    // An inactive menu ignores hot tracking but still shows a selection.
    const bool bHighlight = bSelected || ((nFlags & drawHot) != 0 && !bInactive);
    DrawBackground(pDC, rect, bHighlight);

    if (IsSeparator())
    {
        const int y = (rect.top + rect.bottom) / 2;
        CPenSelector pen(pDC->m_hDC, HLSTransform(Sys(COLOR_BTNFACE), -18, 0));
        pDC->MoveTo(rect.left + 30, y);
        pDC->LineTo(rect.right - 1, y);
        return;
    }

    CString strText;
    if (GetItemText(strText) == 0)
        return;
    CString strAccel;
    GetAccelText(strAccel);

    COLORREF crText;
    if (bInactive)
        crText = Sys(COLOR_BTNSHADOW);
    else if (IsDisabled())
        crText = HLSTransform(Sys(COLOR_BTNFACE), -18, 0);
    else
        crText = Sys(COLOR_MENUTEXT);
    const COLORREF crOldText = pDC->SetTextColor(crText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    UINT nFormat = DT_VCENTER | DT_SINGLELINE;
    BOOL bCues = TRUE;
    // Underlines are hidden when both the caller's flag and the system setting ask for it; a
    // failed query leaves them shown.
    if ((nFlags & drawNoAccel) != 0 && ::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &bCues, 0) && !bCues)
        nFormat |= DT_HIDEPREFIX;
    {
        CBoldFontSelector font(pDC->m_hDC, IsDefault());
        RECT rcText = rect;
        // The 30 pixels before the text and the 12 after the accelerator make up the 42 that
        // CMenuXP::MeasureItem adds to the two widths, so these numbers have to change together.
        rcText.left += 30;
        pDC->DrawText(strText, &rcText, nFormat);
        if (!strAccel.IsEmpty())
        {
            RECT rcAccel = rect;
            rcAccel.right -= 12;
            pDC->DrawText(strAccel, &rcAccel, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);

    // The zero never reaches the screen: DrawCheckMark runs just for checked items, and for those
    // DrawCheckBox has set the colour first.
    COLORREF crFill = 0;
    if (IsChecked())
        DrawCheckBox(pDC, rect, bSelected, crFill);
    // A checked item with an image shows the image inside the box and no tick.
    if (HasImage())
        DrawImage(pDC, rect, bSelected);
    else if (IsChecked())
        DrawCheckMark(pDC, rect, crFill);
}
