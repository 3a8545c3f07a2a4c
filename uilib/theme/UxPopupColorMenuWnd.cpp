// The colour popup menu: its palette, size, painting, mouse and keys.
#include "uilib/theme/UxPopupColorMenuWnd.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxSoundPlayer.h"

// The dynamic-creation macro needs the default constructor, so all settings are public members to
// be filled in after construction. m_clrInitial and m_nButtonFlags must be set before
// CreatePopupWindow, which reads them once to find the initial cell and to place the buttons.
IMPLEMENT_DYNCREATE(CUxPopupColorMenuWnd, CUxPopupMenuWnd)

namespace {

// May be NULL when no paint manager is installed. The layout code then counts the menu border as
// 0, and PaintPopup draws nothing.
CUxPaintManager* PM() { return CUxPaintManagerPtr::Instance().GetInstalled(); }

struct NamedColor
{
    BYTE r, g, b;
    const char* pszName;
};

// The order is the layout: entry i stands in column i % 8 and row i / 8, so moving an entry moves
// its cell. A list shorter than CELL_COUNT would still compile and leave black cells with a NULL
// name at the end.
const NamedColor s_palette[CUxPopupColorMenuWnd::CELL_COUNT] = {
    {0, 0, 0, "Black"}, {165, 42, 0, "Brown"}, {0, 64, 64, "Dark Olive Green"}, {0, 85, 0, "Dark Green"},
    {0, 0, 94, "Dark Teal"}, {0, 0, 139, "Dark blue"}, {75, 0, 130, "Indigo"}, {40, 40, 40, "Dark grey"},
    {139, 0, 0, "Dark red"}, {255, 104, 32, "Orange"}, {139, 139, 0, "Dark yellow"}, {0, 147, 0, "Green"},
    {56, 142, 142, "Teal"}, {0, 0, 255, "Blue"}, {123, 123, 192, "Blue-grey"}, {102, 102, 102, "Grey - 40"},
    {255, 0, 0, "Red"}, {255, 173, 91, "Light orange"}, {50, 205, 50, "Lime"}, {60, 179, 113, "Sea green"},
    {127, 255, 212, "Aqua"}, {125, 158, 192, "Light blue"}, {128, 0, 128, "Violet"}, {127, 127, 127, "Grey - 50"},
    {255, 192, 203, "Pink"}, {255, 215, 0, "Gold"}, {255, 255, 0, "Yellow"}, {0, 255, 0, "Bright green"},
    {64, 224, 208, "Turquoise"}, {192, 255, 255, "Skyblue"}, {72, 0, 72, "Plum"}, {192, 192, 192, "Light grey"},
    {255, 228, 225, "Rose"}, {210, 180, 140, "Tan"}, {255, 255, 224, "Light yellow"}, {152, 251, 152, "Pale green "},
    {175, 238, 238, "Pale turquoise"}, {104, 131, 139, "Pale blue"}, {230, 230, 250, "Lavender"},
    {255, 255, 255, "White"},
};

// A 16 pixel cell in a 20 pixel step leaves gaps of 4 pixels that belong to no cell. The literals
// 160 and 100 in CalcButtons are 8 columns and 5 rows of this step and must change together with
// it.
const int kCellStep = 20, kCellSize = 16, kMinButtonHeight = 22;

} // namespace

// RGB() leaves the top byte zero, so an initial colour of (COLORREF)-1 matches no palette entry
// and no cell is marked until the caller sets a real colour.
CUxPopupColorMenuWnd::CUxPopupColorMenuWnd()
    : m_hWndNotification(NULL), m_lParamCookie(0), m_clrDefault(0), m_clrInitial((COLORREF)-1),
      m_nButtonFlags(UXCLR_BTN_DEFAULT | UXCLR_BTN_CUSTOM), m_sBtnTextColorDefault("Default Color"),
      m_sBtnTextColorCustom("Custom Color ..."), m_rcDefault(0, 0, 0, 0), m_rcCustom(0, 0, 0, 0), m_nHotIndex(-1),
      m_nInitialIndex(-1)
{
}

CUxPopupColorMenuWnd::~CUxPopupColorMenuWnd() {}

