// The page view's even splits, multi-chart layouts and unsplitting.
#include "chart/pageview/ViewCutPage.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "pages/KqChildFrame.h"
#include <stdio.h>

namespace {

// "rows*columns" of option 26187: fewer than two numbers give 2 x 3, a
// product of 1 or less 1 x 2; an empty option is 2 x 2.
void ReadLayoutOption(int& nRows, int& nCols)
{
    CString strText = "2*2";
    SysOptionItem* pOption =
        GetDisplaySettings() != NULL ? GetDisplaySettings()->GetSysOption(OPTION_MULTI_CHART_LAYOUT) : NULL;
    if (pOption != NULL && !pOption->m_strText.IsEmpty())
        strText = pOption->m_strText;
    int r = 0, c = 0;
    // Both numbers must parse: "3*4" gives 3 rows and 4 columns, while "3" or "3x4" stops after
    // the first number and falls to 2 x 3.
    if (sscanf((LPCSTR)strText, "%d*%d", &r, &c) < 2)
    {
        nRows = 2;
        nCols = 3;
        return;
    }
    // The sign tests are needed beside the product: "-2*-3" has the product 6 and would otherwise
    // pass as a layout.
    if (r * c <= 1 || r <= 0 || c <= 0)
    {
        nRows = 1;
        nCols = 2;
        return;
    }
    nRows = r;
    nCols = c;
}

} // namespace

// Climbs the parent windows, starting above this view, to the nearest CKqChildFrame. NULL means
// the view has no window yet or stands in no such frame, so callers test the result.
CKqChildFrame* CViewCutPage::GetChildFrame()
{
    if (m_hWnd == NULL)
        return NULL;
    for (CWnd* pWnd = GetParent(); pWnd != NULL; pWnd = pWnd->GetParent())
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
            return (CKqChildFrame*)pWnd;
    return NULL;
}

BOOL CViewCutPage::IsEmptyPane()
{
    return GetTableBaseWnd() == NULL && m_pCurrentPage == NULL;
}

void CViewCutPage::GetPageViews(CPtrArray& views)
{
    // The views as the last rebuild numbered them: a unit read from a page
    // file keeps its stored number.
    views.RemoveAll();
    CollectPaneViews(GetTopPageView(), views);
}

