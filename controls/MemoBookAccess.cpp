/*
 * Keeps the single pointer to the memo book and makes the window on demand through the installed
 * functions. The creator receives the pointer's address, so the window can clear it on closing and
 * the next show call makes a new one.
 */
#include "controls/MemoBookAccess.h"
#include "controls/PimBaseDialog.h"

MemoBookMaker g_memoBookMaker = { NULL, NULL, NULL };

namespace {

// Cleared by the memo book itself when its window is gone.
CPimBaseDialog* s_pMemoBook = NULL;

} // namespace

CPimBaseDialog* GetMemoBookWindow()
{
    return s_pMemoBook;
}

CPimBaseDialog* ShowMemoInfoDataBrowseDlg(CWnd* pParent, const StockKey* pKey, int nReserved, bool bHide)
{
    if (s_pMemoBook == NULL)
    {
        if (g_memoBookMaker.pfnCreate == NULL)
            return NULL;
        CPimBaseDialog* pMade = g_memoBookMaker.pfnCreate(pParent, &s_pMemoBook, pKey, nReserved);
        if (pMade == NULL)
            return NULL;
        s_pMemoBook = pMade;
    }
    CPimBaseDialog* pMemoBook = s_pMemoBook;
    if (g_memoBookMaker.pfnSetStock != NULL)
        g_memoBookMaker.pfnSetStock(pMemoBook, pKey, nReserved);
    if (bHide)
        pMemoBook->ShowWindow(SW_HIDE);
    else
        pMemoBook->ShowWindow(pMemoBook->IsIconic() ? SW_RESTORE : SW_SHOW);
    return pMemoBook;
}

BOOL AddMemoToBook(CPimBaseDialog* pMemoBook, LPCSTR lpszTitle, LPCSTR lpszText)
{
    // Comparing addresses turns down a pointer kept from a closed memo book without dereferencing
    // it.
    if (pMemoBook == NULL || pMemoBook != s_pMemoBook || g_memoBookMaker.pfnAddMemo == NULL)
        return FALSE;
    g_memoBookMaker.pfnAddMemo(pMemoBook, lpszTitle, lpszText);
    return TRUE;
}
