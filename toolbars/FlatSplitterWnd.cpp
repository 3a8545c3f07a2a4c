// The flat splitter.
#include "toolbars/FlatSplitterWnd.h"

// A splitter with one-pixel borders that does its own pane layout. RecalcLayout has the inside
// area shared out among columns and rows, moves the panes in one deferred batch and then refreshes
// the split bars. OnDrawSplitter replaces just the border drawing.
IMPLEMENT_DYNCREATE(CFlatSplitterWnd, CSplitterWnd)

CFlatSplitterWnd::CFlatSplitterWnd()
{
    m_cxSplitter = m_cySplitter = 5;
    m_cxSplitterGap = m_cySplitterGap = 5;
    m_cxBorder = m_cyBorder = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
}

CFlatSplitterWnd::~CFlatSplitterWnd() {}

void CFlatSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    // A NULL pDC, as RecalcLayout passes through DrawAllSplitBars, goes to the base class, which
    // invalidates the area instead of drawing.
    if (pDC != NULL && nType == splitBorder)
    {
        pDC->Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
}

void CFlatSplitterWnd::RecalcLayout()
{
    if (m_nRows <= 0 || m_nCols <= 0 || m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.DeflateRect(m_cxBorder, m_cyBorder);
    CRect rcInside;
    GetInsideRect(rcInside);
    LayoutRowCol(m_pColInfo, m_nCols, rcInside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, m_nRows, rcInside.Height(), m_cySplitterGap);

    // The count is a starting size, not a limit: 2 by 2 panes give 3 * 3 + 1 = 10.
    HDWP hDwp = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int x = rcClient.left;
    for (int col = 0; col < m_nCols; ++col)
    {
        const int cx = m_pColInfo[col].nCurSize;
        int y = rcClient.top;
        for (int row = 0; row < m_nRows; ++row)
        {
            const int cy = m_pRowInfo[row].nCurSize;
            CWnd* pPane = GetPane(row, col);
            if (pPane != NULL && pPane->m_hWnd != NULL && hDwp != NULL)
            {
                CRect rcNew(x, y, x + cx, y + cy);
                // These panes grow over the one-pixel border: (1, 1, 101, 51) becomes (0, 0, 102,
                // 52).
                if ((pPane->GetExStyle() & WS_EX_CLIENTEDGE) || pPane->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
                    rcNew.InflateRect(1, 1);
                CRect rcOld;
                pPane->GetWindowRect(&rcOld);
                ScreenToClient(&rcOld);
                // Panes already in place are skipped. A failed DeferWindowPos returns NULL, which
                // ends the batch.
                if (rcNew != rcOld)
                    hDwp = ::DeferWindowPos(hDwp, pPane->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(),
                                            rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            }
            y += cy + m_cySplitterGap;
        }
        // A first column 100 wide at x = 1 puts the next at 1 + 100 + 5 = 106.
        x += cx + m_cxSplitterGap;
    }
    if (hDwp != NULL)
        ::EndDeferWindowPos(hDwp);
    DrawAllSplitBars(NULL, rcInside.right, rcInside.bottom);
}
