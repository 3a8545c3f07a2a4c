// CTabInfoBrowse.
#include "controls/TabInfoBrowse.h"
#include "controls/TabClass.h"

// Shares the background fill and the selection lookup of CTabClass, but passes the item data on
// unshortened.
IMPLEMENT_DYNAMIC(CTabInfoBrowse, CTabDrawCtrlEx)

CTabInfoBrowse::CTabInfoBrowse() {}

CTabInfoBrowse::~CTabInfoBrowse() {}

BOOL CTabInfoBrowse::OnEraseBkgnd(CDC* pDC)
{
    CTabClass::EraseInBackground(this, pDC);
    return TRUE;
}

void CTabInfoBrowse::OnSelChange(NMHDR*, LRESULT* pResult)
{
    static const UINT s_nCommData = ::RegisterWindowMessageA("PIM Comm Data");
    if (pResult != NULL)
        *pResult = 0;
    LPARAM lData = 0;
    LRESULT lResult = -1;
    if (CTabClass::SelectedData(this, lData))
    {
        CWnd* pParent = GetParent();
        // Item data 0 sends no message and gives the result 0, as does a missing parent; -1 means
        // that no tab is selected.
        lResult = pParent != NULL && lData != 0 ? pParent->SendMessage(s_nCommData, (WPARAM)this, lData) : 0;
    }
    if (pResult != NULL)
        *pResult = lResult;
}
