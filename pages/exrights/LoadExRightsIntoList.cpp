/*
 * Sets the adjustment flag of a security's events through the pointers that the lookup returns,
 * then tells the view through the page hooks. The update hook is preferred and the plain refresh
 * is its fallback; with neither installed the flags still change.
 */
#include "pages/exrights/LoadExRightsIntoList.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "pages/PageRequestHooks.h"

int LoadExRightsIntoList(CWnd* pView, StockEntry* pEntry, int nKind)
{
    if (pView == NULL)
        return 3;
    if (pEntry == NULL)
    {
        if (g_pageRequestHooks.pfnRefreshView != NULL)
            g_pageRequestHooks.pfnRefreshView(pView);
        return -1;
    }
    CPtrArray events;
    GetExRightsRecords(&pEntry->m_key, events);
    if (events.GetSize() == 0)
        return -2;
    // Empty slots are skipped, and a nonzero nKind of whatever value is stored as 1.
    for (INT_PTR i = 0; i < events.GetSize(); i++)
        if (ExRightsRecord* pEvent = static_cast<ExRightsRecord*>(events[i]))
            pEvent->bKind = (BYTE)(nKind != 0 ? 1 : 0);
    // The data update one below "Compile Update Data": the chart derives its
    // bars again from the events' new states and redraws.
    if (g_pageRequestHooks.pfnNotifyUpdate != NULL)
        g_pageRequestHooks.pfnNotifyUpdate(pView, (int)(g_nMsgCompileUpdateData - 1), 0);
    else if (g_pageRequestHooks.pfnRefreshView != NULL)
        g_pageRequestHooks.pfnRefreshView(pView);
    return 0;
}
