// The flat XP toolbar.
#include "controls/ToolBarXP.h"
#include "controls/BufferDCXP.h"
#include "controls/HlsColor.h"
#include "controls/PenSelector.h"
#include "controls/BrushSelector.h"
#include "controls/XpDrawHelpers.h"
#include "fw/PaintDC.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CToolBarXP, CPageToolBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

COLORREF Sys(int n)
{
    return ::GetSysColor(n);
}

// GDI leaves out the end point of LineTo, so x2, y2 is one past the last pixel drawn: a line from
// x 91 to x 96 covers 91 to 95.
void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

} // namespace

CToolBarXP::CToolBarXP() : m_nLayoutMode(0) {}

CToolBarXP::~CToolBarXP() {}

// The borders and the extended style are set only once the base class has loaded the resource; a
// failed load returns before either is touched. The zero mask makes TB_SETEXTENDEDSTYLE replace
// the whole extended style, and the arrow style gives drop-down buttons a separate arrow part,
// which OnPaint draws itself.
BOOL CToolBarXP::LoadToolBar(UINT nIDResource)
{
    if (!CPageToolBar::LoadToolBar(nIDResource))
        return FALSE;
    SetBorders(0, 0, 0, 0);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    return TRUE;
}

// Publishes the kind of layout in m_nLayoutMode while the base class computes the size, because
// DefWindowProc rewrites button records according to it. The mode has to return to 0 afterwards,
// or later TB_GETBUTTON queries, including those in OnPaint, would get altered hidden states.
CSize CToolBarXP::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    m_nLayoutMode = (dwMode & LM_VERTDOCK) ? 1 : 2;
    const CSize size = CPageToolBar::CalcDynamicLayout(nLength, dwMode);
    m_nLayoutMode = 0;
    return size;
}

LRESULT CToolBarXP::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control fills the record first and only the caller's copy is then changed. A separator
    // with a non-zero id reads as hidden in vertical docking, so it takes no room, and as visible
    // in any other layout. Plain separators, with id 0, keep their state.
    const LRESULT lResult = CPageToolBar::DefWindowProc(message, wParam, lParam);
    if (m_nLayoutMode != 0 && message == TB_GETBUTTON && lResult && lParam != 0)
    {
        TBBUTTON* pButton = (TBBUTTON*)lParam;
        if ((pButton->fsStyle & TBSTYLE_SEP) && pButton->idCommand != 0)
        {
            if (m_nLayoutMode == 1)
                pButton->fsState |= TBSTATE_HIDDEN;
            else
                pButton->fsState &= ~TBSTATE_HIDDEN;
        }
    }
    return lResult;
}

