// Owner-drawn controls: the parent reflects WM_DRAWITEM (and, for list and
// combo boxes, WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM) back to the
// control, whose OnChildNotify hands it to the virtual hook of that name.
#pragma once
#include "fw/Wnd.h"

namespace fwdetail {

// Handled: stores the result for the parent and answers TRUE.
inline BOOL ChildNotifyDone(LRESULT lResult, LRESULT* pResult)
{
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

// A reflected WM_DRAWITEM goes to pCtrl->DrawItem with the result TRUE;
// false (nothing done) for any other message.
template <class CTRL>
bool ReflectDrawItem(CTRL* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return false;
    pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
    ChildNotifyDone(TRUE, pResult);
    return true;
}

// ReflectDrawItem, and WM_MEASUREITEM and WM_DELETEITEM (result TRUE) and
// WM_COMPAREITEM (CompareItem's result) too.
template <class CTRL>
bool ReflectOwnerDrawItem(CTRL* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
        break;
    case WM_MEASUREITEM:
        pCtrl->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        break;
    case WM_COMPAREITEM:
        lResult = pCtrl->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        break;
    case WM_DELETEITEM:
        pCtrl->DeleteItem((LPDELETEITEMSTRUCT)lParam);
        break;
    default:
        return false;
    }
    ChildNotifyDone(lResult, pResult);
    return true;
}

}  // namespace fwdetail
