// The placeholder page view.
#include "chart/views/ViewXHSSmall.h"

// None of the overrides below calls CViewCutPage, so the base's handling of these operations does
// not run through them.
IMPLEMENT_DYNCREATE(CViewXHSSmall, CViewCutPage)

void CViewXHSSmall::OnInitialUpdate()
{
}

void CViewXHSSmall::OnDraw(CDC*)
{
}

void CViewXHSSmall::OnObjectChanged(CKqBase*)
{
}

void CViewXHSSmall::PaintBackground(CDC*, RECT)
{
}

int CViewXHSSmall::DispatchData(WPARAM, LPARAM)
{
    return 0;
}

int CViewXHSSmall::ChangeStock(StockEntry*, int, int, CPtrArray*)
{
    return 1;
}

int CViewXHSSmall::MakePageRequest(int, int, short* pnOutLength, int, int, int, int)
{
    // The length is cleared so that a caller reading it finds 0 bytes; a null pointer is accepted.
    if (pnOutLength != NULL)
        *pnOutLength = 0;
    return 0;
}

short CViewXHSSmall::SwitchPage(StockInfoRecord*, int, int, int, int)
{
    return 0;
}
