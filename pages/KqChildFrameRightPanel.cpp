// CKqChildFrame: the page's right panel shown and hidden (右边信息栏): the
// frame's right dock bar, or the right column of a page split in two.
#include "pages/KqChildFrame.h"
#include "base/PublicData.h"
#include "fw/ControlBar.h"
#include "fw/SplitterWnd.h"

namespace {

enum : DWORD
{
    OPTION_RIGHT_PANEL = 0x80,
    OPTION_RIGHT_PANEL_SHOWN = 0x20000000,
};

const int RIGHT_PANEL_WIDTH = 200;

// The page's two-column splitter (the page | the right panel), or null.
CSplitterWnd* PageSplitter(CFrameWnd* pFrame)
{
    CWnd* pPane = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    CSplitterWnd* pSplitter = pPane != NULL ? DYNAMIC_DOWNCAST(CSplitterWnd, pPane) : NULL;
    return pSplitter != NULL && pSplitter->GetColumnCount() == 2 ? pSplitter : NULL;
}

} // namespace

void CKqChildFrame::ShowRightPanel(int nMode)
{
    if (nMode < 0 || nMode > 2 || m_hWnd == NULL)
        return;
    if (nMode != 2)
        m_nRightPanelMode = nMode;
    const BOOL bShow = m_nRightPanelMode != 0;
    CControlBar* pBar = GetRightDockBar();
    if (pBar != NULL)
    {
        if (((pBar->GetStyle() & WS_VISIBLE) != 0) != bShow)
            ShowControlBar(pBar, bShow, FALSE);
        return;
    }
    CSplitterWnd* pSplitter = PageSplitter(this);
    if (pSplitter == NULL)
        return;
    int cxRight = 0;
    int cxMin = 0;
    pSplitter->GetColumnInfo(1, cxRight, cxMin);
    if ((cxRight > 0) == bShow)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int cxPanel = bShow ? RIGHT_PANEL_WIDTH : 0;
    pSplitter->SetColumnInfo(0, rc.Width() - cxPanel, 0);
    pSplitter->SetColumnInfo(1, cxPanel, 0);
    pSplitter->RecalcLayout();
}

void CKqChildFrame::ToggleRightInfoPanel()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL || GetActiveCutPage() == NULL)
        return;
    // The new state is the one the entry names: the right bar's, when the
    // frame has one, goes the other way (the option can say otherwise: the
    // bar of a page opened since keeps its own state).
    CControlBar* pBar = GetRightDockBar();
    const BOOL bOn = pBar != NULL ? (pBar->GetStyle() & WS_VISIBLE) == 0
                                  : (pData->GetDisplayOptions() & OPTION_RIGHT_PANEL) == 0;
    if (bOn)
        pData->SetOptionBits(OPTION_RIGHT_PANEL | OPTION_RIGHT_PANEL_SHOWN, 0);
    else
        pData->ClearOptionBits(OPTION_RIGHT_PANEL | OPTION_RIGHT_PANEL_SHOWN, 0);
    ShowRightPanel(bOn ? 1 : 0);
}
