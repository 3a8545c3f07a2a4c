// The themed status bar.
#include "uilib/docking/UxStatusControlBar.h"
#include "uilib/UxGlobals.h"
#include "fw/MiniDockFrameWnd.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuWnd.h"

// Lets the framework create the bar from its runtime class, which relies on the constructor that
// takes no arguments.
IMPLEMENT_DYNCREATE(CUxStatusControlBar, CStatusBar)

namespace {

// Can be NULL when no paint manager is installed, so the callers below test it and then leave out
// the themed drawing.
CUxPaintManager* PM() { return CUxPaintManagerPtr::Instance().GetInstalled(); }

} // namespace

// All bits set is not a value that RGB() can produce, so the first SyncBkColor finds a difference
// and sends the real colour.
CUxStatusControlBar::CUxStatusControlBar() : m_bFramePane0(0), m_clrLastBk((COLORREF)-1) {}

CUxStatusControlBar::~CUxStatusControlBar() {}

// Describes the bar to the paint manager by rectangle and style, with kind 1 as in PaintNc.
// Without a paint manager nothing is drawn.
void CUxStatusControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CUxPaintManager* pm = PM();
    if (pm == NULL)
        return;
    PaintBarBordersData data;
    data.pHelperSrc = this;
    data.nKind = 1;
    data.dwStyle = m_dwStyle;
    data.rcBar = rect;
    pm->PaintBarBorders(*pDC, data);
}

void CUxStatusControlBar::SyncBkColor()
{
    CUxPaintManager* pm = PM();
    if (pm == NULL || m_hWnd == NULL)
        return;
    const COLORREF clr = pm->GetColor(1000);
    // Paint comes through here each time, so an unchanged colour stops here instead of being sent
    // to the control during every repaint.
    if (clr == m_clrLastBk)
        return;
    m_clrLastBk = clr;
    SendMessage(SB_SETBKCOLOR, 0, (LPARAM)clr);
}

CRect CUxStatusControlBar::GetGripRect()
{
    CWnd* pTop = GetTopLevelParent();
    // A maximized window is not resized by its corner. The empty rectangle makes Paint skip the
    // grip.
    if (pTop != NULL && pTop->IsZoomed())
        return CRect(0, 0, 0, 0);
    CRect rc;
    GetClientRect(&rc);
    // The grip is as wide as a vertical scroll bar and as high as the client area: with a width of
    // 400 and a scroll bar of 17 it starts at 383.
    rc.left = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
    return rc;
}

// Lets the control draw itself first, then puts the grip and the pane frames on top in the same
// DC. The order matters, because the control's own drawing would cover them.
void CUxStatusControlBar::Paint()
{
    // Done before BeginPaint, so that a repaint caused by a new colour is taken up by this paint.
    SyncBkColor();
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    UpdateAllPanes(FALSE, TRUE);
    // BeginPaint has already validated the update region, so the control is handed this DC in
    // wParam instead of starting a paint of its own.
    DefWindowProc(WM_PAINT, (WPARAM)hDC, 0);
    CUxPaintManager* pm = PM();
    CDC* pDC = CDC::FromHandle(hDC);
    const CRect rcGrip = GetGripRect();
    if (pm != NULL && !rcGrip.IsRectEmpty())
    {
        // Covers whatever the control drew in the corner before the glyph goes on top.
        pDC->FillSolidRect(&rcGrip, pm->GetColor(1000));
        CFont* pOldFont = pDC->SelectObject(&pm->GetFont(CUxPaintManager::FONT_GLYPH));
        const COLORREF clrOld = pDC->SetTextColor(pm->GetColor(1010));
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        CRect rcText(rcGrip);
        rcText.OffsetRect(-2, -2);
        pDC->DrawText("o", 1, &rcText, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        // The font belongs to the paint manager, so it must not stay selected in a DC that is
        // about to be released.
        pDC->SetBkMode(nOldMode);
        pDC->SetTextColor(clrOld);
        pDC->SelectObject(pOldFont);
    }
    if (pm != NULL)
    {
        // With a null brush, shapes drawn with the DC's brush get an outline only and leave the
        // pane text visible.
        HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
        const int nCount = (int)DefWindowProc(SB_GETPARTS, 0, 0);
        // Bit 0 decides whether pane 0 gets a frame. It is clear by default, so with three panes
        // only 1 and 2 are framed.
        for (int i = (m_bFramePane0 & 0x01) ? 0 : 1; i < nCount; i++)
        {
            PaintBarBordersData data;
            data.pHelperSrc = this;
            data.nKind = 2;
            data.dwStyle = 0;
            GetItemRect(i, &data.rcBar);
            pm->PaintBarBorders(*pDC, data);
        }
        ::SelectObject(hDC, hOldBrush);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CUxStatusControlBar::PaintNc()
{
    SyncBkColor();
    CUxPaintManager* pm = PM();
    if (pm == NULL)
        return;
    CWindowDC dc(this);
    CRect rcClient, rcWindow;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    GetWindowRect(&rcWindow);
    // A window DC has its origin at the window's corner: with the window at y 500 and the client
    // area at y 502, the client top becomes 2. This must come before rcWindow itself is moved to
    // the origin.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    // Keeps the border painting out of the client area, which Paint fills.
    dc.ExcludeClipRect(&rcClient);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    PaintBarBordersData data;
    data.pHelperSrc = this;
    data.nKind = 1;
    data.dwStyle = m_dwStyle;
    data.rcBar = rcWindow;
    pm->PaintBarBorders(dc, data);
}

void CUxStatusControlBar::ShowContextMenu(CPoint ptScreen)
{
    if (CUxControlBar::IsFrameInHelpMode(this))
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // Inside a floating mini frame the nearest frame is the mini frame, so the search goes one
    // frame further up.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    if (pFrame == NULL)
    {
        Default();
        return;
    }
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    // The tests run in order and stop at the first failure, so a menu without items is not shown.
    if (pOwner != NULL && pPopup->MakeRootMenu(pOwner->GetSafeHwnd())
        && BuildControlBarsMenu(pFrame, pPopup, 3, this, WM_CONTEXTMENU, this) && pPopup->GetItemCount() > 0)
    {
        pOwner->SetFocus();
        // After a successful start the popup is no longer deleted here; each failing path ends at
        // the delete below.
        if (pPopup->TrackPopupMenu(UXTPM_OWNER_DRAW, ptScreen.x, ptScreen.y))
            return;
    }
    delete pPopup;
}

LRESULT CUxStatusControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        if (CStatusBar::WindowProc(message, wParam, lParam) == -1)
            return -1;
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, 0x051B);
        SyncBkColor();
        return 0;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCPAINT:
        PaintNc();
        return 0;
    case WM_CONTEXTMENU:
        // The casts to short keep the sign, since screen coordinates are negative on a monitor
        // left of or above the primary one: 0xFFF6 becomes -10.
        ShowContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    {
        // The base class handles the change first, and its result is returned after the change has
        // been passed on.
        const LRESULT r = CStatusBar::WindowProc(message, wParam, lParam);
        UxGlobals::ForwardSystemChange(this, message, wParam, lParam);
        if (message != WM_DISPLAYCHANGE)
            SyncBkColor();
        return r;
    }
    case WM_THEMECHANGED:
    {
        const LRESULT r = Default();
        UxGlobals::ForwardSystemChange(this, message, wParam, lParam);
        return r;
    }
    default:
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
}