// Replaces the view's splitter with an empty grid that fills the client area. CreateStatic makes
// only the grid: the caller still has to create a view in each cell and set the row and column
// sizes. The old splitter goes first, so after a NULL result the view has neither the old nor a
// new one.
ST_SplitterWnd* CViewCutPage::MakeGridSplitter(int nRows, int nCols, int nStyle)
{
    DeleteSplitter();
    ST_SplitterWnd* pSplitter = new ST_SplitterWnd(0, nCols > 1 ? 1 : 0);
    if (!pSplitter->CreateStatic(this, nRows, nCols, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
    {
        delete pSplitter;
        return NULL;
    }
    pSplitter->SetSplitterStyle(nStyle);
    m_pSplitter = pSplitter;
    CRect rc;
    GetClientRect(&rc);
    pSplitter->MoveWindow(&rc, FALSE);
    return pSplitter;
}

// Splits an empty, unsplit pane into two halves and returns the one bSecond asks for. NULL means
// that the view was not fit to split or that the splitter or its panes could not be made; in the
// second case the view is put back to SPLIT_NONE.
CViewCutPage* CViewCutPage::SplitEvenly(int nKind, BOOL bSecond)
{
    if (HasSplitPanes() || !IsEmptyPane() || (nKind != SPLIT_ROWS && nKind != SPLIT_COLUMNS))
        return NULL;
    RemoveOptions(VIEW_OPTION_EVEN_SPLIT, 1);
    CKqChildFrame* pFrame = GetChildFrame();
    // The frame forgets its remembered pane before the layout under it changes.
    if (pFrame != NULL)
        pFrame->m_pRememberedPane = NULL;
    if (MakeSplitter(nKind) == NULL || !MakePanes(RUNTIME_CLASS(CKqSplitViewBase)))
    {
        DeleteSplitter();
        m_nViewMode = SPLIT_NONE;
        return NULL;
    }
    CRect rc;
    GetClientRect(&rc);
    // Equal halves; the split bar comes out of the second one.
    if (nKind == SPLIT_ROWS)
    {
        m_pSplitter->SetRowInfo(0, rc.Height() / 2, 0);
        // The second half is the rest, not another half, so that no pixel is lost: a height of 301
        // gives 150 and 151.
        m_pSplitter->SetRowInfo(1, rc.Height() - rc.Height() / 2, 0);
        m_pSplitter->SetColumnInfo(0, rc.Width(), 0);
    }
    else
    {
        m_pSplitter->SetColumnInfo(0, rc.Width() / 2, 0);
        m_pSplitter->SetColumnInfo(1, rc.Width() - rc.Width() / 2, 0);
        m_pSplitter->SetRowInfo(0, rc.Height(), 0);
    }
    m_pSplitter->MoveWindow(&rc, FALSE);
    m_pSplitter->RecalcLayout();
    // RecalcLayout has given the panes their final size by now, so each page is laid out in its
    // pane's real client area.
    for (CViewCutPage* pPane : { m_pFirstPane, m_pSecondPane })
    {
        CRect rcPane;
        pPane->GetClientRect(&rcPane);
        pPane->LayoutPage(rcPane, 0);
    }
    RebuildViewList();
    return bSecond ? m_pSecondPane : m_pFirstPane;
}

int CViewCutPage::SplitColumnsHere(int nArgument)
{
    CKqSplitViewBase* pUnit = GetEnclosingUnit();
    if (pUnit == NULL)
        return 0;
    // One argument value is set apart: it toggles the zoom of the enclosing unit. Any other value
    // only says, as zero or non-zero, which flag InsertUnit gets.
    if (nArgument == UNIT_ZOOM_COMMAND)
        return pUnit->ToggleZoom();
    return pUnit->InsertUnit(SPLIT_COLUMNS, nArgument != 0);
}

int CViewCutPage::SplitRowsHere(int nArgument)
{
    CKqSplitViewBase* pUnit = GetEnclosingUnit();
    return pUnit != NULL ? pUnit->InsertUnit(SPLIT_ROWS, nArgument != 0) : 0;
}

// Translates a layout command into grid size and pane style. An unknown command returns FALSE with
// style 0, yet the counts already hold 3 x 3, so the caller must go by the return value.
BOOL CViewCutPage::GetSplitPanesLayout(UINT nCommand, int& nRows, int& nCols, DWORD& dwStyle)
{
    nRows = nCols = 3;
    switch (nCommand)
    {
    case 26227:
    case 27331:
        dwStyle = 256;
        return TRUE;
    case 29856:
        dwStyle = 512;
        ReadLayoutOption(nRows, nCols);
        return TRUE;
    case 29857:
        dwStyle = 2048;
        nRows = 2;
        nCols = 4;
        return TRUE;
    default:
        dwStyle = 0;
        return FALSE;
    }
}

int CViewCutPage::CreateSplitPanes(CRuntimeClass* pClass, UINT nCommand, int nValue, int nParam)
{
    int nRows = 0, nCols = 0;
    DWORD dwStyle = 0;
    // All refusals come before the old splitter is touched: an unknown command leaves the present
    // panes as they are.
    if (pClass == NULL || m_hWnd == NULL || !GetSplitPanesLayout(nCommand, nRows, nCols, dwStyle))
        return 0;
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame != NULL)
        pFrame->m_pRememberedPane = NULL;
    // Called while the old panes still exist; the next line deletes them.
    OnBeforeSplitPanes();
    DeleteSplitter();
    const BOOL bOwnStyle = HasViewFeature(1024);
    if (MakeGridSplitter(nRows, nCols, bOwnStyle ? 4 : 3) == NULL)
        return 0;
    CRect rc;
    GetClientRect(&rc);
    for (int r = 0; r < nRows; r++)
        m_pSplitter->SetRowInfo(r, rc.Height() / nRows, 0);
    for (int c = 0; c < nCols; c++)
        m_pSplitter->SetColumnInfo(c, rc.Width() / nCols, 0);
    // Without feature 256 each pane gets its style and its initial update as soon as it is
    // created; with it, this loop does neither.
    const BOOL bOneByOne = !HasViewFeature(256);
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++)
        {
            if (!m_pSplitter->CreateView(r, c, pClass, CSize(0, 0), NULL))
            {
                // One failed cell gives up the whole grid, including the panes already made, so no
                // half-filled splitter remains.
                DeleteSplitter();
                return 0;
            }
            CWnd* pPane = m_pSplitter->GetPane(r, c);
            CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pPane);
            if (bOneByOne && pView != NULL)
            {
                // The style goes in first because SendMessage runs the pane's initial update
                // before it returns.
                pView->AddPageStyle(dwStyle, 0);
                pView->SendMessage(WM_INITIALUPDATE);
            }
        }
    // The views were created with size 0 x 0; this call gives them their cells.
    m_pSplitter->RecalcLayout();
    OnSplitPanesCreated(nCommand, nValue, nCommand, nParam);
    return 1;
}

LRESULT CViewCutPage::OnUnsplit(WPARAM, LPARAM)
{
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame != NULL)
    {
        pFrame->m_pRememberedPane = NULL;
        // This view becomes the active one before the splitter is deleted, so that the frame's
        // active view is not one of the panes about to go.
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this, FALSE);
    }
    DeleteSplitter();
    m_nViewMode = SPLIT_NONE;
    // The list is rebuilt only after the splitter is gone, so that it describes the single view.
    RebuildViewList();
    CWnd::Invalidate(TRUE);
    return 0;
}