COLORREF CUxPopupColorMenuWnd::GetCellColor(int nIndex)
{
    // The button codes -4 and -5 are out of range too, so they also give (COLORREF)-1 here;
    // ColorOfIndex treats the default button separately for that reason.
    if (nIndex < 0 || nIndex >= CELL_COUNT)
        return (COLORREF)-1;
    return RGB(s_palette[nIndex].r, s_palette[nIndex].g, s_palette[nIndex].b);
}

LPCTSTR CUxPopupColorMenuWnd::GetCellName(int nIndex)
{
    return nIndex >= 0 && nIndex < CELL_COUNT ? s_palette[nIndex].pszName : "";
}

HWND CUxPopupColorMenuWnd::GetNotifyWindow() const
{
    return m_hWndNotification != NULL ? m_hWndNotification : GetCommandTarget();
}

bool CUxPopupColorMenuWnd::CanOpen()
{
    return !IsContextHelpMode() && !IsNoTrackingMode();
}

CSize CUxPopupColorMenuWnd::MeasureText(const CString& str)
{
    CString strText(str);
    strText.Replace("&", "");
    CUxPaintManager* pm = PM();
    HDC hDC = ::GetDC(NULL);
    // Without a paint manager hOld stays NULL, the text is measured in the font the screen DC
    // already has, and nothing is selected back afterwards.
    HGDIOBJ hOld = pm ? ::SelectObject(hDC, pm->GetFont(CUxPaintManager::FONT_NORMAL).GetSafeHandle()) : NULL;
    CRect rc(0, 0, 0, 0);
    ::DrawTextA(hDC, strText, strText.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    if (hOld)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    return rc.Size();
}

// Rectangles come out without the left area and the item area offset. Example with border 2, no
// shadow and both buttons 22 high: w is 164 and h is 4 + 110 + 22 + 10 + 22 = 168. The default
// button spans 5 to 27 vertically. The custom one starts at 5, moves down 32 for the default
// button and 104 for the grid, and spans 141 to 163, which leaves 3 pixels above the bottom
// border.
void CUxPopupColorMenuWnd::CalcButtons(CRect& rcDefault, CRect& rcCustom, CSize& size)
{
    const int s = GetShadowSize(), b = PM() ? PM()->GetMenuBorderSize() : 0;
    int w = s + 2 * b + 160, h = s + 2 * b + 100;
    int nDefaultHeight = 0;
    rcDefault.SetRectEmpty();
    rcCustom.SetRectEmpty();
    if (m_nButtonFlags & UXCLR_BTN_DEFAULT)
    {
        // The base height is set anew with 110 instead of 100; the extra 10 is the gap between the
        // default button and the cells, where the separator is drawn.
        h = s + 2 * b + 110;
        const CSize sz = MeasureText(m_sBtnTextColorDefault);
        nDefaultHeight = sz.cy > kMinButtonHeight ? sz.cy : kMinButtonHeight;
        h += nDefaultHeight;
        if (sz.cx + 6 > w)
            w = sz.cx + 6;
        rcDefault.SetRect(b + 3, b + 3, w - s - b - 3, b + 3 + nDefaultHeight);
    }
    if (m_nButtonFlags & UXCLR_BTN_CUSTOM)
    {
        const CSize sz = MeasureText(m_sBtnTextColorCustom);
        const int t = sz.cy > kMinButtonHeight ? sz.cy : kMinButtonHeight;
        h += 10 + t;
        if (sz.cx + 6 > w)
            w = sz.cx + 6;
        rcCustom.SetRect(b + 3, b + 3, w - s - b - 3, b + 3 + t);
        if (m_nButtonFlags & UXCLR_BTN_DEFAULT)
            rcCustom.OffsetRect(0, nDefaultHeight + 10);
        rcCustom.OffsetRect(0, b + 102);
    }
    // Only the total width includes the left area; CreatePopupWindow shifts the rectangles past
    // it.
    size = CSize(GetLeftAreaWidth() + w, h);
}

CSize CUxPopupColorMenuWnd::CalcWindowSize()
{
    CRect rcDefault, rcCustom;
    CSize size;
    // The rectangles go into locals, so measuring the window leaves m_rcDefault and m_rcCustom as
    // they are.
    CalcButtons(rcDefault, rcCustom, size);
    return size;
}

CRect CUxPopupColorMenuWnd::GetCellRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= CELL_COUNT)
        return CRect(0, 0, 0, 0);
    const int b = PM() ? PM()->GetMenuBorderSize() : 0;
    CRect rc(0, 0, kCellSize, kCellSize);
    // Index 10 is column 2, row 1; with border 2 the cell starts at x = 2 + 40 + 2 = 44 and y = 2
    // + 20 + 2 = 24. A default button 22 high then moves it down by 32, to y = 56.
    rc.OffsetRect(b + (nIndex % COLUMNS) * kCellStep + 2, b + (nIndex / COLUMNS) * kCellStep + 2);
    if (m_nButtonFlags & UXCLR_BTN_DEFAULT)
        rc.OffsetRect(0, m_rcDefault.Height() + 10);
    // The same offset that CreatePopupWindow gives the buttons, so cells and buttons share client
    // coordinates.
    rc.OffsetRect(m_rcItemArea.left + GetLeftAreaWidth(), m_rcItemArea.top);
    return rc;
}

