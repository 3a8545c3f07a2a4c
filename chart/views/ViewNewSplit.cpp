// The blank page view.
#include "chart/views/ViewNewSplit.h"
#include "base/PublicData.h"

// Paints the page's whole client area in one solid colour on each erase request, using a static
// helper that takes the colour from the display settings.
IMPLEMENT_DYNCREATE(CViewNewSplit, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewNewSplit, CViewCutPage)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {
const int COLOR_PAGE_BACK = 15;   // "背景"
}

void CViewNewSplit::FillPageBackground(CDC* pDC, const CRect& rect)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(COLOR_PAGE_BACK) : NULL;
    // Without settings or a colour entry the fill is black, so the rectangle is painted either
    // way.
    pDC->FillSolidRect(&rect, pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0));
}

BOOL CViewNewSplit::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    FillPageBackground(pDC, rc);
    return TRUE;
}
