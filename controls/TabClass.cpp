// CTabClass.
#include "controls/TabClass.h"
#include "fw/Brush.h"
#include "fw/DC.h"

// Fills its background from the display settings and reports a change of tab to the parent window.
// OnSelChange gets the item data through SelectedData and sends it on. Both helpers are static and
// take the window as a parameter, so other tab classes can use them too.
IMPLEMENT_DYNAMIC(CTabClass, CTabDrawCtrlEx)

CTabClass::CTabClass() {}

CTabClass::~CTabClass() {}

void CTabClass::EraseInBackground(CWnd* pWnd, CDC* pDC)
{
    CRect rc;
    pWnd->GetClientRect(rc);
    CBrush brush;
    brush.CreateSolidBrush(ItemColor(4, RGB(0, 0, 0)));   // 背景
    pDC->FillRect(rc, &brush);
}

BOOL CTabClass::OnEraseBkgnd(CDC* pDC)
{
    EraseInBackground(this, pDC);
    return TRUE;
}

BOOL CTabClass::SelectedData(CTabCtrl* pTabs, LPARAM& lData)
{
    lData = 0;
    const int nSel = (int)pTabs->SendMessage(TCM_GETCURSEL);
    if (nSel < 0)
        return FALSE;
    TCITEM item = {};
    item.mask = TCIF_PARAM;
    if (pTabs->SendMessage(TCM_GETITEM, nSel, (LPARAM)&item))
        lData = item.lParam;
    return TRUE;
}

void CTabClass::OnSelChange(NMHDR*, LRESULT* pResult)
{
    static const UINT s_nCommData = ::RegisterWindowMessageA("PIM Comm Data");
    LPARAM lData = 0;
    LRESULT lResult = -1;
    if (SelectedData(this, lData))
    {
        CWnd* pParent = GetParent();
        // The low byte is read as signed: item data 0xFF arrives as -1 and 0x1FE as -2. The result
        // stays -1 without a selection and is 0 without a parent.
        lResult = pParent != NULL ? pParent->SendMessage(s_nCommData, (WPARAM)this, (LPARAM)(signed char)(BYTE)lData)
                                  : 0;
    }
    if (pResult != NULL)
        *pResult = lResult;
}
