// CUxControlBar: dragging a resizable bar, finding where it would dock,
// drawing the outline of that place and moving the bar there; floating,
// toggling and docking a bar from code.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxDockTarget.h"
#include "uilib/docking/UxForegroundWatch.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "fw/DockContext.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/afxmt.h"
#include <windowsx.h>

namespace {

// A drag step is running (one drag at a time in the process).
volatile bool g_bInDragStep = false;

// Both tables share one index order (top, bottom, left, right), which is also the order of the
// UXDT_RING_ and UXDT_EDGE_ kinds. ComputeDockTarget stores kind + i and ApplyDockTarget subtracts
// it again to index kSideIDs, so the order must change in all of them together. It is not the
// numeric order of the ids, where left and right come before bottom.
const UINT kSideIDs[4] = {UX_DOCKBAR_TOP, UX_DOCKBAR_BOTTOM, UX_DOCKBAR_LEFT, UX_DOCKBAR_RIGHT};
const DWORD kSideAlign[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// Returns 0 for an id that is no side, so a test against m_dwDockStyle fails and the side counts
// as not allowed.
DWORD AlignOfSide(UINT nSide)
{
    for (int i = 0; i < 4; i++)
        if (kSideIDs[i] == nSide)
            return kSideAlign[i];
    return 0;
}

// Relies on the four side ids being consecutive, 59419 to 59422; the floating id 59423 falls just
// outside.
bool IsSideID(UINT n) { return n >= UX_DOCKBAR_TOP && n <= UX_DOCKBAR_BOTTOM; }

// The ring number of the dock bar holding pBar (0 for the framework's dock bars).
int RingOf(CControlBar* pBar)
{
    // The downcast yields NULL both for a foreign dock bar class and for a bar without a dock bar,
    // so either case gives ring 0.
    CUxDockBar* p = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pBar->m_pDockBar);
    return p != NULL ? p->m_nRing : 0;
}

// A halftone pattern brush (every other pixel).
HBRUSH MakeHalftoneBrush()
{
    // CreateBitmap wants scan lines aligned to a word, so an 8 pixel row still takes a whole WORD.
    // Even rows are 0x5555 and odd rows 0xAAAA, which shifts the dots by one pixel from row to
    // row.
    WORD bits[8];
    for (int i = 0; i < 8; i++)
        bits[i] = (WORD)(0x5555 << (i & 1));
    HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, bits);
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted at once. The brush
    // belongs to the caller, who must delete it.
    HBRUSH hbr = ::CreatePatternBrush(hbm);
    ::DeleteObject(hbm);
    return hbr;
}

