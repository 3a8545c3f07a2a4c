/*
 * Arranges control bars in rows along the edges of a frame and nests further dock bars inside them
 * as rings. The shared state is m_arrBars, where a NULL ends a row, a small number is the
 * remembered ID of a bar that left, and any other entry is a docked bar; entry 0 is the leading
 * NULL. Docking and detaching edit this array, and CalcFixedLayout later turns it into window
 * positions during the frame's layout. Each ring is a set of four dock bars, one for each side,
 * with the same m_nRing, linked to its neighbours through m_pRingOuter and m_pRingInner. The ring
 * functions must change links, numbers and window order together.
 */
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "fw/DockContext.h"
#include "fw/afxmt.h"
#include "fw/MiniDockFrameWnd.h"
#include "uilib/docking/UxMiniDockFrameWnd.h"

IMPLEMENT_DYNCREATE(CUxDockBar, CDockBar)

const char* const CUxDockBar::CLASS_NAME = "Tavlo-DockBar";

namespace {

// The ring functions index their arrays of four by this order. Entry 3, the right side, is also
// the window behind which the next ring's bars are placed.
const UINT kSides[4] = {UX_DOCKBAR_TOP, UX_DOCKBAR_BOTTOM, UX_DOCKBAR_LEFT, UX_DOCKBAR_RIGHT};
const DWORD DOCKBAR_WS = 0x56000000;

// The skin picture of the dock bars, read again only when the file's time
// or size changes.
struct SkinCache
{
    CString strPath;
    FILETIME ftWrite = {0, 0};
    DWORD nSize = 0xFFFFFFFF;
    CBitmap bitmap;
    bool bValid = false;

    // The returned bitmap still belongs to the cache and lasts until a later call finds a changed
    // or absent file. NULL means that there is no usable picture.
    CBitmap* Get()
    {
        CString path = GetSkinImagePath("menu_back.bmp", 2);
        WIN32_FILE_ATTRIBUTE_DATA fad;
        if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &fad))
        {
            Reset();
            return NULL;
        }
        // A failed load is remembered too, because path, size and time are stored before loading.
        // An unreadable file is thus tried once and not at every paint.
        if (path == strPath && fad.nFileSizeLow == nSize && ::CompareFileTime(&fad.ftLastWriteTime, &ftWrite) == 0)
            return bValid ? &bitmap : NULL;
        Reset();
        strPath = path;
        nSize = fad.nFileSizeLow;
        ftWrite = fad.ftLastWriteTime;
        bValid = LoadBitmapFile(bitmap, path, NULL);
        return bValid ? &bitmap : NULL;
    }
    void Reset()
    {
        bitmap.DeleteObject();
        bValid = false;
        strPath.Empty();
        nSize = 0xFFFFFFFF;
    }
};
SkinCache& Skin()
{
    static SkinCache s;
    return s;
}

DWORD InnerStyle(UINT nSide) { return UxGlobals::OuterDockBarStyle(nSide) & CBRS_ALIGN_ANY; }

} // namespace

// The ring links start out as NULL; the functions that create a ring set them once the window
// exists.
CUxDockBar::CUxDockBar(int nRing)
    : CDockBar(FALSE), m_bLocked(0), m_nRing(nRing), m_pRingOuter(NULL), m_pRingInner(NULL),
      m_rcInnerEdge(0, 0, 0, 0), m_bInRefresh(0)
{
    RegisterDockBarClass();
}

CUxDockBar::~CUxDockBar() {}

// May be called repeatedly: a class that is already registered counts as success.
bool CUxDockBar::RegisterDockBarClass()
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSA wc;
    if (::GetClassInfoA(hInst, CLASS_NAME, &wc))
        return true;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    return ::RegisterClassA(&wc) != 0;
}

BOOL CUxDockBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterDockBarClass() || !CWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that this class name replaces whatever the base has chosen.
    cs.lpszClass = CLASS_NAME;
    return TRUE;
}

// A remembered ID counts as content here. A ring that holds nothing but such IDs is therefore kept
// by RemoveEmptyRings, and a bar can still return to its place.
bool CUxDockBar::IsEmptyOfBars() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (m_arrBars[i] != NULL)
            return false;
    return true;
}

BOOL CUxDockBar::DestroyWindow()
{
    // Windows destroys child windows along with their parent, so the docked bars must be moved to
    // the frame before this window goes.
    ReleaseAllBars();
    return CDockBar::DestroyWindow();
}

void CUxDockBar::ReleaseAllBars()
{
    // While this is set, WM_SIZEPARENT, RefreshNestedLayout and CollapseNestedContainers do
    // nothing, so no layout runs over a half-emptied array.
    m_bLocked = 1;
    // Going backwards keeps the indexes still to be visited valid. The first and last entries stay
    // as row ends: NULL, A, B, NULL becomes NULL, NULL.
    for (INT_PTR i = m_arrBars.GetSize() - 2; i >= 1; i--)
    {
        void* p = m_arrBars[i];
        if (p != NULL && !IsPlaceHolder(p))
        {
            CControlBar* pBar = (CControlBar*)p;
            CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, pBar);
            if (pUx != NULL)
                pUx->m_nTrackFlags |= UXTF_NO_WM_SIZE;
            pBar->m_pDockBar = NULL;
            CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, pBar);
            // A container's inner dock bar is emptied first, so bars at every depth are handed
            // over before the container itself moves.
            if (pContainer != NULL && pContainer->m_pInnerDockBar != NULL &&
                pContainer->m_pInnerDockBar->GetSafeHwnd() != NULL)
                ((CUxDockBar*)pContainer->m_pInnerDockBar)->ReleaseAllBars();
            // The frame becomes the parent, which keeps the bar's window alive when this dock bar
            // is destroyed.
            if (m_pDockSite != NULL && pBar->GetSafeHwnd() != NULL && pBar->GetParent() != m_pDockSite)
                pBar->SetParent(m_pDockSite);
            if (pUx != NULL)
                pUx->m_nTrackFlags &= ~UXTF_NO_WM_SIZE;
        }
        m_arrBars.RemoveAt(i);
    }
    m_bLocked = 0;
}

