// CView.
#include "fw/View.h"
#include "fw/Document.h"
#include "fw/PaintDC.h"
#include "fw/ThreadState.h"

// Ties a child window to a document for the life of that window. Creation takes the document from
// the CCreateContext and joins it; destruction first takes the view out of its frame, then deletes
// the object, whose destructor leaves the document. Painting, WM_PRINTCLIENT and OnPrint all end
// in OnDraw, which expects OnPrepareDC to have set up the DC. Commands go to the view and then to
// its document, while activation moves the keyboard focus to the view.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

CView::CView()
    : m_pDocument(NULL)
{
}

CView::~CView()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        VERIFY(AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_REG));
        cs.lpszClass = _afxWndFrameOrView;
    }
    // The border is drawn as a sunken client edge.
    if (cs.style & WS_BORDER)
    {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The creation context names the document to join.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    // A missing document is only traced; creation still succeeds and m_pDocument stays NULL, which
    // OnCmdMsg and the destructor allow for.
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    else
        TRACE("CView: a view was created without a document.\n");
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // Done before the window goes, since the frame would otherwise keep a pointer to a view that
    // PostNcDestroy is about to delete.
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    delete this;
}

CFrameWnd* CView::EnsureParentFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        AfxThrowInvalidArgException();
    return pFrame;
}

BOOL CView::IsSelected(const CObject*) const
{
    return FALSE;
}

void CView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    if (nAdjustType != 0)
    {
        // Outside the client area: the client edge and the scroll bars.
        ::AdjustWindowRectEx(lpClientRect, 0, FALSE, GetExStyle());
        DWORD dwStyle = GetStyle();
        if (dwStyle & WS_VSCROLL)
        {
            // The bar takes its width less a shared border line: 17 for the bar and 1 for the
            // border add 16 to the right edge.
            int nAdjust = ::GetSystemMetrics(SM_CXVSCROLL);
            if (dwStyle & WS_BORDER)
                nAdjust -= ::GetSystemMetrics(SM_CXBORDER);
            lpClientRect->right += nAdjust;
        }
        if (dwStyle & WS_HSCROLL)
        {
            int nAdjust = ::GetSystemMetrics(SM_CYHSCROLL);
            if (dwStyle & WS_BORDER)
                nAdjust -= ::GetSystemMetrics(SM_CYBORDER);
            lpClientRect->bottom += nAdjust;
        }
        return;
    }
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

// --- Commands ---------------------------------------------------------------

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view first, then its document.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocument == NULL)
        return FALSE;

    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The previous routing view is put back afterwards, so nested routing through another view
    // leaves the outer one in place.
    CView* pOldView = pState->m_pRoutingView;
    pState->m_pRoutingView = this;
    BOOL bHandled = m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    pState->m_pRoutingView = pOldView;
    return bHandled;
}

// --- Drawing and updates ----------------------------------------------------

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The client area drawn into a DC of the caller's (AnimateWindow,
    // PrintWindow): as painted, the caller's DC state kept.
    CDC* pDC = CDC::FromHandle((HDC)wParam);
    if (pDC == NULL)
        return 0;
    // Saved before OnPrepareDC, which may change the mapping mode or origin of a DC that belongs
    // to the caller.
    int nSaved = pDC->SaveDC();
    OnPrepareDC(pDC);
    OnDraw(pDC);
    pDC->RestoreDC(nSaved);
    return 0;
}

void CView::OnPrepareDC(CDC*, CPrintInfo*)
{
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(NULL, 0, NULL);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // A sender is not meant to be updated for its own change; NULL, as OnInitialUpdate passes,
    // names no sender.
    ASSERT(pSender != this);
    (void)pSender;
    // The hint is ignored and the whole client area is repainted; an override can use it to redraw
    // less.
    Invalidate(TRUE);
}

BOOL CView::OnScroll(UINT, UINT, BOOL)
{
    return FALSE;
}

BOOL CView::OnScrollBy(CSize, BOOL)
{
    return FALSE;
}

// --- Activation -------------------------------------------------------------

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    (void)pActivateView;
    if (!bActivate)
        return;
    // The view takes the focus when its top-level window is the active one.
    HWND hWndTop = ::GetAncestor(m_hWnd, GA_ROOT);
    // Taking the focus in other cases would pull the keyboard away from the window the user is
    // working in.
    if (hWndTop != NULL && (hWndTop == ::GetActiveWindow() || hWndTop == ::GetForegroundWindow()))
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;

    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL)
    {
        // Re-activate the active view (it may have lost the focus to one of
        // its children), or make this one active.
        CView* pView = pParentFrame->GetActiveView();
        HWND hWndFocus = ::GetFocus();
        // If the focus is outside this already active view, only the focus needs restoring.
        // Otherwise SetActiveView runs, also when this view or one of its children holds the
        // focus.
        if (pView == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
            OnActivateView(TRUE, this, this);
        else
            pParentFrame->SetActiveView(this);
    }
    return nResult;
}

// --- Printing ---------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo*)
{
    // Gets no printer DC by itself, and OnFilePrint stops while hDC is NULL, so a view that prints
    // overrides this and calls DoPreparePrinting.
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}