bool CUxPopupColorMenuWnd::CreatePopupWindow(CWnd* pOwner)
{
    // The base comes first because the offsets below are taken from m_rcItemArea of the created
    // window.
    if (!CUxPopupMenuWnd::CreatePopupWindow(pOwner))
        return false;
    m_nInitialIndex = -1;
    // Only an exact match counts, and the first one wins: RGB(0, 0, 255) gives index 13, while a
    // colour outside the palette leaves -1 and marks nothing.
    for (int i = 0; i < CELL_COUNT; i++)
        if (GetCellColor(i) == m_clrInitial)
        {
            m_nInitialIndex = i;
            break;
        }
    CSize size;
    CalcButtons(m_rcDefault, m_rcCustom, size);
    const CPoint ptArea(m_rcItemArea.left + GetLeftAreaWidth(), m_rcItemArea.top);
    if (!m_rcDefault.IsRectEmpty())
        m_rcDefault.OffsetRect(ptArea);
    if (!m_rcCustom.IsRectEmpty())
        m_rcCustom.OffsetRect(ptArea);
    Invalidate();
    return true;
}

// Cells and buttons are found by HitTestColor instead, which the mouse handlers of this class call
// directly.
int CUxPopupColorMenuWnd::HitTest(POINT, bool* pbInEdit, bool* pbOnEditButton)
{
    if (pbInEdit)
        *pbInEdit = false;
    if (pbOnEditButton)
        *pbOnEditButton = false;
    return UXHT_NONE;   // the popup has no items
}

// Returns 0 to 39 for a cell, UXCLR_HT_DEFAULT or UXCLR_HT_CUSTOM for a shown button, and -1 for a
// gap or the border. The button codes are negative as well, so "nothing hit" must be tested as -1
// and not as less than 0.
int CUxPopupColorMenuWnd::HitTestColor(POINT pt) const
{
    for (int i = 0; i < CELL_COUNT; i++)
        if (GetCellRect(i).PtInRect(pt))
            return i;
    if ((m_nButtonFlags & UXCLR_BTN_DEFAULT) && m_rcDefault.PtInRect(pt))
        return UXCLR_HT_DEFAULT;
    if ((m_nButtonFlags & UXCLR_BTN_CUSTOM) && m_rcCustom.PtInRect(pt))
        return UXCLR_HT_CUSTOM;
    return -1;
}

COLORREF CUxPopupColorMenuWnd::ColorOfIndex(int nIndex) const
{
    return nIndex == UXCLR_HT_DEFAULT ? m_clrDefault : GetCellColor(nIndex);
}

void CUxPopupColorMenuWnd::PostColorMessage(UINT nMsg, int nIndex)
{
    HWND hNotify = GetNotifyWindow();
    // A message number of 0 would be WM_NULL, which is what a failed registration yields, so it is
    // not posted.
    if (hNotify == NULL || nMsg == 0)
        return;
    // The custom button has no colour of its own, so its message carries 0; the receiver has to
    // tell it by the message number, since 0 is also black.
    const WPARAM wParam = nMsg == g_nMsgUxColorMenuNotifyCustColor ? 0 : (WPARAM)ColorOfIndex(nIndex);
    ::PostMessage(hNotify, nMsg, wParam, m_lParamCookie);
}

