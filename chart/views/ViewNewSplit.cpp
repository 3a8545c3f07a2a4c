// The blank page view.
#include "chart/views/ViewNewSplit.h"
#include "base/PublicData.h"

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

BOOL CViewNewSplit::OnEraseBkgnd(CDC* pDC)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(COLOR_PAGE_BACK) : NULL;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, pItem != NULL ? pItem->GetColor() : RGB(0, 0, 0));
    return TRUE;
}