// Messages that end a drag without docking. WM_LBUTTONUP is absent on purpose of the loop's
// design: it is the ordinary release and has to reach the window through the pump.
bool IsCancelMessage(UINT n)
{
    switch (n)
    {
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- the drag loop --------------------------------------------------------

void CUxControlBar::StartDragging(CPoint ptScreen, CPoint ptOffset)
{
    // Without a dock context the bar is not dockable. The second test keeps a nested call from
    // starting another loop on the two process-wide targets.
    if (m_pDockContext == NULL || IsDragging())
        return;
    DockTarget& shown = UxGlobals::DockTargetShown();
    DockTarget& current = UxGlobals::DockTargetCurrent();
    shown.pBar = current.pBar = this;
    current.nCursorHint = 0;
    current.bNone = 0;

    OnStartDraggingNotify();
    CUxCaptureOwner::SetCapture(m_hWnd);
    m_nTrackFlags |= UXTF_DRAGGING;

    // The default grab point lies just inside the caption: an extent of 16 gives (16, 8). With an
    // extent of 2 or less there is no usable caption, and half the system's small caption height
    // serves for both coordinates.
    int c = GetCaptionExtent();
    CPoint ptGrab = c > 2 ? CPoint(c, c / 2)
                          : CPoint(::GetSystemMetrics(SM_CYSMCAPTION) / 2, ::GetSystemMetrics(SM_CYSMCAPTION) / 2);
    // All three shapes start from the default, then the shape the bar has now takes the real press
    // point. A point pressed in a wide docked bar would say little about where to hold the same
    // bar once it floats, so the other two keep the default.
    m_ptGrabFloat = m_ptGrabHorz = m_ptGrabVert = ptGrab;
    if (ptOffset != CPoint(0, 0))
    {
        if (IsFloating())
            m_ptGrabFloat = ptOffset;
        else if (IsDockedHorizontally())
            m_ptGrabHorz = ptOffset;
        else
            m_ptGrabVert = ptOffset;
    }

    // The first step runs before the loop, so a target and its outline exist even when the mouse
    // does not move after the press.
    OnDraggingMove(ptScreen, (::GetKeyState(VK_CONTROL) & 0x8000) != 0);

    // Dispatched messages may destroy the bar. The loop therefore tests this local copy of the
    // handle before it calls IsDragging, and returns after the inner loop when the window is gone,
    // without reading a member again.
    HWND hWnd = m_hWnd;
    const CUxForegroundWatch watch(hWnd);
    while (IsDragging())
    {
        ::WaitMessage();
        MSG msg;
        // The message is looked at but left in the queue. A branch that handles it must remove it
        // itself, or the next pass would see the same one again; the rest is removed by
        // AfxPumpMessage. A message that cancels the drag stays queued for the loop that runs
        // next.
        while (::IsWindow(hWnd) && IsDragging() && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (CUxForegroundWatch::IsLost())
            {
                StopDragging(TRUE);
                break;
            }
            // A tick reported as taken must be off the queue by then, since this continue goes
            // straight back to the same peek.
            if (watch.TakeTick(msg))
                continue;
            bool bCancel = false;
            if (msg.message == WM_MOUSEMOVE)
            {
                // Taken off the queue first: a move that comes in meanwhile
                // is merged into the queued one, whose point must be the
                // one handled. The screen point of the message: a step may
                // have moved the bar since its client point was made.
                if (!::PeekMessage(&msg, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
                    continue;
                CPoint pt(msg.pt);
                ::ScreenToClient(hWnd, &pt);
                // A move the bar handles is not dispatched as well; otherwise the window procedure
                // would see it a second time.
                if (!OnBarMouseMove((UINT)msg.wParam, pt))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
                continue;
            }
            else if (msg.message >= WM_KEYFIRST && msg.message <= WM_SYSDEADCHAR)
            {
                // Keys are interpreted between steps. While a step is running they neither cancel
                // nor recompute and go on to the pump.
                if (!g_bInDragStep)
                {
                    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL)
                    {
                        // The key goes first (so its state is the new one), then a
                        // move at the cursor recomputes the target.
                        ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
                        ::TranslateMessage(&msg);
                        ::DispatchMessage(&msg);
                        CPoint pt;
                        ::GetCursorPos(&pt);
                        // OnDraggingMove drops a step at the same point as the last one. With the
                        // cursor resting at (400, 300) the remembered point becomes (399, 300), so
                        // the posted move is computed and the target follows the Ctrl key without
                        // the mouse moving.
                        if (pt == m_ptLastDrag)
                            m_ptLastDrag.x--;
                        ::ScreenToClient(hWnd, &pt);
                        ::PostMessage(hWnd, WM_MOUSEMOVE, msg.message == WM_KEYDOWN ? 0x11 : 0, MAKELPARAM(pt.x, pt.y));
                        continue;
                    }
                    // A key message other than Ctrl going down or up cancels, Escape included.
                    bCancel = true;
                }
            }
            else if (IsCancelMessage(msg.message))
                bCancel = true;
            if (!bCancel && msg.message != WM_MOUSEMOVE && (msg.message < WM_KEYFIRST || msg.message > WM_SYSDEADCHAR))
            {
                // The state is checked with whatever other message comes by, so a drag also ends
                // when the capture went elsewhere, the left button is no longer down or a second
                // button was pressed. The release message itself is exempt, because with it the
                // left button is expected to be up.
                bool bLeft = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
                bool bOthers = (::GetKeyState(VK_RBUTTON) & 0x8000) != 0 || (::GetKeyState(VK_MBUTTON) & 0x8000) != 0;
                if (msg.message != WM_LBUTTONUP && (::GetCapture() != hWnd || !bLeft || bOthers))
                    bCancel = true;
            }
            if (bCancel)
            {
                StopDragging(TRUE);
                break;
            }
            if (!AfxPumpMessage())
            {
                ::PostQuitMessage(0);
                break;
            }
        }
        if (!::IsWindow(hWnd))
            return;
    }
}

// One step: compute the target into the shared current target, and when it differs from the shown
// one, swap the outlines and, in live mode, move the bar at once. A step that is entered while
// another runs, or that repeats the last point, is ignored.
void CUxControlBar::OnDraggingMove(CPoint ptScreen, BOOL bNoDock)
{
    if (g_bInDragStep || ptScreen == m_ptLastDrag)
        return;
    g_bInDragStep = true;
    // Stored before the target is computed, so code called during the step already finds the new
    // point here.
    m_ptLastDrag = ptScreen;
    DockTarget& shown = UxGlobals::DockTargetShown();
    DockTarget& current = UxGlobals::DockTargetCurrent();
    ComputeDockTarget(current, ptScreen.x, ptScreen.y, bNoDock);
    if (current != shown)
    {
        // Outlines are drawn by inversion: drawing the old one again erases it. It has to be drawn
        // with exactly the target it was drawn with before, which is why the shown target is kept
        // apart from the current one.
        if (!shown.bNone)
            DrawOutline(shown);
        if (!current.bNone)
            DrawOutline(current);
        // In live mode a target is applied only when an earlier one was shown. The first target of
        // a drag merely becomes the basis for comparison, so pressing on the bar without moving
        // does not displace it.
        if (IsLiveMode() && !shown.bNone)
            ApplyDockTarget(current);
        shown = current;
    }
    // Moving or reparenting the bar can cost it the capture. The drag loop treats a capture held
    // elsewhere as a cancel, so it is taken back before the step ends; the bar may also have lost
    // its window.
    if (::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
        CUxCaptureOwner::SetCapture(m_hWnd);
    g_bInDragStep = false;
}

// Clearing UXTF_DRAGGING is what ends the loop in StartDragging, and it comes first so that a
// nested call returns at the top and cannot apply the target twice.
BOOL CUxControlBar::StopDragging(BOOL bCancel)
{
    if (!IsDragging())
        return bCancel;
    m_nTrackFlags &= ~UXTF_DRAGGING;
    // Forgets the last point; otherwise a new drag starting on the very same pixel would have its
    // first step dropped.
    m_ptLastDrag = CPoint(-1, -1);
    DockTarget& shown = UxGlobals::DockTargetShown();
    DockTarget& current = UxGlobals::DockTargetCurrent();
    if (!current.bNone)
    {
        // After a step the shown and the current target are equal, so inverting the current
        // outline removes it from the screen. This must precede the move, which repaints the area
        // beneath.
        DrawOutline(current);
        OnEndDraggingNotify();
        // Without live mode the bar has not moved yet and the target is applied now. In live mode
        // the steps have already applied it, so only a current target that differs from the shown
        // one is left to do.
        if (!bCancel && (!IsLiveMode() || (!shown.bNone && shown != current)))
        {
            // The copy keeps the place fixed while the bar moves, even if the shared target
            // changes during that time.
            DockTarget t = current;
            ApplyDockTarget(t);
        }
    }
    shown.Reset();
    current.Reset();
    // Applying the target runs window code that may end the bar's window, so the handle is tested
    // before the clean-up. The capture is released only if this bar still holds it.
    if (::IsWindow(m_hWnd))
    {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (IsFloating() && !IsLiveMode())
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        // A cancelled drag leaves the layout to be recalculated later by the site rather than
        // inside this call.
        if (bCancel && m_pDockSite != NULL)
            m_pDockSite->DelayRecalcLayout();
    }
    return bCancel;
}

void CUxControlBar::OnStartDraggingNotify()
{
    CancelToolTips();
    CancelMenuTracking();
    // The owner gets the message text, or the parent when no owner is set. OnEndDraggingNotify
    // picks its receiver in the same way, so the text is reset where it was set.
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    if (pOwner != NULL)
        pOwner->SendMessage(WM_SETMESSAGESTRING, 30057);
}

void CUxControlBar::OnEndDraggingNotify()
{
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    // The owner's window is tested here, unlike at the start, because a whole message loop has run
    // since then.
    if (pOwner != NULL && ::IsWindow(pOwner->m_hWnd))
        pOwner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

bool CUxControlBar::IsInDragStep()
{
    return g_bInDragStep;
}

// ---- finding the target ---------------------------------------------------

void CUxControlBar::ComputeDockTarget(DockTarget& t, int x, int y, BOOL bNoDock)
{
    // The search runs from the most specific place to the loosest: an edge of a floating bar, the
    // outer edge of the frame, the edge of the view, a docked bar, and at last a floating frame. A
    // stage runs only while t.nKind is still UXDT_FLOAT, so the first hit wins. Without a dock
    // site t stays as it was.
    CFrameWnd* pSite = m_pDockSite;
    if (pSite == NULL)
        return;
    if (UsesFrameDocking())
    {
        ComputeFixedDockTarget(t, x, y, bNoDock);
        return;
    }
    const CPoint pt(x, y);
    // The smallest size a target rectangle may have, never below 8 pixels, so a bar reporting a
    // minimum of 0 does not accept an empty place.
    const int minW = std::max(GetMinWidth(), 8), minH = std::max(GetMinHeight(), 8);
    CRect rcF;
    pSite->GetWindowRect(&rcF);

    // While the cursor stays over the dock bar that holds the bar, a live drag keeps its present
    // target. OnDraggingMove then finds nothing changed, and the bar does not jump about under the
    // cursor.
    if (IsLiveMode() && IsDocked() && m_pDockBar != NULL)
    {
        CRect rc;
        m_pDockBar->GetWindowRect(&rc);
        if (rc.PtInRect(pt))
            return;
    }
    // UXDT_FLOAT doubles as "nothing found yet" for the stages below. The other fields are cleared
    // because t is the shared target and still carries the result of the step before.
    t.nKind = UXDT_FLOAT;
    t.bNested = 0;
    t.nRing = 0;
    t.pTargetBar = NULL;
    ::SetRectEmpty(&t.rcTarget);

    // Ctrl is read here as well, so holding it suppresses docking even when the caller passed
    // FALSE for bNoDock.
    bool bSearch = !bNoDock && (::GetKeyState(VK_CONTROL) & 0x8000) == 0;
    CFrameWnd* pOwnFrame = IsFloating() ? GetParentFrame() : NULL;
    // Over its own floating frame the bar is only being moved. In live mode the frame follows the
    // cursor, so there this test would keep the bar from docking at all.
    if (bSearch && pOwnFrame != NULL && !IsLiveMode())
    {
        CRect rc;
        pOwnFrame->GetWindowRect(&rc);
        if (rc.PtInRect(pt))
            bSearch = false;
    }

    // Nesting into a floating bar: the first floating bar (in the order the
    // bars were made) whose frame holds the point.
    if (bSearch && IsNestable() && !IsLiveMode())
    {
        CUxControlBar* pT = NULL;
        {
            // The lock covers the walk through the shared list and is released before the target
            // is worked out.
            CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
            CArray<CUxControlBar*, CUxControlBar*>& bars = UxGlobals::AllBars();
            for (INT_PTR i = 0; i < bars.GetSize() && pT == NULL; i++)
            {
                CUxControlBar* p = bars[i];
                // Candidates are visible, floating, resizable bars of the same site that are not
                // minimized. The handle comes first because the list may hold a bar without a
                // window.
                if (p->GetSafeHwnd() == NULL || p->m_pDockSite != pSite || p->HasFixedLayout() ||
                    !p->IsWindowVisible() || !p->IsFloating() || p->m_pDockBar == NULL || p->IsMinimizedInRow())
                    continue;
                CFrameWnd* pMini = p->GetParentFrame();
                CRect rc;
                if (pMini == NULL || pMini == pSite)
                    continue;
                pMini->GetWindowRect(&rc);
                if (rc.PtInRect(pt))
                    pT = p;
            }
        }
        // If the first match is the dragged bar itself, no other bar is tried and this stage finds
        // nothing.
        if (pT != NULL && pT != this)
        {
            CRect L, D;
            pT->GetParentFrame()->GetWindowRect(&L);
            pT->m_pDockBar->GetWindowRect(&D);
            int nKind = UXDT_FLOAT;
            CRect rc;
            // Halving the frame must leave room for both bars. A frame from 100 to 300 is 200 high
            // and gives halves of 100: a cursor at y 100 to 131 picks the upper half, 100 to 200,
            // and one at y 268 or more the lower half, 200 to 300.
            if (L.Width() >= minW && L.Height() / 2 >= minH && L.Height() / 2 >= pT->GetMinHeight())
            {
                if (pt.y < L.top + 32)
                    nKind = UXDT_ABOVE, rc.SetRect(D.left, L.top, D.right, L.top + L.Height() / 2);
                else if (pt.y >= L.bottom - 32)
                    nKind = UXDT_BELOW, rc.SetRect(D.left, L.top + L.Height() / 2, D.right, L.bottom);
            }
            // Left and right are tried only when above and below did not match, so a corner of the
            // frame goes to above or below whenever the height allows it.
            if (nKind == UXDT_FLOAT && L.Height() >= minH && L.Width() / 2 >= minW &&
                L.Width() / 2 >= pT->GetMinWidth())
            {
                if (pt.x < L.left + 32)
                    nKind = UXDT_LEFT_OF, rc.SetRect(L.left, D.top, L.left + L.Width() / 2, D.bottom);
                else if (pt.x >= L.right - 32)
                    nKind = UXDT_RIGHT_OF, rc.SetRect(L.left + L.Width() / 2, D.top, L.right, D.bottom);
            }
            // Checked again because the rectangle mixes the frame's extent in one direction with
            // that of the inner dock bar in the other, which the tests above did not measure.
            if (nKind != UXDT_FLOAT && rc.Width() >= minW && rc.Height() >= minH)
            {
                t.nKind = nKind;
                t.bNested = 1;
                t.pTargetBar = pT;
                t.rcTarget = rc;
            }
        }
    }

    // The frame's outer edge: a new row in ring 1.
    if (bSearch && t.nKind == UXDT_FLOAT)
    {
        CUxDockBar* pOuter[4];
        bool bAll = true;
        for (int i = 0; i < 4; i++)
            if ((pOuter[i] = CUxDockBar::FindRingBar(pSite, 0, kSideIDs[i], FALSE)) == NULL)
                bAll = false;
        // This stage needs the outermost dock bar of all four sides; a frame lacking one of them
        // gets no outer-edge target.
        if (bAll)
        {
            // The rectangle takes left, top, right and bottom in that order, hence the indexes 2,
            // 0, 3, 1 of the side table.
            CRect R(pOuter[2]->m_rcInnerEdge.left, pOuter[0]->m_rcInnerEdge.top, pOuter[3]->m_rcInnerEdge.left,
                pOuter[1]->m_rcInnerEdge.top);
            CRect rcNear(R);
            rcNear.InflateRect(12, 12);
            if (!R.IsRectEmpty() && rcNear.PtInRect(pt))
            {
                // A 16 pixel strip along each side triggers the side, while the outline shows the
                // thickness the bar would get: the height of its horizontal size for top and
                // bottom, the width of its vertical size for left and right. In a corner top or
                // bottom wins over left or right, if the bar's style allows that side.
                for (int i = 0; i < 4 && t.nKind == UXDT_FLOAT; i++)
                {
                    if ((m_dwDockStyle & kSideAlign[i]) == 0)
                        continue;
                    CRect strip(R), rc(R);
                    switch (i)
                    {
                    case 0: strip.bottom = R.top + 16; rc.bottom = R.top + m_sizeDockedH.cy; break;
                    case 1: strip.top = R.bottom - 16; rc.top = R.bottom - m_sizeDockedH.cy; break;
                    case 2: strip.right = R.left + 16; rc.right = R.left + m_sizeDockedV.cx; break;
                    default: strip.left = R.right - 16; rc.left = R.right - m_sizeDockedV.cx; break;
                    }
                    if (strip.PtInRect(pt))
                    {
                        t.nKind = UXDT_EDGE_TOP + i;
                        t.nRing = 1;
                        t.rcTarget = rc;
                    }
                }
            }
        }
    }

    // The inner edge of the rings.
    CRect rcF32(rcF);
    rcF32.InflateRect(32, 32);
    if (bSearch && t.nKind == UXDT_FLOAT && rcF32.PtInRect(pt))
    {
        CRect V;
        // With reposQuery the frame only works out the rectangle left over for the view; no window
        // is moved. The result is in client coordinates and is converted for the comparison with
        // the cursor.
        pSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &V);
        pSite->ClientToScreen(&V);
        if (V.PtInRect(pt))
        {
            // A bar docked here takes at most three quarters of the view: with a view 800 wide a
            // bar of 700 is shown and docked at 600, so part of the view stays visible.
            const int capW = ::MulDiv(V.Width(), 3, 4), capH = ::MulDiv(V.Height(), 3, 4);
            for (int i = 0; i < 4 && t.nKind == UXDT_FLOAT; i++)
            {
                if ((m_dwDockStyle & kSideAlign[i]) == 0)
                    continue;
                CRect strip(V), rc(V);
                switch (i)
                {
                case 0: strip.bottom = V.top + 12; rc.bottom = V.top + std::min((int)m_sizeDockedH.cy, capH); break;
                case 1: strip.top = V.bottom - 12; rc.top = V.bottom - std::min((int)m_sizeDockedH.cy, capH); break;
                case 2: strip.right = V.left + 12; rc.right = V.left + std::min((int)m_sizeDockedV.cx, capW); break;
                default: strip.left = V.right - 12; rc.left = V.right - std::min((int)m_sizeDockedV.cx, capW); break;
                }
                if (!strip.PtInRect(pt))
                    continue;
                CUxDockBar* pOuter = CUxDockBar::FindRingBar(pSite, 0, kSideIDs[i], FALSE);
                int b = 0;
                // Follows the rings inwards to the last one; b ends as the number of the innermost
                // ring, or 0 when there is just the outermost.
                for (CUxDockBar* p = pOuter; p != NULL && p->m_pRingInner != NULL; p = p->m_pRingInner)
                    b = p->m_pRingInner->m_nRing;
                const int a = IsDocked() ? RingOf(this) : 0;
                // Normally the bar gets a ring of its own inside the innermost one. With more than
                // two rings between that and the bar's own, the innermost is reused if its two
                // crossing sides hold no bars. For a floating bar (a = 0) and b = 3 that gives
                // ring 3 if they are empty and 4 if not; with b = 2 it is ring 3 in any case.
                int nRing = b + 1;
                if (b > a + 2)
                {
                    const UINT p1 = i < 2 ? UX_DOCKBAR_LEFT : UX_DOCKBAR_TOP;
                    const UINT p2 = i < 2 ? UX_DOCKBAR_RIGHT : UX_DOCKBAR_BOTTOM;
                    CUxDockBar* q1 = CUxDockBar::FindRingBar(pSite, b, p1, FALSE);
                    CUxDockBar* q2 = CUxDockBar::FindRingBar(pSite, b, p2, FALSE);
                    if ((q1 == NULL || q1->IsEmptyOfBars()) && (q2 == NULL || q2->IsEmptyOfBars()))
                        nRing = b;
                }
                // In a live drag the bar already stands in this dock bar under the cursor.
                // UXDT_NOTHING stops the search, so it is not docked again at the same side with
                // each move.
                if (IsLiveMode() && m_pDockBar == pOuter && pOuter != NULL)
                {
                    CRect rcDock;
                    pOuter->GetWindowRect(&rcDock);
                    if (rcDock.PtInRect(pt))
                    {
                        t.nKind = UXDT_NOTHING;
                        return;
                    }
                }
                t.nKind = UXDT_RING_TOP + i;
                t.nRing = nRing;
                t.rcTarget = rc;
            }
        }
    }

    // Next to a docked bar.
    if (bSearch && t.nKind == UXDT_FLOAT)
    {
        CUxControlBar* pT = NULL;
        // The matches are counted, not just the first taken: when several bars lie under the point
        // the choice would be arbitrary, and the bar is left to float.
        int nFound = 0;
        {
            CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
            CArray<CUxControlBar*, CUxControlBar*>& bars = UxGlobals::AllBars();
            for (INT_PTR i = 0; i < bars.GetSize(); i++)
            {
                CUxControlBar* p = bars[i];
                // A container is no target of its own: the bars inside it are.
                if (p->IsKindOf(RUNTIME_CLASS(CUxDynControlBar)))
                    continue;
                // Much the same filter as for floating bars, but for docked ones at one of the
                // four sides.
                if (p->GetSafeHwnd() == NULL || p->m_pDockSite != pSite || p->HasFixedLayout() || !p->IsWindowVisible() ||
                    p->IsFloating() || p->m_pDockBar == NULL || !IsSideID(p->GetDockBarID()) || p->IsMinimizedInRow())
                    continue;
                CRect rc;
                p->GetWindowRect(&rc);
                if (rc.PtInRect(pt))
                {
                    pT = p;
                    nFound++;
                }
            }
        }
        // Over its own place the bar has nowhere to go. UXDT_NOTHING draws no outline, and
        // applying it moves nothing.
        if (nFound == 1 && pT == this)
        {
            t.nKind = UXDT_NOTHING;
            t.pTargetBar = pT;
        }
        else if (nFound == 1 && !IsLiveMode() && (IsNestable() || RingOf(pT) == 0))
        {
            UINT nSide = pT->GetDockBarID();
            if (nSide == UX_DOCKBAR_FLOAT)
                nSide = UX_DOCKBAR_TOP;
            const bool bHorzSide = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_BOTTOM;
            // The bar must be allowed at the side of the bar it would join, since it ends up in
            // the same dock bar or in a container within it.
            if (m_dwDockStyle & AlignOfSide(nSide))
            {
                CRect W, D;
                pT->GetWindowRect(&W);
                pT->m_pDockBar->GetWindowRect(&D);
                int nKind = UXDT_FLOAT;
                bool bNested = false;
                CRect rc;
                if (W.Width() >= minW && minH <= 64 && pT->GetMinHeight() <= 64)
                {
                    // The 32 pixel band is split in two: its outer half means a place beside the
                    // bar in the dock bar, its inner half a container shared with it. For a top of
                    // 200, y 200 to 215 is not nested and y 216 to 231 is.
                    if (pt.y >= W.top && pt.y < W.top + 32)
                    {
                        nKind = UXDT_ABOVE;
                        rc.SetRect(W.left, W.top, W.right, W.top + W.Height() / 2);
                        bNested = pt.y >= W.top + 16;
                    }
                    else if (pt.y >= W.bottom - 32 && pt.y < W.bottom)
                    {
                        nKind = UXDT_BELOW;
                        rc.SetRect(W.left, W.top + W.Height() / 2, W.right, W.bottom);
                        bNested = pt.y < W.bottom - 16;
                    }
                }
                // The same bands on the left and right edges, reached when no upper or lower band
                // matched; the minimum widths now take the place of the heights.
                if (nKind == UXDT_FLOAT && W.Height() >= minH && minW <= 64 && pT->GetMinWidth() <= 64)
                {
                    if (pt.x >= W.left && pt.x < W.left + 32)
                    {
                        nKind = UXDT_LEFT_OF;
                        rc.SetRect(W.left, W.top, W.left + W.Width() / 2, W.bottom);
                        bNested = pt.x >= W.left + 16;
                    }
                    else if (pt.x >= W.right - 32 && pt.x < W.right)
                    {
                        nKind = UXDT_RIGHT_OF;
                        rc.SetRect(W.left + W.Width() / 2, W.top, W.right, W.bottom);
                        bNested = pt.x < W.right - 16;
                    }
                }
                if (nKind != UXDT_FLOAT)
                {
                    // A bar alone in its row gets a new row beside it instead.
                    if (bNested && !pT->IsFloating() && pT->IsSingleVisibleInRow(FALSE, FALSE))
                        bNested = false;
                    // True when the kind lies across the rows of the side: above or below at top
                    // and bottom, left or right of at the vertical sides. Without nesting this
                    // means a new row, so the outline is stretched over the whole length of the
                    // dock bar. Otherwise the bar goes into the row itself and the outline stays
                    // half the target bar.
                    const bool bAcross = (nKind == UXDT_ABOVE || nKind == UXDT_BELOW) == bHorzSide;
                    if (!bNested && bAcross)
                    {
                        if (bHorzSide)
                            rc.left = D.left, rc.right = D.right;
                        else
                            rc.top = D.top, rc.bottom = D.bottom;
                    }
                    const int nLength = bHorzSide ? rc.Width() : rc.Height();
                    // The length along the row must hold the bar's minimum; if not, t stays
                    // UXDT_FLOAT and the floating outline is used below.
                    if (nLength >= (bHorzSide ? minW : minH))
                    {
                        t.nKind = nKind;
                        t.bNested = bNested ? 1 : 0;
                        t.pTargetBar = pT;
                        t.rcTarget = rc;
                    }
                }
            }
        }
    }

    // No target: the floating frame the bar would get.
    if (t.nKind == UXDT_FLOAT)
    {
        CRect rc;
        // A floating bar keeps its frame's size and is shifted by the grab offset and the caption
        // extent: with x = 500, an offset of 16 and an extent of 16 the left edge comes to 468. A
        // docked bar gets the size it last had while floating, placed so that the grab point lies
        // under the cursor.
        if (pOwnFrame != NULL)
        {
            const int c = GetCaptionExtent();
            pOwnFrame->GetWindowRect(&rc);
            rc.OffsetRect(x - m_ptGrabFloat.x - c - rc.left, y - m_ptGrabFloat.y - c / 2 - rc.top);
        }
        else
            rc = CRect(CPoint(pt.x - m_ptGrabFloat.x, pt.y - m_ptGrabFloat.y), m_sizeFloated);
        // For UXDT_FLOAT the rectangle is stored with the site's window origin added. DrawOutline
        // and ApplyDockTarget both subtract it again, so a left edge of 490 with the site at 100
        // is held as 590 and used as 490. Change the three places together.
        rc.OffsetRect(rcF.TopLeft());
        t.rcTarget = rc;
    }
}

// ---- the outline ----------------------------------------------------------

void CUxControlBar::DrawOutline(const DockTarget& t)
{
    // This test must answer alike for the drawing and the erasing call; if only one of the two
    // passed, an outline would stay on the screen.
    if (t.nKind == UXDT_NOTHING || UsesFrameDocking() || IsLiveMode() || ::IsRectEmpty(&t.rcTarget) ||
        m_pDockSite == NULL)
        return;
    CRect rc(t.rcTarget);
    CRect rcF;
    m_pDockSite->GetWindowRect(&rcF);
    HWND hDraw = NULL;
    CRect rcOrigin;   // the drawing window's origin on the screen
    // The outline is drawn in the window that holds the place: the target bar's frame, the site
    // for a ring or edge, or the desktop for a floating frame. A window device context starts at
    // the window's corner, so the screen rectangle is shifted by that origin.
    if (t.pTargetBar != NULL)
    {
        CWnd* pDock = t.pTargetBar->m_pDockBar;
        if (pDock == NULL || pDock->GetSafeHwnd() == NULL)
            return;
        CRect rcDock;
        pDock->GetWindowRect(&rcDock);
        // Keeps the outline within the target's dock bar; a rectangle wholly outside it is not
        // drawn.
        if (!rc.IntersectRect(&rc, &rcDock))
            return;
        CFrameWnd* pFrame = t.pTargetBar->GetParentFrame();
        if (pFrame == NULL)
            return;
        hDraw = pFrame->m_hWnd;
        ::GetWindowRect(hDraw, &rcOrigin);
        if (pFrame != m_pDockSite)
            rcOrigin.OffsetRect(1, 1);
        rc.OffsetRect(-rcOrigin.left, -rcOrigin.top);
    }
    else if (t.nKind >= UXDT_RING_TOP && t.nKind <= UXDT_EDGE_RIGHT)
    {
        hDraw = m_pDockSite->m_hWnd;
        rc.OffsetRect(-rcF.left, -rcF.top);
    }
    else
    {
        hDraw = ::GetDesktopWindow();
        if (t.nKind == UXDT_FLOAT)
            rc.OffsetRect(-rcF.left, -rcF.top);
    }
    const int cx = ::GetSystemMetrics(SM_CXFRAME), cy = ::GetSystemMetrics(SM_CYFRAME);
    // Opposite strips must not meet, as a pixel inverted twice would vanish. With borders of 4 the
    // rectangle needs at least 9 in each direction.
    if (rc.Width() < 2 * cx + 1 || rc.Height() < 2 * cy + 1)
        return;
    // The window context also covers caption and borders, and DCX_LOCKWINDOWUPDATE permits drawing
    // while window updates are locked.
    HDC hdc = ::GetDCEx(hDraw, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hdc == NULL)
        return;
    if (::RectVisible(hdc, &rc))
    {
        // The two side strips start below the top strip and end above the bottom one, so no corner
        // is inverted twice. The same pattern at the same place restores the pixels on the second
        // call.
        HBRUSH hbr = MakeHalftoneBrush();
        HGDIOBJ hOld = ::SelectObject(hdc, hbr);
        ::PatBlt(hdc, rc.left, rc.top, rc.Width(), cy, PATINVERT);
        ::PatBlt(hdc, rc.left, rc.bottom - cy, rc.Width(), cy, PATINVERT);
        ::PatBlt(hdc, rc.left, rc.top + cy, cx, rc.Height() - 2 * cy, PATINVERT);
        ::PatBlt(hdc, rc.right - cx, rc.top + cy, cx, rc.Height() - 2 * cy, PATINVERT);
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hbr);
    }
    ::ReleaseDC(hDraw, hdc);
}

// ---- applying a target ----------------------------------------------------

BOOL CUxControlBar::ApplyDockTarget(const DockTarget& t)
{
    // The bar that moves is t.pBar, not necessarily this one: DockNextTo calls the method on the
    // neighbour. Everything about the old place is read before the switch, as docking overwrites
    // the bar's links.
    CUxControlBar* B = t.pBar;
    if (t.bNone || B == NULL || B->UsesFrameDocking() || B->m_pDockSite == NULL)
        return FALSE;
    CFrameWnd* pSite = B->m_pDockSite;
    CRect rcF;
    pSite->GetWindowRect(&rcF);
    const CRect rc(t.rcTarget);
    const bool bHadDockBar = B->m_pDockBar != NULL;
    CFrameWnd* pOldParentFrame = B->GetParentFrame();
    CUxControlBar* T = t.pTargetBar;
    bool bFrameChanged = false;
    // A container the bar leaves dissolves when one bar or none is left.
    CUxDockDynBar* pOldInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)B->m_pDockBar);
    // The handle is kept besides the pointer so that, after the move, the container can be tested
    // for existence before its object is touched.
    const HWND hOldInner = pOldInner != NULL ? pOldInner->m_hWnd : NULL;

    switch (t.nKind)
    {
    case UXDT_FLOAT:
    {
        if (B->IsDocked() && B->m_pDockBar != NULL)
        {
            // Its neighbour in the row takes over its length.
            const BOOL bHorz = B->IsDockedHorizontally();
            CRect rcB;
            B->GetWindowRect(&rcB);
            CArray<CUxControlBar*, CUxControlBar*> row;
            int nThis = -1;
            B->GetRowResizableBars(row, FALSE, NULL, &nThis);
            CUxControlBar* pTake = NULL;
            if (nThis >= 0)
            {
                // The bars after the leaving one are searched first, and those before it only if
                // none follows. On a side the nearest visible bar wins; a side with hidden bars
                // alone yields its outermost one.
                for (int nDir = 1; nDir >= -1 && pTake == NULL; nDir -= 2)
                {
                    CUxControlBar* pHidden = NULL;
                    for (INT_PTR i = nThis + nDir; i >= 0 && i < row.GetSize(); i += nDir)
                    {
                        if (row[i]->IsVisible())
                        {
                            pTake = row[i];
                            break;
                        }
                        pHidden = row[i];
                    }
                    if (pTake == NULL)
                        pTake = pHidden;
                }
            }
            // The row keeps its total length: when a bar 200 wide leaves, a neighbour with a
            // stored width of 300 is set to 500.
            if (pTake != NULL)
                pTake->SetStoredLength(bHorz, pTake->GetStoredLength(bHorz) + (bHorz ? rcB.Width() : rcB.Height()));
        }
        // Takes off the site origin that ComputeDockTarget added, which gives the screen position
        // for the frame. The dock context is told the same place, so both memories of the floating
        // position agree.
        const int x = rc.left - rcF.left, y = rc.top - rcF.top;
        B->FloatControlBar(x, y, CBRS_ALIGN_TOP);
        if (B->m_pDockContext != NULL)
            B->m_pDockContext->m_ptMRUFloatPos = CPoint(x, y);
        if (B->IsLiveMode())
            B->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
        else
            pSite->RecalcLayout();
        // Floating returns here, past the common ending: FloatControlBar has already collapsed the
        // old container and laid out the frames concerned.
        return TRUE;
    }
    case UXDT_ABOVE:
    case UXDT_BELOW:
    case UXDT_LEFT_OF:
    case UXDT_RIGHT_OF:
    {
        if (T == NULL || T->m_pDockBar == NULL)
            return FALSE;
        const bool bAlongVert = t.nKind == UXDT_ABOVE || t.nKind == UXDT_BELOW;   // stacks vertically
        const UINT nSide = T->GetDockBarID();
        const bool bVertSide = nSide == UX_DOCKBAR_LEFT || nSide == UX_DOCKBAR_RIGHT;
        CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)T->m_pDockBar);
        if (t.bNested)
        {
            // A nested drop leaves the dock bar's rows as they are. Both bars move into a new
            // container that takes the target bar's entry, so nothing but the side has to be
            // passed on.
            UINT nNestSide = t.nKind == UXDT_ABOVE ? UX_DOCKBAR_TOP
                : t.nKind == UXDT_BELOW            ? UX_DOCKBAR_BOTTOM
                : t.nKind == UXDT_LEFT_OF          ? UX_DOCKBAR_LEFT
                                                   : UX_DOCKBAR_RIGHT;
            if (!T->NestBarBeside(B, nNestSide))
                return FALSE;
        }
        else if (bAlongVert == bVertSide && !T->IsFloating() && pDock != NULL)
        {
            // Beside T in its own row, at the rectangle.
            if (bVertSide)
            {
                // The rectangle is half of the target bar, so both bars get that half as their
                // length and share the thickness. A target 400 wide in a horizontal row leaves two
                // bars of 200. The sizes are set before docking, since the row is laid out from
                // them.
                T->m_sizeDockedV.cy = rc.Height();
                B->m_sizeDockedV.cy = rc.Height();
                B->m_sizeDockedV.cx = T->m_sizeDockedV.cx;
            }
            else
            {
                T->m_sizeDockedH.cx = rc.Width();
                B->m_sizeDockedH.cx = rc.Width();
                B->m_sizeDockedH.cy = T->m_sizeDockedH.cy;
            }
            pDock->DockControlBar(B, &rc);
            bFrameChanged = true;
        }
        else if (pDock != NULL)
        {
            // A new row before or after T's row.
            CArray<CUxControlBar*, CUxControlBar*> row;
            // The old and the new row split the former thickness. With a row 120 high the
            // rectangle is 60 high, and the bars of the target's row are set to 60 as well. The
            // moving bar is skipped because it may stand in that row and is about to leave it.
            T->GetRowResizableBars(row, FALSE);
            for (INT_PTR i = 0; i < row.GetSize(); i++)
            {
                if (row[i] == B)
                    continue;
                if (bAlongVert)
                    row[i]->m_sizeDockedH.cy = rc.Height();
                else
                    row[i]->m_sizeDockedV.cx = rc.Width();
            }
            if (bAlongVert)
                B->m_sizeDockedH = CSize(rc.Width(), rc.Height());
            else
                B->m_sizeDockedV = CSize(rc.Width(), rc.Height());
            const bool bBefore = t.nKind == UXDT_ABOVE || t.nKind == UXDT_LEFT_OF;
            pDock->DockBarInNewRow(B, T, bBefore);
        }
        else
            return FALSE;
        break;
    }
    case UXDT_RING_TOP:
    case UXDT_RING_BOTTOM:
    case UXDT_RING_LEFT:
    case UXDT_RING_RIGHT:
    {
        const int i = t.nKind - UXDT_RING_TOP;
        // Only the thickness is taken from the rectangle; the bar's remembered length along the
        // row stays as it was.
        if (i < 2)
            B->m_sizeDockedH.cy = rc.Height();
        else
            B->m_sizeDockedV.cx = rc.Width();
        // The outermost dock bar of the side is the way in to its rings. t.nRing can be one more
        // than the innermost ring found during the search.
        CUxDockBar* pDock = CUxDockBar::FindRingBar(pSite, 0, kSideIDs[i], FALSE);
        if (pDock != NULL && t.nRing != 0)
            pDock = pDock->GetRingBar(t.nRing);
        if (pDock == NULL)
            return FALSE;
        pDock->DockBarAsRow(B, TRUE);
        bFrameChanged = true;
        break;
    }
    case UXDT_EDGE_TOP:
    case UXDT_EDGE_BOTTOM:
    case UXDT_EDGE_LEFT:
    case UXDT_EDGE_RIGHT:
    {
        const int i = t.nKind - UXDT_EDGE_TOP;
        // For the left and right edges a ring is inserted at 1 first, and only then is ring 1
        // looked up. Looking it up earlier would give the dock bar that held the number before.
        // Top and bottom use the present ring 1.
        if (i >= 2)
            CUxDockBar::InsertRing(pSite, 1);
        CUxDockBar* pOuter = CUxDockBar::FindRingBar(pSite, 0, kSideIDs[i], FALSE);
        CUxDockBar* pDock = pOuter != NULL ? pOuter->GetRingBar(1) : NULL;
        if (pDock == NULL)
            return FALSE;
        if (i < 2)
            B->m_sizeDockedH.cy = rc.Height();
        else
            B->m_sizeDockedV.cx = rc.Width();
        pDock->DockBarAsRow(B, FALSE);
        bFrameChanged = true;
        break;
    }
    case UXDT_NOTHING:
        pSite->DelayRecalcLayout();
        return TRUE;
    default:
        return FALSE;
    }

    // Runs only when the bar really left its container, so a move within the same container does
    // not dissolve it.
    if (hOldInner != NULL && ::IsWindow(hOldInner) && B->m_pDockBar != pOldInner)
        pOldInner->CollapseNestedContainers();
    if (bHadDockBar)
    {
        pSite->RecalcLayout();
        if (pOldParentFrame != NULL && pOldParentFrame != pSite && ::IsWindow(pOldParentFrame->m_hWnd))
        {
            pOldParentFrame->RecalcLayout();
            pOldParentFrame->RedrawWindow(NULL, NULL,
                RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
        }
    }
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although the size is unchanged; the
    // caption and splitters the bar draws in its non-client area are thus fitted to the new place.
    if (bFrameChanged && ::IsWindow(B->m_hWnd))
        B->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Creates a container with its own inner dock bar, puts it in this bar's slot of the outer dock
// bar, moves both bars inside and halves the old rectangle between them. The checks and the
// creation come first: up to that point neither bar has changed, so FALSE leaves both where they
// were.
BOOL CUxControlBar::NestBarBeside(CUxControlBar* B, UINT nSide)
{
    CDockBar* pDock = m_pDockBar;
    if (B == NULL || B == this || pDock == NULL || m_pDockSite == NULL || !IsSideID(nSide))
        return FALSE;
    // Index 0 of a dock bar's array is the empty entry that opens the first row, so a real bar
    // stands at 1 or later; -1 means it was not found.
    const int nPos = pDock->FindBar(this);
    if (nPos <= 0)
        return FALSE;

    // The halves of this bar's rectangle: B's on the given side.
    CRect rcT;
    GetWindowRect(&rcT);
    CRect rcHalfB(rcT), rcHalfT(rcT);
    // Both halves meet at the same line. A rectangle with top 100 and height 201 splits at 200:
    // the upper half is 100 high and the lower 101, with no gap from the rounding.
    switch (nSide)
    {
    case UX_DOCKBAR_TOP: rcHalfB.bottom = rcHalfT.top = rcT.top + rcT.Height() / 2; break;
    case UX_DOCKBAR_BOTTOM: rcHalfT.bottom = rcHalfB.top = rcT.top + rcT.Height() / 2; break;
    case UX_DOCKBAR_LEFT: rcHalfB.right = rcHalfT.left = rcT.left + rcT.Width() / 2; break;
    default: rcHalfT.right = rcHalfB.left = rcT.left + rcT.Width() / 2; break;
    }
    const bool bAcrossY = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_BOTTOM;

    CUxDynControlBar* pContainer = new CUxDynControlBar;
    // The container inherits this bar's docked sizes, so it fills the same share of the row as the
    // bar it replaces.
    pContainer->m_sizeDockedH = m_sizeDockedH;
    pContainer->m_sizeDockedV = m_sizeDockedV;
    const DWORD dwStyle = ((GetStyle() | (m_dwStyle & CBRS_ALIGN_ANY)) & ~0x00400001) | 0x0F10;
    // A row at the left side runs from top to bottom and one at the top from left to right. The
    // container's inner side is chosen by that: stacked bars need a left inner dock bar, bars side
    // by side a top one.
    if (!pContainer->Create(NULL, m_pDockSite, bAcrossY ? UX_DOCKBAR_LEFT : UX_DOCKBAR_TOP, dwStyle))
        return FALSE;   // a failed window deletes its object
    CUxDockDynBar* pInner = pContainer->m_pInnerDockBar;
    if (pInner == NULL)
    {
        pContainer->DestroyWindow();
        return FALSE;
    }

    // Must be read now, because the links of the dragged bar are overwritten below and its old
    // dock bar still has to drop its entry.
    CDockBar* pOldB = B->m_pDockBar;
    CFrameWnd* pOldBFrame = B->GetParentFrame();
    CUxControlBar* const parts[3] = {this, B, pContainer};
    // UXTF_NO_WM_SIZE stays set on all three bars while they are half moved and is cleared after
    // the last SetWindowPos, so the sizes on the way are not treated as sizes chosen for them.
    for (CUxControlBar* p : parts)
        p->m_nTrackFlags |= UXTF_NO_WM_SIZE;

    // The container takes this bar's entry; both bars go inside it.
    pDock->m_arrBars[nPos] = pContainer;
    pContainer->m_pDockBar = pDock;
    pContainer->m_dwStyle &= ~CBRS_FLOATING;
    // The container takes over the floating state of the dock bar around it. The two bars inside
    // lose theirs and follow the alignment of the inner dock bar, even if the container itself
    // floats.
    if (pDock->m_bFloating)
        pContainer->m_dwStyle |= CBRS_FLOATING;
    pInner->m_bFloating = FALSE;
    const DWORD dwInnerAlign = pInner->m_dwStyle & CBRS_ALIGN_ANY;
    for (CUxControlBar* p : {this, B})
    {
        p->m_dwStyle = (p->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwInnerAlign | CBRS_BORDER_ANY;
        p->m_pDockBar = pInner;
    }
    pContainer->SetParent(pDock);
    SetParent(pInner);
    B->SetParent(pInner);
    // The old dock bar may be the same one the container was just put into. That is why the
    // container's entry was written through nPos beforehand: removing the other bar can shift the
    // array.
    if (pOldB != NULL && pOldB != pInner)
    {
        CUxDockBar* pOldUx = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pOldB);
        if (pOldB->m_bFloating || pOldUx == NULL)
            pOldB->RemoveControlBar(B);
        else
            pOldUx->DetachControlBar(B, -1, 0, TRUE);
    }
    const bool bBFirst = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_LEFT;
    // Empty entries mark the ends of a row, so this is a single row of two bars. Their order in
    // the array is their order on the screen, and the new bar comes first for the top and left
    // sides.
    pInner->m_arrBars.RemoveAll();
    pInner->m_arrBars.Add(NULL);
    pInner->m_arrBars.Add(bBFirst ? (CControlBar*)B : this);
    pInner->m_arrBars.Add(bBFirst ? (CControlBar*)this : B);
    pInner->m_arrBars.Add(NULL);

    // Each bar its half, in the container's client coordinates.
    CRect rcDock(rcT);
    pDock->ScreenToClient(&rcDock);
    pContainer->SetWindowPos(NULL, rcDock.left, rcDock.top, rcDock.Width(), rcDock.Height(),
        SWP_NOZORDER | SWP_NOACTIVATE);
    pContainer->m_sizeFloated = rcT.Size();
    const CRect halves[2] = {rcHalfT, rcHalfB};
    CControlBar* const owners[2] = {this, B};
    for (int i = 0; i < 2; i++)
    {
        CUxControlBar* p = (CUxControlBar*)owners[i];
        const CRect& h = halves[i];
        // The half serves as docked size for both directions, so the bar starts from the same
        // extent if the container is later turned.
        p->m_sizeDockedH = CSize(h.Width(), h.Height());
        p->m_sizeDockedV = CSize(h.Width(), h.Height());
        CRect rc(h);
        pContainer->ScreenToClient(&rc);
        p->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (CUxControlBar* p : parts)
        p->m_nTrackFlags &= ~UXTF_NO_WM_SIZE;

    // Taking the bar out of its old dock bar may have emptied a ring, which is removed before the
    // layout is calculated.
    CUxDockBar::RemoveEmptyRings(m_pDockSite);
    CFrameWnd* pFrame = pContainer->GetParentFrame();
    if (pFrame != NULL)
    {
        pFrame->RecalcLayout();
        pFrame->RedrawWindow(NULL, NULL,
            RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    pContainer->RepositionSingleChild();
    pContainer->InitNcButtons();
    pContainer->RepositionNcButtons();
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pFrame->DelayRecalcLayout();
    if (pOldBFrame != NULL && pOldBFrame != m_pDockSite && pOldBFrame != pFrame && ::IsWindow(pOldBFrame->m_hWnd))
        pOldBFrame->DelayRecalcLayout();
    return TRUE;
}

// ---- floating, toggling, docking from code ---------------------------------

CMiniDockFrameWnd* CUxControlBar::CreateFloatingFrame(DWORD dwStyle)
{
    // Throws instead of returning NULL, so callers use the result unchecked. FloatControlBar tests
    // m_pDockSite before it gets here.
    if (m_pDockSite == NULL)
        AfxThrowResourceException();
    return m_pDockSite->CreateFloatingFrame(dwStyle);
}

void CUxControlBar::FloatControlBar(int x, int y, DWORD dwStyle)
{
    if (m_pDockSite == NULL)
        return;
    CDockBar* pOldDock = m_pDockBar;
    CFrameWnd* pOldParentFrame = GetParentFrame();
    // A bar alone in its floating frame needs no new frame: the present one is moved to the new
    // place and the bar's links stay as they are.
    if (pOldDock != NULL && pOldDock->m_bFloating && pOldDock->GetDockedCount() == 1)
    {
        CFrameWnd* pMini = pOldDock->GetParentFrame();
        if (pMini != NULL)
        {
            pMini->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pMini->RecalcLayout();
            pMini->UpdateWindow();
        }
        m_ptFloatPos = CPoint(x, y);
        return;
    }
    // Remembers the side for ToggleDocking, which docks the bar there again. A dock bar inside a
    // container or with another id is not recorded, so the last real side survives.
    if (pOldDock != NULL && !pOldDock->m_bFloating && m_pDockContext != NULL && IsSideID(pOldDock->GetDlgCtrlID()))
        m_pDockContext->m_uMRUDockID = pOldDock->GetDlgCtrlID();
    // A bar with dynamic size is laid out horizontally while floating, so a left or right
    // alignment is turned into top.
    if (m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    // Read before the bar changes its parent. A hidden bar gets a frame that stays hidden too.
    const bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    CMiniDockFrameWnd* pFrame = CreateFloatingFrame(dwStyle);
    pFrame->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pFrame->m_hWndOwner == NULL)
        pFrame->m_hWndOwner = m_pDockSite->m_hWnd;
    // Size messages during the move into the frame are passing states; the flag is lifted before
    // the frame's own layout gives the bar its size.
    m_nTrackFlags |= UXTF_NO_WM_SIZE;
    pFrame->m_wndDockBar.DockControlBar(this);
    m_nTrackFlags &= ~UXTF_NO_WM_SIZE;
    pFrame->RecalcLayout(TRUE);
    if (bVisible)
    {
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->UpdateWindow();
    }
    m_ptFloatPos = CPoint(x, y);

    CUxDockBar* pOldUx = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pOldDock);
    if (pOldUx != NULL && !pOldUx->m_bFloating && pOldUx->GetSafeHwnd() != NULL)
    {
        // The framework's move into the floating frame left a placeholder
        // there; a resizable bar keeps none, and one would keep a container
        // of one bar alive.
        pOldUx->RemovePlaceHolder(this);
        pOldUx->CollapseNestedContainers();
    }
    if (pOldParentFrame != NULL && pOldParentFrame != m_pDockSite && ::IsWindow(pOldParentFrame->m_hWnd))
    {
        pOldParentFrame->RecalcLayout();
        pOldParentFrame->RedrawWindow(NULL, NULL,
            RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    // A resizable bar keeps no places in the dock bars it left.
    POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, (CObject*)m_pDockSite->m_listControlBars.GetNext(pos));
        if (pDock != NULL && !pDock->m_bFloating && pDock->IsKindOf(RUNTIME_CLASS(CUxDockBar)))
            pDock->RemovePlaceHolder(this);
    }
    // Comes after the placeholders are gone, as a ring that still held one would not count as
    // empty, and before the layout that closes the gap.
    CUxDockBar::RemoveEmptyRings(m_pDockSite);
    m_pDockSite->RecalcLayout();
    RepositionSingleChild();
}

void CUxControlBar::ToggleDocking()
{
    if (m_pDockSite == NULL)
        return;
    // Bars with a fixed layout are docked by the framework, whose dock context holds their last
    // places; the code below would bypass it.
    if (UsesFrameDocking())
    {
        if (m_pDockContext != NULL)
            m_pDockContext->ToggleDocking();
        m_pDockSite->DelayRecalcLayout();
        return;
    }
    if (IsDocked())
    {
        FloatAtLastPos(CBRS_ALIGN_TOP);
        return;
    }
    // A floating bar docks again where it last docked (the top side when
    // it never was docked).
    UINT nSide = m_pDockContext != NULL ? m_pDockContext->m_uMRUDockID : 0;
    // The remembered side is used only if it is a real one and the bar's style still allows it.
    // Otherwise the first allowed side in the table order is taken: a bar allowed at the bottom
    // and left goes to the bottom. If no side is allowed the bar stays floating.
    if (!IsSideID(nSide) || (m_dwDockStyle & AlignOfSide(nSide)) == 0)
    {
        nSide = 0;
        for (int i = 0; i < 4 && nSide == 0; i++)
            if (m_dwDockStyle & kSideAlign[i])
                nSide = kSideIDs[i];
    }
    if (nSide != 0)
        DockAtSide(nSide, 0, NULL, TRUE);
}

BOOL CUxControlBar::DockAtSide(UINT nDockBarID, int nRing, CFrameWnd* pFrame, BOOL bRecalc)
{
    // NULL stands for the bar's own site, and ring 0 for the outermost dock bar of the side.
    if (pFrame == NULL)
        pFrame = m_pDockSite;
    CUxDockBar* pDock = CUxDockBar::FindRingBar(pFrame, 0, nDockBarID, FALSE);
    if (pDock != NULL && nRing != 0)
        pDock = pDock->GetRingBar(nRing);
    if (pDock == NULL)
        return FALSE;
    CFrameWnd* pOldParentFrame = GetParentFrame();
    // The handle is kept, not the pointer: docking may take the last bar out of a floating frame,
    // which then goes together with its object. RelayoutFrameLeft can test a handle but not a dead
    // pointer. It stays NULL when the bar does not change frames.
    const HWND hOldParentFrame = pOldParentFrame != NULL && pOldParentFrame != pFrame ? pOldParentFrame->m_hWnd : NULL;
    pDock->DockBarAsRow(this, TRUE);
    if (bRecalc)
    {
        pFrame->RecalcLayout();
        RelayoutFrameLeft(hOldParentFrame);
    }
    return TRUE;
}

void CUxControlBar::RelayoutFrameLeft(HWND hFrame)
{
    if (hFrame == NULL || !::IsWindow(hFrame))
        return;
    // FromHandlePermanent finds only a window that has a lasting object and makes no temporary
    // one, so a handle without such a frame object is passed over.
    if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hFrame)))
        pFrame->RecalcLayout();
}