// While this holds, mouse moves and clicks are swallowed without changing the hot index or posting
// anything.
bool CUxPopupColorMenuWnd::IsBusy()
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    return !IsAnimationFinished() || site.IsBusy() || site.GetTopMenu() == NULL || site.GetAnimatedPopup() != NULL;
}

bool CUxPopupColorMenuWnd::OnMouseWheel(int, CPoint, bool* pbPass)
{
    *pbPass = false;
    return true;
}

bool CUxPopupColorMenuWnd::OnMouseMove(CPoint pt, bool* pbPass)
{
    *pbPass = false;
    if (IsBusy())
        return true;
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    // The second test catches a point inside the rectangle that is covered by another window.
    if (!IsPointOverWindow(ptScreen) || ::WindowFromPoint(ptScreen) != m_hWnd)
    {
        CUxPopupMenuWnd* pParent = GetParentMenu();
        if (pParent && pParent->GetSafeHwnd())
        {
            CPoint ptParent(ptScreen);
            pParent->ScreenToClient(&ptParent);
            bool bPass = false;
            // The parent handles the move first, so that its current item is up to date when
            // compared with m_lCookie. If the pointer has gone to another item of the parent, this
            // popup closes; on the item it belongs to, it stays open.
            if (pParent->OnMouseMove(ptParent, &bPass) && pParent->GetCurrentItemIndex() != (int)m_lCookie)
            {
                CloseMenu(false);
                return true;
            }
        }
        *pbPass = true;
        // The hot index is kept when the pointer leaves the window, so Enter still chooses the
        // last hot cell.
        return false;
    }
    const int nHit = HitTestColor(pt);
    // Moves inside the same cell end here, so a preview is posted once per cell entered and not
    // for each mouse message.
    if (nHit == m_nHotIndex)
        return true;
    m_nHotIndex = nHit;
    Invalidate();
    UpdateWindow();
    // The default button does preview its colour. Moving onto a gap or the custom button posts
    // nothing, so the receiver keeps the last preview.
    if (nHit != UXCLR_HT_CUSTOM && nHit != -1)
        PostColorMessage(g_nMsgUxColorMenuNotifyColorChanged, nHit);
    // Covers gaps and both buttons, as their codes are negative; only palette cells have a name to
    // show as a tip.
    if (nHit < 0)
        HideTip();
    else if (GetInputTarget() == this && CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL)
    {
        CRect rc = GetCellRect(nHit);
        ClientToScreen(&rc);
        m_tip.SetText(GetCellName(nHit));
        m_tip.Show(this, rc);
    }
    return true;
}

bool CUxPopupColorMenuWnd::OnMouseClick(UINT nMessage, CPoint pt, bool* pbPass)
{
    *pbPass = false;
    if (IsBusy())
        return true;
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    const bool bLeftUp = nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP;
    // m_rcExclude is in screen coordinates. Over it a release is passed on and the menu stays
    // open, while a press ends the tracking.
    if ((GetMenuFlags() & UXMF_ROOT) && (m_nPlacement & 2) && m_rcExclude.PtInRect(ptScreen))
    {
        if (bLeftUp || nMessage == WM_RBUTTONUP || nMessage == WM_MBUTTONUP)
        {
            *pbPass = true;
            return false;
        }
        EndTracking(0);
        return true;
    }
    if (!bLeftUp)
        return false;
    // the release point decides: a release outside every cell and button
    // chooses nothing, whatever was hot before
    const int nHit = IsPointOverWindow(ptScreen) ? HitTestColor(pt) : -1;
    m_nHotIndex = nHit;
    // Choosing is optional but closing is not: a release in a gap, or one in no-tracking mode,
    // posts nothing and still reaches EndTracking below.
    if (nHit != -1 && !IsNoTrackingMode())
    {
        PostColorMessage(nHit == UXCLR_HT_CUSTOM ? g_nMsgUxColorMenuNotifyCustColor
                                                 : g_nMsgUxColorMenuNotifyColorChangedFinally,
            nHit);
        if (CUxSoundPlayer* p = CUxSoundPlayer::Instance())
            p->PlaySound(UXSOUND_MENU_COMMAND);
    }
    EndTracking(0);
    return true;
}

