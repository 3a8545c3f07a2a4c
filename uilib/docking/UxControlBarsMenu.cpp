// The bar list of the bars' context menus.
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/UxGlobals.h"
#include "fw/afxmt.h"

namespace {

// Of two adjacent separators the second goes, repeatedly.
void RemoveDoubleSeparators(CUxPopupMenuWnd* pPopup)
{
    // After a deletion the index stays put, so whatever moved into the slot is compared again.
    // Three separators in a row start at index 1, lose that entry twice and end as one.
    for (int i = 1; i < pPopup->GetItemCount();)
    {
        if (pPopup->GetItem(i)->IsSeparator() && pPopup->GetItem(i - 1)->IsSeparator())
            pPopup->DeleteItem(i);
        else
            i++;
    }
}

} // namespace

// Handlers are notified first; a nonzero answer to Notify(false) suppresses the default list, but
// the separator clean-up and the second notification still run.
BOOL BuildControlBarsMenu(CFrameWnd* pFrame, CUxPopupMenuWnd* pPopup, int nEventKind, CWnd* pSourceWnd,
    UINT nSourceMessage, CObject* pSourceObject)
{
    if (pPopup == NULL)
        return FALSE;
    CUxPopupMenuConstructData data((short)nEventKind, pPopup, pSourceWnd, nSourceMessage, pSourceObject);
    if (data.Notify(false) == 0 && pFrame != NULL)
    {
        // The bars are copied while the lock is held and the lock is released before window texts
        // are read and the menu is filled, so none of that code runs under it.
        CArray<CUxControlBar*, CUxControlBar*> bars;
        {
            CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
            CArray<CUxControlBar*, CUxControlBar*>& all = UxGlobals::AllBars();
            for (INT_PTR i = 0; i < all.GetSize(); i++)
            {
                CUxControlBar* pBar = all[i];
                if (pBar->IsChildMode() || (pBar->m_nBarFlags & UXBF_IN_BAR_LIST) == 0 ||
                    pBar->GetSafeHwnd() == NULL || pBar->GetDockingFrame() != pFrame)
                    continue;
                bars.Add(pBar);
            }
        }
        BOOL bInPlace = CUxControlBar::IsEmbeddedItemActive(pFrame);
        LPCTSTR lpszProfile = UxCommandManager()->ProfileNameFromWnd(pFrame->GetSafeHwnd());
        CUxControlBar* pPrev = NULL;
        for (INT_PTR i = 0; i < bars.GetSize(); i++)
        {
            CUxControlBar* pBar = bars[i];
            if ((bInPlace && (pBar->m_dwStyle & CBRS_HIDE_INPLACE)) || (pBar->m_nStateFlags & CControlBar::tempHide))
                continue;
            CString strText;
            pBar->GetWindowText(strText);
            if (strText.IsEmpty())
                continue;
            // A separator marks the change between frame-docked and other bars. pPrev moves on
            // only when a bar was really appended, so skipped bars cause no separator.
            if (pPrev != NULL && (pPrev->UsesFrameDocking() != FALSE) != (pBar->UsesFrameDocking() != FALSE))
                pPopup->InsertItem(0, -1);
            CUxCommandItem item(pBar->GetDlgCtrlID());
            item.m_strMenuText = strText;
            UxCommandManager()->SetupCommand(lpszProfile, item, true);
            if (pBar->AppendToBarListMenu(pPopup))
                pPrev = pBar;
        }
    }
    RemoveDoubleSeparators(pPopup);
    data.Notify(true);
    // This runs after Notify(true), so a separator that a handler leaves at the end goes as well.
    int nLast = pPopup->GetItemCount() - 1;
    if (nLast >= 0 && pPopup->GetItem(nLast)->IsSeparator())
        pPopup->DeleteItem(nLast);
    return TRUE;
}
