/*
 * Reads the combination names once, then sends them to the given list box or, for a null handle,
 * to the favourites tree under a new root item.
 */
#include "pages/CombinationList.h"
#include "formula/IndicatorCombinations.h"
#include "fw/TreeCtrl.h"
#include "pages/NavigationBarService.h"
#include "toolbars/DlgToolBarNavigation.h"

void FillCombinationList(HWND hListBox)
{
    CStringArray names;
    if (GetIndicatorCombinationNames(names) <= 0)
        return;
    if (hListBox != NULL)
    {
        // Nothing is cleared first: the names join what the list box already holds.
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            ::SendMessageA(hListBox, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)names[i]);
        return;
    }
    // The cast gives null when the page is not a tree, and the window handle test covers a tree
    // object whose window does not exist.
    CTreeCtrl* pTree = DYNAMIC_DOWNCAST(CTreeCtrl, GetNavigationBarPage(NAVFOLDER_FAVORITES));
    if (pTree == NULL || pTree->m_hWnd == NULL)
        return;
    HTREEITEM hRoot = pTree->InsertItem(IndicatorCombinationSection(), COMBINATION_ROOT_IMAGE,
                                        COMBINATION_ROOT_IMAGE, TVI_ROOT, TVI_LAST);
    if (hRoot == NULL)
        return;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        pTree->InsertItem(names[i], COMBINATION_NAME_IMAGE, COMBINATION_NAME_IMAGE, hRoot, TVI_LAST);
}