// The nested containers docked here, in entry order.
static void CollectContainers(const CPtrArray& arrBars, CArray<CUxDynControlBar*, CUxDynControlBar*>& arr)
{
    for (INT_PTR i = 1; i < arrBars.GetSize(); i++)
    {
        void* p = arrBars[i];
        // Remembered IDs must be sorted out before the cast, since they are numbers stored as
        // pointers and must not be dereferenced.
        if (p == NULL || CDockBar::IsPlaceHolder(p))
            continue;
        if (CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, (CObject*)p))
            arr.Add(pContainer);
    }
}

// Refreshes the nested dock bars first and then repaints this one with all its children.
// m_bInRefresh stops a call that comes back here while the refresh is still running.
void CUxDockBar::RefreshNestedLayout()
{
    if (m_bLocked || m_bInRefresh || GetSafeHwnd() == NULL)
        return;
    m_bInRefresh = 1;
    CArray<CUxDynControlBar*, CUxDynControlBar*> containers;
    CollectContainers(m_arrBars, containers);
    for (INT_PTR i = 0; i < containers.GetSize(); i++)
    {
        CUxDynControlBar* p = containers[i];
        if (p->GetSafeHwnd() != NULL && p->IsVisible() && !p->HasFixedLayout() && p->m_pInnerDockBar != NULL)
            p->m_pInnerDockBar->RefreshNestedLayout();
    }
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    m_bInRefresh = 0;
}

// Passes the request down through the nested containers. It works on a collected list, because a
// container that leaves m_arrBars on the way would shift the indexes of a direct loop.
void CUxDockBar::CollapseNestedContainers()
{
    if (m_bLocked || m_arrBars.GetSize() < 2)
        return;
    CArray<CUxDynControlBar*, CUxDynControlBar*> containers;
    CollectContainers(m_arrBars, containers);
    for (INT_PTR i = 0; i < containers.GetSize(); i++)
        if (containers[i]->m_pInnerDockBar != NULL && containers[i]->m_pInnerDockBar->GetSafeHwnd() != NULL)
            containers[i]->m_pInnerDockBar->CollapseNestedContainers();
}

LRESULT CUxDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_CREATE:
        EnableToolTips(TRUE);
        break;
    case WM_DESTROY:
        ReleaseAllBars();
        // fall through
    case WM_NCDESTROY:
        // Cuts the links from both sides, so that no neighbour keeps a pointer to a destroyed bar.
        // The neighbours are not joined to each other here; RemoveEmptyRings does that before it
        // destroys a bar. At WM_NCDESTROY the links are normally NULL already and nothing happens.
        if (m_pRingInner != NULL)
            m_pRingInner->m_pRingOuter = NULL;
        m_pRingInner = NULL;
        if (m_pRingOuter != NULL)
            m_pRingOuter->m_pRingInner = NULL;
        m_pRingOuter = NULL;
        break;
    case WM_SIZEPARENT:
    {
        // A locked bar takes no part in the frame's layout and leaves the remaining rectangle as
        // it was.
        if (m_bLocked)
            return 0;
        // The base class must run first: it places this bar and cuts its space off the rectangle
        // in lParam. What remains starts at this bar's inner edge.
        LRESULT r = CDockBar::WindowProc(nMsg, wParam, lParam);
        UINT nID = GetDlgCtrlID();
        if ((m_dwStyle & CBRS_ALIGN_ANY) && nID != UX_DOCKBAR_FLOAT && m_pDockSite != NULL)
        {
            AFX_SIZEPARENTPARAMS* p = (AFX_SIZEPARENTPARAMS*)lParam;
            CRect rc(p->rect);
            // The remaining rectangle is flattened to a line at the inner edge. If a top bar is 40
            // high and the space began at 0, the rest begins at 40 and the line lies at y = 40.
            switch (nID)
            {
            case UX_DOCKBAR_TOP: rc.bottom = rc.top; break;
            case UX_DOCKBAR_LEFT: rc.right = rc.left; break;
            case UX_DOCKBAR_RIGHT: rc.left = rc.right; break;
            default: rc.top = rc.bottom; break;
            }
            // Stored in screen coordinates, so it can be compared with window rectangles whatever
            // their parent is.
            m_pDockSite->ClientToScreen(&rc);
            m_rcInnerEdge = rc;
        }
        return r;
    }
    case WM_HELPHITTEST:
        return 0;
    case WM_CONTEXTMENU:
        return 0;
    case WM_CANCELMODE:
    {
        // Goes straight to the default procedure, past CDockBar's own handling. In help mode an
        // open menu is left alone, while tooltips are cancelled in either case.
        LRESULT r = DefWindowProc(nMsg, wParam, lParam);
        CWinApp* pApp = AfxGetApp();
        if (!(pApp != NULL && pApp->m_bHelpMode) && !CUxControlBar::IsFrameInHelpMode(this))
            CancelMenuTracking();
        CancelToolTips();
        return r;
    }
    // Reports the background as done, because DoPaint fills the whole client area itself.
    case WM_ERASEBKGND:
        return TRUE;
    // Returning 0 without touching the rectangle makes the client area as large as the window, so
    // there is no frame left to paint in WM_NCPAINT.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    default:
        break;
    }
    return CDockBar::WindowProc(nMsg, wParam, lParam);
}

// ---- layout -------------------------------------------------------------

