/*
 * Turns a chosen entry into either a message to the active page or a stock page frame. Only the
 * second path creates a frame and passes the entry to the show-stock hook.
 */
#include "pages/StockPageOpening.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/WizardViewHooks.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"

CKqChildFrame* OpenStockFromReport(StockEntry* pEntry, CWnd* /*pGrid*/, CWnd* /*pPageView*/, int nKey)
{
    if (pEntry == NULL)
        return NULL;
    WORD wType = pEntry->m_key.wMarketType;
    // The mask accepts market types 0x1400 to 0x140F as block entries.
    if ((wType & 0xFFF0) == 0x1400)
    {
        if (nKey == VK_F5)
            return NULL;
        CKqChildFrame* pActive = GetActiveChildFrame(NULL);
        if (pActive != NULL && pActive->m_hWnd != NULL)
        {
            // The choice may live on the stack because SendMessage returns only after the page has
            // handled it.
            DragDataParam choice;
            choice.SetText(pEntry->GetName());
            pActive->SendMessage(g_nMsgCompileDragData, 4101, (LPARAM)&choice);
        }
        return NULL;
    }
    // The old setting is restored before the null check, so a failed creation does not leave
    // sending disabled.
    int nWasEnabled = SetRequestSendEnabled(0);
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    SetRequestSendEnabled(nWasEnabled);
    if (pFrame == NULL)
        return NULL;
    // The page's own view, not the right panel beside it.
    CWnd* pView = pFrame->GetActivePageView();
    if (pView != NULL && g_wizardViewHooks.pfnShowStock != NULL)
        g_wizardViewHooks.pfnShowStock(pView, pEntry);
    return pFrame;
}