void CToolBarXP::OnPaint()
{
    // A postponed layout has to run before painting, since the item rectangles read below depend
    // on it.
    if (m_bDelayedButtonLayout)
        Layout();
    CPaintDC paintDC(this);
    CBufferDCXP dc(paintDC.m_hDC);
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    CRect rcClip;
    dc.GetClipBox(rcClip);
    dc.FillSolidRect(rcClip, HLSTransform(Sys(COLOR_BTNFACE), 20, 0));

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(rcClient);
    HIMAGELIST hImages = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    const int nHot = (int)DefWindowProc(TB_GETHOTITEM, 0, 0);
    int cxImage = 16, cyImage = 16;
    if (hImages != NULL)
        ::ImageList_GetIconSize(hImages, &cxImage, &cyImage);

    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button = {};
        if (!DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rc;
        DefWindowProc(TB_GETITEMRECT, i, (LPARAM)&rc);
        CRect rcTest;
        if (!rcTest.IntersectRect(rc, rcClip))
            continue;
        const bool bEnabled = (button.fsState & TBSTATE_ENABLED) != 0;
        const bool bChecked = (button.fsState & TBSTATE_CHECKED) != 0;
        const bool bIndeterminate = (button.fsState & TBSTATE_INDETERMINATE) != 0;
        const bool bDropDown = (button.fsStyle & TBSTYLE_DROPDOWN) != 0;
        // A disabled button does not count as hot even when the control reports it as the hot
        // item.
        bool bHot = i == nHot && bEnabled;
        bool bPressed = false;

        if (bIndeterminate)
        {
            CPenSelector pen(dc.m_hDC, Sys(COLOR_3DDKSHADOW));
            dc.MoveTo(rc.left, rc.bottom);
            dc.LineTo(rc.left, rc.top);
            dc.LineTo(rc.right - 1, rc.top);
            dc.LineTo(rc.right - 1, rc.bottom - 1);
            dc.LineTo(rc.left, rc.bottom - 1);
            // Forcing the hot state gives an indeterminate button the raised icon and its shadow,
            // without the highlight fill of the other branch.
            bHot = true;
        }
        else if (bHot || bChecked)
        {
            // Pressed is worked out from the live mouse button and cursor position, not from the
            // button's state bits.
            bPressed = ::GetKeyState(VK_LBUTTON) < 0 && rc.PtInRect(ptCursor);
            CRect rcFrame = rc;
            if (bDropDown)
            {
                // The last 13 pixels belong to the arrow, so a press there does not press the main
                // part. With rc.right at 100, the main part ends before x 87 and its right edge is
                // drawn at x 86, the column where the arrow part starts.
                bPressed = bPressed && ptCursor.x < rc.right - 13;
                rcFrame.right = rc.right - 13;
            }
            COLORREF crFill;
            if (bPressed || (bHot && bChecked))
                crFill = HLSTransform(Sys(COLOR_HIGHLIGHT), 50, -50);
            else if (bHot)
                crFill = HLSTransform(Sys(COLOR_HIGHLIGHT), 70, -57);
            else
                crFill = HLSTransform(Sys(COLOR_HIGHLIGHT), 80, -66);
            CPenSelector pen(dc.m_hDC, Sys(COLOR_HIGHLIGHT));
            {
                CBrushSelector brush(dc.m_hDC, crFill);
                dc.Rectangle(rcFrame);
            }
            if (bDropDown)
            {
                if (bPressed)
                {
                    CBrushSelector brush(dc.m_hDC, HLSTransform(Sys(COLOR_HIGHLIGHT), 70, -66));
                    dc.Rectangle(rc.right - 14, rc.top, rc.right, rc.bottom);
                }
                else
                    Line(&dc, rc.right - 14, rc.top, rc.right - 14, rc.bottom);
            }
        }

        if (button.fsStyle & TBSTYLE_SEP)
        {
            // Only separators with id 0 get a line: across the bar when they end a row, otherwise
            // upright in their middle. Those with an id stay blank, and both kinds skip the arrow
            // and icon code.
            if (button.idCommand == 0)
            {
                CPenSelector pen(dc.m_hDC, HLSTransform(Sys(COLOR_BTNFACE), -15, 0));
                if (button.fsState & TBSTATE_WRAP)
                    Line(&dc, rcClient.left + 2, rc.bottom - 4, rcClient.right - 2, rc.bottom - 4);
                else
                    Line(&dc, (rc.left + rc.right) / 2 - 1, rc.top + 2, (rc.left + rc.right) / 2 - 1, rc.bottom - 2);
            }
            continue;
        }

        if (bDropDown)
        {
            const COLORREF crArrow = (bHot && !bIndeterminate) ? RGB(0, 0, 0)
                                   : Sys(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
            CPenSelector pen(dc.m_hDC, crArrow);
            const int mid = (rc.top + rc.bottom) / 2;
            // Rows of five, three and one pixels form the arrow: with rc.right at 100 they cover x
            // 91 to 95, 92 to 94 and 93.
            Line(&dc, rc.right - 9, mid - 1, rc.right - 4, mid - 1);
            Line(&dc, rc.right - 8, mid, rc.right - 5, mid);
            dc.SetPixel(rc.right - 7, mid + 1, crArrow);
        }
        if (button.iBitmap >= 0 && hImages != NULL)
        {
            // A disabled button shows just this one-colour silhouette as its picture; a hot,
            // unpressed one gets it as a shadow beneath the real icon.
            if (!bEnabled || (bHot && !bPressed))
            {
                // ImageList_GetIcon creates a new icon that the caller owns, hence the DestroyIcon
                // after drawing.
                HICON hIcon = ::ImageList_GetIcon(hImages, button.iBitmap, ILD_NORMAL);
                if (hIcon != NULL)
                {
                    COLORREF crShadow;
                    if (!bHot)
                        crShadow = HLSTransform(Sys(COLOR_BTNFACE), -27, 0);
                    else if (bIndeterminate)
                        crShadow = HLSTransform(Sys(COLOR_BTNFACE), -20, 0);
                    else
                        crShadow = HLSTransform(Sys(COLOR_HIGHLIGHT), 50, -66);
                    CBrush brush;
                    brush.CreateSolidBrush(crShadow);
                    const int d = bHot ? 4 : 3;
                    DrawStateIcon(&dc, CPoint(rc.left + d, rc.top + d), CSize(cxImage, cyImage), hIcon, DSS_MONO,
                                  (HBRUSH)brush.m_hObject);
                    ::DestroyIcon(hIcon);
                }
            }
            if (bEnabled)
            {
                // The icon rests at offset 3. Hovering lifts it to 2 while its shadow falls at 4,
                // and pressing puts it back to 3 with no shadow.
                const int e = (bHot && !bPressed) ? 2 : 3;
                ::ImageList_Draw(hImages, button.iBitmap, dc.m_hDC, rc.left + e, rc.top + e, ILD_TRANSPARENT);
            }
        }
    }
    ::SelectObject(dc.m_hDC, hOldFont);
}