DWORD CUxDockBar::LayoutModeOf(CControlBar* pBar)
{
    // Must be tested first: a floating bar of dynamic size uses its most recent width even if it
    // is also horizontal.
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
        return LM_HORZ | LM_MRUWIDTH;
    if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
        return LM_HORZ | LM_HORZDOCK;
    return LM_VERTDOCK;
}

// Gives the space the bars may fill. During the frame's layout that is m_rectLayout; when this is
// empty, the parent's client area stands in, and without a parent the result is zero.
CSize CUxDockBar::GetLayoutSpace()
{
    if (!m_rectLayout.IsRectEmpty())
        return m_rectLayout.Size();
    CRect rcFrame(0, 0, 0, 0);
    if (GetParent() != NULL)
        GetParent()->GetClientRect(&rcFrame);
    return rcFrame.Size();
}

// Walks the array once with a pen that marks the next free point in the current row, moves the
// windows unless this is a mere size query, and returns the space needed. A row that does not fit
// is broken by inserting a NULL.
CSize CUxDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeResult = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeMax = GetLayoutSpace();
    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    // Without a handle nothing can be moved by a query. Otherwise all moves are gathered and
    // carried out together in FinishLayout.
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    BOOL bDockHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CPoint pen(0, 0);
    int nThickness = 0;
    bool bWrapped = false;
    for (INT_PTR nPos = 0; nPos < m_arrBars.GetSize(); nPos++)
    {
        void* pv = m_arrBars[nPos];
        if (pv == NULL)
        {
            // The NULL kept at the end of the array is what closes the last row; its thickness is
            // added to the result here and nowhere else.
            EndRow(sizeResult, pen, nThickness);
            continue;
        }
        if (IsPlaceHolder(pv))
            continue;
        CControlBar* pBar = (CControlBar*)pv;
        CSize sizeMin;
        CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, pBar);
        // A resizable bar names its own minimum. For a fixed one the minimum is the width and
        // height of its borders, the window size less the client size.
        if (pUx != NULL && !pUx->HasFixedLayout())
            sizeMin = CSize(pUx->GetMinWidth(), pUx->GetMinHeight());
        else
        {
            CRect rcW, rcC;
            pBar->GetWindowRect(&rcW);
            pBar->GetClientRect(&rcC);
            sizeMin = CSize(rcW.Width() - rcC.Width(), rcW.Height() - rcC.Height());
        }
        // A hidden bar takes no space, but a show or hide request still waiting for it has to be
        // carried out.
        if (!pBar->IsVisible())
        {
            if (!bWrapped)
                pBar->RecalcDelayShow(&layout);
            continue;
        }
        CSize sizeBar = pBar->CalcDynamicLayout(-1, LayoutModeOf(pBar));
        CRect rect(pen, sizeBar);
        CRect rectBar;
        pBar->GetWindowRect(&rectBar);
        ScreenToClient(&rectBar);
        if (bDockHorz)
        {
            // A bar may stand further along the row than the pen, which keeps gaps the user left,
            // but not before it. With the pen at 100, a bar at 150 stays there and a bar at 60
            // moves to 100.
            if (rectBar.left > rect.left && !m_bFloating)
                rect.OffsetRect(rectBar.left - rect.left, 0);
            // A bar reaching past the end is first pushed back, at most to the pen, and then cut.
            // In a space of 800, a bar 200 wide at 700 with the pen at 500 goes to 600. With the
            // pen at 650 it goes to 650 and is cut to a width of 150.
            if (rect.right > sizeMax.cx && !m_bFloating)
            {
                int x = std::max((int)(sizeMax.cx - sizeBar.cx), (int)pen.x);
                rect.OffsetRect(x - rect.left, 0);
                rect.right = std::min((int)rect.right, (int)sizeMax.cx);
            }
        }
        else
        {
            if (rectBar.top > rect.top && !m_bFloating)
                rect.OffsetRect(0, rectBar.top - rect.top);
            if (rect.bottom > sizeMax.cy && !m_bFloating)
            {
                int y = std::max((int)(sizeMax.cy - sizeBar.cy), (int)pen.y);
                rect.OffsetRect(0, y - rect.top);
                rect.bottom = std::min((int)rect.bottom, (int)sizeMax.cy);
            }
        }
        // This is the bar that has just been wrapped. Its window still has the old position, so
        // the gap rule above would push it along the new row; it is set to the start instead.
        if (bWrapped)
        {
            bWrapped = false;
            if (bDockHorz)
                rect.OffsetRect(-rect.left, 0);
            else
                rect.OffsetRect(0, -rect.top);
        }
        else
        {
            // A bar is a candidate for a new row when the cut left it smaller than its minimum, or
            // when it would start beyond the end of the space.
            bool bCandidate = bDockHorz
                ? (rect.Width() < sizeMin.cx || (rect.left >= sizeMax.cx && nPos > 0 && m_arrBars[nPos - 1] != NULL))
                : (rect.Height() < sizeMin.cy || (rect.top >= sizeMax.cy && nPos > 0 && m_arrBars[nPos - 1] != NULL));
            // Resizable bars do not wrap and stay in their row. The previous entry must not be
            // NULL, so the first bar of a row stays where it is and no empty row arises.
            if (bCandidate && (pUx == NULL || pUx->HasFixedLayout()) && nPos > 0 && m_arrBars[nPos - 1] != NULL)
            {
                // The break becomes a lasting part of the array, even when the layout is only a
                // query.
                m_arrBars.InsertAt(nPos, (void*)NULL);
                bWrapped = true;
                nPos--;   // the NULL ends the row, then the bar comes again
                continue;
            }
        }
        if (rect != rectBar)
        {
            // The docking context remembers this place, so that a bar which floats later can come
            // back to it.
            if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) && pBar->m_pDockContext != NULL)
                pBar->m_pDockContext->m_rectMRUDockPos = rect;
            if (!m_bLayoutQuery)
                AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
        }
        if (bDockHorz)
        {
            // The pen advances by the full size, not by the cut one. In the example above it moves
            // from 650 to 850, past the end at 800, so a fixed bar that follows will wrap.
            pen.x = rect.left + sizeBar.cx;
            nThickness = std::max(nThickness, (int)sizeBar.cy);
        }
        else
        {
            pen.y = rect.top + sizeBar.cy;
            nThickness = std::max(nThickness, (int)sizeBar.cx);
        }
        pBar->RecalcDelayShow(&layout);
    }
    return FinishLayout(sizeResult, layout, bStretch, bHorz);
}

