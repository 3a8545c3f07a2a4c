// The relay of a view's security change.
#include "chart/pageview/CommRelay.h"
#include "chart/pageview/ViewCutPage.h"
#include "base/RegisteredMessages.h"

CCommRelay::CCommRelay() : m_hRelayWnd(NULL), m_dwOptions(0)
{
    memset(m_acServerKinds, 0, sizeof(m_acServerKinds));
}

CCommRelay& GetCommRelay()
{
    // Built on the first call and kept until the program ends.
    static CCommRelay s_relay;
    return s_relay;
}

StockEntry& GetRelayedStock()
{
    static StockEntry s_stock;
    return s_stock;
}

int CCommRelay::RelayViewRequest(CViewCutPage* pView, int nCommand, StockEntry* pEntry, int, int, LPCSTR)
{
    if (pView == NULL || pEntry == NULL)
        return 0;
    const BOOL bRelay = m_hRelayWnd != NULL;
    if (bRelay)
    {
        BOOL bAnyKind = FALSE;
        for (BYTE c : m_acServerKinds)
            bAnyKind = bAnyKind || c != 0;
        // Returns before the broadcast, so in this case the view does not take the change either.
        if (!bAnyKind && (m_dwOptions & RELAY_OPTION_ALWAYS) == 0)
            return 0;
    }
    int nResult = pView->BroadcastStockChange(nCommand, pEntry, 1);
    if (!bRelay)
        return nResult;
    CWnd* pMain = AfxGetMainWnd();
    // A 0 from here does not mean that nothing happened: the linked units have already taken the
    // change.
    if (pMain == NULL || pMain->m_hWnd == NULL)
        return 0;
    GetRelayedStock().CopyFrom(pEntry);
    // The notice can live on the stack because SendMessage returns only after the window has
    // handled it; a posted message would outlive it.
    RelayedStockNotice notice = { pMain->m_hWnd, (long)nCommand, &GetRelayedStock() };
    ::SendMessage(m_hRelayWnd, g_nMsgCommData, (WPARAM)g_nMsgCommData, (LPARAM)&notice);
    return nResult;
}
