// CMiniDockFrameWnd.
#include "fw/MiniDockFrameWnd.h"
#include "fw/DockContext.h"
#include "fw/Menu.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{
    // The dock bar is a member of this frame, not a heap object of its own, so it must not delete
    // itself when its window is destroyed.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // No layout until a bar is docked.
    m_bInRecalcLayout = TRUE;

    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME |
                    MFS_SYNCACTIVE | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // Without MFS_MOVEFRAME, OnNcHitTest reports the sizing edges as edges, which lets
    // OnNcLButtonDown start a resize. With it they count as caption and drag the bar.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwStyle &= ~MFS_MOVEFRAME;

    if (!CMiniFrameWnd::CreateEx(0, NULL, "", dwStyle, rectDefault, pParent))
    {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }

    // From here dwStyle holds the dock bar's style, not the frame's. Left and right both become
    // CBRS_ALIGN_LEFT, and anything else becomes CBRS_ALIGN_TOP. CBRS_FLOAT_MULTI is carried over
    // because the caption handlers test it on the dock bar.
    dwStyle = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    dwStyle |= dwBarStyle & CBRS_FLOAT_MULTI;

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != NULL)
    {
        pSysMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_MINIMIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
        pSysMenu->DeleteMenu(SC_RESTORE, MF_BYCOMMAND);
        CString strHide;
        // The close item is replaced only once its new text has loaded, so a missing string leaves
        // the standard item. The new item keeps SC_CLOSE and therefore still leads to OnClose.
        if (strHide.LoadString(AFX_IDS_HIDE))
        {
            pSysMenu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
            pSysMenu->AppendMenu(MF_STRING | MF_ENABLED, SC_CLOSE, strHide);
        }
    }

    // Created in the docking frame (so the frame lists it), then moved in.
    if (!m_wndDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | dwStyle, AFX_IDW_DOCKBAR_FLOAT))
    {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    m_wndDockBar.SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (!m_bInRecalcLayout)
    {
        CMiniFrameWnd::RecalcLayout(bNotify);
        // The caption follows the dock bar's (the bar's) title.
        TCHAR szTitle[_MAX_PATH];
        szTitle[0] = 0;
        // Without a dock bar window the title stays empty, and the caption is cleared.
        if (m_wndDockBar.m_hWnd != NULL)
            m_wndDockBar.GetWindowText(szTitle, _MAX_PATH);
        AfxSetWindowText(m_hWnd, szTitle);
    }
}

CControlBar* CMiniDockFrameWnd::FirstBar()
{
    // The search starts at 1 because position 0 of an MFC dock bar is a null row mark. Later
    // positions can give NULL as well and are skipped.
    for (int nPos = 1; nPos < (int)m_wndDockBar.m_arrBars.GetSize(); nPos++)
    {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(nPos);
        if (pBar != NULL)
            return pBar;
    }
    return NULL;
}

// The base class is not called, so the frame window is not destroyed and its bars can be shown
// again.
void CMiniDockFrameWnd::OnClose()
{
    // Closing hides the bars (they come back through the frame).
    m_wndDockBar.ShowAll(FALSE);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION)
    {
        // OnMouseActivate refuses activation, so a click has to bring the top parent forward
        // explicitly.
        ActivateTopParent();
        // The caption drags the bar (one bar to a frame).
        if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0)
        {
            CControlBar* pBar = FirstBar();
            if (pBar != NULL && pBar->m_pDockContext != NULL)
            {
                // Returning after StartDrag keeps the system's own caption move from starting as
                // well. A frame for several bars, or a bar without a dock context, falls through
                // to that default move.
                pBar->m_pDockContext->StartDrag(point);
                return;
            }
        }
    }
    else if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST)
    {
        // Edges arrive here only from a frame without MFS_MOVEFRAME, and corners have already been
        // turned into HTTOP or HTBOTTOM by OnNcHitTest.
        ActivateTopParent();
        CControlBar* pBar = FirstBar();
        if (pBar != NULL && pBar->m_pDockContext != NULL)
        {
            pBar->m_pDockContext->StartResize(nHitTest, point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION)
    {
        ActivateTopParent();
        if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0)
        {
            CControlBar* pBar = FirstBar();
            if (pBar != NULL && pBar->m_pDockContext != NULL)
            {
                pBar->m_pDockContext->ToggleDocking();
                return;
            }
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

int CMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT nMsg)
{
    // The palette never takes the activation from its frame.
    (void)pDesktopWnd;
    (void)nHitTest;
    (void)nMsg;
    // This value refuses the activation but does not discard the click, so the mouse message still
    // reaches its handler.
    return MA_NOACTIVATE;
}