// Closes a row: moves the pen to the next one and enlarges the result. A thickness of 0 means that
// the row had no visible bar, and it then takes no space.
void CUxDockBar::EndRow(CSize& sizeResult, CPoint& pen, int& nThickness)
{
    if (nThickness == 0)
        return;
    if (m_dwStyle & CBRS_ORIENT_HORZ)
    {
        pen.y += nThickness;
        sizeResult.cx = std::max((int)sizeResult.cx, (int)pen.x);
        // The pen itself is not reduced, so the 1 is taken off once in total, not once per row.
        // Two rows of 30 give 29 after the first and 59 after the second.
        sizeResult.cy = std::max((int)sizeResult.cy, (int)pen.y) - 1;
        pen.x = 0;
    }
    else
    {
        pen.x += nThickness;
        sizeResult.cy = std::max((int)sizeResult.cy, (int)pen.y);
        sizeResult.cx = std::max((int)sizeResult.cx, (int)pen.x) - 1;
        pen.y = 0;
    }
    nThickness = 0;
}

CSize CUxDockBar::FinishLayout(CSize sizeResult, AFX_SIZEPARENTPARAMS& layout, BOOL bStretch, BOOL bHorz)
{
    // Must come before the nested refresh below, which relies on the windows having their new
    // sizes.
    if (!m_bLayoutQuery && layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    CRect rcInside(0, 0, 0, 0);
    CalcInsideRect(rcInside, bHorz);
    // Grows a direction that is not stretched by 1, which brings the 59 from EndRow's example back
    // to 60. A size of 0 is left alone, so an empty dock bar stays without thickness.
    if ((!bStretch || !bHorz) && sizeResult.cx != 0 && 1 + rcInside.left - rcInside.right != 0)
        sizeResult.cx += 1;
    if ((!bStretch || bHorz) && sizeResult.cy != 0 && 1 + rcInside.top - rcInside.bottom != 0)
        sizeResult.cy += 1;
    if (!m_bLayoutQuery)
        RefreshNestedLayout();
    return sizeResult;
}

// ---- painting -----------------------------------------------------------

void CUxDockBar::DoPaint(CDC* pDC)
{
    // Keeps the docked bars' windows out of the painted area, so the background is not drawn over
    // them.
    CUxPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CRect rc;
    GetClientRect(&rc);
    {
        CUxBufferedDC dc(pDC, &rc, UXBDC_BUFFER);
        CUxPaintManagerPtr::Instance()->PaintDockBarClientArea(dc, rc, this, 0);
        CUxPaintManagerPtr::Instance()->EndPaintSession(this, 0);
        CBitmap* pSkin = Skin().Get();
        BITMAP bm;
        // The picture is stretched over the entire client area and covers what the paint manager
        // drew. Without a picture the paint manager's background remains.
        if (pSkin != NULL && pSkin->GetBitmap(&bm) && !rc.IsRectEmpty())
        {
            CDC dcMem;
            if (dcMem.CreateCompatibleDC(&dc))
            {
                CBitmap* pOld = dcMem.SelectObject(pSkin);
                dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dcMem, 0, 0, bm.bmWidth, bm.bmHeight,
                    SRCCOPY);
                // The cached bitmap must not stay selected, since GDI cannot delete a bitmap that
                // is still selected into a device context.
                dcMem.SelectObject(pOld);
            }
        }
    }
}

void CUxDockBar::DrawBorders(CDC* pDC, CRect& rect)
{
    PaintBarBordersData data;
    data.pHelperSrc = this;
    data.dwStyle = m_dwStyle;
    data.rcBar = rect;
    CUxPaintManagerPtr::Instance()->PaintBarBorders(*pDC, data);
}

// ---- bars in and out ----------------------------------------------------

void CUxDockBar::RemoveEmptyRowAt(INT_PTR nPos)
{
    // Meant to be called right after an entry was removed at nPos; two NULLs side by side then
    // mean that its row has become empty. Taking A out of NULL, A, NULL, B, NULL leaves NULL,
    // NULL, B, NULL, and the second NULL goes.
    if (nPos > 0 && nPos < m_arrBars.GetSize() && m_arrBars[nPos] == NULL && m_arrBars[nPos - 1] == NULL)
        m_arrBars.RemoveAt(nPos);
}