bool CUxPopupColorMenuWnd::OnKey(UINT nChar, UINT, UINT, bool* pbPass)
{
    *pbPass = false;
    switch (nChar)
    {
    case VK_RETURN:
        // Enter with nothing hot closes the menu without a choice.
        if (m_nHotIndex != -1 && !IsNoTrackingMode())
        {
            PostColorMessage(m_nHotIndex == UXCLR_HT_CUSTOM ? g_nMsgUxColorMenuNotifyCustColor
                                                            : g_nMsgUxColorMenuNotifyColorChangedFinally,
                m_nHotIndex);
            if (CUxSoundPlayer* p = CUxSoundPlayer::Instance())
                p->PlaySound(UXSOUND_MENU_COMMAND);
        }
        EndTracking(0);
        return true;
    case VK_MENU:
    case VK_ESCAPE:
        // Nothing is posted here, so a receiver that applied a preview gets no message from this
        // handler telling it that the choice was given up.
        EndTracking(0);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    {
        int nNew = 0;
        // With nothing or a button hot, whichever arrow is pressed goes to cell 0. The arrows
        // reach cells only, not the buttons.
        if (m_nHotIndex >= 0 && m_nHotIndex < CELL_COUNT)
        {
            // Movement wraps within the row or column. Left from 8 (column 0, row 1) gives column
            // 7 and index 15; Down from 35 (column 3, row 4) gives row 0 and index 3. Adding
            // COLUMNS or ROWS before subtracting keeps the remainder from going negative.
            int nCol = m_nHotIndex % COLUMNS, nRow = m_nHotIndex / COLUMNS;
            if (nChar == VK_LEFT)
                nCol = (nCol + COLUMNS - 1) % COLUMNS;
            else if (nChar == VK_RIGHT)
                nCol = (nCol + 1) % COLUMNS;
            else if (nChar == VK_UP)
                nRow = (nRow + ROWS - 1) % ROWS;
            else
                nRow = (nRow + 1) % ROWS;
            nNew = nRow * COLUMNS + nCol;
        }
        m_nHotIndex = nNew;
        HideTip(true);
        Invalidate();
        PostColorMessage(g_nMsgUxColorMenuNotifyColorChanged, nNew);
        return true;
    }
    default:
        *pbPass = true;
        return false;
    }
}

