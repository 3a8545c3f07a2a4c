// CDlgToolBarPage.
#include "toolbars/DlgToolBarPage.h"
#include "toolbars/DockBarCache.h"

// Docks a bar whose whole content is one tab strip, obtained through an installed maker function.
// The bar's window comes first, then the strip as its child, then the layout. The bar owns the
// strip and gives it up in OnBarDestroy, which the destructor calls as well.
IMPLEMENT_DYNAMIC(CDlgToolBarPage, CDlgToolBarBase)

PageTabStripMaker g_pfnMakePageTabStrip = NULL;

CControlBar* MakePageTabDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarPage* pBar = new CDlgToolBarPage;
    if (!CreateDialogDockBar(pBar, pFrame, nKind))
        return NULL;
    pBar->EnsureTabBar();
    pBar->RecalcLayout();
    return pBar;
}

CDlgToolBarPage::CDlgToolBarPage() : m_pTabBar(NULL)
{
    m_sizeDefault = m_sizeSaved = CSize(PAGEBAR_HEIGHT, PAGEBAR_HEIGHT);
}

CDlgToolBarPage::~CDlgToolBarPage()
{
    OnBarDestroy();
}

CWnd* CDlgToolBarPage::EnsureTabBar()
{
    if (m_pTabBar == NULL && m_hWnd != NULL && g_pfnMakePageTabStrip != NULL)
        m_pTabBar = g_pfnMakePageTabStrip(this, PAGEBAR_TAB_STYLE);
    return m_pTabBar;
}

SIZE* CDlgToolBarPage::GetDefaultSize(SIZE* pSize)
{
    pSize->cx = pSize->cy = PAGEBAR_HEIGHT;
    return pSize;
}

void CDlgToolBarPage::RecalcLayout()
{
    if (m_pTabBar == NULL || m_pTabBar->m_hWnd == NULL)
        return;
    CRect rect;
    GetClientRect(&rect);
    GetEdgeRect(&rect, 0, EDGE_CONTENT);
    // The strip overlaps the content area by 2 pixels above and 3 below: a height of 19 becomes
    // 24.
    m_pTabBar->MoveWindow(rect.left, rect.top - 2, rect.Width(), rect.Height() + 5, TRUE);
}

void CDlgToolBarPage::OnBarDestroy()
{
    // Cleared first, so a layout during the destruction finds no strip.
    CWnd* pTabBar = m_pTabBar;
    m_pTabBar = NULL;
    if (pTabBar == NULL)
        return;
    if (pTabBar->m_hWnd != NULL && ::IsWindow(pTabBar->m_hWnd))
        pTabBar->DestroyWindow();
    delete pTabBar;
}