BOOL CUxDockBar::RemovePlaceHolderOf(UINT nID)
{
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        // IsPlaceHolder comes first, so that the ID is compared with stored numbers and not with a
        // bar's address.
        if (IsPlaceHolder(m_arrBars[i]) && (UINT)(UINT_PTR)m_arrBars[i] == nID)
        {
            m_arrBars.RemoveAt(i);
            RemoveEmptyRowAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

// Takes the bar out of the array. nPlaceHolder 1 leaves its ID in the slot, 0 also deletes a
// remembered ID elsewhere, and -1 removes the bar alone. nPosExclude names an entry to be passed
// over, which matters while a bar is listed twice.
BOOL CUxDockBar::DetachControlBar(CControlBar* pBar, int nPosExclude, int nPlaceHolder, BOOL bDelayRecalc)
{
    CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, pBar);
    if (pUx != NULL && !pUx->UsesFrameDocking())
        nPlaceHolder = 0;
    INT_PTR nPos = FindBar(pBar, nPosExclude);
    if (nPos > 0)
    {
        UINT nID = pBar->GetDlgCtrlID();
        if (nPlaceHolder == 1)
        {
            m_arrBars[nPos] = (void*)(UINT_PTR)nID;
            // If the ID is already remembered in another slot, that one is kept and the new one is
            // removed, so the bar has a single place to return to.
            for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
                if (i != nPos && m_arrBars[i] == (void*)(UINT_PTR)nID)
                {
                    m_arrBars.RemoveAt(nPos);
                    RemoveEmptyRowAt(nPos);
                    break;
                }
        }
        else
        {
            m_arrBars.RemoveAt(nPos);
            RemoveEmptyRowAt(nPos);
            // RemovePlaceHolderOf does its work inside the condition: the other sides of the frame
            // are searched only if this dock bar held no such ID.
            if (nPlaceHolder != -1 && !RemovePlaceHolderOf(nID) && m_pDockSite != NULL)
            {
                for (UINT nSide : kSides)
                {
                    CUxDockBar* pOther = DYNAMIC_DOWNCAST(CUxDockBar, m_pDockSite->GetControlBar(nSide));
                    if (pOther != NULL && pOther != this && pOther->RemovePlaceHolderOf(nID))
                        break;
                }
            }
        }
    }
    if (pBar->m_pDockContext == NULL)
        return FALSE;
    if (m_bFloating && GetDockedVisibleCount() == 0)
    {
        CWnd* pMini = GetParent();
        if (pMini != NULL)
        {
            // Hidden bars may still be docked in the floating frame, so it is merely hidden then.
            // When no bar is left it is destroyed, and this window, being its child, goes with it;
            // no member may be used after that.
            if (GetDockedCount() != 0)
                pMini->ShowWindow(SW_HIDE);
            else
                pMini->DestroyWindow();
        }
    }
    else if (bDelayRecalc && m_pDockSite != NULL)
        m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

// Moves a bar into this dock bar. lpRect is in screen coordinates and decides row and place; with
// NULL the bar gets a new last row. The order matters: the new entry is made first, then the
// window gets its new parent, and the old entry goes last.
void CUxDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect, BOOL bApplyRect)
{
    if (pBar == NULL)
        return;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rcBar == *lpRect))
        return;
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    // The sizing style follows the bar docked last, replacing that of earlier ones.
    m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    if (!(m_dwStyle & CBRS_FLOAT_MULTI))
    {
        CString str;
        pBar->GetWindowText(str);
        SetWindowText(str);
    }
    // The bar's own alignment and floating state are dropped and taken from this dock bar, so that
    // it lays itself out for its new side.
    DWORD dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
        CBRS_BORDER_ANY;
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);

    bool bHidden = false;
    CDockBar* pOld = pBar->m_pDockBar;
    // A visible bar is hidden while it changes its parent, so it does not flash at a wrong place;
    // it is shown again once the move is complete.
    if (pOld != NULL && pOld != this && pBar->IsWindowVisible())
    {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bHidden = true;
    }
    INT_PTR nPos;
    if (lpRect != NULL)
    {
        CRect rc(lpRect);
        ScreenToClient(&rc);
        nPos = Insert(pBar, rc, rc.CenterPoint());
        auto isFullRow = [](void* p) {
            if (p == NULL || IsPlaceHolder(p))
                return false;
            CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, (CObject*)p);
            return u != NULL && u->UsesFrameDocking() && u->IsFullRowBar();
        };
        // A neighbour that needs a full row is separated by a row end. nPos moves along with the
        // insertion, because it must go on pointing at the new entry for DetachControlBar below.
        if (nPos > 0 && isFullRow(m_arrBars[nPos - 1]))
            m_arrBars.InsertAt(nPos++, (void*)NULL);
        if (nPos + 1 < m_arrBars.GetSize() && isFullRow(m_arrBars[nPos + 1]))
            m_arrBars.InsertAt(nPos + 1, (void*)NULL);
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else
    {
        // An unfinished last row is closed first, and nPos follows. With nothing but the leading
        // NULL, the bar lands at 1 and its row end at 2.
        nPos = m_arrBars.GetSize();
        if (nPos > 0 && m_arrBars[nPos - 1] != NULL)
            m_arrBars.Add(NULL), nPos++;
        m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
        pBar->SetWindowPos(NULL, -AfxBarCxBorder2(), -AfxBarCyBorder2(), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    // After a move within the same dock bar the array lists the bar twice; passing nPos spares the
    // new entry and removes the old one. With another dock bar, an ID stays behind only when the
    // bar goes from docked to floating.
    if (pOld == this)
        DetachControlBar(pBar, (int)nPos, 0, TRUE);
    else if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CUxDockBar)))
        ((CUxDockBar*)pOld)->DetachControlBar(pBar, -1, (m_bFloating && !pOld->m_bFloating) ? 1 : 0, TRUE);
    else if (pOld != NULL)
        pOld->RemoveControlBar(pBar, -1, m_bFloating && !pOld->m_bFloating);
    pBar->m_pDockBar = this;
    if (bHidden)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (bApplyRect && lpRect != NULL)
    {
        CRect rc(lpRect);
        ScreenToClient(&rc);
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
            SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    }
    // The bar is here in person now, so an ID that marked its place in this dock bar is no longer
    // needed.
    RemovePlaceHolderOf(pBar->GetDlgCtrlID());

    // A full-row bar gets a row of its own.
    CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, pBar);
    if (pUx != NULL && pUx->IsFullRowBar())
    {
        nPos = FindBar(pBar);
        if (nPos > 0)
        {
            bool bBefore = m_arrBars[nPos - 1] != NULL;
            bool bAfter = nPos + 1 < m_arrBars.GetSize() && m_arrBars[nPos + 1] != NULL;
            // With bars on both sides the full-row bar moves ahead of its row, and the others stay
            // together. NULL, A, P, B, NULL with P as the full-row bar becomes NULL, P, NULL, A,
            // B, NULL.
            if (bBefore && bAfter)
            {
                INT_PTR nRowStart = nPos;
                while (nRowStart > 0 && m_arrBars[nRowStart - 1] != NULL)
                    nRowStart--;
                m_arrBars.RemoveAt(nPos);
                m_arrBars.InsertAt(nRowStart, (void*)NULL);
                m_arrBars.InsertAt(nRowStart, pBar);
            }
            else if (bAfter)
                m_arrBars.InsertAt(nPos + 1, (void*)NULL);
            else if (bBefore)
                m_arrBars.InsertAt(nPos, (void*)NULL);
        }
    }
    if (m_pDockSite != NULL)
        m_pDockSite->DelayRecalcLayout();
}