// Layers are painted from back to front: stored screen bitmap, base popup, buttons, cells, shadow.
// The base is called with bOnScreen false, and the bitmap, buffering and shadow are handled here.
// If the buffer cannot be attached, the painting goes straight to the target.
void CUxPopupColorMenuWnd::PaintPopup(CDC& dcTarget, bool bOnScreen)
{
    CUxPaintManager* pm = PM();
    if (pm == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CUxBufferedDC buffer;
    CDC* pDC = &dcTarget;
    if (bOnScreen && buffer.Attach(&dcTarget, &rcClient, UXBDC_BUFFER))
        pDC = &buffer;
    CDC& dc = *pDC;
    if (bOnScreen && m_bmpScreen.GetSafeHandle())
    {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpScreen);
        dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &mem, 0, 0, SRCCOPY);
        // The bitmap must be selected out before mem is destroyed, since a bitmap can be in only
        // one DC at a time and is needed again at the next paint.
        mem.SelectObject(pOld);
    }
    // background, border, left area and the joint with the button
    CUxPopupMenuWnd::PaintPopup(dc, false);

    const int b = pm->GetMenuBorderSize();
    const int nSaved = dc.SaveDC();
    // These four strips take the border out of the clip region, so buttons and cells cannot paint
    // over it. RestoreDC lifts the clipping again before the shadow is drawn.
    dc.ExcludeClipRect(m_rcItemArea.left, m_rcItemArea.top, m_rcItemArea.right, m_rcItemArea.top + b);
    dc.ExcludeClipRect(m_rcItemArea.left, m_rcItemArea.bottom - b, m_rcItemArea.right, m_rcItemArea.bottom);
    dc.ExcludeClipRect(m_rcItemArea.left, m_rcItemArea.top, m_rcItemArea.left + b, m_rcItemArea.bottom);
    dc.ExcludeClipRect(m_rcItemArea.right - b, m_rcItemArea.top, m_rcItemArea.right, m_rcItemArea.bottom);
    CFont* pOldFont = dc.SelectObject(&pm->GetFont(CUxPaintManager::FONT_NORMAL));
    if ((m_nButtonFlags & UXCLR_BTN_DEFAULT) && !m_rcDefault.IsRectEmpty())
    {
        const bool bHot = m_nHotIndex == UXCLR_HT_DEFAULT;
        PaintPushButtonData data(this, true, m_rcDefault, m_sBtnTextColorDefault, true, bHot, bHot, false, true,
            false, false, false, false, DT_CENTER | DT_VCENTER);
        pm->PaintPushButton(dc, data);
        // One pixel high, in the middle of the 10 pixel gap: a button ending at 27 has its line at
        // 32, and with border 2 the cells start at 36.
        const CRect rcLine(m_rcDefault.left, m_rcDefault.bottom + 5, m_rcDefault.right, m_rcDefault.bottom + 6);
        pm->PaintSeparator(dc, rcLine, true, true, this, 0);
    }
    if ((m_nButtonFlags & UXCLR_BTN_CUSTOM) && !m_rcCustom.IsRectEmpty())
    {
        const bool bHot = m_nHotIndex == UXCLR_HT_CUSTOM;
        PaintPushButtonData data(this, true, m_rcCustom, m_sBtnTextColorCustom, true, bHot, bHot, false, true,
            false, false, false, false, DT_CENTER | DT_VCENTER);
        pm->PaintPushButton(dc, data);
        const CRect rcLine(m_rcCustom.left, m_rcCustom.top - 5, m_rcCustom.right, m_rcCustom.top - 4);
        pm->PaintSeparator(dc, rcLine, true, true, this, 0);
    }
    for (int i = 0; i < CELL_COUNT; i++)
    {
        const CRect rc = GetCellRect(i);
        if (!dc.RectVisible(&rc))
            continue;
        // The hot and the initial cell are drawn alike, so two cells can look marked at the same
        // time.
        const bool bMarked = i == m_nHotIndex || i == m_nInitialIndex;
        PaintPushButtonData data(this, true, rc, "", true, bMarked, bMarked, false, true, false, false, false, false);
        pm->PaintPushButton(dc, data);
        CRect rcInside(rc);
        // Leaves a 12 by 12 colour field inside the 16 pixel button, so its edge still shows the
        // marked state.
        rcInside.DeflateRect(2, 2);
        dc.FillSolidRect(&rcInside, GetCellColor(i));
        CBrush frame(pm->GetColor(COLOR_3DDKSHADOW));
        dc.FrameRect(&rcInside, &frame);
    }
    dc.SelectObject(pOldFont);
    dc.RestoreDC(nSaved);

    if (bOnScreen && IsShadowEnabled() && IsAnimationFinished())
    {
        CRect rcExcludeClient(0, 0, 0, 0);
        if ((m_nPlacement & 2) && GetSafeHwnd())
        {
            rcExcludeClient = m_rcExclude;
            ScreenToClient(&rcExcludeClient);
        }
        // Two passes, each clipped against the other rectangle: the shadow of the excluded
        // rectangle stays off the menu, and the menu's shadow stays off the excluded rectangle.
        if (!rcExcludeClient.IsRectEmpty() && (GetMenuFlags() & UXMF_ROOT))
        {
            const int nSaved2 = dc.SaveDC();
            dc.ExcludeClipRect(&m_rcItemArea);
            PaintShadowInto(dc, rcExcludeClient);
            dc.RestoreDC(nSaved2);
            dc.SaveDC();
            dc.ExcludeClipRect(&rcExcludeClient);
            PaintShadowInto(dc, m_rcItemArea);
            dc.RestoreDC(-1);
        }
        else
            PaintShadowInto(dc, m_rcItemArea);
    }
    if (pDC == &buffer)
        buffer.Flush(true);
}

LRESULT CUxPopupColorMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For WM_PALETTECHANGED, wParam is the window that caused the change; skipping our own keeps
    // this window from repainting in answer to itself. Both messages still go on to the base.
    if (message == WM_QUERYNEWPALETTE)
        Invalidate(TRUE);
    else if (message == WM_PALETTECHANGED && (HWND)wParam != m_hWnd)
        Invalidate(TRUE);
    return CUxPopupMenuWnd::WindowProc(message, wParam, lParam);
}
