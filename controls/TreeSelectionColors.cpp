/*
 * Answers the custom-draw notifications of a tree view so that selected items appear in the
 * system's highlight colours; for any other notification or control it returns FALSE and leaves
 * the result untouched.
 */
#include "controls/TreeSelectionColors.h"
#include "fw/afxcmn.h"

namespace {

BOOL IsTreeView(HWND hWnd)
{
    char szClass[32] = "";
    return hWnd != NULL && ::GetClassNameA(hWnd, szClass, sizeof(szClass)) > 0 &&
           lstrcmpiA(szClass, WC_TREEVIEWA) == 0;
}

} // namespace

BOOL DrawTreeSelectionReadable(const NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pNMHDR == NULL || pResult == NULL || pNMHDR->code != (UINT)NM_CUSTOMDRAW || !IsTreeView(pNMHDR->hwndFrom))
        return FALSE;
    NMTVCUSTOMDRAW* pDraw = (NMTVCUSTOMDRAW*)pNMHDR;
    switch (pDraw->nmcd.dwDrawStage)
    {
    // Item stages are sent only if this first stage asks for them; without it the selection
    // colours below would never be set.
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return TRUE;
    case CDDS_ITEMPREPAINT:
        if (pDraw->nmcd.uItemState & CDIS_SELECTED)
        {
            pDraw->clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
            pDraw->clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
        }
        *pResult = CDRF_DODEFAULT;
        return TRUE;
    default:
        *pResult = CDRF_DODEFAULT;
        return TRUE;
    }
}