// Hands the request to the first outer dock bar found on the frame; one is enough, because the
// layout concerns the frame as a whole.
void CUxDockBar::RequestDelayedRecalc()
{
    if (m_pDockSite == NULL)
        return;
    static const UINT kOrder[4] = {UX_DOCKBAR_TOP, UX_DOCKBAR_BOTTOM, UX_DOCKBAR_LEFT, UX_DOCKBAR_RIGHT};
    for (UINT nID : kOrder)
    {
        CUxDockOuterBar* p = DYNAMIC_DOWNCAST(CUxDockOuterBar, m_pDockSite->GetControlBar(nID));
        if (p != NULL)
        {
            p->RequestRecalcHere();
            return;
        }
    }
}

// ---- rings --------------------------------------------------------------

CUxDockBar* CUxDockBar::FindRingBar(CFrameWnd* pFrame, int nRing, UINT nSideID, BOOL bCreate)
{
    if (pFrame == NULL)
        return NULL;
    // The first pass looks for an existing bar. If it may create one, it adds a ring, and the
    // second pass finds the new bar in the frame's list.
    for (int nTry = 0; nTry < 2; nTry++)
    {
        POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
        while (pos != NULL)
        {
            CUxDockBar* p = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
            // The bars of all rings on one side share the same control ID, so the ring number has
            // to be compared as well.
            if (p != NULL && p->GetSafeHwnd() != NULL && (UINT)p->GetDlgCtrlID() == nSideID && p->m_nRing == nRing)
                return p;
        }
        if (!bCreate || CreateInnerRing(pFrame) < 0)
            return NULL;
    }
    return NULL;
}

// Adds a ring inside the innermost one and returns its number, or -1 on failure. Each side must
// already have a dock bar to link to. With rings 0 and 1 present, the new one gets number 2.
int CUxDockBar::CreateInnerRing(CFrameWnd* pFrame)
{
    CUxDockBar* pInnermost[4] = {NULL, NULL, NULL, NULL};
    int nHighest = -1;
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CUxDockBar* p = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
        if (p == NULL || p->GetSafeHwnd() == NULL)
            continue;
        for (int i = 0; i < 4; i++)
            if ((UINT)p->GetDlgCtrlID() == kSides[i] && (pInnermost[i] == NULL || p->m_nRing >= pInnermost[i]->m_nRing))
                pInnermost[i] = p;
        nHighest = std::max(nHighest, p->m_nRing);
    }
    for (int i = 0; i < 4; i++)
        if (pInnermost[i] == NULL)
            return -1;
    int nRing = nHighest + 1;
    // The frame hands out space to its child windows in their window order. Placing the new bars
    // after the right bar of the ring around them lets that ring take its space first.
    CWnd* pAfter = pInnermost[3];
    for (int i = 0; i < 4; i++)
    {
        CUxDockBar* pOld = pInnermost[i];
        CUxDockBar* pNew = new CUxDockBar(nRing);
        if (!pNew->Create(pFrame, InnerStyle(kSides[i]) | DOCKBAR_WS, kSides[i]))
        {
            delete pNew;
            return -1;
        }
        pNew->m_pRingOuter = pOld;
        pOld->m_pRingInner = pNew;
        pNew->SetBarStyle(pOld->GetBarStyle());
        CRect rcEdge;
        if (pOld->IsWindowVisible() && pOld->GetDockedVisibleCount() > 0)
        {
            pOld->GetWindowRect(&rcEdge);
            switch (kSides[i])
            {
            case UX_DOCKBAR_TOP: rcEdge.bottom = rcEdge.top; break;
            case UX_DOCKBAR_LEFT: rcEdge.right = rcEdge.left; break;
            case UX_DOCKBAR_RIGHT: rcEdge.left = rcEdge.right; break;
            default: rcEdge.top = rcEdge.bottom; break;
            }
        }
        else
            rcEdge = pOld->m_rcInnerEdge;
        // A starting value, which lasts until the new bar's own WM_SIZEPARENT computes the edge.
        pNew->m_rcInnerEdge = rcEdge;
        pNew->SetWindowPos(pAfter, 0, 0, 0, 0, 0x051B);
        pAfter = pNew;
    }
    return nRing;
}