// Builds the same kind of target a drag would find, from a table instead of the cursor, and
// applies it. It is pBar that moves; this bar is the neighbour and must stand in a dock bar.
BOOL CUxControlBar::DockNextTo(CUxControlBar* pBar, BOOL bAlongRow, BOOL bAfter, CFrameWnd* pFrame, BOOL bRecalc)
{
    if (pBar == NULL || m_pDockBar == NULL)
        return FALSE;
    DockTarget t;
    t.bNone = 0;
    t.pBar = pBar;
    t.pTargetBar = this;
    // This is the whole rectangle of the bar, not a half as in a drag, so the sizes
    // ApplyDockTarget derives from it are those of the full bar.
    GetWindowRect(&t.rcTarget);
    const UINT nSide = GetDockBarID();
    struct Row { int nAcross, nAcrossAfter; bool bNestAcross; int nAlong, nAlongAfter; bool bNestAlong; };
    // The rows follow the numeric order of the ids (top, left, right, bottom), not the order of
    // kSideIDs.
    static const Row kTable[5] = {
        {1, 2, false, 4, 3, true},   // top
        {3, 4, true, 2, 1, false},   // left
        {4, 3, true, 2, 1, false},   // right
        {2, 1, false, 4, 3, true},   // bottom
        {4, 3, true, 2, 1, true},    // floating
    };
    // The right side has id 59421, minus 59419 is row 2; a floating bar's id is no side and falls
    // to row 4.
    const Row& r = kTable[IsSideID(nSide) ? nSide - UX_DOCKBAR_TOP : 4];
    t.nKind = bAlongRow ? (bAfter ? r.nAlongAfter : r.nAlong) : (bAfter ? r.nAcrossAfter : r.nAcross);
    t.bNested = (bAlongRow ? r.bNestAlong : r.bNestAcross) ? 1 : 0;
    BOOL bResult = ApplyDockTarget(t);
    if (pFrame == NULL)
        pFrame = m_pDockSite;
    // The frame is laid out whether or not the move succeeded, at once or delayed as the caller
    // asked.
    if (pFrame != NULL)
    {
        if (bRecalc)
            pFrame->RecalcLayout();
        else
            pFrame->DelayRecalcLayout();
    }
    return bResult;
}
