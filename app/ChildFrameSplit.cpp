// The page frame of the blank split page.
#include "app/ChildFrameSplit.h"
#include "chart/views/ViewNewSplit.h"

IMPLEMENT_DYNCREATE(CChildFrameSplit, CChildFrame)

BEGIN_MESSAGE_MAP(CChildFrameSplit, CChildFrame)
    ON_WM_PAINT()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CChildFrameSplit::CChildFrameSplit() : m_nActiveUnit(0) {}

int CChildFrameSplit::GatherPageRequests(CPtrArray&, CDWordArray&, int, CPtrArray*, CWnd*)
{
    return 0;
}

void CChildFrameSplit::OnPaint()
{
    // What the view does not cover shows the page background, not the
    // pixels of the windows that were there.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CViewNewSplit::FillPageBackground(&dc, rc);
}

void CChildFrameSplit::OnRButtonDown(UINT, CPoint) {}

void CChildFrameSplit::OnContextMenu(CWnd*, CPoint) {}