// Puts a new ring in front of the ring numbered nRing, which moves one step inwards. Every side
// needs a bar in that ring and an outer neighbour, so the outermost ring cannot be pushed in;
// otherwise the result is -1.
int CUxDockBar::InsertRing(CFrameWnd* pFrame, int nRing)
{
    CUxDockBar* pAt[4];
    bool bEmpty = true;
    for (int i = 0; i < 4; i++)
    {
        pAt[i] = FindRingBar(pFrame, nRing, kSides[i], FALSE);
        if (pAt[i] == NULL || pAt[i]->m_pRingOuter == NULL)
            return -1;
        if (!pAt[i]->IsEmptyOfBars())
            bEmpty = false;
    }
    // An empty ring at this number is not pushed inwards, and the caller gets -1.
    if (bEmpty)
        return -1;
    // The new bars go directly behind the surrounding ring in window order, and thus take their
    // space before the ring being moved.
    CWnd* pAfter = pAt[3]->m_pRingOuter;
    for (int i = 0; i < 4; i++)
    {
        CUxDockBar* pOuter = pAt[i]->m_pRingOuter;
        CUxDockBar* pNew = new CUxDockBar(nRing);
        if (!pNew->Create(pFrame, InnerStyle(kSides[i]) | DOCKBAR_WS, kSides[i]))
        {
            delete pNew;
            return -1;
        }
        pNew->SetBarStyle(pAt[i]->GetBarStyle());
        pNew->m_pRingOuter = pOuter;
        pNew->m_pRingInner = pAt[i];
        pOuter->m_pRingInner = pNew;
        pAt[i]->m_pRingOuter = pNew;
        pNew->m_rcInnerEdge = pAt[i]->m_rcInnerEdge;
        // Everything inside moves up by one, following the inner links. Inserting at 1 into rings
        // 0, 1, 2 turns the old 1 and 2 into 2 and 3.
        for (CUxDockBar* q = pAt[i]; q != NULL; q = q->m_pRingInner)
            q->m_nRing++;
        pNew->SetWindowPos(pAfter, 0, 0, 0, 0, 0x051B);
        pAfter = pNew;
    }
    return nRing;
}

// Gives the dock bar on another side of the same ring; bCreate is passed on for the case that the
// search finds none.
CUxDockBar* CUxDockBar::GetSideBar(UINT nSideID, BOOL bCreate)
{
    if ((UINT)GetDlgCtrlID() == nSideID)
        return this;
    return FindRingBar(m_pDockSite, m_nRing, nSideID, bCreate);
}

// Docks the bar in the usual way, which sets parent and styles, and then moves only its array
// entry next to the neighbour's row. If the neighbour is not docked here, the bar simply keeps the
// last row.
void CUxDockBar::DockBarInNewRow(CControlBar* pBar, CControlBar* pNeighbour, BOOL bBefore)
{
    DockControlBar(pBar);   // a new last row, taken out again below
    INT_PTR nPos = FindBar(pBar);
    INT_PTR nNeighbour = pNeighbour != NULL ? FindBar(pNeighbour) : -1;
    if (nPos <= 0 || nNeighbour <= 0)
        return;
    m_arrBars.RemoveAt(nPos);
    RemoveEmptyRowAt(nPos);
    // The removal may have shifted the entries, so the index found earlier can no longer be used.
    nNeighbour = FindBar(pNeighbour);
    INT_PTR nAt = nNeighbour;
    if (bBefore)
        while (nAt > 0 && m_arrBars[nAt - 1] != NULL)
            nAt--;
    else
    {
        // In NULL, A, B, NULL, C, NULL with A as the neighbour, this stops at 3 and goes on to 4.
        // The insertions below then give NULL, A, B, NULL, P, NULL, C, NULL.
        while (nAt < m_arrBars.GetSize() && m_arrBars[nAt] != NULL)
            nAt++;
        nAt++;   // after the row's NULL
    }
    if (nAt > m_arrBars.GetSize())
        nAt = m_arrBars.GetSize();
    // The row end is inserted first and the bar second at the same index, which leaves the bar in
    // front of its row end.
    m_arrBars.InsertAt(nAt, (void*)NULL);
    m_arrBars.InsertAt(nAt, pBar);
    // Reached when the row before lacks its end; without this NULL the bar would join that row.
    if (nAt > 0 && m_arrBars[nAt - 1] != NULL)
        m_arrBars.InsertAt(nAt, (void*)NULL);
}

void CUxDockBar::DockBarAsRow(CControlBar* pBar, BOOL bInnerSide)
{
    DockControlBar(pBar);
    UINT nID = GetDlgCtrlID();
    // Rows are stored from left to right and from top to bottom. On the right and at the bottom
    // the first row is therefore the one nearest the middle, so only there must the entry move
    // from the end to index 1.
    if (!bInnerSide || (nID != UX_DOCKBAR_RIGHT && nID != UX_DOCKBAR_BOTTOM))
        return;
    INT_PTR nPos = FindBar(pBar);
    if (nPos <= 0)
        return;
    m_arrBars.RemoveAt(nPos);
    RemoveEmptyRowAt(nPos);
    m_arrBars.InsertAt(1, (void*)NULL);
    m_arrBars.InsertAt(1, pBar);
}

// Walks inwards from this bar and creates rings until nRing is reached. It does not walk outwards:
// a bar already at or beyond nRing returns itself.
CUxDockBar* CUxDockBar::GetRingBar(int nRing)
{
    CUxDockBar* p = this;
    while (p != NULL && p->m_nRing < nRing)
    {
        if (p->m_pRingInner == NULL && m_pDockSite != NULL && CreateInnerRing(m_pDockSite) < 0)
            return NULL;
        p = p->m_pRingInner;
    }
    return p;
}

// Gives the number of the next ring inwards and creates that ring if there is none. -1 means that
// there is no frame or the creation failed.
int CUxDockBar::GetInnerRingNumber()
{
    if (m_pRingInner != NULL)
        return m_nRing + 1;
    return m_pDockSite != NULL ? CreateInnerRing(m_pDockSite) : -1;
}

// Each ring is looked at once per clean-up: a ring that is not removed is
// not visited again.
void CUxDockBar::RemoveEmptyRings(CFrameWnd* pFrame)
{
    if (pFrame == NULL)
        return;
    CUxDockBar* pRing[4];
    // The clean-up starts one step inside the frame's outer bars, so these are not removed. A
    // missing or locked outer bar ends it before anything is changed.
    for (int i = 0; i < 4; i++)
    {
        CUxDockBar* pOuter = DYNAMIC_DOWNCAST(CUxDockBar, pFrame->GetControlBar(kSides[i]));
        if (pOuter == NULL || pOuter->m_bLocked)
            return;
        pRing[i] = pOuter->m_pRingInner;
    }
    int nRemoved = 0;
    while (pRing[0] != NULL && pRing[1] != NULL && pRing[2] != NULL && pRing[3] != NULL)
    {
        bool bEmpty = true;
        for (int i = 0; i < 4; i++)
            if (!pRing[i]->IsEmptyOfBars())
                bEmpty = false;
        // The next ring must be noted now, because the links are cleared and the bars may be
        // deleted below.
        CUxDockBar* pNext[4];
        for (int i = 0; i < 4; i++)
            pNext[i] = pRing[i]->m_pRingInner;
        if (bEmpty)
        {
            nRemoved++;
            for (int i = 0; i < 4; i++)
            {
                CUxDockBar* p = pRing[i];
                CUxDockBar* pOuter = p->m_pRingOuter;
                CUxDockBar* pInner = p->m_pRingInner;
                // The neighbours are joined and the bar's own links cleared before DestroyWindow.
                // Otherwise its WM_DESTROY handling would set the neighbours' links to NULL and
                // cut the chain.
                if (pOuter != NULL)
                    pOuter->m_pRingInner = pInner;
                if (pInner != NULL)
                    pInner->m_pRingOuter = pOuter;
                p->m_pRingOuter = p->m_pRingInner = NULL;
                pFrame->RemoveControlBar(p);
                p->m_pDockSite = NULL;
                // Has to be read before DestroyWindow: a control bar with this flag deletes itself
                // when its window goes, and the object may not be touched after that. Without the
                // flag it is deleted here.
                BOOL bAutoDelete = p->m_bAutoDelete;
                p->DestroyWindow();
                if (!bAutoDelete)
                    delete p;
            }
            // Closes the gap in the numbering. When ring 1 of 0 to 3 goes, the former 2 and 3
            // become 1 and 2.
            for (int i = 0; i < 4; i++)
                for (CUxDockBar* q = pNext[i]; q != NULL; q = q->m_pRingInner)
                    q->m_nRing--;
        }
        else
        {
            for (int i = 0; i < 4; i++)
                pRing[i]->CollapseNestedContainers();
        }
        for (int i = 0; i < 4; i++)
            pRing[i] = pNext[i];
    }
    (void)nRemoved;

    // Containers left without a bar go, and what they leave may empty a ring.
    CArray<CUxDockDynBar*, CUxDockDynBar*> empty;
    {
        // Candidates are only collected under the lock. The collapsing, which can destroy windows,
        // happens after it is released and does not disturb this loop.
        CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
        CArray<CUxControlBar*, CUxControlBar*>& bars = UxGlobals::AllBars();
        for (INT_PTR i = 0; i < bars.GetSize(); i++)
        {
            CUxDynControlBar* p = DYNAMIC_DOWNCAST(CUxDynControlBar, bars[i]);
            if (p != NULL && p->m_pDockSite == pFrame && p->m_pInnerDockBar != NULL &&
                p->m_pInnerDockBar->GetSafeHwnd() != NULL && p->m_pInnerDockBar->GetDockedCount() == 0 &&
                !p->m_pInnerDockBar->m_bLocked)
                empty.Add(p->m_pInnerDockBar);
        }
    }
    bool bGone = false;
    for (INT_PTR i = 0; i < empty.GetSize(); i++)
    {
        // The handle is kept because the object may no longer exist after the call; IsWindow then
        // tells the outcome without using the pointer.
        const HWND hWnd = empty[i]->m_hWnd;
        empty[i]->CollapseNestedContainers();
        if (!::IsWindow(hWnd))
            bGone = true;
    }
    // Runs again only when a window has really gone, so every further round starts with fewer
    // containers and the recursion ends.
    if (bGone)
        RemoveEmptyRings(pFrame);
}

// ---- replacing the framework's dock bars --------------------------------

BOOL UxFrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, BOOL bUseLibraryFloatingFrame)
{
    if (pFrame == NULL)
        return FALSE;
    // The framework creates its own dock bars first; the loop then replaces those on the requested
    // sides.
    pFrame->EnableDocking(dwDockStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI));
    for (UINT nSide : kSides)
    {
        DWORD dwStyle = UxGlobals::OuterDockBarStyle(nSide);
        if ((dwDockStyle & dwStyle & CBRS_ALIGN_ANY) == 0)
            continue;
        CControlBar* pOld = pFrame->GetControlBar(nSide);
        // A side that was replaced earlier is left alone, so a repeated call does not throw away a
        // dock bar with its bars.
        if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CUxDockOuterBar)))
            continue;
        if (pOld != NULL)
        {
            // The old bar leaves the frame's list and forgets its dock site before it is
            // destroyed, so the frame keeps no pointer to it. The flag is read beforehand for the
            // same reason as in RemoveEmptyRings.
            pFrame->RemoveControlBar(pOld);
            pOld->m_pDockSite = NULL;
            BOOL bAutoDelete = pOld->m_bAutoDelete;
            pOld->DestroyWindow();
            if (!bAutoDelete)
                delete pOld;
        }
        CUxDockOuterBar* pNew = new CUxDockOuterBar;
        if (!pNew->Create(pFrame, dwStyle | DOCKBAR_WS, nSide))
        {
            delete pNew;
            return FALSE;
        }
    }
    // Set after the sides are done, so a failure above leaves the frame's floating class
    // unchanged. It applies to floating frames created from now on.
    if (bUseLibraryFloatingFrame)
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CUxMiniDockFrameWnd);
    return TRUE;
}

BOOL CUxControlBar::FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, BOOL bReplaceFloatingFrame)
{
    return UxFrameEnableDocking(pFrame, dwDockStyle, bReplaceFloatingFrame);
}
